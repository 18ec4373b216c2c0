#pragma once
// Writes media-sequence resources ('MSR ', version 770) in either byte
// order: the stream header, tag, version, reserved field, sequence id,
// groups of sets of player records, and the trailer. A classic record's
// double scale is written in this machine's own order, as readers take it.

#include <cstdint>
#include <vector>

#include "content/kit/VrkWriter.h"

namespace kit {

struct MsrPlayer {
  int16_t type = 3;  // 0 sequence animation, 1 classic, 2 sound, 3 pause; others as given
  int16_t tableIndex = -1;
  int16_t hideAtEnd = 0;
  int16_t showFirst = 0;  // show first frame (0) or initial sprite (1)
  int16_t trackCount = 10;
  int32_t initialSpriteId = 0;
  int16_t h = 0;
  int16_t v = 0;
  int32_t stacking = 0;
  int32_t scale16 = 65536;  // type 0: 16.16
  int16_t scaleForm = 1;    // type 1: not 0 = thousandths
  int16_t scaleThousandths = 1000;
  double scaleDouble = 1.0;
  int32_t soundId = 0;
  int32_t pollMs = 200;
  int32_t durationMs = 0;
  uint32_t weight = 1;
  std::vector<int32_t> animIds;
};

struct MsrSet {
  uint32_t id = 0;
  int16_t weighted = 0;
  int16_t startMode = 0;
  uint32_t triggerId = 0;
  int32_t delay = 0;
  int32_t mark = 0;
  std::vector<MsrPlayer> players;
};

struct MsrGroup {
  std::vector<MsrSet> sets;
};

struct MsrSequence {
  uint32_t tag = 0x4D535220;
  int16_t version = 770;
  int32_t sequenceId = 0;
  std::vector<MsrGroup> groups;
  uint32_t trailer = 0x4D535220;
};

// Throws std::invalid_argument for a list longer than its s16 count holds.
Bytes WriteMsr(const MsrSequence& sequence, ByteOrder order = ByteOrder::little);

}  // namespace kit
