/*
 * Loads numbered WAVE files into one buffer and plays millisecond ranges of it as a single mixer
 * sample. Open gathers the tracks and an output, and the constructor joins them and sets up the
 * sample in their shared format. Play and Resume go through Start, which notes a position and a
 * clock reading; the current position is computed from these two, not asked of the mixer. A range
 * that has run out becomes stopped only when Settle runs, so Status, Position and Pause call it
 * before they read the state.
 */
#include "framework/media/XCDTrackDisc.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>

#include "framework/core/XFile.h"
#include "framework/core/XFileSystem.h"
#include "platform/Clock.h"
#include "platform/Trace.h"

namespace {

constexpr uint32_t kMinRate = 1000;
constexpr uint32_t kMaxRate = 192000;

// Relies on the limits of ReadTrack: whatever is not 16-bit counts as 8-bit, and whatever is not
// stereo as mono.
int32_t SampleType(const platform::WaveFormat& format) {
  if (format.bitsPerSample == 16)
    return format.channels == 2 ? platform::kSampleStereo16 : platform::kSampleMono16;
  return format.channels == 2 ? platform::kSampleStereo8 : platform::kSampleMono8;
}

// Whether samples of both formats play alike: the bytes-per-second and
// extra-size words of a header do not change how PCM sounds, and writers
// fill them in differently.
bool PlaysAlike(const platform::WaveFormat& a, const platform::WaveFormat& b) {
  return a.formatTag == b.formatTag && a.channels == b.channels && a.samplesPerSec == b.samplesPerSec &&
         a.bitsPerSample == b.bitsPerSample && a.blockAlign == b.blockAlign;
}

// The whole file, or empty when it cannot be read or is too large.
std::vector<uint8_t> ReadWholeFile(const XDirPath& folder, const XString& name) {
  std::vector<uint8_t> bytes;
  try {
    XFile file(folder, name);
    file.Open(XFile::modeRead);
    const uint32_t length = file.GetLength();
    if (length == 0 || length > XCDTrackDisc::kMaxDiscBytes) return bytes;
    bytes.resize(length);
    file.Read(bytes.data(), static_cast<int32_t>(length));
  } catch (const std::exception& e) {
    XTrace("XWarning", "XCDTrackDisc: %s cannot be read (%s).\n", name.c_str(), e.what());
    // The buffer already has its full size when Read fails, so it is emptied to keep half-read
    // data from being parsed.
    bytes.clear();
  }
  return bytes;
}

XString TrackName(int track) {
  char name[16];
  std::snprintf(name, sizeof name, "Track%02d.wav", track);
  return XString(name);
}

}  // namespace

bool XCDTrackDisc::ReadTrack(const uint8_t* image, size_t size, Track& out) {
  platform::RiffChunk data;
  if (platform::ParseWave(image, size, out.format, data) != 0) return false;
  const platform::WaveFormat& f = out.format;
  if (f.formatTag != platform::kWaveFormatPcm) return false;
  if (f.channels != 1 && f.channels != 2) return false;
  if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return false;
  if (f.samplesPerSec < kMinRate || f.samplesPerSec > kMaxRate) return false;
  // Also rules out a zero frame size, by which the next step divides. 16-bit stereo must give 2 *
  // 16 / 8 = 4.
  if (f.blockAlign != f.channels * f.bitsPerSample / 8) return false;
  // Whole frames only.
  const size_t bytes = data.size - data.size % f.blockAlign;
  out.samples.assign(image + data.offset, image + data.offset + bytes);
  return true;
}

std::unique_ptr<XCDTrackDisc> XCDTrackDisc::Open(const XDirPath& folder) {
  std::vector<Track> tracks;
  size_t total = 0;
  for (int n = 1; n <= kMaxTracks; ++n) {
    const XString name = TrackName(n);
    // The first missing number ends the disc: Track03 is not reached without Track02.
    if (!XFileSystem::ExistsInFolder(folder, name)) break;
    const std::vector<uint8_t> image = ReadWholeFile(folder, name);
    Track track;
    if (!ReadTrack(image.data(), image.size(), track)) {
      XTrace("XWarning", "XCDTrackDisc: %s is not a PCM wave track; the disc ends before it.\n",
             name.c_str());
      break;
    }
    // The joined tracks play as one mixer sample, which has a single type and rate.
    if (!tracks.empty() && !PlaysAlike(track.format, tracks.front().format)) {
      XTrace("XWarning", "XCDTrackDisc: %s differs in format from Track01; the disc ends before it.\n",
             name.c_str());
      break;
    }
    // total never exceeds the limit, so this subtraction cannot wrap below zero.
    if (track.samples.size() > kMaxDiscBytes - total) {
      XTrace("XWarning", "XCDTrackDisc: the disc is too large from %s on; it ends before it.\n",
             name.c_str());
      break;
    }
    total += track.samples.size();
    tracks.push_back(std::move(track));
  }
  if (tracks.empty()) return nullptr;
  std::string error;
  std::unique_ptr<platform::AudioOut> out =
      platform::OpenAudioOut(static_cast<int>(tracks.front().format.samplesPerSec), error);
  if (!out) {
    XTrace("XWarning", "XCDTrackDisc: no sound output (%s).\n", error.c_str());
    return nullptr;
  }
  return std::make_unique<XCDTrackDisc>(std::move(tracks), std::move(out));
}

XCDTrackDisc::XCDTrackDisc(std::vector<Track> tracks, std::unique_ptr<platform::AudioOut> out)
    : m_out(std::move(out)) {
  if (!tracks.empty()) m_format = tracks.front().format;
  for (const Track& t : tracks) {
    // Noted before the samples are added: tracks of 4000 and 6000 bytes give the starts 0 and
    // 4000, and the end entry 10000.
    m_trackStarts.push_back(m_samples.size());
    m_samples.insert(m_samples.end(), t.samples.begin(), t.samples.end());
  }
  m_trackStarts.push_back(m_samples.size());
  platform::AudioMixer& mixer = m_out->Mixer();
  mixer.InitSample(kSample);
  // WAVE holds 16-bit PCM as signed samples and 8-bit PCM as unsigned ones.
  mixer.SetSampleType(kSample, SampleType(m_format),
                      m_format.bitsPerSample == 16 ? platform::kSampleSigned : 0);
  mixer.SetPlaybackRate(kSample, static_cast<int32_t>(m_format.samplesPerSec));
}

XCDTrackDisc::~XCDTrackDisc() {
  // The mixer must let go of the samples before they are freed.
  m_out->Mixer().EndSample(kSample);
  m_out.reset();
}

uint32_t XCDTrackDisc::LengthMs() const {
  if (m_format.blockAlign == 0 || m_format.samplesPerSec == 0) return 0;
  return static_cast<uint32_t>(m_samples.size() / m_format.blockAlign * 1000 / m_format.samplesPerSec);
}

size_t XCDTrackDisc::ByteAt(uint32_t ms) const {
  // Counted in whole frames so that play starts on a frame boundary. At 44100 Hz with 4-byte
  // frames, 5 ms is frame 220 and byte 880; working in bytes would give 882, the middle of a
  // frame. The 64-bit product keeps late positions from overflowing.
  const uint64_t frame = uint64_t(ms) * m_format.samplesPerSec / 1000;
  return std::min<size_t>(static_cast<size_t>(frame) * m_format.blockAlign, m_samples.size());
}

void XCDTrackDisc::Settle() {
  // Nobody listens for the sample's ends; they are only let go.
  m_out->Mixer().Serve();
  if (m_state != kPlaying) return;
  const uint64_t elapsed = platform::CurrentClock().NowMilliseconds() - m_startedAt;
  // m_position is still where play started: from 1000 to an end of 3000, play is over once 2000 ms
  // have passed.
  if (m_position + elapsed < m_end) return;
  m_out->Mixer().EndSample(kSample);
  m_position = m_end;
  m_state = kStopped;
}

uint32_t XCDTrackDisc::Start(uint32_t from) {
  platform::AudioMixer& mixer = m_out->Mixer();
  mixer.EndSample(kSample);
  m_position = from;
  m_state = kStopped;
  const size_t first = ByteAt(from);
  const size_t last = ByteAt(m_end);
  // An empty range leaves the disc stopped at the asked position, with nothing handed to the
  // mixer.
  if (first >= last) return m_state;
  // The mixer reads straight from m_samples, so that buffer must not change or move during play.
  mixer.SetSampleAddress(kSample, m_samples.data() + first, static_cast<uint32_t>(last - first));
  mixer.SetLoopCount(kSample, 1);
  mixer.StartSample(kSample);
  m_startedAt = platform::CurrentClock().NowMilliseconds();
  m_state = kPlaying;
  return m_state;
}

uint32_t XCDTrackDisc::Play(uint32_t start, uint32_t end) {
  const uint32_t length = LengthMs();
  // The end is held to the disc and the start to the end, so Play(5000, 3000) on a long enough
  // disc is an empty range that stops at 3000.
  m_end = std::min(end, length);
  return Start(std::min(start, m_end));
}

uint32_t XCDTrackDisc::Stop() {
  // Must come before the state changes: once not playing, Position answers m_position, which would
  // still be where play started.
  m_position = Position();
  m_out->Mixer().EndSample(kSample);
  m_state = kStopped;
  return m_state;
}

uint32_t XCDTrackDisc::Pause() {
  // A range that has already run out must end as stopped; paused, it could be resumed.
  Settle();
  if (m_state != kPlaying) return m_state;
  m_position = Position();
  m_out->Mixer().EndSample(kSample);
  m_state = kPaused;
  return m_state;
}

uint32_t XCDTrackDisc::Resume() {
  if (m_state != kPaused) return Status();
  // m_end is still that of the last Play, so the resumed range ends where it would have.
  return Start(m_position);
}

uint32_t XCDTrackDisc::Status() {
  Settle();
  return m_state;
}

uint32_t XCDTrackDisc::TrackCount() {
  // The extra end entry is not a track; it is there even on an empty disc, so this cannot go below
  // 0.
  return static_cast<uint32_t>(m_trackStarts.size() - 1);
}

void XCDTrackDisc::TrackInfo(uint32_t track, uint32_t& start, uint32_t& end) {
  start = end = 0;
  if (track == 0 || track > TrackCount()) return;
  const uint64_t bytesPerSecond = uint64_t(m_format.blockAlign) * m_format.samplesPerSec;
  if (bytesPerSecond == 0) return;
  start = static_cast<uint32_t>(m_trackStarts[track - 1] * 1000 / bytesPerSecond);
  // Uses the entry that gives the next track its start, so the end of one track and the start of
  // the next are the same millisecond.
  end = static_cast<uint32_t>(m_trackStarts[track] * 1000 / bytesPerSecond);
}

uint32_t XCDTrackDisc::Position() {
  Settle();
  if (m_state != kPlaying) return m_position;
  const uint64_t elapsed = platform::CurrentClock().NowMilliseconds() - m_startedAt;
  // The clock may have moved on since Settle read it, so the result is still held to the end.
  return static_cast<uint32_t>(std::min<uint64_t>(m_position + elapsed, m_end));
}

uint32_t XCDTrackDisc::CurrentTrack() {
  const uint32_t position = Position();
  // Searched from the last track back, so a position on a boundary belongs to the later track, and
  // the disc's end to the last one. Track 1 starts at 0 and catches the rest; only an empty disc
  // answers 0.
  for (uint32_t track = TrackCount(); track >= 1; --track) {
    uint32_t start = 0, end = 0;
    TrackInfo(track, start, end);
    if (position >= start) return track;
  }
  return 0;
}

void XCDTrackDisc::Eject() {
  // The samples stay loaded, so the disc can be played again afterwards.
  Stop();
}

uint32_t XCDTrackDisc::Volume() {
  return static_cast<uint32_t>(m_out->Mixer().Volume(kSample));
}

uint32_t XCDTrackDisc::SetVolume(uint32_t volume) {
  m_out->Mixer().SetVolume(kSample, static_cast<int32_t>(std::min(volume, kMaxVolume)));
  // Answers what the mixer now holds, not what was asked.
  return Volume();
}
