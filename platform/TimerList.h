#pragma once
// The window timers. A timer is due once its period has passed; it is
// delivered as one WM_TIMER however late the loop comes to it, and its next
// period starts when that message is taken (missed periods are not made up).

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/Messages.h"

namespace platform {

class TimerList {
 public:
  // The shortest period; a request for less (0 included) gets it.
  static constexpr uint32_t kMinimumPeriod = 10;

  struct Timer {
    WindowHandle window = kNoWindow;
    uintptr_t id = 0;
    uint32_t period = 0;
    uint64_t due = 0;
  };
  using WindowFilter = std::function<bool(WindowHandle)>;

  // Starts a timer, or restarts it with the new period when it exists.
  void Set(WindowHandle window, uintptr_t id, uint32_t periodMs, uint64_t now);
  bool Kill(WindowHandle window, uintptr_t id);
  void KillAll(WindowHandle window);
  // The timer that fell due first, of the windows the filter accepts.
  std::optional<Timer> FindDue(uint64_t now, const WindowFilter& filter) const;
  // Starts the next period of a timer whose message was taken.
  void Restart(WindowHandle window, uintptr_t id, uint64_t now);
  // When the next timer falls due, if any runs.
  std::optional<uint64_t> NextDue(const WindowFilter& filter) const;
  size_t Count() const { return m_timers.size(); }

 private:
  std::vector<Timer> m_timers;
};

}  // namespace platform
