/*
 * Empties ranges of the message queue while saving one release message, and converts the cursor
 * position into pane coordinates. A flush takes out the message to keep, removes the whole range
 * and then posts the kept one to the current module's window, so it ends up behind the input that
 * is left.
 */
#include "framework/app/XFlushInput.h"

#include <optional>

#include "framework/app/XApplication.h"
#include "framework/app/XModule.h"
#include "framework/app/XWindow.h"
#include "framework/panes/XBasicPane.h"
#include "framework/graphics/XPaneHost.h"
#include "platform/Input.h"
#include "platform/MessageLoop.h"
#include "platform/Window.h"

namespace {

// The system window of the current module's window, or none.
platform::WindowHandle CurrentView() {
  XModule* module = XApplication::GetCurrentModule();
  XWindow* window = module ? module->GetWindow() : nullptr;
  return window && window->IsValid() ? window->GetOSWindow() : platform::kNoWindow;
}

// Takes the first pending message of that number out of the queue. A
// waiting WM_QUIT is found by any peek: it is left where it is.
std::optional<platform::Message> TakeOne(uint32_t number) {
  platform::Message m;
  if (!platform::PeekMessage(m, platform::kNoWindow, number, number, platform::PM_NOREMOVE))
    return std::nullopt;
  if (m.message != number) return std::nullopt;
  // The first peek only looked; this one, with the same filter, does the removal.
  platform::PeekMessage(m, platform::kNoWindow, number, number, platform::PM_REMOVE);
  return m;
}

void Flush(platform::WindowHandle view, bool keepOne, uint32_t kept, uint32_t first, uint32_t last) {
  std::optional<platform::Message> up;
  // Must come before the range is removed: the kept number lies inside it and would be lost.
  if (keepOne) up = TakeOne(kept);
  platform::RemoveMessages(platform::kNoWindow, first, last);
  if (up && view != platform::kNoWindow) platform::PostMessage(view, up->message, up->wParam, up->lParam);
}

}  // namespace

void XFlushInput(uint32_t flags) {
  const platform::WindowHandle view = CurrentView();
  if (flags & kFlushMouse) {
    // The first test keeps a missing view from matching a missing capture.
    const bool dragging = view != platform::kNoWindow && platform::GetCapture() == view;
    Flush(view, dragging, platform::WM_LBUTTONUP, platform::WM_MOUSEMOVE, platform::WM_MBUTTONDBLCLK);
  }
  if (flags & kFlushKeys)
    Flush(view, view != platform::kNoWindow, platform::WM_KEYUP, platform::WM_KEYDOWN, platform::WM_DEADCHAR);
}

XPoint GetMouseLocation(XBasicPane& pane) {
  const platform::Point screen = platform::GetCursorPos();
  XPoint client(screen.x, screen.y);
  // The host's origin turns screen coordinates into client ones.
  if (XPaneHost* host = pane.GetPaneHost()) client = client - host->GetScreenOrigin();
  return pane.GlobalToLocal(client);
}
