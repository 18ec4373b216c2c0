/*
 * Holds one installed device and the id of the thread that installed it, so that GiveTurn can run
 * overdue idle work on that thread alone.
 */
#include "framework/core/XSoundIdleHook.h"

#include <atomic>
#include <thread>

#include "platform/Clock.h"

namespace {

std::atomic<XSoundIdleHook*> g_device{nullptr};
std::atomic<std::thread::id> g_mainThread;

}  // namespace

void XSoundIdleHook::Install(XSoundIdleHook* device) {
  g_mainThread.store(std::this_thread::get_id());
  g_device.store(device);
}

XSoundIdleHook* XSoundIdleHook::Installed() {
  return g_device.load();
}

void XSoundIdleHook::GiveTurn() {
  XSoundIdleHook* device = g_device.load();
  if (!device || std::this_thread::get_id() != g_mainThread.load()) return;
  // Unsigned subtraction survives a wrap of the clock: 0x10 - 0xFFFFFFF0 is 0x20, or 32 ms.
  const uint32_t since = platform::GetTickCount() - device->GetLastServiceTime();
  if (since > kIdleIntervalMs) device->OnIdle();
}
