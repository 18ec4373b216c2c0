#pragma once
// A caller's overrides for the animations a media sequence builds or reads;
// every field starts at its value meaning "not given".

#include <cstdint>

#include "framework/core/XFixed.h"
#include "framework/core/XGeometry.h"

class XAnimationLayer;

class TMediaSeqOptions {
 public:
  static constexpr int32_t kNoTrackCount = 9876;
  static constexpr int32_t kDefaultTrackCount = 10;
  static constexpr int32_t kNotGiven = 2;
  static constexpr int32_t kNoStacking = int32_t(0x800181cdu);

  // Null: the current module's animation layer.
  XAnimationLayer* layer = nullptr;
  int32_t trackCount = kNoTrackCount;
  int32_t showFirstFrame = kNotGiven;
  int32_t hideAtEnd = kNotGiven;
  int32_t stackingValue = kNoStacking;
  XPoint position;
  XFixed scale = XFixed::kOne;
  int32_t ignoreClicks = kNotGiven;

  bool HasPosition() const { return position != XPoint(); }
  bool HasStacking() const { return stackingValue != kNoStacking; }
  bool HasScale() const { return scale != XFixed::kOne; }
  // The track count to make: the given one, else 10.
  int32_t TrackCountOr10() const { return trackCount == kNoTrackCount ? kDefaultTrackCount : trackCount; }
};
