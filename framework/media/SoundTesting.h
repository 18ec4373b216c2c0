#pragma once
// Test tooling for the sound devices: a client that logs every event, a
// reader that counts its deletions, and 16-bit mono sounds.

#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/media/CSoundDevice.h"
#include "framework/media/CSoundMemReader.h"

namespace sound_testing {

struct Event {
  const CSoundReader* reader;
  int32_t channel;
  int32_t event;
  bool operator==(const Event&) const = default;
};

inline std::vector<Event>& Events() {
  static std::vector<Event> events;
  return events;
}

inline void LogEvent(CSoundReader* reader, int32_t channel, int32_t event) {
  Events().push_back({reader, channel, event});
}

inline int& Deleted() {
  static int deleted = 0;
  return deleted;
}

// Owns a copy of `frames` frames of 16-bit mono silence-free data.
class CountedReader : public CSoundMemReader {
 public:
  explicit CountedReader(int32_t frames) : CSoundMemReader(Make(frames), frames * 2, true) {}
  ~CountedReader() override { ++Deleted(); }

 private:
  static uint8_t* Make(int32_t frames) {
    auto* data = new uint8_t[size_t(frames) * 2];
    for (int32_t i = 0; i < frames * 2; ++i) data[i] = uint8_t(i * 7);
    return data;
  }
};

inline void ResetLog() {
  Events().clear();
  Deleted() = 0;
}

}  // namespace sound_testing
