/*
 * Finds program texts by id with a binary search, which relies on the entries being in ascending
 * order.
 */
#include "framework/core/XStringTable.h"

#include <algorithm>

extern const XStringTableEntry kStringTableEntries[];
extern const size_t kStringTableCount;

const XStringTableEntry* GetStringTable(size_t& count) {
  count = kStringTableCount;
  return kStringTableEntries;
}

XString XLoadString(uint32_t id) {
  const XStringTableEntry* end = kStringTableEntries + kStringTableCount;
  const XStringTableEntry* entry =
      std::lower_bound(kStringTableEntries, end, id,
                       [](const XStringTableEntry& e, uint32_t wanted) { return e.id < wanted; });
  // The search stops at the first id not below the wanted one: 1029 lands on 1033, hence the
  // second test.
  if (entry == end || entry->id != id) return XString();
  return XString(entry->text);
}
