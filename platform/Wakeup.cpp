/*
 * Counts each wake-up and passes it to the installed handler on the calling thread.
 */
#include "platform/Wakeup.h"

#include <atomic>
#include <mutex>

namespace platform {

namespace {
std::atomic<int> g_wakeups{0};
std::mutex g_mutex;
std::function<void()> g_handler;
}  // namespace

void Wakeup() {
  ++g_wakeups;
  // The handler is copied under the lock and called outside it, so it may itself call
  // SetWakeupHandler without a deadlock.
  std::function<void()> handler;
  {
    std::lock_guard lock(g_mutex);
    handler = g_handler;
  }
  if (handler) handler();
}

int WakeupCount() {
  return g_wakeups.load();
}
void ResetWakeupCount() {
  g_wakeups = 0;
}

void SetWakeupHandler(std::function<void()> handler) {
  std::lock_guard lock(g_mutex);
  g_handler = std::move(handler);
}

}  // namespace platform
