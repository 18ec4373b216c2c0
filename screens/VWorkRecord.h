#pragma once
// One work as the browser of saved works keeps it while the child
// rearranges: nothing on disk changes until a save is confirmed, so every
// move, rename and throw lives in these records.

#include <cstdint>

#include "framework/core/XGeometry.h"
#include "framework/core/XString.h"

struct VWorkRecord {
  // What the record stands for.
  static constexpr int16_t kTrashed = 0;
  static constexpr int16_t kNewWork = 1;
  static constexpr int16_t kSaved = 2;
  // Slots of records on no page.
  static constexpr XPoint kNewWorkSlot{-1, -1};
  static constexpr XPoint kTrashSlot{-2, -2};
  static constexpr XPoint kNoSlot{-3, -3};

  // The name shown under the thumbnail and the name the file will have.
  XString name;
  // x = page x 4 + column, y = row.
  XPoint slot = kNoSlot;
  // The folder the file is in now; -1 for the new work.
  int16_t tab = -1;
  // The file's name in that folder; empty for the new work.
  XString fileName;
  int16_t kind = kSaved;

  static bool IsPageSlot(XPoint p) { return p.x >= 0 && p.y >= 0; }
};
