#pragma once
// The program's string table: every user text and every preference section
// and key name, by id. The table is compiled in (XStringTableEntries.cpp).

#include <cstddef>
#include <cstdint>

#include "framework/core/XString.h"

struct XStringTableEntry {
  uint32_t id;
  const char* text;
};

// The text of the entry, or the empty string when there is none.
XString XLoadString(uint32_t id);

// The compiled-in entries, ascending by id.
const XStringTableEntry* GetStringTable(size_t& count);
