/*
 * Implements the window calls over the current session: a call finds the WindowRecord for its
 * handle, changes it and sends the messages that announce the change. A window procedure may
 * destroy windows while it handles a message, so after a send the code checks the handle again
 * before going on. Painting starts as an update rectangle in the record, runs through BeginPaint
 * or GetDC into the main window's shared buffer, and is shown when ReleaseDC presents what was
 * drawn. Changes to the main window are also passed on by SyncNativeWindow.
 */
#include "platform/Window.h"

#include "platform/Exceptions.h"
#include "platform/MessageLoop.h"
#include "platform/Session.h"
#include "platform/Trace.h"

namespace platform {

namespace {

WindowRecord* FindWindowRecord(WindowHandle window) {
  Session* s = Session::Current();
  return s ? s->Windows().Find(window) : nullptr;
}

// The width travels as x and the height as y: a 200 by 100 window sends a value that
// PointFromLParam reads as (200, 100).
LParam SizeParam(const Rect& r) { return MakeLParam(r.Width(), r.Height()); }

// Marks the whole client area of the window and its children for painting.
void InvalidateTree(WindowTable& windows, WindowHandle window) {
  WindowRecord* r = windows.Find(window);
  if (!r) return;
  // Hidden windows are marked too; their area waits in the record until they are shown. No message
  // is sent here, so the child list cannot change during the loop.
  InvalidateRect(window, nullptr, true);
  for (WindowHandle child : r->children) InvalidateTree(windows, child);
}

// Tears down from the top and removes from the bottom: a window hears WM_DESTROY before its
// children do, but its record leaves the table after theirs. The parent is therefore still there
// while a child handles its own WM_DESTROY.
void DestroyTree(Session& s, WindowHandle window) {
  WindowRecord* r = s.Windows().Find(window);
  if (!r || r->destroying) return;
  // Set before the send, so a procedure that destroys its window again from WM_DESTROY returns at
  // the test above instead of recursing without end.
  r->destroying = true;
  SendMessage(window, WM_DESTROY, 0, 0);
  r = s.Windows().Find(window);
  // A copy, because removing a child erases it from this record's list while the loop runs.
  std::vector<WindowHandle> children = r ? r->children : std::vector<WindowHandle>{};
  for (WindowHandle child : children) DestroyTree(s, child);
  s.Timers().KillAll(window);
  // Done while the record still exists, so the window still receives WM_CAPTURECHANGED. The focus
  // below is cleared without a message.
  if (s.Input().Capture() == window) ReleaseCapture();
  s.Input().ForgetWindow(window);
  if (s.Focus() == window) s.SetFocusWindow(kNoWindow);
  s.Windows().Remove(window);
}

}  // namespace

WindowHandle CreateWindow(const WindowSpec& spec) {
  Session& s = Session::Get();
  WindowTable& windows = s.Windows();
  bool child = spec.parent != kNoWindow;
  if (child && !windows.Find(spec.parent)) {
    XTrace("XWarning", "CreateWindow: the parent %u is not a window.\n", spec.parent);
    return kNoWindow;
  }
  // The table has room for one main handle and one buffer, so a second top-level window cannot be
  // held.
  if (!child && windows.Main() != kNoWindow) {
    XTrace("XWarning", "CreateWindow: there can be only one top-level window.\n");
    throw CNotSupportedException();
  }
  WindowRecord r;
  r.parent = spec.parent;
  r.style = spec.style | (child ? WS_CHILD : 0);
  r.id = spec.id;
  r.title = spec.title;
  // An inverted rectangle becomes an empty one: left 50 with right 20 is stored as 50 to 50, so
  // widths and heights are not negative.
  r.rect = {spec.rect.left, spec.rect.top, std::max(spec.rect.left, spec.rect.right),
            std::max(spec.rect.top, spec.rect.bottom)};
  r.visible = (spec.style & WS_VISIBLE) != 0;
  r.proc = spec.proc;
  r.data = spec.data;
  // The record is in the table before WM_CREATE, so the procedure can already use its handle, for
  // example to create children.
  WindowHandle h = windows.Add(std::move(r));

  if (SendMessage(h, WM_CREATE, 0, 0) == -1) {
    // DestroyTree and not DestroyWindow: a refused main window must not post the quit message. If
    // the procedure has already destroyed the window, this does nothing.
    DestroyTree(s, h);
    return kNoWindow;
  }
  if (!IsWindow(h)) return kNoWindow;
  // The rectangle is read from the table again, since the WM_CREATE handler may have moved the
  // window.
  SendMessage(h, WM_SIZE, 0, SizeParam(windows.Find(h)->rect));
  if (!IsWindow(h)) return kNoWindow;
  // A window that is not shown yet is marked later, when ShowWindow shows it or its parent.
  if (IsWindowVisible(h)) InvalidateTree(windows, h);
  if (!child) {
    try {
      s.SyncNativeWindow();
    } catch (...) {
      DestroyTree(s, h);  // no native window: no main window either
      throw;
    }
    if (windows.Find(h)->visible) s.SetActive(true);
  }
  return h;
}

bool DestroyWindow(WindowHandle window) {
  Session* s = Session::Current();
  if (!s || !s->Windows().Find(window)) return false;
  WindowRecord* r = s->Windows().Find(window);
  // A nested call made during the teardown reports success and leaves the work to the outer call.
  if (r->destroying) return true;
  // These facts are copied out now because DestroyTree frees the record.
  bool main = window == s->Windows().Main();
  WindowHandle parent = r->parent;
  Rect area = r->rect;
  DestroyTree(*s, window);
  if (main) {
    s->GetHost().CloseWindow();
    s->PostQuit(0);
  } else if (IsWindow(parent)) {
    // The child's pixels are still in the shared buffer, so the parent has to paint over them. The
    // stored rectangle is already in the parent's client coordinates.
    InvalidateRect(parent, &area, true);
  }
  return true;
}

bool IsWindow(WindowHandle window) { return FindWindowRecord(window) != nullptr; }

bool ShowWindow(WindowHandle window, bool show) {
  WindowRecord* r = FindWindowRecord(window);
  if (!r) return false;
  bool was = r->visible;
  if (was == show) return was;
  Session& s = Session::Get();
  // Changed before WM_SHOWWINDOW, so the handler already sees the new state.
  r->visible = show;
  WindowHandle parent = r->parent;
  Rect area = r->rect;
  SendMessage(window, WM_SHOWWINDOW, show ? 1 : 0, 0);
  if (!IsWindow(window)) return was;
  if (show) InvalidateTree(s.Windows(), window);
  if (parent == kNoWindow) {
    s.SyncNativeWindow();
    if (show) s.SetActive(true);
  } else if (!show && IsWindow(parent)) {
    // A hidden child leaves its picture behind in the shared buffer until the parent repaints that
    // area.
    InvalidateRect(parent, &area, true);
  }
  return was;
}

bool IsWindowVisible(WindowHandle window) {
  Session* s = Session::Current();
  return s && s->Windows().IsShown(window);
}

WindowHandle GetParent(WindowHandle window) {
  WindowRecord* r = FindWindowRecord(window);
  return r ? r->parent : kNoWindow;
}

std::vector<WindowHandle> GetChildWindows(WindowHandle window) {
  WindowRecord* r = FindWindowRecord(window);
  if (!r) return {};
  // Stored bottom to top, so the list is reversed: children added as 2, 3 are answered as 3, 2.
  return {r->children.rbegin(), r->children.rend()};
}

WindowHandle GetDlgItem(WindowHandle parent, uint32_t id) {
  WindowRecord* r = FindWindowRecord(parent);
  if (!r) return kNoWindow;
  // Looks at direct children only. With duplicate ids the lowest child, the one added first, wins.
  for (WindowHandle child : r->children)
    if (FindWindowRecord(child)->id == id) return child;
  return kNoWindow;
}

uint32_t GetDlgCtrlID(WindowHandle window) {
  WindowRecord* r = FindWindowRecord(window);
  return r ? r->id : 0;
}

uint32_t GetWindowStyle(WindowHandle window) {
  WindowRecord* r = FindWindowRecord(window);
  if (!r) return 0;
  return r->style | (r->visible ? WS_VISIBLE : 0);
}

void SetWindowStyle(WindowHandle window, uint32_t style) {
  WindowRecord* r = FindWindowRecord(window);
  if (!r) return;
  // Visibility is not changed from here, so WS_VISIBLE is dropped, and WS_CHILD follows the parent
  // link whatever the caller passed.
  r->style = (style & ~WS_VISIBLE) | (r->parent ? WS_CHILD : 0);
  if (window == Session::Get().Windows().Main()) Session::Get().SyncNativeWindow();
}

std::string GetWindowText(WindowHandle window) {
  WindowRecord* r = FindWindowRecord(window);
  return r ? r->title : std::string();
}

void SetWindowText(WindowHandle window, const std::string& text) {
  WindowRecord* r = FindWindowRecord(window);
  if (!r) return;
  r->title = text;
  if (window == Session::Get().Windows().Main()) Session::Get().SyncNativeWindow();
}

void* GetWindowData(WindowHandle window) {
  WindowRecord* r = FindWindowRecord(window);
  return r ? r->data : nullptr;
}

void SetWindowData(WindowHandle window, void* data) {
  if (WindowRecord* r = FindWindowRecord(window)) r->data = data;
}

WindowProc SetWindowProc(WindowHandle window, WindowProc proc) {
  WindowRecord* r = FindWindowRecord(window);
  if (!r) return {};
  // The old procedure may be empty, which stands for DefWindowProc; calling an empty std::function
  // throws, so a caller that chains must test it first.
  WindowProc old = std::move(r->proc);
  r->proc = std::move(proc);
  return old;
}

WindowHandle FindWindow(const std::string& title) {
  Session* s = Session::Current();
  if (!s) return kNoWindow;
  WindowHandle main = s->Windows().Main();
  return (main && GetWindowText(main) == title) ? main : kNoWindow;
}

WindowHandle GetMainWindow() {
  Session* s = Session::Current();
  return s ? s->Windows().Main() : kNoWindow;
}

bool MoveWindow(WindowHandle window, const Rect& rect, bool repaint) {
  WindowRecord* r = FindWindowRecord(window);
  if (!r) return false;
  Session& s = Session::Get();
  Rect old = r->rect;
  Rect now{rect.left, rect.top, std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
  // An unchanged rectangle sends nothing and marks nothing, even when repaint is set.
  if (old == now) return true;
  r->rect = now;
  bool main = window == s.Windows().Main();
  bool resized = old.GetSize() != now.GetSize();
  WindowHandle parent = r->parent;
  if (main) {
    // The buffer is resized before the messages go out, so a WM_SIZE handler that draws already
    // has the new size to draw on.
    s.Windows().ResizeBuffer();
    s.SyncNativeWindow();
  }
  if (old.TopLeft() != now.TopLeft()) SendMessage(window, WM_MOVE, 0, MakeLParam(now.left, now.top));
  if (resized && IsWindow(window)) SendMessage(window, WM_SIZE, 0, SizeParam(now));
  if (!IsWindow(window)) return true;
  // A resized main window is marked even without repaint, because a larger buffer has parts that
  // were never painted.
  if (repaint || (main && resized)) InvalidateTree(s.Windows(), window);
  if (repaint && IsWindow(parent)) {
    // The old area may have uncovered the parent, and the new one is where the child now lies.
    InvalidateRect(parent, &old, true);
    InvalidateRect(parent, &now, true);
  }
  return true;
}

Rect GetWindowRect(WindowHandle window) {
  WindowRecord* r = FindWindowRecord(window);
  if (!r) return {};
  return Rect::FromSize(Session::Get().Windows().ClientOriginOnScreen(window), r->rect.GetSize());
}

Rect GetClientRect(WindowHandle window) {
  WindowRecord* r = FindWindowRecord(window);
  return r ? Rect{0, 0, r->rect.Width(), r->rect.Height()} : Rect{};
}

Point ClientToScreen(WindowHandle window, Point p) {
  if (!IsWindow(window)) return p;
  return p + Session::Get().Windows().ClientOriginOnScreen(window);
}

Point ScreenToClient(WindowHandle window, Point p) {
  if (!IsWindow(window)) return p;
  return p - Session::Get().Windows().ClientOriginOnScreen(window);
}

WindowHandle WindowFromPoint(Point screen) {
  Session* s = Session::Current();
  return s ? s->Windows().HitTest(screen) : kNoWindow;
}

WindowHandle GetActiveWindow() {
  Session* s = Session::Current();
  return (s && s->IsActive()) ? s->Windows().Main() : kNoWindow;
}

WindowHandle SetFocus(WindowHandle window) {
  Session& s = Session::Get();
  WindowHandle old = s.Focus();
  // kNoWindow is accepted and clears the focus; a handle that is no longer a window changes
  // nothing.
  if (window != kNoWindow && !IsWindow(window)) return old;
  if (old == window) return old;
  // The focus moves before either message, so GetFocus called from a handler gives the new window.
  // The handler of WM_KILLFOCUS may destroy that window, hence the test before WM_SETFOCUS.
  s.SetFocusWindow(window);
  if (IsWindow(old)) SendMessage(old, WM_KILLFOCUS, window, 0);
  if (IsWindow(window)) SendMessage(window, WM_SETFOCUS, old, 0);
  return old;
}

WindowHandle GetFocus() {
  Session* s = Session::Current();
  return s ? s->Focus() : kNoWindow;
}

WindowHandle SetCapture(WindowHandle window) {
  Session& s = Session::Get();
  WindowHandle old = s.Input().Capture();
  if (!IsWindow(window)) return old;
  s.Input().SetCaptureWindow(window);
  s.GetHost().CaptureMouse(true);
  // Taking the capture again for the same window sends no message. Otherwise lParam names the new
  // holder.
  if (old != kNoWindow && old != window && IsWindow(old))
    SendMessage(old, WM_CAPTURECHANGED, 0, static_cast<LParam>(window));
  return old;
}

bool ReleaseCapture() {
  Session& s = Session::Get();
  WindowHandle old = s.Input().Capture();
  if (old == kNoWindow) return true;
  // Cleared before the message, so a handler that calls ReleaseCapture again finds no holder and
  // returns.
  s.Input().SetCaptureWindow(kNoWindow);
  s.GetHost().CaptureMouse(false);
  if (IsWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return true;
}

WindowHandle GetCapture() {
  Session* s = Session::Current();
  return s ? s->Input().Capture() : kNoWindow;
}

bool InvalidateRect(WindowHandle window, const Rect* rect, bool erase) {
  WindowRecord* r = FindWindowRecord(window);
  if (!r) return false;
  Rect client{0, 0, r->rect.Width(), r->rect.Height()};
  Rect area = rect ? Intersect(*rect, client) : client;
  // An area wholly outside the client counts as success but marks nothing.
  if (area.IsEmpty()) return true;
  // The union is the bounding box: (10, 10, 20, 20) with (30, 5, 40, 15) gives (10, 5, 40, 20), so
  // some pixels in neither rectangle are painted as well.
  r->update = Union(r->update, area);
  // One request to erase is enough; later calls without it do not take it back.
  r->erase = r->erase || erase;
  return true;
}

bool ValidateRect(WindowHandle window, const Rect* rect) {
  WindowRecord* r = FindWindowRecord(window);
  if (!r) return false;
  Rect& u = r->update;
  if (rect && !rect->Contains(u)) {
    const Rect& c = *rect;
    // Only a cut across the whole width or height can shrink one rectangle.
    if (c.left <= u.left && c.right >= u.right) {
      if (c.top <= u.top && c.bottom > u.top) u.top = c.bottom;
      else if (c.bottom >= u.bottom && c.top < u.bottom) u.bottom = c.top;
    } else if (c.top <= u.top && c.bottom >= u.bottom) {
      if (c.left <= u.left && c.right > u.left) u.left = c.right;
      else if (c.right >= u.right && c.left < u.right) u.right = c.left;
    }
    // What is left keeps its erase request; the request is dropped only with the whole area.
    if (!u.IsEmpty()) return true;
  }
  u = {};
  r->erase = false;
  return true;
}

bool GetUpdateRect(WindowHandle window, Rect* rect) {
  WindowRecord* r = FindWindowRecord(window);
  if (!r) return false;
  if (rect) *rect = r->update;
  return !r->update.IsEmpty();
}

bool UpdateWindow(WindowHandle window) {
  WindowRecord* r = FindWindowRecord(window);
  if (!r) return false;
  // Goes straight to the procedure, not through the queue. A hidden window keeps its area for
  // later, and the answer is still true.
  if (!r->update.IsEmpty() && IsWindowVisible(window)) SendMessage(window, WM_PAINT, 0, 0);
  return true;
}

DeviceContext* BeginPaint(WindowHandle window, PaintInfo& info) {
  // Reset first, so that after a failure info.dc is null and EndPaint does nothing.
  info = {};
  WindowRecord* r = FindWindowRecord(window);
  if (!r) return nullptr;
  info.paint = r->update;
  bool erase = r->erase;
  // The area is taken before anything is sent or drawn, so an InvalidateRect made during the
  // painting survives for the next WM_PAINT.
  r->update = {};
  r->erase = false;
  DeviceContext* dc = GetDC(window);
  dc->IntersectClipRect(info.paint);
  info.dc = dc;
  // An answer of 0 means the procedure did not erase, and info.erase then leaves that to the
  // painter.
  if (erase) info.erase = SendMessage(window, WM_ERASEBKGND, reinterpret_cast<WParam>(dc), 0) == 0;
  return dc;
}

void EndPaint(WindowHandle window, const PaintInfo& info) {
  if (info.dc) ReleaseDC(window, info.dc);
}

DeviceContext* GetDC(WindowHandle window) {
  Session& s = Session::Get();
  WindowTable& windows = s.Windows();
  std::shared_ptr<PixelBuffer> buffer = windows.Buffer();
  // With no main window there is no buffer; an empty one lets a screen context be made all the
  // same.
  if (!buffer) buffer = std::make_shared<PixelBuffer>(Size{});
  if (window == kNoWindow) {
    Point mainOrigin = windows.ClientOriginOnScreen(windows.Main());
    // Screen points are shifted back by the main window's origin: with the window at (100, 100),
    // screen point (100, 100) falls on buffer pixel (0, 0).
    Point origin{-mainOrigin.x, -mainOrigin.y};
    return s.AddDC(std::make_unique<DeviceContext>(buffer, origin, std::vector<Rect>{buffer->Bounds()},
                                                   kNoWindow));
  }
  if (!windows.Find(window)) return nullptr;
  return s.AddDC(std::make_unique<DeviceContext>(buffer, windows.ClientOriginInBuffer(window),
                                                 windows.ClipFor(window), window));
}

int ReleaseDC(WindowHandle window, DeviceContext* dc) {
  Session* s = Session::Current();
  if (!s || !dc) return 0;
  std::unique_ptr<DeviceContext> owned = s->TakeDC(dc);
  if (!owned) return 0;
  // A context obtained before a resize still draws on the old buffer, and its rectangles would
  // mean nothing on the new one, so they are not presented.
  if (owned->Buffer() == s->Windows().Buffer() && !owned->DirtyRects().empty())
    s->Present(owned->DirtyRects());
  return 1;
}

LResult DefWindowProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  switch (message) {
    case WM_PAINT: {
      PaintInfo info;
      // Taking the update area is the point here: while it stays set, the window goes on counting
      // as one that needs painting.
      BeginPaint(window, info);
      EndPaint(window, info);
      return 0;
    }
    case WM_ERASEBKGND: {
      auto* dc = reinterpret_cast<DeviceContext*>(wParam);
      // The clip box keeps the fill inside the area BeginPaint was asked to paint.
      if (dc) dc->FillRect(dc->GetClipBox(), 0);
      return 1;
    }
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_SYSCOMMAND:
      // The mask drops the low four bits, which Windows reserves for its own use in this message.
      // WM_CLOSE is sent instead of destroying at once, so the window can refuse.
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(window, WM_CLOSE, 0, 0);
      return 0;
    default:
      return 0;
  }
}

}  // namespace platform
