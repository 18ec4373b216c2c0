// The module list on any bytes: the first line names the module sought, the
// rest is the list. Every file name it gives is either refused by the cache
// or a plain name that stays inside the cache folder when joined to it.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/core/XFileCache.h"
#include "framework/core/XFilePath.h"
#include "framework/core/XInHandleStream.h"
#include "framework/core/XLockable.h"
#include "framework/core/ZModuleListTagParser.h"
#include "fuzz/FuzzRefusal.h"
#include "platform/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return FuzzRefused();
  const char* text = reinterpret_cast<const char*>(data);
  const void* newline = std::memchr(text, '\n', size);
  const size_t nameLength = newline ? static_cast<size_t>(static_cast<const char*>(newline) - text) : 0;
  const XString module(text, static_cast<uint32_t>(nameLength));
  const size_t rest = newline ? size - nameLength - 1 : size;

  XMemHandle block(static_cast<int32_t>(rest));
  {
    XLockGuard lock(block);
    if (rest) std::memcpy(block.GetData(), text + (size - rest), rest);
  }
  XInHandleStream stream(block, 0, true);
  XPtrList<XString> files;
  ZModuleListTagParser parser(stream, module, files);
  parser.Parse();

  const XDirPath cache("C:\\cache");
  for (XPosition p = files.GetHeadPosition(); p;) {
    const XString& name = files.GetNext(p);
    if (!XFileCache::IsPlainListName(name)) continue;
    try {
      const XFilePath path(cache, name);
      if (path.GetDirectory() != cache) __builtin_trap();
    } catch (const CFileException&) {
      // Too long for a path: refused by the join.
    }
  }
  return 0;
}
