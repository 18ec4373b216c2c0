/*
 * Ties a child window to the framework window that stands for it. WindowProc shows each message to
 * the movie code first, then routes it to creation, painting, mouse or key handling, or to the
 * default. Mouse and key messages pass through MakePart, which packs them as framework events. The
 * framework window comes into being during WM_CREATE and may be gone before the view is, so the
 * handlers fetch it anew each time and do nothing when it is null.
 */
#include "framework/windows/CWXView.h"

#include "framework/app/CMciAvi.h"
#include "framework/app/XApplication.h"
#include "framework/app/XModule.h"
#include "framework/app/XWindow.h"
#include "framework/windows/CWKeyTable.h"
#include "framework/windows/CWXMainFrame.h"
#include "platform/Exceptions.h"
#include "platform/Input.h"
#include "platform/MessageLoop.h"

namespace {

// Shared by all views. An empty function means no hook, so WindowProc tests it before calling.
CWXView::MovieHook g_movieHook;

}  // namespace

CWXView::CWXView() {
  // Movies play in views.
  CMciAvi::Install();
}

CWXView::~CWXView() {
  // Must happen here: once this destructor ends, messages sent during destruction would no longer
  // reach this class's overrides and watches.
  DestroyWindow();
  // Modules take the window over and the application deletes it with the
  // last one; a window no module ever had is the view's to delete.
  XCmdTarget* left = m_made.Get();
  if (!left) return;
  XModule* module = XApplication::GetCurrentModule();
  if (module && module->GetWindow() == left) return;
  m_made.Set(nullptr);
  delete left;
}

void CWXView::SetMovieHook(MovieHook hook) {
  g_movieHook = std::move(hook);
}

bool CWXView::Create(platform::WindowHandle frame, uint32_t id) {
  const XSize size = CWXMainFrame::GetViewSize();
  platform::WindowSpec spec;
  spec.parent = frame;
  spec.id = id;
  spec.style = platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_BORDER;
  spec.rect = {0, 0, size.width, size.height};
  // Runs once the spec is complete, so an override can change any of it. The base removes the
  // border set above, leaving WS_CHILD and WS_VISIBLE.
  PreCreateWindow(spec);
  return CreateEx(spec);
}

void CWXView::PreCreateWindow(platform::WindowSpec& spec) {
  spec.style &= ~platform::WS_BORDER;
}

XWindow* CWXView::CreateFrameworkWindow() {
  return new XWindow(GetSafeHwnd());
}

int CWXView::OnCreate() {
  XWindow* window = CreateFrameworkWindow();
  m_window.Set(window);
  m_made.Set(window);
  return 0;
}

XWindow* CWXView::GetFrameworkWindow() const {
  // The unchecked cast holds because OnCreate is the only place that stores a non-null target, and
  // it stores an XWindow.
  return static_cast<XWindow*>(m_window.Get());
}

void CWXView::SetViewSize(int32_t width, int32_t height) {
  const platform::WindowHandle parent = platform::GetParent(GetSafeHwnd());
  if (parent == platform::kNoWindow) return;
  if (auto* frame = dynamic_cast<CWXMainFrame*>(CWXWnd::FromHandle(parent))) {
    frame->SetViewSize(width, height);
    return;
  }
  // Any other parent is only sent WM_SIZE with zero parameters; the width and height are not
  // passed on.
  platform::SendMessage(parent, platform::WM_SIZE, 0, 0);
}

void CWXView::OnDraw(platform::DeviceContext* dc) {
  XWindow* window = GetFrameworkWindow();
  if (!window || !dc) return;
  const platform::Rect box = dc->GetClipBox();
  const XRect rect(box.left, box.top, box.right, box.bottom);
  window->Draw(dc, &rect);
}

XEventMessage CWXView::MakePart(uint32_t message, platform::WParam wParam, platform::LParam lParam,
                                int32_t clickCount) const {
  // The current message supplies the fields not overwritten below. The message number has to be
  // replaced too: during a WM_CHAR, OnKey is called with WM_KEYDOWN and then WM_KEYUP.
  platform::Message m = platform::GetCurrentMessage();
  m.hwnd = GetSafeHwnd();
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  return XMakeEventMessage(m, clickCount);
}

void CWXView::OnMouse(uint32_t message, platform::WParam wParam, platform::LParam lParam) {
  XWindow* window = GetFrameworkWindow();
  if (!window) return;
  switch (message) {
    case platform::WM_LBUTTONDOWN:
      window->OnMouseDownEvent(MakePart(message, wParam, lParam, 1));
      break;
    case platform::WM_LBUTTONDBLCLK:
      window->OnMouseDownEvent(MakePart(message, wParam, lParam, 2));
      break;
    case platform::WM_LBUTTONUP:
      window->OnMouseUpEvent(MakePart(message, wParam, lParam, 1));
      break;
    // WindowProc sends only WM_MOUSEMOVE this way.
    default:
      window->OnMouseMoveEvent(MakePart(message, wParam, lParam, 1));
      break;
  }
}

void CWXView::OnKey(uint32_t message, platform::WParam wParam, platform::LParam lParam, int32_t character) {
  XWindow* window = GetFrameworkWindow();
  if (!window) return;
  XEventMessage part = MakePart(message, wParam, lParam, 1);
  if (message != platform::WM_KEYDOWN) {
    window->OnKeyUpEvent(part);
    return;
  }
  part.character = character;
  window->OnKeyDownEvent(part);
}

int32_t CWXView::KeyCharacter(platform::WParam vk) {
  // A negative state means the key is held; the lowest bit is the toggle. With Caps Lock on, 'A'
  // gives 'A' alone and 'a' with Shift held.
  const bool shift = platform::GetKeyState(platform::VK_SHIFT) < 0;
  const bool capsLock = (platform::GetKeyState(platform::VK_CAPITAL) & 1) != 0;
  return TranslateVirtualKey(static_cast<uint32_t>(vk), shift, capsLock);
}

platform::LResult CWXView::WindowProc(uint32_t message, platform::WParam wParam, platform::LParam lParam) {
  MciDispatchViewMessage(GetSafeHwnd(), message, wParam, lParam);
  if (g_movieHook) g_movieHook(GetSafeHwnd(), message, wParam, lParam);
  switch (message) {
    case platform::WM_CREATE:
      return OnCreate();
    case platform::WM_PAINT: {
      // BeginPaint and EndPaint run even when there is no framework window to draw, because an
      // unvalidated area would keep producing WM_PAINT.
      platform::PaintInfo info;
      platform::DeviceContext* dc = platform::BeginPaint(GetSafeHwnd(), info);
      OnDraw(dc);
      platform::EndPaint(GetSafeHwnd(), info);
      return 0;
    }
    case platform::WM_ERASEBKGND: {
      if (auto* dc = reinterpret_cast<platform::DeviceContext*>(wParam)) dc->FillRect(dc->GetClipBox(), 0);
      // Nonzero reports the background as erased, even when no context came with the message.
      return 1;
    }
    case platform::WM_LBUTTONDOWN:
    case platform::WM_LBUTTONDBLCLK:
    case platform::WM_LBUTTONUP:
      OnMouse(message, wParam, lParam);
      return 0;
    case platform::WM_MOUSEMOVE:
      Default();
      OnMouse(message, wParam, lParam);
      return 0;
    case platform::WM_KEYDOWN:
      OnKey(message, wParam, lParam, KeyCharacter(wParam));
      return Default();
    case platform::WM_KEYUP:
      OnKey(message, wParam, lParam, 0);
      return Default();
    case platform::WM_CHAR:
      // The key table gives the characters below 128 at the key's press.
      // The Western code page's others (accented letters, signs) come as a
      // press carrying the character itself and a release; the US table
      // would turn them into punctuation.
      if (wParam >= kFirstTypedCharacter && wParam <= kLastTypedCharacter) {
        // For example, 0xE9 becomes a press with character 233 and a release with 0, while 'x'
        // (120) and 0x100 (256) fall outside the range and are dropped.
        OnKey(platform::WM_KEYDOWN, wParam, lParam, static_cast<int32_t>(wParam));
        OnKey(platform::WM_KEYUP, wParam, lParam, 0);
      }
      return 0;
    default:
      return Default();
  }
}

void CWXView::OnWindowGone() {
  // m_made is kept, so the destructor can still find and delete a window that no module took over.
  m_window.Set(nullptr);
}

int BlackenWindow(platform::WindowHandle window) {
  try {
    if (!platform::IsWindow(window)) return 0;
    platform::ScopedDC dc(window);
    if (!dc.get()) return 0;
    dc->FillRect(platform::GetClientRect(window), 0);
    return 1;
  } catch (const CException&) {
    return 0;
  }
}
