/*
 * Makes, opens and closes sound devices through makers registered by class, and keeps the sound
 * settings that the whole process shares. All of that lives in one state object reached through
 * State(). A device passes from its maker through Open to the caller, who owns it until Destroy.
 * The volume functions swap the wave-out volume between the program's value and the system's saved
 * one as management and activation change.
 */
#include "framework/windows/CSoundDevice.h"

#include <map>

#include "platform/Clock.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

// savedSystemVolume means something only after StartManaging has filled it; programVolume is kept
// whether or not it is applied.
struct SoundState {
  std::map<CSoundDeviceClass, CSoundDevice::Maker> makers;
  CSoundDevice* channelDevice = nullptr;
  int32_t forcedWaveDevice = -1;
  bool mainWindowShown = false;
  bool activationKnown = false;
  bool active = false;
  bool volumeControl = false;
  bool managing = false;
  XSoundVolume programVolume{100, 100};
  XSoundVolume savedSystemVolume{100, 100};
  // The wave-out volume as the system has it.
  XSoundVolume waveOutVolume{100, 100};
};

SoundState& State() {
  // Built on the first call, so code that runs during static initialisation can use it too.
  static SoundState state;
  return state;
}

// Answers an empty function when no maker is registered for the class; callers test for that. The
// silent device needs no registration.
CSoundDevice::Maker MakerFor(CSoundDeviceClass deviceClass) {
  if (deviceClass == CSoundDeviceClass::kNoSound) return [] { return std::make_unique<CNoSound>(); };
  auto it = State().makers.find(deviceClass);
  return it == State().makers.end() ? CSoundDevice::Maker() : it->second;
}

void StartManaging() {
  SoundState& s = State();
  // Saved before it is overwritten, as StopManaging puts back exactly this value: with the system
  // at 60 and the program at 80, wave-out goes to 80 and later returns to 60.
  s.savedSystemVolume = s.waveOutVolume;
  s.waveOutVolume = s.programVolume;
}

void StopManaging() {
  SoundState& s = State();
  s.waveOutVolume = s.savedSystemVolume;
}

}  // namespace

int CSoundDevice::Create(CSoundDeviceClass deviceClass, CSoundDevice*& device) {
  device = nullptr;
  Maker maker = MakerFor(deviceClass);
  std::unique_ptr<CSoundDevice> made;
  try {
    if (maker) made = maker();
  } catch (const CException& e) {
    XTrace("XWarning", "CSoundDevice::Create: the device could not be made (%s).\n", e.what());
  }
  // No maker, a maker that answers null and a maker that throws all end here.
  if (!made) return 7;
  int result = 1;
  try {
    result = made->Open();
  } catch (const CException& e) {
    XTrace("XWarning", "CSoundDevice::Create: the device did not open (%s).\n", e.what());
    result = 1;
  }
  if (result != 0) {
    try {
      made->Close();
    } catch (const CException&) {
      // Already failed; the close only tidies up.
    }
    return result;
  }
  // Ownership moves to the caller's raw pointer, which has to be given back through Destroy.
  device = made.release();
  return 0;
}

int CSoundDevice::Create(CSoundDevice*& device) {
  return Create(SuggestDeviceClass(), device);
}

int CSoundDevice::Destroy(CSoundDevice*& device) {
  if (!device) return 0;
  std::unique_ptr<CSoundDevice> owned(device);
  device = nullptr;
  // The device is taken out of the shared places before it is closed, so neither the channels nor
  // the idle hook can find it there during the close or after the delete.
  if (State().channelDevice == owned.get()) State().channelDevice = nullptr;
  if (XSoundIdleHook::Installed() == owned.get()) XSoundIdleHook::Install(nullptr);
  try {
    return owned->Close();
  } catch (const CException& e) {
    XTrace("XWarning", "CSoundDevice::Destroy: the close failed (%s).\n", e.what());
    return 1;
  }
}

CSoundDeviceClass CSoundDevice::SuggestDeviceClass() {
  // Only asks whether a maker is registered; making or opening the suggested device can still
  // fail.
  return MakerFor(CSoundDeviceClass::kMilesSound) ? CSoundDeviceClass::kMilesSound
                                                  : CSoundDeviceClass::kNoSound;
}

void CSoundDevice::RegisterMaker(CSoundDeviceClass deviceClass, Maker maker) {
  if (maker)
    State().makers[deviceClass] = std::move(maker);
  else
    State().makers.erase(deviceClass);
}

void CSoundDevice::OnIdle() {
  m_lastService = platform::GetTickCount();
  ProcessPending();
}

int CSoundDevice::ActivateApp(CSoundDevice* device, bool active) {
  SoundState& s = State();
  // activationKnown lets the first call through even when it says inactive, which is also the
  // initial value of active.
  if (s.activationKnown && s.active == active) return 0;
  s.activationKnown = true;
  s.active = active;
  if (s.managing && HasVolumeControl()) {
    if (active)
      StartManaging();
    else
      StopManaging();
  }
  return device ? device->OnActivate(active) : 0;
}

int CSoundDevice::ManageSysVolume(bool manage, bool get, XSoundVolume& volume) {
  if (!HasVolumeControl()) return 0;
  SoundState& s = State();
  // Read before management changes below: with the system at 60 and the program at 80, a call with
  // both flags set answers 60 and then sets wave-out to 80.
  if (get)
    volume = s.managing ? s.savedSystemVolume : s.waveOutVolume;
  else
    s.programVolume = volume;
  if (manage != s.managing) {
    s.managing = manage;
    if (manage)
      StartManaging();
    else
      StopManaging();
  } else if (manage && !get) {
    // Management was already on, so only the new program volume is applied and the saved system
    // volume stays untouched.
    s.waveOutVolume = s.programVolume;
  }
  return 1;
}

void CSoundDevice::SetProgramVolume(const XSoundVolume& volume) {
  SoundState& s = State();
  s.programVolume = volume;
  if (s.managing && HasVolumeControl()) s.waveOutVolume = volume;
}

bool CSoundDevice::HasVolumeControl() {
  return State().volumeControl;
}
void CSoundDevice::SetHasVolumeControl(bool has) {
  State().volumeControl = has;
}

void CSoundDevice::SetChannelDevice(CSoundDevice* device) {
  State().channelDevice = device;
}
CSoundDevice* CSoundDevice::GetChannelDevice() {
  return State().channelDevice;
}
void CSoundDevice::SetForcedWaveDevice(int32_t id) {
  State().forcedWaveDevice = id;
}
int32_t CSoundDevice::GetForcedWaveDevice() {
  return State().forcedWaveDevice;
}
void CSoundDevice::SetMainWindowShown(bool shown) {
  State().mainWindowShown = shown;
}
bool CSoundDevice::IsMainWindowShown() {
  return State().mainWindowShown;
}

void CSoundDevice::ResetState() {
  // The channel device is forgotten, not closed or deleted; its owner still has to destroy it.
  State() = SoundState();
}
