#pragma once
// The application's sound device as the file layer sees it. Long reads and
// seeks give the device its idle turn when it is overdue, so the sound goes
// on while the program waits for the disk. The sound device's owner installs
// it; the thread that installs it is taken as the main thread, and only that
// thread ever gives the device its turn: a reading thread never touches it.

#include <cstdint>

class XSoundIdleHook {
 public:
  // A turn is due when more than this many milliseconds have passed since
  // the device's last one.
  static constexpr uint32_t kIdleIntervalMs = 50;

  virtual ~XSoundIdleHook() = default;
  // The clock reading (platform::GetTickCount) of the device's last turn.
  virtual uint32_t GetLastServiceTime() const = 0;
  // The device's idle work; it stamps its last service time.
  virtual void OnIdle() = 0;

  // Installs the device (null: none); the caller keeps it alive.
  static void Install(XSoundIdleHook* device);
  static XSoundIdleHook* Installed();
  // Gives the installed device its turn when it is due and the caller is on
  // the main thread; otherwise does nothing.
  static void GiveTurn();
};
