#pragma once
// Writes 'ANIM' sequences in either byte order: the 52-byte header, the
// reference lists, F frames of 20 bytes and F x T track entries of 16
// bytes. Every frame carries one entry per track; an entry that is not
// present leaves the track as the earlier frames left it.

#include <cstdint>
#include <vector>

#include "content/kit/VrkWriter.h"

namespace kit {

struct AnimTrack {
  uint32_t spriteId = 0;
  bool present = true;
  int16_t h = 0;
  int16_t v = 0;
  int16_t widthChange = 0;
  int16_t heightChange = 0;
};

struct AnimFrame {
  int32_t duration = 100;
  int32_t cue = 0;
  int32_t sound1 = 0;
  int32_t sound2 = 0;
  std::vector<AnimTrack> tracks;  // padded with absent entries to the track count
};

struct AnimReference {
  XResType type;
  XResId id;
};

struct AnimSequence {
  uint32_t tracks = 1;
  std::vector<AnimReference> references;
  // How many of the references, from the end, go into the second list.
  size_t secondList = 0;
  std::vector<AnimFrame> frames;
};

// Throws std::invalid_argument when a frame has more entries than tracks.
Bytes WriteAnim(const AnimSequence& sequence, ByteOrder order = ByteOrder::little);

// Adds the manifest generator "anim":
//   anim TRACKS {ref TYPE ID | frame MS CUE SOUND1 SOUND2 ENTRY...}...
// with one ENTRY per track: "-" (not present) or SPRITE:H:V[:WIDTH:HEIGHT]
// (offsets and size changes in pixels). A type with '#' is quoted.
void RegisterAnimGenerators();

}  // namespace kit
