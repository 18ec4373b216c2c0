/*
 * Counts each beep, then calls the handler if one is set, else plays the tone.
 */
#include "platform/Beep.h"

#include <atomic>
#include <mutex>

#include "platform/AudioOut.h"

namespace platform {

namespace {
std::atomic<int> g_beeps{0};
std::mutex g_mutex;
std::function<void()> g_handler;
}  // namespace

void Beep() {
  ++g_beeps;
  std::function<void()> handler;
  {
    std::lock_guard lock(g_mutex);
    // Copied under the lock but called after it is released, so a handler may itself call
    // SetBeepHandler without deadlock.
    handler = g_handler;
  }
  if (handler) {
    handler();
    return;
  }
  SoundBeepTone();
}

int BeepCount() {
  return g_beeps.load();
}
void ResetBeepCount() {
  g_beeps = 0;
}

void SetBeepHandler(std::function<void()> handler) {
  std::lock_guard lock(g_mutex);
  g_handler = std::move(handler);
}

}  // namespace platform
