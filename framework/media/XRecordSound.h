#pragma once
// The program's one voice recorder, shared through a use count. Each
// finished take is saved as "%d.wav" in the recording folder "TempRecSnds"
// of the application folder, numbered down from the setting "Last Recorded
// Sound ID"; the take's callback is then posted, reads that very file on
// the main thread, converts it to the rate and bits its user asked for and
// hands over a memory sound. The sound output is off while recording. The
// takes of a use, and only those, are deleted at the last release.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/appbase/XPostedCallback.h"
#include "framework/core/XDirPath.h"
#include "framework/core/XFilePath.h"
#include "framework/media/CSoundRecord.h"

class CRecordMeter;
class XMemorySound;
class XRecordSound;

// The id of the last saved take.
extern int32_t gRecordedSoundID;

class XSoundRecordingCallback : public XPostedCallback {
 public:
  void Post() override;
  // Reads the take, converts it and calls OnSoundReady; a take that was not
  // saved or cannot be read gives OnSoundReady(null), and nothing escapes.
  void OnCallback() override;
  // The new sound (owned by the receiver), or null when the take was lost.
  virtual void OnSoundReady(XMemorySound* sound) = 0;

  int32_t wantedRate = 0;  // 0 keeps
  int32_t wantedBits = 0;  // 0 keeps
  bool posted = false;
  bool cancelled = false;

  // The file this callback reads: the take saved for it (empty: not saved).
  void SetTake(const XFilePath& file) { m_take = file; }
  const XFilePath& GetTake() const { return m_take; }

 private:
  XMemorySound* ReadTake();

  XFilePath m_take;
};

class ZWinRecordingCallback : public ZSoundRecordCallback {
 public:
  void OnError(const XString& text) override;
  void OnModeChange(const XString& modeName, int32_t mode) override;
  void OnPosition(int32_t elapsedMs) override {}
  void OnNotify(const XString& text) override;

  XRecordSound* owner = nullptr;
};

class XRecordSound {
 public:
  static constexpr uint32_t kSpecialSection = 30013;  // "Special"
  static constexpr uint32_t kLastIdKey = 31009;       // "Last Recorded Sound ID"
  static constexpr int32_t kDefaultLastId = 999999;
  static constexpr const char* kTakeFolder = "TempRecSnds";

  // One use more; the first makes the recorder.
  static XRecordSound& Initialize();
  // One use less; the last deletes the recorder and its takes.
  static void Release();
  static XRecordSound& Get();

  // A take of at most maxMs; the callback is the recorder's until it is
  // posted or the take aborted. CNotSupportedException when refused (no
  // capture device: the user is told), the sound output on again.
  void Record(int32_t maxMs, XSoundRecordingCallback* callback, int32_t rate, int32_t bits);
  void Stop();
  // Ends the take without a callback.
  void Abort();
  void Pause();
  void Resume();
  double GetProgress() const;
  double GetLevel() const;

  bool IsRecording() const { return m_isRecording; }
  bool IsPaused() const { return m_isPaused; }
  int32_t GetUseCount() const { return m_useCount; }
  CSoundRecord* GetRecorder() const { return m_recorder.get(); }
  // The take files this use saved.
  const std::vector<XFilePath>& GetSavedTakes() const { return m_saved; }
  static XDirPath GetTakeFolder();

  void OnModeChange(int32_t mode);

 private:
  XRecordSound() = default;
  void Uninitialize();
  void CopyFlags();
  void SetOutput(bool on);
  void SaveTake();

  bool m_isRecording = false;
  bool m_isPaused = false;
  bool m_aborting = false;
  std::unique_ptr<XSoundRecordingCallback> m_pending;
  std::unique_ptr<CSoundRecord> m_recorder;
  std::unique_ptr<ZWinRecordingCallback> m_notifications;
  CRecordMeter* m_meter = nullptr;
  bool m_takeStarted = false;
  int32_t m_useCount = 0;
  std::vector<XFilePath> m_saved;
};
