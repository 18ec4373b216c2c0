#pragma once
// The recorder of takes over the platform's sound capture (mono 16-bit at
// 22050 Hz), in the manner of a wave-audio device: record, stop, pause
// (a stop that remembers it is a pause), resume (appends at the end),
// play, seek, delete a range, save as a WAVE file. Mode changes and the
// position every 250 ms (a framework timer) go to the notification sink;
// a take stops by itself at the first position report at or after its
// maximum length, and keeps no more than that length.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/XFilePath.h"
#include "framework/core/XString.h"

namespace platform {
class AudioCapture;
}
class CRecordMeter;
class XTimer;

// The device's modes, as their notifications name them.
enum : int32_t {
  kMciModeNotReady = 524,
  kMciModeStop = 525,
  kMciModePlay = 526,
  kMciModeRecord = 527,
  kMciModeSeek = 528,
  kMciModePause = 529,
  kMciModeOpen = 530,
};

class ZSoundRecordCallback {
 public:
  virtual ~ZSoundRecordCallback() = default;
  virtual void OnError(const XString& text) = 0;
  virtual void OnModeChange(const XString& modeName, int32_t mode) = 0;
  virtual void OnPosition(int32_t elapsedMs) = 0;
  virtual void OnNotify(const XString& text) = 0;
};

// The sink of every recorder's notifications.
extern ZSoundRecordCallback* gRecorderNotifications;

class CSoundRecord {
 public:
  static constexpr int32_t kRate = 22050;
  static constexpr int32_t kBits = 16;
  static constexpr int32_t kReportPeriod = 250;

  CSoundRecord();
  ~CSoundRecord();
  CSoundRecord(const CSoundRecord&) = delete;
  CSoundRecord& operator=(const CSoundRecord&) = delete;

  bool Create();
  static void SetCallback(ZSoundRecordCallback* callback) { gRecorderNotifications = callback; }
  // The meter told of every captured block (not owned; null: none).
  void SetMeter(CRecordMeter* meter) { m_meter = meter; }

  // False, with the reason to the sink's OnError, when there is no capture.
  bool Record(int32_t maxMs);
  bool Stop();
  bool Pause();
  bool Resume();
  bool Play();
  bool PlayReverse();
  bool PlayHere();
  // Writes the take as a WAVE file (whole or not at all); false on failure.
  bool Save(const XFilePath& file);
  bool SeekStart();
  bool SeekEnd();
  bool Seek(int32_t ms);
  int32_t GetPosition() const;
  bool Delete(int32_t fromMs, int32_t toMs);
  bool IsStopped() const { return !m_isRecording && !m_isPlaying; }
  bool CanPlay() const { return !m_samples.empty(); }
  bool CanSave() const { return true; }
  bool CanWindow() const { return false; }

  bool IsRecording() const { return m_isRecording; }
  bool IsPlaying() const { return m_isPlaying; }
  bool IsPaused() const { return m_isPaused; }
  int32_t GetLength() const { return m_length; }
  int32_t GetMaxLength() const { return m_maxLength; }
  const std::vector<int16_t>& GetSamples() const { return m_samples; }
  const XString& GetErrorText() const { return m_error; }

  // The position report (the timer's tick).
  void OnPositionTimer();

 private:
  static int32_t ToMs(size_t samples);
  static size_t ToSamples(int32_t ms);
  bool OpenCapture();
  void StartRecording();
  void StopDevice(bool pausing);
  bool StartPlaying(int32_t fromMs, bool reverse);
  // Takes what the capture holds, no further than the maximum length.
  void Capture();
  void NotifyMode(int32_t mode);
  void ReportError(const XString& text);

  bool m_isRecording = false;
  bool m_isPlaying = false;
  bool m_isPaused = false;
  int32_t m_length = 0;
  int32_t m_maxLength = 10;
  int32_t m_elapsed = 0;
  int32_t m_recordStart = 0;
  int32_t m_segmentBase = 0;  // the take's length when this recording began
  size_t m_cursor = 0;        // in samples
  int32_t m_playStart = 0;
  int32_t m_playLength = 0;
  std::unique_ptr<platform::AudioCapture> m_capture;
  std::unique_ptr<XTimer> m_timer;
  std::vector<int16_t> m_samples;
  CRecordMeter* m_meter = nullptr;
  XString m_error;
};
