/*
 * Runs the main window: makes it with its view, keeps it placed, switches the display, and answers
 * timer, palette, background, command and activation messages. LoadFrame stores the view maker and
 * creates the window, whose WM_CREATE comes back through WindowProc to OnCreate before LoadFrame
 * returns. From then on WindowProc hands messages to a handler or to Default. The view size and
 * the sound interval belong to the process, not to one frame, while flags such as m_coverDesktop
 * and m_skipOnce carry decisions from one message to a later one.
 */
#include "framework/windows/CWXMainFrame.h"

#include <limits>

#include "framework/app/CSysInfo.h"
#include "framework/app/XApplication.h"
#include "framework/app/XModule.h"
#include "framework/app/XWindow.h"
#include "framework/appbase/XEvent.h"
#include "framework/core/XPrefs.h"
#include "framework/graphics/CBitmapExt.h"
#include "framework/graphics/CDibG.h"
#include "framework/panes/XBasicPane.h"
#include "framework/panes/XTracker.h"
#include "framework/media/CSoundDevice.h"
#include "framework/windows/CWKeyTable.h"
#include "framework/windows/CWXApp.h"
#include "framework/windows/CWXView.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Exceptions.h"
#include "platform/Input.h"
#include "platform/MessageLoop.h"
#include "platform/Trace.h"

namespace {

XSize g_viewSize{640, 480};
// The largest value stands for never: an unsigned time difference cannot exceed it, so the timer
// gives no sound turns until OnCreate reads the setting.
uint32_t g_soundIdleInterval = std::numeric_limits<uint32_t>::max();

// The system commands that move, size or reach the window's menus.
constexpr uint32_t kRefusedCommands[] = {
    platform::SC_SIZE,     platform::SC_MOVE,    platform::SC_NEXTWINDOW, platform::SC_PREVWINDOW,
    platform::SC_VSCROLL,  platform::SC_HSCROLL, platform::SC_MOUSEMENU,  platform::SC_KEYMENU,
    platform::SC_TASKLIST, platform::SC_HOTKEY,
};

bool IsNinetyFiveFamily() {
  return CSysInfo().IsWindows95();
}

}  // namespace

CWXMainFrame::CWXMainFrame() = default;

CWXMainFrame::~CWXMainFrame() {
  // The view's object goes with the frame; its window first, with the frame's.
  DestroyWindow();
  m_view.reset();
}

uint32_t CWXMainFrame::GetSoundIdleInterval() {
  return g_soundIdleInterval;
}
void CWXMainFrame::ResetSoundIdleInterval() {
  g_soundIdleInterval = std::numeric_limits<uint32_t>::max();
}
XSize CWXMainFrame::GetViewSize() {
  return g_viewSize;
}

// The maker is held only during CreateEx, because OnCreate runs inside that call and takes it from
// m_makeView. Clearing it afterwards also lets go of whatever it captured.
bool CWXMainFrame::LoadFrame(const XString& title, ViewMaker makeView) {
  m_makeView = std::move(makeView);
  platform::WindowSpec spec;
  spec.title = title.c_str();
  PreCreateWindow(spec);
  const bool made = CreateEx(spec);
  m_makeView = nullptr;
  return made;
}

void CWXMainFrame::PreCreateWindow(platform::WindowSpec& spec) {
  spec.style = platform::WS_OVERLAPPEDWINDOW | platform::WS_VISIBLE;
  const platform::Size screen = platform::GetScreenSize();
  // An ordinary window: the view's size in the middle of the screen.
  spec.rect = platform::Rect::FromSize(
      {(screen.width - g_viewSize.width) / 2, (screen.height - g_viewSize.height) / 2},
      {g_viewSize.width, g_viewSize.height});
  if (m_coverDesktop) {
    spec.style = platform::WS_POPUP | platform::WS_CLIPCHILDREN | platform::WS_VISIBLE;
    spec.rect = GetFrameRect();
  }
}

int CWXMainFrame::OnCreate() {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  XPrefs& prefs = XPrefs::GetAppPrefs();
  // The limits span the whole int32_t range, so a stored number is not cut down, and writing the
  // value back puts the default in the preferences on a first run.
  const int32_t interval =
      prefs.GetInt(CWXApp::kSpecialSection, kSoundIdleIntervalKey, kDefaultSoundIdleInterval, kMin, kMax);
  prefs.SetInt(CWXApp::kSpecialSection, kSoundIdleIntervalKey, interval);
  // A negative setting turns into a huge interval: -1 becomes 4294967295, which means never.
  g_soundIdleInterval = static_cast<uint32_t>(interval);
  // The frame's client: its view.
  if (!m_makeView) return 0;
  m_view = m_makeView();
  // The child id matters later, as RecalcLayout finds the view by it. -1 makes the window creation
  // fail, and LoadFrame then returns false.
  if (!m_view || !m_view->Create(GetSafeHwnd(), kViewId)) return -1;
  platform::SetFocus(m_view->GetSafeHwnd());
  return 0;
}

const CWAcceleratorTable& CWXMainFrame::GetAccelerators() const {
  return CWAcceleratorTable::MainFrame();
}

// Height comes before width here, the other way round from GetDisplayMode, and a swapped call
// would still compile.
bool CWXMainFrame::ChangeDisplayMode(int32_t height, int32_t width, int32_t bitsPerPixel, uint32_t flags) {
  if (width == 0 || height == 0)
    return platform::ChangeDisplaySettings(nullptr, 0) == platform::DISP_CHANGE_SUCCESSFUL;
  platform::DisplayMode mode;
  mode.fields = platform::DM_PELSWIDTH | platform::DM_PELSHEIGHT;
  mode.width = static_cast<uint32_t>(width);
  mode.height = static_cast<uint32_t>(height);
  if (bitsPerPixel != 0) {
    mode.fields |= platform::DM_BITSPERPEL;
    mode.bitsPerPixel = static_cast<uint32_t>(bitsPerPixel);
  }
  return platform::ChangeDisplaySettings(&mode, flags) == platform::DISP_CHANGE_SUCCESSFUL;
}

bool CWXMainFrame::ApplyDisplayMode(bool active) {
  if (!m_displaySwitching || !IsNinetyFiveFamily()) return false;
  m_active = active;
  if (!IsWindow()) return true;
  if (m_skipOnce) {
    m_skipOnce = false;
    return true;
  }
  if (active) {
    const platform::Size screen = platform::GetScreenSize();
    for (int candidate = 1; candidate <= 3; ++candidate) {
      // A candidate that sets only some values keeps the current screen size and, with bits at 0,
      // the colour depth.
      int32_t width = screen.width, height = screen.height, bits = 0;
      if (!GetDisplayMode(candidate, width, height, bits)) continue;
      if (ChangeDisplayMode(height, width, bits, platform::CDS_FULLSCREEN)) break;
    }
  } else {
    ChangeDisplayMode(0, 0, 0, 0);
  }
  PlaceWindow();
  platform::UpdateWindow(GetSafeHwnd());
  // Switching and moving can deliver another activation message before they return, and that would
  // have changed m_active.
  return m_active == active;
}

platform::Rect CWXMainFrame::GetFrameRect() const {
  // Two pixels on each side push the window's edges off the screen: 800 x 600 gives (-2, -2, 802,
  // 602).
  const int32_t border = (m_coverDesktop && IsNinetyFiveFamily()) ? 2 : 0;
  const platform::Size screen = platform::GetScreenSize();
  // Windows here have no frame and no menu bar: the client is the window.
  return {-border, -border, screen.width + border, screen.height + border};
}

void CWXMainFrame::PlaceWindow() {
  if (!IsWindow()) return;
  if (m_coverDesktop) {
    platform::MoveWindow(GetSafeHwnd(), GetFrameRect(), true);
    return;
  }
  const platform::Size screen = platform::GetScreenSize();
  // Cuts the window down to the part on the screen instead of shifting it: (-2, -2, 802, 602)
  // becomes (0, 0, 800, 600). A window wholly outside has no such part and is not moved.
  const platform::Rect inside =
      platform::Intersect(platform::GetWindowRect(GetSafeHwnd()), {0, 0, screen.width, screen.height});
  if (!inside.IsEmpty()) platform::MoveWindow(GetSafeHwnd(), inside, true);
}

void CWXMainFrame::SetCoverDesktop(bool cover, bool force) {
  if (!force && (!m_allowResizing || cover == m_coverDesktop)) return;
  m_coverDesktop = cover;
  if (!IsWindow()) return;
  ShowControlBars(!cover);
  const uint32_t style = platform::GetWindowStyle(GetSafeHwnd()) & platform::WS_VISIBLE;
  platform::SetWindowStyle(GetSafeHwnd(), style | (cover ? platform::WS_POPUP | platform::WS_CLIPCHILDREN
                                                         : platform::WS_OVERLAPPEDWINDOW));
  PlaceWindow();
}

void CWXMainFrame::ShowControlBars(bool show) {
  for (platform::WindowHandle child : platform::GetChildWindows(GetSafeHwnd())) {
    const uint32_t id = platform::GetDlgCtrlID(child);
    // The view's id 0xE900 lies just past this range, so the view is not hidden with the bars.
    if (id >= kFirstControlBar && id <= kLastControlBar) platform::ShowWindow(child, show);
  }
}

void CWXMainFrame::SetViewSize(int32_t width, int32_t height) {
  g_viewSize = XSize(width, height);
  if (m_view && m_view->IsWindow()) RecalcLayout();
}

void CWXMainFrame::RecalcLayout() {
  // m_inLayout turns away a second layout started by messages that arrive while the view is being
  // moved.
  if (m_inLayout || !IsWindow()) return;
  const platform::WindowHandle view = platform::GetDlgItem(GetSafeHwnd(), kViewId);
  if (view == platform::kNoWindow) return;
  const XSize size = g_viewSize;
  if (size.width <= 0 || size.height <= 0) return;
  m_inLayout = true;
  const platform::Rect client = platform::GetClientRect(GetSafeHwnd());
  // With a client 804 wide and a view of 640 this gives 82. A view larger than the client gets a
  // negative offset and is cut on both sides.
  const int32_t left = (client.left + client.right - size.width) / 2;
  const int32_t top = (client.top + client.bottom - size.height) / 2;
  // Control bars take no room here: they show only beside an ordinary
  // window and are laid out by the layer.
  platform::MoveWindow(view, platform::Rect::FromSize({left, top}, {size.width, size.height}), true);
  m_inLayout = false;
}

bool CWXMainFrame::PreTranslateMessage(const platform::Message& message) {
  // With Alt held Windows reports keys as WM_SYSKEYDOWN, so both messages are needed for
  // accelerators with Alt.
  if (message.message != platform::WM_KEYDOWN && message.message != platform::WM_SYSKEYDOWN) return false;
  if (!IsWindow()) return false;
  const bool shift = platform::GetKeyState(platform::VK_SHIFT) < 0;
  const bool control = platform::GetKeyState(platform::VK_CONTROL) < 0;
  const bool alt = platform::GetKeyState(platform::VK_MENU) < 0;
  const uint32_t command = GetAccelerators().Find(static_cast<uint32_t>(message.wParam), shift, control, alt);
  if (command == 0) return false;
  // Sent, not posted, so the command has run when this returns. The key counts as used even if no
  // one handled the command.
  platform::SendMessage(GetSafeHwnd(), platform::WM_COMMAND, command, 0);
  return true;
}

bool CWXMainFrame::OnCommand(uint32_t id) {
  return false;
}

// Offers the command to the view, then the frame, then the application. A true answer from the
// view or the frame ends the search.
void CWXMainFrame::RouteCommand(uint32_t id) {
  if (m_view && m_view->OnCommand(id)) return;
  if (OnCommand(id)) return;
  if (CWXApp* app = CWXApp::GetCurrent()) app->OnCommand(id);
}

void CWXMainFrame::OnActivateApp(bool active) {
  Default();
  ApplyDisplayMode(active);
  CWXApp* app = CWXApp::GetCurrent();
  CSoundDevice::Activate(app ? app->GetSoundDevice() : nullptr, active);
  // A drag under way ends with a release where the mouse is now.
  XModule* module = XApplication::GetCurrentModule();
  XWindow* window = module ? module->GetWindow() : nullptr;
  const platform::WindowHandle view = m_view ? m_view->GetSafeHwnd() : platform::kNoWindow;
  // Runs on activation as well as deactivation, but needs a module window, a current tracker and a
  // view to measure the mouse against.
  if (window && XTracker::GetCurrent() && view != platform::kNoWindow) {
    const platform::Point cursor = platform::GetCursorPos();
    const platform::Point client = platform::ScreenToClient(view, cursor);
    const platform::Message up{
        view,  platform::WM_LBUTTONUP, 0, platform::MakeLParam(client.x, client.y), platform::GetTickCount(),
        cursor};
    window->DoMouseUp(XMakeEventMessage(up, 1));
  }
  // Left until the release has been handled, and done only when the view itself holds the capture.
  if (view != platform::kNoWindow && platform::GetCapture() == view) platform::ReleaseCapture();
}

void CWXMainFrame::OnTimer() {
  const platform::WindowHandle main = platform::GetMainWindow();
  if (main != platform::kNoWindow) Default();
  CWXApp* app = CWXApp::GetCurrent();
  if (!app) return;
  if (CSoundDevice* device = app->GetSoundDevice()) {
    // Unsigned subtraction stays right when the tick count wraps: a last service at 4294967290 and
    // a tick of 10 give 16 ms.
    const uint32_t since = platform::GetTickCount() - device->GetLastServiceTime();
    if (since > g_soundIdleInterval) device->OnIdle();
  }
  // Sound is serviced in the background too, but the framework's timers run only while the main
  // window is active.
  if (main != platform::kNoWindow && platform::GetActiveWindow() == main && app->GetApplication())
    app->GetApplication()->RunTimers();
}

bool CWXMainFrame::OnEraseBackground(platform::DeviceContext* dc) {
  const int32_t id = GetBackdropPictureId();
  if (id == 0 || !dc) return Default() != 0;
  const platform::Rect box = dc->GetClipBox();
  // The tile pattern is anchored to the screen position, so it stays in step whichever part of the
  // frame is repainted.
  const platform::Point anchor = platform::ClientToScreen(GetSafeHwnd(), box.TopLeft());
  if (m_view && m_view->IsWindow()) {
    const platform::Rect onScreen = platform::GetWindowRect(m_view->GetSafeHwnd());
    const platform::Point at = platform::ScreenToClient(GetSafeHwnd(), onScreen.TopLeft());
    // The clip box was read before this, so it still describes the whole area; the exclusion keeps
    // tiles and fill off the view.
    dc->ExcludeClipRect(platform::Rect::FromSize(at, onScreen.GetSize()));
  }
  // Without the picture the area is at least cleared.
  if (!TileBitmap(dc, XRect(box.left, box.top, box.right, box.bottom), id, XPoint(anchor.x, anchor.y)))
    dc->FillRect(box, 0);
  return true;
}

platform::LResult CWXMainFrame::OnPaletteQuery() {
  CWXApp* app = CWXApp::GetCurrent();
  if (!app || !app->HasPalette()) return 0;
  try {
    if (CDibG* surface = CWXApp::GetScreenSurface()) {
      uint8_t quads[4 * 256];
      if (app->GetPalette()->GetColors(quads)) surface->SetColors(0, 256, quads);
    }
    return app->RealizePalette(true);
  } catch (const CException& e) {
    XTrace("XWarning", "The palette could not be realised again (%s).\n", e.what());
    return Default();
  }
}

// Returns true to swallow the command. The comparison is exact, so SC_MOVE with low bits set, as
// from dragging the caption, is not refused.
bool CWXMainFrame::OnSysCommand(uint32_t command) {
  if (!m_allowResizing)
    for (uint32_t refused : kRefusedCommands)
      if (command == refused) return true;
  if (command == platform::SC_SCREENSAVE) {
    // The saver gets the desktop's own mode, and m_skipOnce makes the next activation change leave
    // it alone. The command itself still goes on to Default.
    ChangeDisplayMode(0, 0, 0, 0);
    m_skipOnce = true;
  }
  return false;
}

platform::LResult CWXMainFrame::WindowProc(uint32_t message, platform::WParam wParam,
                                           platform::LParam lParam) {
  switch (message) {
    case platform::WM_CREATE:
      return OnCreate();
    case platform::WM_SIZE:
      RecalcLayout();
      return 0;
    case platform::WM_CLOSE: {
      CWXApp* app = CWXApp::GetCurrent();
      XApplication* framework = app ? app->GetApplication() : nullptr;
      if (framework && !framework->ConfirmQuit()) return 0;
      DestroyWindow();
      return 0;
    }
    case platform::WM_ACTIVATEAPP:
      OnActivateApp(wParam != 0);
      return 0;
    case platform::WM_TIMER:
      OnTimer();
      return 0;
    case platform::WM_ERASEBKGND:
      return OnEraseBackground(reinterpret_cast<platform::DeviceContext*>(wParam)) ? 1 : 0;
    case platform::WM_QUERYNEWPALETTE:
      return OnPaletteQuery();
    case platform::WM_PALETTECHANGED:
      // The frame's own realising causes this message too; answering it would set off another
      // round.
      if (static_cast<platform::WindowHandle>(wParam) == GetSafeHwnd()) return 0;
      return OnPaletteQuery();
    case platform::WM_SYSCOMMAND:
      if (OnSysCommand(static_cast<uint32_t>(wParam))) return 0;
      return Default();
    case platform::WM_COMMAND:
      RouteCommand(platform::LoWord(wParam));
      return 0;
    default:
      return Default();
  }
}

void CWXMainFrame::OnWindowGone() {
  // The display goes back with the window.
  if (platform::IsDisplayModeSwitched()) ChangeDisplayMode(0, 0, 0, 0);
}
