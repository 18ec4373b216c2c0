/*
 * Records voice takes, saves each to a file and hands it to its user as a memory sound. Record
 * starts a take and keeps the callback; the device's stop report comes in through the notification
 * object to OnModeChange, which saves the file, gives its path to the callback and posts it. The
 * posted callback later reads the file back and converts it if asked. Initialize and Release must
 * be paired, since the last release stops the recorder and deletes the saved files. Two flags, one
 * for a started take and one for aborting, decide whether a stop report saves anything.
 */
#include "framework/media/XRecordSound.h"

#include <cstdio>
#include <cstring>

#include "framework/core/XErrorBox.h"
#include "framework/core/XFile.h"
#include "framework/core/XFileSystem.h"
#include "framework/core/XPrefs.h"
#include "framework/core/XWrapArith.h"
#include "framework/media/CRecordMeter.h"
#include "framework/media/CSoundChannel.h"
#include "framework/media/CSoundDevice.h"
#include "framework/media/XConvertSamples.h"
#include "framework/media/XMemorySound.h"
#include "platform/AudioCapture.h"
#include "platform/Exceptions.h"
#include "platform/RiffWave.h"
#include "platform/Trace.h"

int32_t gRecordedSoundID = 0;

namespace {

constexpr const char* kTrace = "XRecordSound";
// A take is at most a few seconds; a file far larger is not one of ours.
constexpr uint32_t kMaxTakeBytes = 64u << 20;

XMemHandle ReadWhole(const XFilePath& path) {
  XFile file(path);
  file.Open(XFile::modeRead);
  const uint32_t length = file.GetLength();
  // Tested before the memory is taken; past this point the length also fits an int32_t.
  if (length > kMaxTakeBytes) throw XRangeException();
  XMemHandle bytes{int32_t(length)};
  XLockGuard lock(bytes);
  file.Read(bytes.GetData(), int32_t(length));
  return bytes;
}

}  // namespace

// The posted callback

void XSoundRecordingCallback::Post() {
  // Set before the base call, so whatever that sets going already finds the flag true.
  posted = true;
  XPostedCallback::Post();
}

XMemorySound* XSoundRecordingCallback::ReadTake() {
  // An empty path means that the take was not saved; OnCallback turns the exception into a null
  // sound.
  if (m_take.length() == 0) throw CFileException(CFileException::genericException);
  XMemHandle image = ReadWhole(m_take);
  XLockGuard lock(image);
  platform::WaveFormat format;
  platform::RiffChunk data;
  const auto* bytes = static_cast<const uint8_t*>(image.GetData());
  // Only complete mono PCM of 8 or 16 bits gets through, so bits / 8 below is 1 or 2 and the
  // division cannot be by zero.
  if (platform::ParseWave(bytes, size_t(image.GetSize()), format, data) != 0 || data.truncated ||
      format.formatTag != platform::kWaveFormatPcm || format.channels != 1 ||
      (format.bitsPerSample != 8 && format.bitsPerSample != 16) || format.samplesPerSec == 0)
    throw XRangeException();
  int32_t rate = int32_t(format.samplesPerSec);
  int32_t bits = format.bitsPerSample;
  const int32_t count = int32_t(data.size / size_t(bits / 8));
  // A wanted value of 0 agrees with whatever the take has: with 22050 and 0 wanted, an 8-bit take
  // at 22050 is copied unchanged.
  if ((wantedRate != 0 && wantedRate != rate) || (wantedBits != 0 && wantedBits != bits)) {
    XMemHandle converted;
    ConvertSamples(converted, bytes + data.offset, count, rate, bits, wantedRate, wantedBits);
    return new XMemorySound(converted, rate, bits);
  }
  // The samples lie inside the file's image, behind its header, so they are copied to a handle of
  // their own.
  XMemHandle samples{int32_t(data.size)};
  {
    XLockGuard samplesLock(samples);
    if (data.size) std::memcpy(samples.GetData(), bytes + data.offset, data.size);
  }
  return new XMemorySound(samples, rate, bits);
}

void XSoundRecordingCallback::OnCallback() {
  // A cancelled callback reports nothing, not even a null sound.
  if (cancelled) return;
  XMemorySound* sound = nullptr;
  try {
    sound = ReadTake();
  } catch (const CException&) {
    XTrace(kTrace, "XRecordSound - the recorded sound %s could not be read\n", m_take.c_str());
  }
  // Outside the try, so an exception from the receiver is not mistaken for an unreadable take.
  OnSoundReady(sound);
}

// Notifications

void ZWinRecordingCallback::OnError(const XString& text) {
  XTrace(kTrace, "XRecordSound ERROR!! - %s\n", text.c_str());
}

void ZWinRecordingCallback::OnModeChange(const XString& modeName, int32_t mode) {
  if (owner) owner->OnModeChange(mode);
}

void ZWinRecordingCallback::OnNotify(const XString& text) {
  XTrace(kTrace, "XRecordSound - Notify - %s\n", text.c_str());
}

// The recorder

XRecordSound& XRecordSound::Get() {
  static XRecordSound recorder;
  return recorder;
}

XRecordSound& XRecordSound::Initialize() {
  XRecordSound& self = Get();
  // Later uses only raise the count and share the recorder that the first one made.
  if (self.m_useCount++ > 0) return self;
  self.m_notifications = std::make_unique<ZWinRecordingCallback>();
  self.m_notifications->owner = &self;
  XTrace(kTrace, "XRecordSound - Win Recording Callback created\n");
  self.m_recorder = std::make_unique<CSoundRecord>();
  self.m_recorder->Create();
  CSoundRecord::SetCallback(self.m_notifications.get());
  XTrace(kTrace, "XRecordSound - CSoundRecord Instanced\n");
  CRecordMeter::CanRecord();
  self.m_meter = CRecordMeter::Create();
  self.m_recorder->SetMeter(self.m_meter);
  XTrace(kTrace, "XRecordSound - Win Recording meter created\n");
  XPrefs& prefs = XPrefs::GetAppPrefs();
  gRecordedSoundID = prefs.GetInt(kSpecialSection, kLastIdKey, kDefaultLastId);
  // Writing the value back stores the default when the setting was not there yet.
  prefs.SetInt(kSpecialSection, kLastIdKey, gRecordedSoundID);
  return self;
}

void XRecordSound::Release() {
  XRecordSound& self = Get();
  // A release too many is ignored, so the count cannot fall below zero.
  if (self.m_useCount == 0) return;
  if (--self.m_useCount == 0) self.Uninitialize();
}

void XRecordSound::Uninitialize() {
  if (m_useCount > 0) XTrace(kTrace, "XRecordSound - Error: Uninitialize with reference count > 0\n");
  m_pending.reset();
  if (m_recorder && !m_recorder->IsStopped()) {
    // With the callback gone and this flag up, the stop report caused here neither saves a take
    // nor posts anything.
    m_aborting = true;
    m_recorder->Stop();
    m_aborting = false;
  }
  // Taken out before the notification object is destroyed, so no report can reach a deleted one.
  CSoundRecord::SetCallback(nullptr);
  CRecordMeter::Destroy(m_meter);
  m_meter = nullptr;
  m_recorder.reset();
  m_notifications.reset();
  m_isRecording = m_isPaused = m_takeStarted = false;
  // Only the files this use saved: nothing else is named by an id.
  for (const XFilePath& take : m_saved) {
    // Caught for each file, so one that cannot be deleted does not keep the others from being
    // deleted.
    try {
      if (XFileSystem::FileExists(take)) XFileSystem::DeleteFile(take);
    } catch (const CException&) {
      XTrace(kTrace, "XRecordSound - the recorded sound %s could not be deleted\n", take.c_str());
    }
  }
  m_saved.clear();
}

XDirPath XRecordSound::GetTakeFolder() {
  return XDirPath(GetApplicationDirectory(), kTakeFolder);
}

void XRecordSound::CopyFlags() {
  m_isRecording = m_recorder && m_recorder->IsRecording();
  m_isPaused = m_recorder && m_recorder->IsPaused();
}

void XRecordSound::SetOutput(bool on) {
  if (CSoundDevice* device = CSoundChannel::GetStaticSoundDevice()) CSoundDevice::Activate(device, on);
}

void XRecordSound::Record(int32_t maxMs, XSoundRecordingCallback* callback, int32_t rate, int32_t bits) {
  if (!m_recorder) throw CNotSupportedException();
  if (callback) {
    callback->wantedRate = rate;
    callback->wantedBits = bits;
  }
  m_pending.reset();
  // Until the new take has really started, a stop report must not save anything.
  m_takeStarted = false;
  SetOutput(false);
  m_recorder->Delete(0, 0);
  if (!m_recorder->Record(maxMs)) {
    // The stop report that would switch the output on again never comes.
    SetOutput(true);
    CopyFlags();
    XShowErrorBox(m_recorder->GetErrorText());
    throw CNotSupportedException();
  }
  CopyFlags();
  m_takeStarted = true;
  // The callback is taken over only now: when Record throws, it still belongs to the caller.
  m_pending.reset(callback);
}

void XRecordSound::Stop() {
  if (!m_recorder) return;
  // Saving and posting are not done here but in OnModeChange, when the stop is reported.
  m_recorder->Stop();
  CopyFlags();
}

void XRecordSound::Abort() {
  if (!m_recorder) return;
  // Makes OnModeChange return before it saves. It is lowered again even when Stop throws, as
  // otherwise later takes would never be saved.
  m_aborting = true;
  m_pending.reset();
  try {
    m_recorder->Stop();
  } catch (...) {
    m_aborting = false;
    throw;
  }
  CopyFlags();
  m_aborting = false;
}

void XRecordSound::Pause() {
  if (!m_recorder || !m_recorder->Pause()) throw CNotSupportedException();
  CopyFlags();
}

void XRecordSound::Resume() {
  if (!m_recorder) throw CNotSupportedException();
  SetOutput(false);
  if (!m_recorder->Resume()) {
    // A refused resume leaves nothing recording, so the output switched off above comes back on.
    SetOutput(true);
    CopyFlags();
    throw CNotSupportedException();
  }
  CopyFlags();
}

double XRecordSound::GetProgress() const {
  // Also keeps the division from being by zero. 2500 of 10000 gives 0.25.
  if (!m_recorder || m_recorder->GetMaxLength() <= 0) return 0.0;
  return double(m_recorder->GetPosition()) / m_recorder->GetMaxLength();
}

double XRecordSound::GetLevel() const {
  return m_meter ? m_meter->GetNormalizedLevel() : -1.0;
}

void XRecordSound::SaveTake() {
  // The setting may hold any value: below the lowest the numbers wrap.
  gRecordedSoundID = XWrapSub(gRecordedSoundID, 1);
  // The longest name, "-2147483648.wav", has 15 characters and just fits with its closing zero.
  char name[16];
  std::snprintf(name, sizeof name, "%d.wav", gRecordedSoundID);
  XFilePath path;
  try {
    const XDirPath folder = GetTakeFolder();
    if (!XFileSystem::DirectoryExists(folder)) XFileSystem::CreateDirectory(folder);
    path = XFilePath(folder, name);
  } catch (const CException&) {
    // A folder that cannot be made leaves an empty path, which the test below handles like a
    // failed save.
    path = XFilePath();
  }
  if (path.length() > 0 && m_recorder->Save(path)) {
    m_saved.push_back(path);
    XTrace(kTrace, "XRecordSound - Recorded Sound Saved to %s\n", path.c_str());
  } else {
    XTrace(kTrace, "XRecordSound ERROR!! - the recorded sound %s could not be saved\n", name);
    XShowErrorBox("The recording could not be saved.");
    path = XFilePath();
  }
  // The callback gets the path even when it is empty, as that is how its user learns that the take
  // was lost.
  if (m_pending) m_pending->SetTake(path);
}

void XRecordSound::OnModeChange(int32_t mode) {
  switch (mode) {
    case kMciModeStop:
      CopyFlags();
      SetOutput(true);
      // The output is already on again by now, so an aborted take gets it back too. A stop
      // reported while the recorder is paused does not end the take.
      if (m_aborting || !m_takeStarted || m_recorder->IsPaused()) return;
      SaveTake();
      XTrace(kTrace, "XRecordSound - Notify - Stop\n");
      // Cleared before the seek, so a further stop report cannot save the same take twice.
      m_takeStarted = false;
      m_recorder->SeekStart();
      // Ownership is given up before posting, so a later Record or Abort cannot delete a callback
      // that waits to run.
      if (m_pending) m_pending.release()->Post();
      return;
    case kMciModePlay:
      CopyFlags();
      XTrace(kTrace, "XRecordSound - Notify - Play\n");
      return;
    case kMciModeRecord:
      CopyFlags();
      XTrace(kTrace, "XRecordSound - Notify - Record\n");
      return;
    case kMciModePause:
      CopyFlags();
      XTrace(kTrace, "XRecordSound - Notify - Pause\n");
      return;
    case kMciModeOpen:
      XTrace(kTrace, "XRecordSound - Notify - Open\n");
      return;
    default:
      return;
  }
}
