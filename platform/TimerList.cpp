/*
 * Keeps one timer for each pair of window and id in an unsorted vector; the caller passes the time
 * in, so no clock is read here.
 */
#include "platform/TimerList.h"

#include <algorithm>

namespace platform {

void TimerList::Set(WindowHandle window, uintptr_t id, uint32_t periodMs, uint64_t now) {
  // A period of 3 set at time 100 becomes 10, and the timer falls due at 110.
  uint32_t period = std::max(periodMs, kMinimumPeriod);
  for (Timer& t : m_timers) {
    if (t.window == window && t.id == id) {
      t.period = period;
      t.due = now + period;
      return;
    }
  }
  m_timers.push_back({window, id, period, now + period});
}

bool TimerList::Kill(WindowHandle window, uintptr_t id) {
  return std::erase_if(m_timers, [&](const Timer& t) { return t.window == window && t.id == id; }) > 0;
}

void TimerList::KillAll(WindowHandle window) {
  std::erase_if(m_timers, [&](const Timer& t) { return t.window == window; });
}

// The timer found is a copy and stays due: until Restart, Set or Kill changes it, a later call can
// find it again.
std::optional<TimerList::Timer> TimerList::FindDue(uint64_t now, const WindowFilter& filter) const {
  const Timer* best = nullptr;
  for (const Timer& t : m_timers) {
    if (t.due > now || !filter(t.window)) continue;
    // The strict comparison leaves a tie to the timer that stands first in the vector.
    if (!best || t.due < best->due) best = &t;
  }
  if (!best) return std::nullopt;
  return *best;
}

void TimerList::Restart(WindowHandle window, uintptr_t id, uint64_t now) {
  for (Timer& t : m_timers)
    if (t.window == window && t.id == id) t.due = now + t.period;
}

std::optional<uint64_t> TimerList::NextDue(const WindowFilter& filter) const {
  std::optional<uint64_t> next;
  for (const Timer& t : m_timers)
    if (filter(t.window) && (!next || t.due < *next)) next = t.due;
  return next;
}

}  // namespace platform
