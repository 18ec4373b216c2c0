#pragma once
// The sound output device: the one object every sound of the program passes
// through. The shell makes exactly one by class, opens it, tells it of the
// program's activation and gives it its idle turn; sounds reach it as
// readers or stream buffers addressed to numbered channels, and it reports
// what becomes of each reader to its clients. Main thread only.
//
// Results: 0 success, 1 failure (or an exception), 5 no driver held (the
// program is inactive), 7 the device could not be made, 8 not supported,
// 11 bad channel or no reader. Events: 0 started, 1 finished, 2 released
// (the reader is deleted right after). Channel -1 lets the device choose
// (Play only), -2 means every channel.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/XGeometry.h"
#include "framework/core/XSoundIdleHook.h"
#include "framework/media/CSoundReader.h"
#include "platform/RiffWave.h"

class CSoundStreamFiller;
namespace platform {
class AudioMixer;
}

// The run-time classes a device is made from.
enum class CSoundDeviceClass { kNoSound, kMilesSound };

namespace sound_result {
constexpr int32_t kOk = 0;
constexpr int32_t kFailed = 1;
constexpr int32_t kInactive = 5;
constexpr int32_t kNotMade = 7;
constexpr int32_t kNotSupported = 8;
constexpr int32_t kBadChannel = 11;
}  // namespace sound_result

namespace sound_event {
constexpr int32_t kStarted = 0;
constexpr int32_t kFinished = 1;
constexpr int32_t kReleased = 2;
}  // namespace sound_event

constexpr int32_t kAnyChannel = -1;
constexpr int32_t kAllChannels = -2;
// Play flag: loop until silenced.
constexpr uint32_t kPlayLoop = 2;

class CSoundDevice : public XSoundIdleHook, public CSoundPlayTarget {
 public:
  using Client = void (*)(CSoundReader* reader, int32_t channel, int32_t event);
  using Maker = std::function<std::unique_ptr<CSoundDevice>()>;

  ~CSoundDevice() override = default;

  // Makes a device of the class and opens it: 0 with `device` set; 7 when
  // none can be made; else the open's result (1 for an exception), the
  // device closed and deleted and `device` null.
  static int32_t Create(CSoundDeviceClass deviceClass, CSoundDevice*& device);
  // The suggested class.
  static int32_t Create(CSoundDevice*& device);
  // 0 for null; else clears the pointer, closes (an exception counts as 1),
  // deletes, and answers the close's result.
  static int32_t Destroy(CSoundDevice*& device);
  // Replaces the device by one of the class; failing that, one of the
  // previous class, and failing that the silent device. The last Create's
  // result.
  static int32_t Recreate(CSoundDeviceClass deviceClass, CSoundDevice*& device);
  static CSoundDeviceClass SuggestDeviceClass();
  // A maker that stands in for a class's own (null: the class's own again).
  static void RegisterMaker(CSoundDeviceClass deviceClass, Maker maker);

  virtual CSoundDeviceClass GetClass() const = 0;

  virtual int32_t OnOpenDevice() { return 0; }
  virtual int32_t OnCloseDevice() { return 0; }
  // 0x20: wave-out has volume control.
  virtual uint32_t GetCapabilities() const;
  virtual void NotifyClients(CSoundReader* reader, int32_t channel, int32_t event);
  virtual int32_t OnSetOutputFormat() { return 0; }
  virtual int32_t GetMaxNumChannels(int32_t& maximum) const;
  virtual int32_t OnSetNumChannels(int32_t n) { return sound_result::kNotSupported; }
  virtual int32_t OnChoosePlayChannelOnDontCare() { return m_numChannels - 1; }
  virtual int32_t OnActivate(bool active) { return 0; }
  // Give the driver back to the system and take it again.
  virtual int32_t ReleaseToOS() { return 0; }
  virtual int32_t ReaquireFromOS() { return 0; }
  // XSoundIdleHook: stamps the time, then ProcessPending.
  void OnIdle() override;
  uint32_t GetLastServiceTime() const override { return m_lastIdle; }
  virtual int32_t ProcessPending() { return 0; }
  // On failure the reader gets event 2 and is deleted.
  virtual int32_t Play(CSoundReader* reader, int32_t channel, uint32_t flags);
  virtual int32_t Silence(int32_t channel);
  virtual int32_t StopStream(int32_t channel) { return 0; }
  virtual int32_t IsStreamActive() { return 0; }
  virtual int32_t IsChannelPlaying(int32_t channel) { return 0; }
  // One filled stream buffer (its data and length) for the channel; the
  // data stays valid until the filler is told the buffer was played.
  virtual int32_t OnPlayStream(CSoundStreamFiller* filler, const void* data, int32_t bytes, int32_t channel,
                               const platform::WaveFormat& format);
  int32_t OnPlayFile(CSoundFileReader& reader, int32_t channel, uint32_t flags) override;
  int32_t OnPlayResource(CSoundResReader& reader, int32_t channel, uint32_t flags) override;
  int32_t OnPlayData(CSoundMemReader& reader, int32_t channel, uint32_t flags) override;
  virtual int32_t SetChannelPan(int32_t channel, int32_t pan) { return sound_result::kNotSupported; }
  virtual int32_t SetChannelVolume(int32_t channel, int32_t volume) { return sound_result::kNotSupported; }
  // OnOpenDevice, then OnActivate(true) when the program is active.
  virtual int32_t Open();
  // Silences everything, OnActivate(false) when active, OnCloseDevice.
  virtual int32_t Close();

  // n < 0: 11. Above the maximum: the device is told the maximum when
  // wrapping, else 11. The count kept is n as asked.
  int32_t SetNumChannels(int32_t n);
  int32_t GetNumChannels() const { return m_numChannels; }
  void SetWrap(bool wrap) { m_wrap = wrap; }
  // Null is ignored.
  void AddClient(Client client);
  // `allowed` is -1 (Play) or -2 (Silence). Wrapping rewrites the channel.
  int32_t ValidateChannel(int32_t& channel, int32_t allowed) const;
  // Validation, then -1 becomes the device's choice.
  int32_t ResolveChannel(int32_t& channel);
  static void GetChannelRange(int32_t channel, int32_t count, int32_t& first, int32_t& last);
  // 0 when 0 <= channel <= the device's maximum, else 11.
  int32_t CheckChannelIndex(int32_t channel) const;

  // The program's activation; nothing when unchanged. Managed volume is
  // applied (active) or the system's put back (inactive), then the device,
  // if any, is told.
  static int32_t Activate(CSoundDevice* device, bool active);
  static bool IsActive();
  // The program's volume against the system's (x left, y right, percent).
  // False, nothing changed, without volume control. With `get` the volume
  // is answered, else taken as the program's; then `manage` is recorded and,
  // while active, the program's volume applied or the system's put back.
  static bool ManageSysVolume(bool manage, bool get, XPoint& volume);
  static bool IsManagingVolume();
  // Wave-out volume is the mixer's master gain, so there always is control
  // (tests may say otherwise).
  static bool HasVolumeControl();
  static void SetHasVolumeControl(bool has);
  // Applied at once while managing, else kept for later.
  static int32_t SetAppVolume(const XPoint& volume);
  static int32_t GetWaveVolume(XPoint& volume);
  static int32_t SetWaveVolume(const XPoint& volume);
  // Adds to both halves, each kept within 0..100.
  static int32_t AdjustWaveVolume(int32_t delta);
  // The wave-out value (low 16 bits left, high right) the system has now:
  // the master gain of the open output, or what it will get when one opens.
  static uint32_t GetSystemWaveOut();
  // The open output's mixer, whose master gain is the wave-out volume.
  static void SetWaveOutMixer(platform::AudioMixer* mixer);
  // The chosen wave-out device (-1: any) is there.
  static bool IsWaveDeviceUsable();
  static void SetForcedWaveDevice(int32_t id);
  static int32_t GetForcedWaveDevice();

  // The output format, process-wide; the device (may be null) is told.
  static int32_t GetOutputFormat(CSoundDevice* device, platform::WaveFormat& format);
  // A failed change puts the old format back.
  static int32_t SetOutputFormat(CSoundDevice* device, const platform::WaveFormat& format);
  static int32_t SetOutputFormatFromWave(CSoundDevice* device, int channels, int samplesPerSec, int bits);
  static int32_t SetOutputFormatFromWave(CSoundDevice* device, uint32_t resourceId);
  static int32_t SetOutputFormatFromWave(CSoundDevice* device, const char* resourceName);
  static int32_t SetOutputFormatFromWave(CSoundDevice* device, const std::string& fileName);
  static int32_t SetOutputFormatFromWave(CSoundDevice* device, const void* memory, int32_t size);

  // The opener tells the user itself when no device can be had, so a
  // device's own error box would only say it twice: the device then traces
  // its error instead.
  static void SetOpenerTellsFailure(bool tells);
  static bool OpenerTellsFailure();

  // Sound data given to OnPlayData begins with a RIFF WAVE header.
  static void SetHeaderSwitch(bool on);
  static bool GetHeaderSwitch();
  // The device the sound channels play through (none: silent channels).
  static void SetChannelDevice(CSoundDevice* device);
  static CSoundDevice* GetChannelDevice();
  // The process-wide sound state as at start, makers included (tests).
  static void ResetState();

 protected:
  // Event 2 for a reader the device is done with, then its deletion.
  void ReleaseReader(CSoundReader* reader, int32_t channel);

 private:
  std::vector<Client> m_clients;
  int32_t m_numChannels = 0;
  bool m_wrap = true;
  uint32_t m_lastIdle = 0;
};
