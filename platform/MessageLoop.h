#pragma once
// The message loop's calls. Messages are taken in this order: posted and
// input messages first in, first out; then WM_QUIT once it was posted; then
// WM_PAINT for a window with something to paint; then WM_TIMER for a timer
// that fell due. Everything here is for the main thread; other threads wake
// a waiting loop with platform::Wakeup (Wakeup.h).

#include <cstddef>
#include <cstdint>

#include "platform/Messages.h"

namespace platform {

// Queues a message (to kNoWindow: a message of the loop itself). False when
// the window does not exist.
bool PostMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);
// Calls the window's procedure at once; 0 when the window does not exist.
LResult SendMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);
// Looks for a message of the window (and its children; kNoWindow: any) in
// [first, last] (0, 0: any), removing it with PM_REMOVE. WM_QUIT is found
// whatever the filter says. Never waits.
bool PeekMessage(Message& message, WindowHandle window, uint32_t first, uint32_t last, uint32_t flags);
// Like PeekMessage with PM_REMOVE, but waits (until the next timer at most,
// so no time is spent polling). False when the message is WM_QUIT.
bool GetMessage(Message& message, WindowHandle window = kNoWindow, uint32_t first = 0, uint32_t last = 0);
// Characters come from the back-end's text input, so this does nothing.
bool TranslateMessage(const Message& message);
// Hands the message to its window's procedure.
LResult DispatchMessage(const Message& message);
// Asks the loop to end; the code becomes WM_QUIT's wParam.
void PostQuitMessage(int exitCode);
// Waits until a message is there.
void WaitMessage();
// Removes the matching messages (as PeekMessage finds them); answers how many.
size_t RemoveMessages(WindowHandle window, uint32_t first, uint32_t last);

// The message being handled: the one dispatched or sent last (a sent one
// takes the time and cursor position of the message taken last).
Message GetCurrentMessage();
uint32_t GetMessageTime();
Point GetMessagePos();

// Starts (or restarts) a timer of the window: WM_TIMER with the id as wParam
// every period (at least 10 ms; 0 asks for the shortest).
bool SetTimer(WindowHandle window, uintptr_t id, uint32_t periodMs);
bool KillTimer(WindowHandle window, uintptr_t id);

}  // namespace platform
