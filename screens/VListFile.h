#pragma once
// The list file of a folder of saved works: where each work sits in the
// browser. The stream header, the magic 'PKSO' (a 32-bit stream integer),
// a 16-bit count, then per entry slot x (page x 4 + column), slot y (row),
// both signed 32-bit, and the work's file name as a stream string.

#include <cstdint>
#include <vector>

#include "framework/core/XString.h"

constexpr uint32_t kListFileMagic = 0x504B534Fu;  // 'PKSO'
// The browser's pages hold 4 columns of 3 rows.
constexpr int32_t kListColumns = 4;
constexpr int32_t kListRows = 3;

struct VListEntry {
  int32_t slotX = 0;
  int32_t slotY = 0;
  XString name;
};

// Writes the list of folder n (0 - 6) in place of the old one, making the
// root and the folder when missing. The old list stays whole when anything
// fails: then false, and the failure is reported.
bool WriteListFile(int32_t n, const std::vector<VListEntry>& entries);

// The entries of folder n's list that stand for a saved work of the folder
// (each such file loses its read-only attribute), in the list's order; the
// root and the folder are made when missing. An entry is dropped when its
// file is missing or no saved work, its name is no plain file name, its
// slot lies outside the pages, or its name or slot came earlier. Reading
// stops at the first broken entry and keeps those before it; a list whose
// magic is neither 'PKSO' nor 'KSOS' gives none.
std::vector<VListEntry> ReadListFile(int32_t n);
