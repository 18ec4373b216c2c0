/*
 * Keeps one take in m_samples and moves between recording, playing, paused and stopped by three
 * flags. StartRecording, StartPlaying and StopDevice make those changes, run the timer and end in
 * NotifyMode; the public calls mostly check the state, place m_cursor and hand over to them. While
 * recording, each timer tick drains the capture; while playing, it only watches the clock.
 * m_samples and m_cursor count samples, the public calls count milliseconds, and ToMs and
 * ToSamples convert between them.
 */
#include "framework/media/CSoundRecord.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "framework/core/XAtomicFile.h"
#include "framework/core/XClock.h"
#include "framework/core/XTimer.h"
#include "framework/media/CRecordMeter.h"
#include "framework/media/XChannelPool.h"
#include "framework/media/XMemorySound.h"
#include "platform/AudioCapture.h"
#include "platform/Exceptions.h"
#include "platform/RiffWave.h"

ZSoundRecordCallback* gRecorderNotifications = nullptr;

namespace {

class ZPositionTimer : public XTimer {
 public:
  explicit ZPositionTimer(CSoundRecord& recorder)
      : XTimer(CSoundRecord::kReportPeriod, true), m_recorder(recorder) {}
  void OnTime() override { m_recorder.OnPositionTimer(); }

 private:
  CSoundRecord& m_recorder;
};

const char* ModeName(int32_t mode) {
  switch (mode) {
    case kMciModeNotReady:
      return "MCI_MODE_NOT_READY";
    case kMciModeStop:
      return "MCI_MODE_STOP";
    case kMciModePlay:
      return "MCI_MODE_PLAY";
    case kMciModeRecord:
      return "MCI_MODE_RECORD";
    case kMciModeSeek:
      return "MCI_MODE_SEEK";
    case kMciModePause:
      return "MCI_MODE_PAUSE";
    default:
      return "MCI_MODE_OPEN";
  }
}

}  // namespace

// Defined here, with the destructor, because the header only forward declares the types its
// unique_ptr members delete.
CSoundRecord::CSoundRecord() = default;

CSoundRecord::~CSoundRecord() {
  // Stops the capture directly and not through StopDevice, so the sink gets no mode change from a
  // recorder being destroyed.
  if (m_isRecording && m_capture) m_capture->Stop();
}

int32_t CSoundRecord::ToMs(size_t samples) {
  // The product needs 64 bits: in 32 it would overflow after 2,147,483 samples, about 97 seconds.
  return int32_t(int64_t(samples) * 1000 / kRate);
}

size_t CSoundRecord::ToSamples(int32_t ms) {
  // Both conversions round down, so a round trip can lose a little: 250 ms gives 5512 samples, and
  // those give 249 ms. Negative times count as 0.
  return size_t(std::max(ms, 0)) * kRate / 1000;
}

bool CSoundRecord::Create() {
  m_isRecording = m_isPlaying = m_isPaused = false;
  m_length = 0;
  m_maxLength = 10;
  if (!m_timer) m_timer = std::make_unique<ZPositionTimer>(*this);
  return true;
}

void CSoundRecord::ReportError(const XString& text) {
  m_error = text;
  if (gRecorderNotifications) gRecorderNotifications->OnError(text);
}

void CSoundRecord::NotifyMode(int32_t mode) {
  // The length is brought up to date before the sink is called, so a sink that asks GetLength at a
  // stop gets the new value.
  if (mode == kMciModeStop) m_length = ToMs(m_samples.size());
  if (mode == kMciModeRecord) m_recordStart = XGetMilliseconds();
  if (gRecorderNotifications) gRecorderNotifications->OnModeChange(ModeName(mode), mode);
}

bool CSoundRecord::OpenCapture() {
  if (m_capture) return true;
  std::string error;
  m_capture = platform::OpenAudioCapture(kRate, 1, error);
  if (!m_capture) ReportError(error.empty() ? platform::kNoCaptureDevice : error.c_str());
  return m_capture != nullptr;
}

void CSoundRecord::Capture() {
  if (!m_capture) return;
  const size_t limit = ToSamples(m_maxLength);
  int16_t block[1024];
  for (;;) {
    const size_t n = m_capture->Read(block, std::size(block));
    if (n == 0) break;
    if (m_meter) m_meter->OnSamples(block, n);
    // The capture is drained to the end even when the take is full; the excess reaches the meter
    // but is not kept. With a limit of 22050 and 21504 samples held, a block of 1024 adds only
    // 546.
    const size_t room = limit > m_samples.size() ? limit - m_samples.size() : 0;
    m_samples.insert(m_samples.end(), block, block + std::min(n, room));
  }
}

void CSoundRecord::StartRecording() {
  // Everything after the cursor is dropped before recording: Record comes here with the cursor at
  // 0 and starts afresh, Resume with it at the end and appends.
  m_samples.resize(std::min(m_samples.size(), m_cursor));
  m_segmentBase = ToMs(m_samples.size());
  m_elapsed = 0;
  m_capture->Start();
  m_isRecording = true;
  m_isPlaying = m_isPaused = false;
  m_timer->Start();
  NotifyMode(kMciModeRecord);
}

bool CSoundRecord::Record(int32_t maxMs) {
  if (!m_timer) Create();
  if (!IsStopped()) {
    StopDevice(false);
    SeekStart();
  }
  if (!OpenCapture()) return false;
  // Set after Create, which puts the maximum back to 10.
  m_maxLength = maxMs;
  SeekStart();
  StartRecording();
  return true;
}

void CSoundRecord::StopDevice(bool pausing) {
  if (m_isRecording) {
    // Takes the samples still waiting before the capture stops. The cursor and the length, which
    // NotifyMode computes below, then cover the whole take.
    Capture();
    m_capture->Stop();
    m_cursor = m_samples.size();
  }
  m_isRecording = m_isPlaying = false;
  m_isPaused = pausing;
  m_timer->Stop();
  // A pause is reported as a stop too; m_isPaused is set by then, so the sink can tell them apart
  // through IsPaused.
  NotifyMode(kMciModeStop);
}

bool CSoundRecord::Stop() {
  // A paused take is stopped for good, so that its stop is reported.
  if (IsStopped() && !m_isPaused) return true;
  StopDevice(false);
  return true;
}

bool CSoundRecord::Pause() {
  if (IsStopped()) return false;
  StopDevice(true);
  return true;
}

bool CSoundRecord::Resume() {
  if (!m_isPaused && !IsStopped()) StopDevice(false);
  if (!OpenCapture()) return false;
  // The cursor may have been moved by a seek during the pause, and StartRecording would cut the
  // take there.
  SeekEnd();
  StartRecording();
  return true;
}

bool CSoundRecord::StartPlaying(int32_t fromMs, bool reverse) {
  if (!IsStopped()) StopDevice(false);
  const size_t from = std::min(ToSamples(fromMs), m_samples.size());
  std::vector<int16_t> part(m_samples.begin() + ptrdiff_t(from), m_samples.end());
  if (reverse) std::reverse(part.begin(), part.end());
  if (part.empty()) return false;
  try {
    XMemHandle samples{int32_t(part.size() * 2)};
    {
      // The guard's scope ends before the sound is built, so the handle is locked only for the
      // copy.
      XLockGuard lock(samples);
      std::memcpy(samples.GetData(), part.data(), part.size() * 2);
    }
    XMemorySound sound(samples, kRate, kBits);
    if (!XChannelPool::PlaySound(new XSound(sound))) return false;
  } catch (const CException&) {
    return false;
  }
  m_playStart = XGetMilliseconds();
  m_playLength = ToMs(part.size());
  m_isPlaying = true;
  m_isRecording = m_isPaused = false;
  m_timer->Start();
  NotifyMode(kMciModePlay);
  return true;
}

bool CSoundRecord::Play() {
  return StartPlaying(0, false);
}

bool CSoundRecord::PlayReverse() {
  return StartPlaying(0, true);
}

bool CSoundRecord::PlayHere() {
  // The cursor passes through milliseconds, so playing may begin slightly before it: sample 5512
  // becomes 249 ms and then sample 5490.
  return StartPlaying(ToMs(m_cursor), false);
}

bool CSoundRecord::Save(const XFilePath& file) {
  // Stopping first brings the last captured samples into the take before its size goes into the
  // header.
  Stop();
  XMemHandle header = XBuildWaveHeader(kRate, kBits, int32_t(m_samples.size() * 2));
  try {
    XAtomicFile save(file);
    XLockGuard lock(header);
    save.GetFile().Write(header.GetData(), header.GetSize());
    if (!m_samples.empty()) save.GetFile().Write(m_samples.data(), int32_t(m_samples.size() * 2));
    save.Commit();
  } catch (const CException&) {
    ReportError(XString("The recording could not be saved to ") + file + ".");
    return false;
  }
  return true;
}

bool CSoundRecord::SeekStart() {
  m_cursor = 0;
  return true;
}

bool CSoundRecord::SeekEnd() {
  m_cursor = m_samples.size();
  return true;
}

bool CSoundRecord::Seek(int32_t ms) {
  m_cursor = std::min(ToSamples(ms), m_samples.size());
  return true;
}

int32_t CSoundRecord::GetPosition() const {
  if (m_isRecording) return m_segmentBase + int32_t(XElapsed(XGetMilliseconds(), m_recordStart));
  // Counted from the moment playing began and held at the length of the part being played.
  if (m_isPlaying) return std::min(int32_t(XElapsed(XGetMilliseconds(), m_playStart)), m_playLength);
  return ToMs(m_cursor);
}

bool CSoundRecord::Delete(int32_t fromMs, int32_t toMs) {
  // A range of 0 to 0 means the whole take, and an end past the take is pulled back to its length.
  if ((fromMs == 0 && toMs == 0) || toMs > m_length) toMs = m_length;
  if (fromMs >= toMs) return true;
  const size_t from = std::min(ToSamples(fromMs), m_samples.size());
  const size_t to = std::min(ToSamples(toMs), m_samples.size());
  m_samples.erase(m_samples.begin() + ptrdiff_t(from), m_samples.begin() + ptrdiff_t(to));
  m_length = ToMs(m_samples.size());
  m_cursor = std::min(m_cursor, m_samples.size());
  return true;
}

void CSoundRecord::OnPositionTimer() {
  if (m_isRecording) {
    Capture();
    m_elapsed = int32_t(XElapsed(XGetMilliseconds(), m_recordStart));
    if (gRecorderNotifications) gRecorderNotifications->OnPosition(m_elapsed);
    // The report above counts this recording alone, but the limit counts the whole take: with 9000
    // ms kept before a resume and a maximum of 10000, it stops once 1000 ms have elapsed.
    if (m_segmentBase + m_elapsed >= m_maxLength) Stop();
    return;
  }
  // The end of playing is judged by the clock against m_playLength, not by word from the channel.
  if (m_isPlaying && XElapsed(XGetMilliseconds(), m_playStart) >= m_playLength) StopDevice(false);
}
