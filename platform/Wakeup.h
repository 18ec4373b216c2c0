#pragma once
// Wakes the main loop when work arrives for it from any thread (a posted
// callback, a finished background read). The back-end installs the handler
// that interrupts its wait for events; every wake-up is counted.

#include <functional>

namespace platform {

// Safe to call from any thread; the handler must be too.
void Wakeup();
int WakeupCount();
void ResetWakeupCount();
// The back-end's way of interrupting its event wait (none: only counted).
void SetWakeupHandler(std::function<void()> handler);

}  // namespace platform
