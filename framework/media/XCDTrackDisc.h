#pragma once
// The CD-audio drive of our machines: a folder of WAVE tracks
// ("Track01.wav", "Track02.wav", ... up to the first one missing) laid end
// to end as one disc and played through a mixer output of its own.
// Positions are milliseconds from the disc's start; the play position
// follows the program clock. Every track has the first one's format: a
// track of another format ends the disc before it. Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/XDirPath.h"
#include "framework/media/XCDAudioDevice.h"
#include "platform/AudioOut.h"
#include "platform/RiffWave.h"

class XCDTrackDisc final : public XCDAudioDevice {
 public:
  static constexpr int kMaxTracks = 99;
  // All tracks together are held in memory, up to this many bytes.
  static constexpr size_t kMaxDiscBytes = size_t(256) << 20;

  // The samples of one track file.
  struct Track {
    platform::WaveFormat format;
    std::vector<uint8_t> samples;
  };
  // Reads a WAVE image as a track: 8- or 16-bit PCM, one or two channels;
  // false for anything else.
  static bool ReadTrack(const uint8_t* image, size_t size, Track& out);

  // Null (with a trace of why) when the folder holds no track or there is
  // no sound output.
  static std::unique_ptr<XCDTrackDisc> Open(const XDirPath& folder);
  // A disc of tracks already read, on an output; for tests.
  XCDTrackDisc(std::vector<Track> tracks, std::unique_ptr<platform::AudioOut> out);
  ~XCDTrackDisc() override;

  uint32_t Stop() override;
  uint32_t Pause() override;
  uint32_t Resume() override;
  uint32_t Play(uint32_t start, uint32_t end) override;
  uint32_t Status() override;
  uint32_t TrackCount() override;
  void TrackInfo(uint32_t track, uint32_t& start, uint32_t& end) override;
  uint32_t Position() override;
  uint32_t CurrentTrack() override;
  // No tray: ejecting stops play.
  void Eject() override;
  void Retract() override {}
  uint32_t Volume() override;
  uint32_t SetVolume(uint32_t volume) override;

 private:
  // The output's mixer sample the disc plays on.
  static constexpr int kSample = 0;

  uint32_t LengthMs() const;
  size_t ByteAt(uint32_t ms) const;
  // Ends play that has run to its end.
  void Settle();
  uint32_t Start(uint32_t from);

  platform::WaveFormat m_format;
  std::vector<uint8_t> m_samples;
  // Each track's first byte in m_samples; one more entry for the end.
  std::vector<size_t> m_trackStarts;
  std::unique_ptr<platform::AudioOut> m_out;
  uint32_t m_state = kStopped;
  uint32_t m_position = 0;   // ms; while playing, where play started
  uint32_t m_end = 0;        // ms where play stops
  uint64_t m_startedAt = 0;  // clock reading at the start of play
};
