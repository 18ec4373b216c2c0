#include "framework/core/XResourceText.h"

#include <memory>

#include "platform/Alloc.h"
#include "platform/Exceptions.h"

namespace {

XResourceReader* g_reader = nullptr;

struct FreeBlock {
  void operator()(void* block) const { platform::Free(block); }
};

}  // namespace

XResourceReader* GetResourceReader() { return g_reader; }
void SetResourceReader(XResourceReader* reader) { g_reader = reader; }

XString LoadResourceText(uint32_t type, int32_t id) {
  if (!g_reader) throw CResourceException();
  uint32_t size = g_reader->GetResourceSize(type, id);
  if (size == 0) return XString();
  if (size == XString::npos) throw CMemoryException();  // longer than any string
  std::unique_ptr<void, FreeBlock> buffer(platform::Malloc(size));
  if (!buffer) throw CMemoryException();
  g_reader->ReadResource(type, id, buffer.get(), size);
  return XString(static_cast<const char*>(buffer.get()), size);
}
