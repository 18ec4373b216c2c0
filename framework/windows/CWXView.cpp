#include "framework/windows/CWXView.h"

#include "framework/app/XApplication.h"
#include "framework/app/XModule.h"
#include "framework/app/XWindow.h"
#include "framework/windows/CWKeyTable.h"
#include "framework/windows/CWXMainFrame.h"
#include "platform/Exceptions.h"
#include "platform/Input.h"
#include "platform/MessageLoop.h"

namespace {

CWXView::MovieHook g_movieHook;

}  // namespace

CWXView::CWXView() = default;

CWXView::~CWXView() {
  DestroyWindow();
  // Modules take the window over and the application deletes it with the
  // last one; a window no module ever had is the view's to delete.
  XCmdTarget* left = m_watch.Get();
  if (!left) return;
  XModule* module = XApplication::GetCurrentModule();
  if (module && module->GetWindow() == left) return;
  m_watch.Set(nullptr);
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
  m_window = CreateFrameworkWindow();
  m_watch.Set(m_window);
  return 0;
}

void CWXView::SetViewSize(int32_t width, int32_t height) {
  const platform::WindowHandle parent = platform::GetParent(GetSafeHwnd());
  if (parent == platform::kNoWindow) return;
  if (auto* frame = dynamic_cast<CWXMainFrame*>(CWXWnd::FromHandle(parent))) {
    frame->SetViewSize(width, height);
    return;
  }
  platform::SendMessage(parent, platform::WM_SIZE, 0, 0);
}

void CWXView::OnDraw(platform::DeviceContext* dc) {
  if (!m_window || !dc) return;
  const platform::Rect box = dc->GetClipBox();
  const XRect rect(box.left, box.top, box.right, box.bottom);
  m_window->Draw(dc, &rect);
}

XEventMessage CWXView::MakePart(uint32_t message, platform::WParam wParam, platform::LParam lParam,
                                int32_t clickCount) const {
  platform::Message m = platform::GetCurrentMessage();
  m.hwnd = GetSafeHwnd();
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  return XMakeEventMessage(m, clickCount);
}

void CWXView::OnMouse(uint32_t message, platform::WParam wParam, platform::LParam lParam) {
  if (!m_window) return;
  switch (message) {
    case platform::WM_LBUTTONDOWN:
      m_window->OnMouseDownEvent(MakePart(message, wParam, lParam, 1));
      break;
    case platform::WM_LBUTTONDBLCLK:
      m_window->OnMouseDownEvent(MakePart(message, wParam, lParam, 2));
      break;
    case platform::WM_LBUTTONUP:
      m_window->OnMouseUpEvent(MakePart(message, wParam, lParam, 1));
      break;
    default:
      m_window->OnMouseMoveEvent(MakePart(message, wParam, lParam, 1));
      break;
  }
}

void CWXView::OnKey(uint32_t message, platform::WParam wParam, platform::LParam lParam) {
  if (!m_window) return;
  XEventMessage part = MakePart(message, wParam, lParam, 1);
  if (message == platform::WM_KEYDOWN) {
    const bool shift = platform::GetKeyState(platform::VK_SHIFT) < 0;
    const bool capsLock = (platform::GetKeyState(platform::VK_CAPITAL) & 1) != 0;
    part.character = TranslateVirtualKey(static_cast<uint32_t>(wParam), shift, capsLock);
    m_window->OnKeyDownEvent(part);
  } else {
    m_window->OnKeyUpEvent(part);
  }
}

platform::LResult CWXView::WindowProc(uint32_t message, platform::WParam wParam, platform::LParam lParam) {
  if (g_movieHook) g_movieHook(GetSafeHwnd(), message, wParam, lParam);
  switch (message) {
    case platform::WM_CREATE:
      return OnCreate();
    case platform::WM_PAINT: {
      platform::PaintInfo info;
      platform::DeviceContext* dc = platform::BeginPaint(GetSafeHwnd(), info);
      OnDraw(dc);
      platform::EndPaint(GetSafeHwnd(), info);
      return 0;
    }
    case platform::WM_ERASEBKGND: {
      if (auto* dc = reinterpret_cast<platform::DeviceContext*>(wParam)) dc->FillRect(dc->GetClipBox(), 0);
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
    case platform::WM_KEYUP:
      OnKey(message, wParam, lParam);
      return Default();
    case platform::WM_CHAR:
      // Characters the key table cannot give arrive as characters: they
      // come as a press and a release of that code.
      if (wParam >= 128) {
        OnKey(platform::WM_KEYDOWN, wParam, lParam);
        OnKey(platform::WM_KEYUP, wParam, lParam);
      }
      return 0;
    default:
      return Default();
  }
}

void CWXView::OnWindowGone() {
  m_window = nullptr;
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
