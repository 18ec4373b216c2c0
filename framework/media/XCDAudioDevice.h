#pragma once
// One open CD-audio drive, in the terms of the audio library's CD
// interface: states 0 error, 1 playing, 2 paused, 3 stopped; volumes
// 0..127; positions in the drive's own unit, passed through unchanged.
// XCDAudio drives it; tests give it a double.

#include <cstdint>
#include <functional>
#include <memory>

class XCDAudioDevice {
 public:
  static constexpr uint32_t kError = 0;
  static constexpr uint32_t kPlaying = 1;
  static constexpr uint32_t kPaused = 2;
  static constexpr uint32_t kStopped = 3;
  static constexpr uint32_t kMaxVolume = 127;

  virtual ~XCDAudioDevice() = default;
  // Answers the state after the call.
  virtual uint32_t Stop() = 0;
  virtual uint32_t Pause() = 0;
  virtual uint32_t Resume() = 0;
  virtual uint32_t Play(uint32_t start, uint32_t end) = 0;
  virtual uint32_t Status() = 0;
  virtual uint32_t TrackCount() = 0;
  // Tracks count from 1; any other leaves both at 0.
  virtual void TrackInfo(uint32_t track, uint32_t& start, uint32_t& end) = 0;
  virtual uint32_t Position() = 0;
  virtual uint32_t CurrentTrack() = 0;
  virtual void Eject() = 0;
  virtual void Retract() = 0;
  virtual uint32_t Volume() = 0;
  // Answers the volume set.
  virtual uint32_t SetVolume(uint32_t volume) = 0;
};

// Opens the drive, or null when there is none.
using XCDAudioOpener = std::function<std::unique_ptr<XCDAudioDevice>()>;
