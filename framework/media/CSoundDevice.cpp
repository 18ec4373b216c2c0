/*
 * Makes, opens and destroys the sound device, routes readers to its channels, and keeps the
 * process-wide volume, activation and output format. Create hands out an opened device and Destroy
 * detaches it from the shared state before closing it. Play resolves the channel, lets the reader
 * call back into the matching OnPlay method, and releases the reader on failure. The static
 * methods share one SoundState, so activation, volume and format work even with no device. While
 * volume is managed, the system's value is saved when the program's is applied and put back on
 * deactivation.
 */
#include "framework/media/CSoundDevice.h"

#include <algorithm>
#include <exception>
#include <map>

#include "framework/media/CMilesSound.h"
#include "framework/media/CNoSound.h"
#include "framework/media/CSoundMemReader.h"
#include "framework/media/CWaveHeader.h"
#include "platform/AudioMixer.h"
#include "platform/Clock.h"
#include "platform/HostSystem.h"
#include "platform/MulDiv.h"
#include "platform/Trace.h"

namespace {

constexpr uint32_t kVolumeCapability = 0x20;
constexpr int32_t kWaveOutMax = 0xFFFF;

// The defaults here are the start state: ResetState simply assigns a fresh object, so a new field
// needs an initializer that is right for program start.
struct SoundState {
  std::map<CSoundDeviceClass, CSoundDevice::Maker> makers;
  CSoundDevice* channelDevice = nullptr;
  int32_t waveDevice = -1;
  bool headerSwitch = false;
  bool openerTellsFailure = false;
  bool active = false;
  bool managing = false;
  bool volumeControl = true;
  // Wave-out packing: low 16 bits left, high 16 right.
  uint32_t appVolume = platform::kFullMasterGain;
  uint32_t savedSystemVolume = 0;
  // Only a volume actually saved is ever put back.
  bool savedValid = false;
  // The wave-out value while no output is open.
  uint32_t waveOut = platform::kFullMasterGain;
  platform::AudioMixer* mixer = nullptr;
  platform::WaveFormat format;
};

SoundState& State() {
  // Built on first use, so it is ready even for a caller running during static initialization.
  static SoundState state;
  return state;
}

CSoundDevice::Maker MakerFor(CSoundDeviceClass deviceClass) {
  // A registered maker wins over the built-in class. An unknown class yields an empty function,
  // which Create turns into kNotMade.
  auto it = State().makers.find(deviceClass);
  if (it != State().makers.end()) return it->second;
  if (deviceClass == CSoundDeviceClass::kNoSound) return [] { return std::make_unique<CNoSound>(); };
  if (deviceClass == CSoundDeviceClass::kMilesSound) return [] { return std::make_unique<CMilesSound>(); };
  return {};
}

XPoint ToPercent(uint32_t packed) {
  // Undoes FromPercent on both halves: 26214 in the low 16 bits is 26214 * 100 / 65535 = 40
  // percent on the left.
  return {platform::MulDiv(int32_t(packed & 0xFFFF), 100, kWaveOutMax),
          platform::MulDiv(int32_t(packed >> 16), 100, kWaveOutMax)};
}

uint32_t FromPercent(const XPoint& volume) {
  const auto half = [](int32_t percent) {
    // Clamping keeps the result within 16 bits, so the left half cannot spill into the right one:
    // 130 counts as 100 and gives 0xFFFF.
    return uint32_t(platform::MulDiv(std::clamp(percent, 0, 100), kWaveOutMax, 100));
  };
  return half(volume.x) | (half(volume.y) << 16);
}

void SetSystemWaveOut(uint32_t packed) {
  SoundState& s = State();
  // The copy is kept even with a mixer open, and it is the value in force when there is none.
  s.waveOut = packed;
  if (s.mixer) s.mixer->SetMasterGain(packed);
}

// The program in front while managing: the system's volume is saved once
// and the program's applied.
void ApplyAppVolume() {
  SoundState& s = State();
  // Without this check a second call while active would save the program's own volume as if it
  // were the system's.
  if (!s.savedValid) {
    s.savedSystemVolume = CSoundDevice::GetSystemWaveOut();
    s.savedValid = true;
  }
  SetSystemWaveOut(s.appVolume);
}

void PutBackSystemVolume() {
  SoundState& s = State();
  if (!s.savedValid) return;
  SetSystemWaveOut(s.savedSystemVolume);
  // Makes a repeated call harmless and lets the next activation save the system's volume afresh.
  s.savedValid = false;
}

// An exception out of the open or the close counts as a failure.
int32_t Catching(CSoundDevice& device, int32_t (CSoundDevice::*step)(), const char* what) {
  try {
    // A call through a pointer to a virtual member still reaches the override of the device's own
    // class.
    return (device.*step)();
  } catch (const std::exception& e) {
    XTrace("XWarning", "CSoundDevice: the device did not %s (%s).\n", what, e.what());
    return sound_result::kFailed;
  }
}

int32_t OpenCatching(CSoundDevice& device) {
  return Catching(device, &CSoundDevice::Open, "open");
}
int32_t CloseCatching(CSoundDevice& device) {
  return Catching(device, &CSoundDevice::Close, "close");
}

}  // namespace

int32_t CSoundDevice::Create(CSoundDeviceClass deviceClass, CSoundDevice*& device) {
  device = nullptr;
  std::unique_ptr<CSoundDevice> made;
  try {
    if (Maker maker = MakerFor(deviceClass)) made = maker();
  } catch (const std::exception& e) {
    XTrace("XWarning", "CSoundDevice::Create: the device could not be made (%s).\n", e.what());
  }
  if (!made) return sound_result::kNotMade;
  const int32_t result = OpenCatching(*made);
  if (result != 0) {
    XTrace("XWarning", "CSoundDevice::Create: the open failed (%d).\n", result);
    // The open may have got part of the way, so the device is closed before the unique_ptr deletes
    // it. The open's result is the one reported, not the close's.
    CloseCatching(*made);
    return result;
  }
  // From here the caller owns the device and gives it back through Destroy.
  device = made.release();
  return 0;
}

int32_t CSoundDevice::Create(CSoundDevice*& device) {
  return Create(SuggestDeviceClass(), device);
}

int32_t CSoundDevice::Destroy(CSoundDevice*& device) {
  if (!device) return 0;
  std::unique_ptr<CSoundDevice> owned(device);
  // The caller's pointer, the channel device and the idle hook are all cleared before the close,
  // so code that runs during it cannot reach the dying device through them.
  device = nullptr;
  if (State().channelDevice == owned.get()) State().channelDevice = nullptr;
  if (XSoundIdleHook::Installed() == owned.get()) XSoundIdleHook::Install(nullptr);
  return CloseCatching(*owned);
}

int32_t CSoundDevice::Recreate(CSoundDeviceClass deviceClass, CSoundDevice*& device) {
  const bool hadDevice = device != nullptr;
  // The class has to be read now, as Destroy deletes the object. Clients and the channel count go
  // with it; they are not carried over to the new device here.
  const CSoundDeviceClass previous = hadDevice ? device->GetClass() : deviceClass;
  Destroy(device);
  int32_t result = Create(deviceClass, device);
  if (result == 0) return 0;
  Destroy(device);
  if (hadDevice) result = Create(previous, device);
  // The result now describes the fallback, so 0 means that some device is open, not that it has
  // the requested class. GetClass tells which one it is.
  if (!device) result = Create(CSoundDeviceClass::kNoSound, device);
  return result;
}

CSoundDeviceClass CSoundDevice::SuggestDeviceClass() {
  return CSoundDeviceClass::kMilesSound;
}

void CSoundDevice::RegisterMaker(CSoundDeviceClass deviceClass, Maker maker) {
  if (maker)
    State().makers[deviceClass] = std::move(maker);
  else
    State().makers.erase(deviceClass);
}

uint32_t CSoundDevice::GetCapabilities() const {
  return HasVolumeControl() ? kVolumeCapability : 0;
}

void CSoundDevice::NotifyClients(CSoundReader* reader, int32_t channel, int32_t event) {
  // A client may add another while it is told.
  for (size_t i = 0; i < m_clients.size(); ++i) m_clients[i](reader, channel, event);
}

int32_t CSoundDevice::GetMaxNumChannels(int32_t& maximum) const {
  maximum = 0;
  // Until a derived class overrides this, SetNumChannels fails with the same code once n is not
  // negative, and the channel count stays 0.
  return sound_result::kNotSupported;
}

void CSoundDevice::OnIdle() {
  m_lastIdle = platform::GetTickCount();
  ProcessPending();
}

int32_t CSoundDevice::Play(CSoundReader* reader, int32_t channel, uint32_t flags) {
  ProcessPending();
  // kAnyChannel is the one negative number accepted here, so kAllChannels is refused. The channel
  // may be rewritten, and later events carry the rewritten number.
  int32_t result = ResolveChannel(channel);
  if (result == 0 && !reader) result = sound_result::kBadChannel;
  if (result == 0) {
    // The reader picks the OnPlay method that suits its kind of source. On 0 the device has taken
    // over the reader, so it must not be touched here again.
    result = reader->PlayOn(*this, channel, flags);
    if (result == 0) return 0;
  }
  // The caller gives up the reader whatever the result, so a refused one is released here. A null
  // reader causes no event.
  if (reader) ReleaseReader(reader, channel);
  return result;
}

void CSoundDevice::ReleaseReader(CSoundReader* reader, int32_t channel) {
  // Clients are told first, while the pointer is still valid; they must not keep it past this
  // call.
  NotifyClients(reader, channel, sound_event::kReleased);
  delete reader;
}

int32_t CSoundDevice::Silence(int32_t channel) {
  // Wrapping changes just the local copy of the channel. kAllChannels passes even before a channel
  // count is set, which Close relies on.
  if (int32_t result = ValidateChannel(channel, kAllChannels)) return result;
  return ProcessPending();
}

int32_t CSoundDevice::OnPlayStream(CSoundStreamFiller*, const void*, int32_t, int32_t,
                                   const platform::WaveFormat&) {
  return sound_result::kNotSupported;
}
int32_t CSoundDevice::OnPlayFile(CSoundFileReader&, int32_t, uint32_t) {
  return sound_result::kNotSupported;
}
int32_t CSoundDevice::OnPlayResource(CSoundResReader&, int32_t, uint32_t) {
  return sound_result::kNotSupported;
}
int32_t CSoundDevice::OnPlayData(CSoundMemReader&, int32_t, uint32_t) {
  return sound_result::kNotSupported;
}

int32_t CSoundDevice::Open() {
  int32_t result = OnOpenDevice();
  // A device made while the program is already active gets no later call from Activate, so it is
  // told here. A failure makes the whole open fail.
  if (result == 0 && IsActive()) result = OnActivate(true);
  return result;
}

int32_t CSoundDevice::Close() {
  // Sounds stop first, then the device is deactivated, then closed. The first two results are
  // dropped so that a failure there does not keep the device from closing.
  Silence(kAllChannels);
  if (IsActive()) OnActivate(false);
  return OnCloseDevice();
}

int32_t CSoundDevice::SetNumChannels(int32_t n) {
  if (n < 0) return sound_result::kBadChannel;
  int32_t maximum = 0;
  if (int32_t result = GetMaxNumChannels(maximum)) return result;
  int32_t told = n;
  if (n > maximum) {
    if (!m_wrap) return sound_result::kBadChannel;
    told = maximum;
  }
  if (int32_t result = OnSetNumChannels(told)) return result;
  // Stored after the device has accepted, so a refusal leaves the old count. It may exceed the
  // maximum: with 12 asked and 8 possible, numbers 8 to 11 pass ValidateChannel and reach the
  // device unchanged.
  m_numChannels = n;
  return 0;
}

void CSoundDevice::AddClient(Client client) {
  if (client) m_clients.push_back(client);
}

int32_t CSoundDevice::ValidateChannel(int32_t& channel, int32_t allowed) const {
  // Returning here for a zero count also keeps the modulo below from dividing by zero.
  if (m_numChannels == 0 && channel != kAllChannels) return sound_result::kBadChannel;
  if (channel < 0) return channel == allowed ? 0 : sound_result::kBadChannel;
  if (channel >= m_numChannels) {
    if (!m_wrap) return sound_result::kBadChannel;
    // Wraps by the count asked for, not by the device's maximum: with 12 channels, 12 becomes 0
    // and 25 becomes 1.
    channel %= m_numChannels;
  }
  return 0;
}

int32_t CSoundDevice::ResolveChannel(int32_t& channel) {
  if (int32_t result = ValidateChannel(channel, kAnyChannel)) return result;
  // The device's choice is not validated again, so an override must return a usable number. The
  // base class picks the last channel.
  if (channel == kAnyChannel) channel = OnChoosePlayChannelOnDontCare();
  return 0;
}

void CSoundDevice::GetChannelRange(int32_t channel, int32_t count, int32_t& first, int32_t& last) {
  if (channel == kAllChannels) {
    first = 0;
    // Both ends are inclusive. A count of 0 gives 0 to -1, which a loop from first to last skips.
    last = count - 1;
  } else {
    first = last = channel;
  }
}

int32_t CSoundDevice::CheckChannelIndex(int32_t channel) const {
  int32_t maximum = 0;
  if (int32_t result = GetMaxNumChannels(maximum)) return result;
  return channel >= 0 && channel <= maximum ? 0 : sound_result::kBadChannel;
}

int32_t CSoundDevice::Activate(CSoundDevice* device, bool active) {
  SoundState& s = State();
  if (s.active == active) return 0;
  // Set before the device is told, so IsActive already gives the new state inside OnActivate. It
  // stays set even if the device reports a failure.
  s.active = active;
  if (s.managing && HasVolumeControl()) {
    if (active)
      ApplyAppVolume();
    else
      PutBackSystemVolume();
  }
  return device ? device->OnActivate(active) : 0;
}

bool CSoundDevice::IsActive() {
  return State().active;
}

bool CSoundDevice::ManageSysVolume(bool manage, bool get, XPoint& volume) {
  if (!HasVolumeControl()) return false;
  SoundState& s = State();
  if (get) {
    // While the program's volume is applied, the wave-out value is its own, so the system's has to
    // come from the saved copy.
    s.appVolume = s.active && s.managing && s.savedValid ? s.savedSystemVolume : GetSystemWaveOut();
    volume = ToPercent(s.appVolume);
  } else {
    s.appVolume = FromPercent(volume);
  }
  s.managing = manage;
  // While inactive nothing is applied; the next Activate does that from the recorded values.
  if (s.active) {
    if (manage)
      ApplyAppVolume();
    else
      PutBackSystemVolume();
  }
  return true;
}

bool CSoundDevice::IsManagingVolume() {
  return State().managing;
}

bool CSoundDevice::HasVolumeControl() {
  return State().volumeControl;
}
void CSoundDevice::SetHasVolumeControl(bool has) {
  State().volumeControl = has;
}

int32_t CSoundDevice::SetAppVolume(const XPoint& volume) {
  SoundState& s = State();
  // While in the background the system's volume stands; the program's is
  // applied at the next activation.
  if (s.managing && s.active) return SetWaveVolume(volume);
  s.appVolume = FromPercent(volume);
  return 0;
}

int32_t CSoundDevice::GetWaveVolume(XPoint& volume) {
  volume = ToPercent(GetSystemWaveOut());
  return 0;
}

int32_t CSoundDevice::SetWaveVolume(const XPoint& volume) {
  // Recorded as the program's volume too, so a later activation applies this value and not an
  // older one.
  State().appVolume = FromPercent(volume);
  SetSystemWaveOut(State().appVolume);
  return 0;
}

int32_t CSoundDevice::AdjustWaveVolume(int32_t delta) {
  XPoint volume;
  if (int32_t result = GetWaveVolume(volume)) return result;
  const auto adjust = [delta](int32_t percent) {
    // The sum is made in 64 bits, since a large delta added to the percentage could overflow 32.
    return int32_t(std::clamp<int64_t>(int64_t(percent) + delta, 0, 100));
  };
  return SetWaveVolume({adjust(volume.x), adjust(volume.y)});
}

uint32_t CSoundDevice::GetSystemWaveOut() {
  const SoundState& s = State();
  return s.mixer ? s.mixer->MasterGain() : s.waveOut;
}

void CSoundDevice::SetWaveOutMixer(platform::AudioMixer* mixer) {
  SoundState& s = State();
  // Takes the last gain over from the closing output, so the next one starts at the same volume.
  // The old mixer is read here, so it must still exist when null is passed.
  if (s.mixer && !mixer) s.waveOut = s.mixer->MasterGain();
  s.mixer = mixer;
  if (mixer) mixer->SetMasterGain(s.waveOut);
}

bool CSoundDevice::IsWaveDeviceUsable() {
  const uint32_t devices = platform::CurrentHostSystem().WaveOutGetNumDevs();
  const int32_t choice = State().waveDevice;
  // A negative choice means any device will do, so one is enough. Otherwise the id is a zero-based
  // index and must be below the count.
  if (choice < 0) return devices > 0;
  return uint32_t(choice) < devices;
}

void CSoundDevice::SetForcedWaveDevice(int32_t id) {
  State().waveDevice = id;
}
int32_t CSoundDevice::GetForcedWaveDevice() {
  return State().waveDevice;
}

int32_t CSoundDevice::GetOutputFormat(CSoundDevice* device, platform::WaveFormat& format) {
  // A zero tag means no format has been set yet. The default goes through SetOutputFormat so that
  // a given device hears of it.
  if (State().format.formatTag == 0) SetOutputFormat(device, platform::MakePcmFormat(1, 22050, 16));
  format = State().format;
  return 0;
}

int32_t CSoundDevice::SetOutputFormat(CSoundDevice* device, const platform::WaveFormat& format) {
  SoundState& s = State();
  if (!device) {
    s.format = format;
    return 0;
  }
  if (s.format == format) return 0;
  const platform::WaveFormat old = s.format;
  // Stored before the call because OnSetOutputFormat carries no argument: the device has to fetch
  // the new format itself.
  s.format = format;
  const int32_t result = device->OnSetOutputFormat();
  if (result == 0) return 0;
  s.format = old;
  // Lets the device return to the old format. Its answer is ignored, and the caller gets the first
  // failure.
  device->OnSetOutputFormat();
  return result;
}

namespace {

template <class... Source>
int32_t SetFromHeader(CSoundDevice* device, Source... source) {
  uint8_t record[platform::kWaveFormatSize] = {};
  // The argument types choose the ReadWaveFormat overload. A failed read returns before the output
  // format is touched.
  if (int32_t result = ReadWaveFormat(record, int32_t(sizeof record), source...)) return result;
  return CSoundDevice::SetOutputFormat(device, platform::DecodeWaveFormat(record));
}

}  // namespace

int32_t CSoundDevice::SetOutputFormatFromWave(CSoundDevice* device, int channels, int samplesPerSec,
                                              int bits) {
  return SetOutputFormat(device, platform::MakePcmFormat(channels, samplesPerSec, bits));
}
int32_t CSoundDevice::SetOutputFormatFromWave(CSoundDevice* device, uint32_t resourceId) {
  return SetFromHeader(device, resourceId);
}
int32_t CSoundDevice::SetOutputFormatFromWave(CSoundDevice* device, const char* resourceName) {
  return SetFromHeader(device, resourceName);
}
int32_t CSoundDevice::SetOutputFormatFromWave(CSoundDevice* device, const std::string& fileName) {
  // The wrapper type marks the string as a file name, keeping it apart from a resource name.
  return SetFromHeader(device, XWaveFileName{fileName});
}
int32_t CSoundDevice::SetOutputFormatFromWave(CSoundDevice* device, const void* memory, int32_t size) {
  return SetFromHeader(device, memory, size);
}

void CSoundDevice::SetOpenerTellsFailure(bool tells) {
  State().openerTellsFailure = tells;
}
bool CSoundDevice::OpenerTellsFailure() {
  return State().openerTellsFailure;
}

void CSoundDevice::SetHeaderSwitch(bool on) {
  State().headerSwitch = on;
}
bool CSoundDevice::GetHeaderSwitch() {
  return State().headerSwitch;
}
void CSoundDevice::SetChannelDevice(CSoundDevice* device) {
  State().channelDevice = device;
}
CSoundDevice* CSoundDevice::GetChannelDevice() {
  return State().channelDevice;
}

void CSoundDevice::ResetState() {
  // Devices are not closed or deleted by this; the state just forgets its pointers to the device
  // and the mixer.
  State() = SoundState();
  CMilesSound::ForgetStreamChunkSize();
}
