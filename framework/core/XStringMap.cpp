#include "framework/core/XStringMap.h"

#include <memory>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

struct Slot {
  int32_t id;
  XStringMap map;
};

struct Cache {
  const XStringMapResource* resources = nullptr;
  size_t count = 0;
  bool installed = false;
  // The first 16 ids fill the classic slots; further ids get slots of their
  // own rather than overrunning them. Main thread only; freed at exit.
  std::vector<std::unique_ptr<Slot>> slots;
};

Cache& TheCache() {
  static Cache cache;
  if (!cache.installed) {
    cache.resources = GetProgramStringMaps(cache.count);
    cache.installed = true;
  }
  return cache;
}

const XStringMapResource* FindResource(int32_t id) {
  Cache& cache = TheCache();
  for (size_t i = 0; i < cache.count; ++i)
    if (cache.resources[i].id == id) return &cache.resources[i];
  return nullptr;
}

// isspace in the C locale.
bool IsSpace(unsigned char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

class Reader {
 public:
  Reader(const char* data, uint32_t size) : m_data(data), m_size(size) {}
  bool AtEnd() const { return m_pos >= m_size; }
  unsigned char Peek() const { return static_cast<unsigned char>(m_data[m_pos]); }
  void Skip() { ++m_pos; }
  void SkipSpace() {
    while (!AtEnd() && IsSpace(Peek())) ++m_pos;
  }
  void SkipLine() {
    while (!AtEnd() && Peek() != '\n') ++m_pos;
  }
  // The bytes up to the next quote, which is consumed; false when the data
  // ends first (the text then ends there).
  bool ReadToQuote(XString& text) {
    uint32_t start = m_pos;
    while (!AtEnd() && Peek() != '"') ++m_pos;
    text.assign(m_data + start, m_pos - start);
    if (AtEnd()) return false;
    ++m_pos;
    return true;
  }

 private:
  const char* m_data;
  uint32_t m_size;
  uint32_t m_pos = 0;
};

}  // namespace

int32_t ParseStringMap(const char* data, uint32_t size, XStringMap& map) {
  if (!data) return 0;
  Reader in(data, size);
  int32_t added = 0;
  XString key, value;
  for (;;) {
    in.SkipSpace();
    if (in.AtEnd()) break;
    unsigned char c = in.Peek();
    if (c == '/') {
      in.SkipLine();
      continue;
    }
    if (c != '"') {
      XTrace("XWarning", "Got a bad character in LoadStringMap: %c\n", c);
      break;
    }
    in.Skip();
    // A key cut off by the end of the data has no value: no pair.
    if (!in.ReadToQuote(key)) break;
    in.SkipSpace();
    if (in.AtEnd()) break;
    in.Skip();  // the value's opening quote, whatever byte it is
    bool closed = in.ReadToQuote(value);
    try {
      map.Add(key, value);
    } catch (const XRangeException&) {
      XTrace("XWarning", "LoadStringMap: the map is full.\n");
      break;
    }
    ++added;
    if (!closed) break;
  }
  return added;
}

void LoadStringMap(int32_t id, XStringMap& map) {
  const XStringMapResource* resource = FindResource(id);
  if (!resource) return;
  if (resource->size > 0 && !resource->data) throw CMemoryException();
  if (resource->size == 0) throw CUserException();
  ParseStringMap(resource->data, resource->size, map);
}

XStringMap& GetStringMap(int32_t id) {
  Cache& cache = TheCache();
  for (auto& slot : cache.slots)
    if (slot->id == id) return slot->map;
  auto slot = std::make_unique<Slot>();
  slot->id = id;
  LoadStringMap(id, slot->map);
  cache.slots.push_back(std::move(slot));
  return cache.slots.back()->map;
}

XString LookupStringMap(int32_t id, const XString& key) {
  const XString* value = GetStringMap(id).Lookup(key);
  return value ? *value : key;
}

XString GetMappedString(const XString& name) {
  return LookupStringMap(kLogicalNameMap, name);
}

void SetStringMapResources(const XStringMapResource* resources, size_t count) {
  Cache& cache = TheCache();
  cache.slots.clear();
  if (resources) {
    cache.resources = resources;
    cache.count = count;
  } else {
    cache.resources = GetProgramStringMaps(cache.count);
  }
}
