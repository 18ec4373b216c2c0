#pragma once
// String maps: tables of key and value strings read from 'StrM' resources,
// which let the product replace logical names (file names, module names)
// without changing code. Maps are cached by id; a missing map is empty, so
// every key maps to itself.
//
// 'StrM' text, read byte by byte: white space between elements; a '/'
// starts a comment to the end of the line; a pair is a key and a value,
// each between double quotes, taken verbatim (no escapes). After the key's
// closing quote and any white space the next byte opens the value whatever
// it is. Any other byte where an element should begin ends the parse, and
// the pairs read so far stay.

#include <cstddef>
#include <cstdint>

#include "framework/core/XSortedList.h"
#include "framework/core/XString.h"

class XStringMap {
 public:
  // Inserts a copy of the pair; duplicate keys are kept.
  void Add(const XString& key, const XString& value) { m_items.Insert(key, value); }
  // The stored value, or null when the key is absent.
  const XString* Lookup(const XString& key) const { return m_items.Lookup(key); }
  int32_t GetCount() const { return m_items.GetCount(); }
  void RemoveAll() { m_items.RemoveAll(); }

 private:
  XMap<XString, XString> m_items;
};

// One 'StrM' resource of the program.
struct XStringMapResource {
  int32_t id;
  const char* data;
  uint32_t size;
};

// Adds the pairs of a 'StrM' text to the map in file order; answers how many.
int32_t ParseStringMap(const char* data, uint32_t size, XStringMap& map);
// Fills the map from the 'StrM' resource of that id; none leaves it unchanged.
void LoadStringMap(int32_t id, XStringMap& map);
// The cached map of that id, loaded on first use (once, even when empty).
XStringMap& GetStringMap(int32_t id);
// The map's value for the key, or the key itself.
XString LookupStringMap(int32_t id, const XString& key);

// The program's logical names: string map 128, or the name itself.
constexpr int32_t kLogicalNameMap = 128;
XString GetMappedString(const XString& name);

// The program's compiled-in 'StrM' resources (XStringMapResources.cpp).
const XStringMapResource* GetProgramStringMaps(size_t& count);
// Installs other resources in their place (null: the program's own) and
// empties the cache; for tests.
void SetStringMapResources(const XStringMapResource* resources, size_t count);
