#pragma once
// The sound device as the shell and the back-end use it: made by class,
// serviced at idle time, told of the program's activation, handed back to
// the system around the start-up video, and the program's management of the
// wave-out volume. The silent device (CNoSound) is always there; the real
// device class registers its maker when the sound code is built in, and
// until then a request for it fails, so the program runs silent.

#include <cstdint>
#include <functional>
#include <memory>

#include "framework/core/XSoundIdleHook.h"

// The run-time classes the shell chooses between.
enum class CSoundDeviceClass { kNoSound, kMilesSound };

// A volume in percent for the left and right channels.
struct XSoundVolume {
  int32_t left = 0;
  int32_t right = 0;
  bool operator==(const XSoundVolume&) const = default;
};

class CSoundDevice : public XSoundIdleHook {
 public:
  using Maker = std::function<std::unique_ptr<CSoundDevice>()>;

  ~CSoundDevice() override = default;

  // Creates a device of the class and opens it. 0 with `device` set; 7 when
  // no device of the class can be made; otherwise the open's failure code
  // (1 for an exception), the device closed and deleted, `device` empty.
  static int Create(CSoundDeviceClass deviceClass, CSoundDevice*& device);
  // The class SuggestDeviceClass suggests.
  static int Create(CSoundDevice*& device);
  // Nothing when empty; else clears the pointer, closes the device (an
  // exception counts as 1) and deletes it; answers the close's result.
  static int Destroy(CSoundDevice*& device);
  // The real device when one can be made, else the silent one.
  static CSoundDeviceClass SuggestDeviceClass();
  // Registers (or with null removes) the maker of a class.
  static void RegisterMaker(CSoundDeviceClass deviceClass, Maker maker);

  // XSoundIdleHook: stamps the service time, then handles pending events.
  uint32_t GetLastServiceTime() const override { return m_lastService; }
  void OnIdle() override;

  virtual CSoundDeviceClass GetClass() const = 0;
  // Give the sound hardware back to the system and take it back; 0.
  virtual int ReleaseToOS() { return 0; }
  virtual int ReaquireFromOS() { return 0; }

  // The program's activation: nothing when it equals the state given last;
  // otherwise managed volume is applied (active) or the system's restored
  // (inactive), then the device (if any) is told; answers its result or 0.
  static int ActivateApp(CSoundDevice* device, bool active);
  // Nothing, 0, unless wave-out has volume control. With `get` the current
  // volume (the system's saved one while managing) is answered in `volume`,
  // otherwise `volume` becomes the program's. Then `manage` is recorded:
  // turning it on saves the system volume and applies the program's, off
  // restores the saved one. Answers 1 when something was done.
  static int ManageSysVolume(bool manage, bool get, XSoundVolume& volume);
  // Applied at once while the program manages the volume, else kept.
  static void SetProgramVolume(const XSoundVolume& volume);
  // Wave-out device 0 reports volume control (the sound code says so when
  // it starts; until then there is none).
  static bool HasVolumeControl();
  static void SetHasVolumeControl(bool has);
  // The device the sound channels play through (none: silent channels).
  static void SetChannelDevice(CSoundDevice* device);
  static CSoundDevice* GetChannelDevice();
  // The wave-out device the real device opens (-1: any).
  static void SetForcedWaveDevice(int32_t id);
  static int32_t GetForcedWaveDevice();
  // Set once the main window has been shown; streaming reads it.
  static void SetMainWindowShown(bool shown);
  static bool IsMainWindowShown();
  // Puts the process-wide sound state back as at start, makers included (tests).
  static void ResetState();

 protected:
  // 0 on success.
  virtual int Open() = 0;
  virtual int Close() = 0;
  // Events the device recorded (end of a sample, a buffer played).
  virtual void ProcessPending() {}
  virtual int OnActivate(bool active) { return 0; }

 private:
  uint32_t m_lastService = 0;
};

// The silent device: opens and closes without touching any hardware.
class CNoSound : public CSoundDevice {
 public:
  CSoundDeviceClass GetClass() const override { return CSoundDeviceClass::kNoSound; }

 protected:
  int Open() override { return 0; }
  int Close() override { return 0; }
};
