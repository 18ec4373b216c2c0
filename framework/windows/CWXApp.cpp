/*
 * Carries a framework application through the platform's message loop. InitInstance prepares
 * memory, surfaces and sound before opening the application, and ExitInstance closes it before
 * taking those down. In between, the loop hooks pair BeginIdle with EndIdle through one flag, give
 * the sound device its turns and drain posted callbacks. SetPalette and RealizePalette keep a
 * single palette in step with the display, the screen buffer and the active view.
 */
#include "framework/windows/CWXApp.h"

#include <limits>
#include <vector>

#include "framework/app/XApplication.h"
#include "framework/app/XChannelMediaServices.h"
#include "framework/appbase/XPostedCallback.h"
#include "framework/core/XMemoryManager.h"
#include "framework/core/XPrefs.h"
#include "framework/graphics/CDibG.h"
#include "framework/graphics/XColor.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XScreenBuffer.h"
#include "framework/media/CSoundChannel.h"
#include "framework/media/CSoundDevice.h"
#include "framework/windows/CWXMainFrame.h"
#include "framework/windows/CWXView.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/DeviceContext.h"
#include "platform/Exceptions.h"
#include "platform/MessageLoop.h"
#include "platform/StartSteps.h"
#include "platform/Trace.h"
#include "platform/Window.h"

namespace {

CWXApp* g_current = nullptr;
// Both values serve until InitInstance reads the preferences, and then as the fallbacks for
// missing keys.
int32_t g_memoryCap = 12582912;
int32_t g_memoryFloor = 3145728;

bool AskPaletteDevice() {
  try {
    platform::ScopedDC dc(platform::kNoWindow);
    return dc.get() && (dc->GetDeviceCaps(platform::RASTERCAPS) & platform::RC_PALETTE) != 0;
  } catch (const CException&) {
    return false;  // no display to ask
  }
}

}  // namespace

CWXApp::CWXApp(XApplication* application)
    : m_application(application), m_paletteDevice(AskPaletteDevice()), m_previous(g_current) {
  // The earlier object is remembered in m_previous and put back by the destructor, so nested
  // objects must be destroyed in reverse order of creation.
  g_current = this;
  XPixelMap::SetStaticPalette(&m_palette);
  XAppBackEnd::Install(this);
  // The handler captures nothing and finds its object through g_current at the time of the call,
  // hence the null check.
  SetCallbackExceptionHandler([](CException& e, int flag) {
    if (g_current) g_current->OnCallbackException(e, flag);
  });
}

CWXApp::~CWXApp() {
  CSoundDevice::Destroy(m_soundDevice);
  // Removed only while it is still this object, so a back-end installed later stays in place.
  if (XAppBackEnd::Get() == this) XAppBackEnd::Install(nullptr);
  // The palette is a member and dies with this object, so the pixel maps must not keep its
  // address.
  if (XPixelMap::GetStaticPalette() == &m_palette) XPixelMap::SetStaticPalette(nullptr);
  SetCallbackExceptionHandler(nullptr);
  g_current = m_previous;
}

CWXApp* CWXApp::GetCurrent() {
  return g_current;
}

int32_t CWXApp::GetMemoryCap() {
  return g_memoryCap;
}
int32_t CWXApp::GetMemoryFloor() {
  return g_memoryFloor;
}

CDibG* CWXApp::GetScreenSurface() {
  XScreenBuffer* screen = XScreenBuffer::GetScreenBuffer();
  return screen ? screen->GetStorage() : nullptr;
}

bool CWXApp::InitInstance() {
  XInstallMemoryManager(kMemoryReserve);
  platform::SetTimer(platform::GetMainWindow(), kHeartbeatTimer, 0);
  try {
    if (!platform::WinApp::InitInstance()) return false;
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    XPrefs& prefs = XPrefs::GetAppPrefs();
    g_memoryCap = prefs.GetInt(kSpecialSection, kMemoryCapKey, g_memoryCap, kMin, kMax);
    // Written back at once, so the key holds the value in use even when it was missing.
    prefs.SetInt(kSpecialSection, kMemoryCapKey, g_memoryCap);
    g_memoryFloor = prefs.GetInt(kSpecialSection, kMemoryFloorKey, g_memoryFloor, kMin, kMax);
    prefs.SetInt(kSpecialSection, kMemoryFloorKey, g_memoryFloor);
    SetUpSurfaces(kSurfaceMessage, 0, 0);
    // The derived application fills the slot before this point; with a null device the start-up
    // goes on without sound.
    if (m_soundDevice) {
      CSoundChannel::SetStaticSoundDevice(m_soundDevice);
      XMediaServices::Install(&XChannelMediaServices::Get());
      // The sound channels' set-up: eight channels.
      m_soundDevice->SetNumChannels(kSoundChannels);
      XSoundIdleHook::Install(m_soundDevice);
    }
    platform::SetCursor(platform::LoadCursor(false, platform::IDC_ARROW));
    // Opened last, so the application finds the surfaces, sound channels and cursor ready. A
    // CException from it ends the start-up like one from any earlier step.
    if (m_application) m_application->HandleOpen();
    platform::MarkStartStep("application");
    return true;
  } catch (const CException& e) {
    XTrace("XFlow", "CWXApp::InitInstance failed (%s).\n", e.what());
    return false;
  }
}

int CWXApp::ExitInstance() {
  // Closing comes first, while the sound device, memory manager and surfaces the application may
  // still use exist.
  if (XApplication* app = XApplication::GetApplication()) app->HandleClose();
  // Only the services installed by InitInstance are taken out, and before the device behind them
  // is destroyed.
  if (&XMediaServices::Get() == &XChannelMediaServices::Get()) XMediaServices::Install(nullptr);
  CSoundDevice::Destroy(m_soundDevice);
  XRemoveMemoryManager();
  ShutDownSurfaces();
  return platform::WinApp::ExitInstance();
}

void CWXApp::ServiceSound() {
  if (!m_soundDevice) return;
  // Unsigned subtraction survives the wrap of the tick counter: last 0xFFFFFFF0 and now 0x00000020
  // give 48, which is not yet more than 50.
  const uint32_t since = platform::GetTickCount() - m_soundDevice->GetLastServiceTime();
  if (since > kSoundServiceMs) m_soundDevice->OnIdle();
}

bool CWXApp::PreTranslateMessage(platform::Message& message) {
  const uint32_t m = message.message;
  // Timer and mouse-move messages do not end the idle period; otherwise the heartbeat or a
  // drifting pointer would break it again and again.
  if (m_idleBegun && m != platform::WM_TIMER && m != platform::WM_NCMOUSEMOVE &&
      m != platform::WM_MOUSEMOVE) {
    if (m == platform::WM_QUIT) platform::KillTimer(platform::GetMainWindow(), kHeartbeatTimer);
    m_idleBegun = false;
    if (m_application) m_application->EndIdle();
  }
  ServiceSound();
  // Without a main frame the answer is false, so the message goes on to normal dispatch.
  return m_mainFrame && m_mainFrame->PreTranslateMessage(message);
}

bool CWXApp::OnIdle(long count) {
  ServiceSound();
  const platform::WindowHandle main = platform::GetMainWindow();
  // Idle work runs only while the main window is the active one; the sound device and the posted
  // callbacks get their turn regardless.
  if (main != platform::kNoWindow && platform::GetActiveWindow() == main && m_application) {
    // BeginIdle runs once per idle period and Idle on each pass; PreTranslateMessage clears the
    // flag when the period ends.
    if (!m_idleBegun) {
      m_idleBegun = true;
      m_application->BeginIdle();
    }
    m_application->Idle();
  }
  const bool more = platform::WinApp::OnIdle(count);
  DrainPostedCallbacks();
  return more;
}

bool CWXApp::PumpMessage() {
  const bool result = platform::WinApp::PumpMessage();
  DrainPostedCallbacks();
  ServiceSound();
  return result;
}

platform::LResult CWXApp::ProcessWndProcException(CException& e, const platform::Message& message) {
  OnCallbackException(e, 1);
  switch (message.message) {
    case platform::WM_CREATE:
      // A result of -1 from WM_CREATE makes the window's creation fail instead of leaving it half
      // built.
      return -1;
    case platform::WM_PAINT:
      // An unpainted area would bring WM_PAINT back endlessly, so it is marked as painted. The
      // check covers a handler that destroyed its window before throwing.
      if (platform::IsWindow(message.hwnd)) platform::ValidateRect(message.hwnd, nullptr);
      return 0;
    case platform::WM_COMMAND:
      return 1;
    default:
      return 0;
  }
}

void CWXApp::OnCallbackException(CException& e, int32_t flag) {
  XTrace("XException", "%s reached the application (flag %d).\n", e.what(), flag);
}

int32_t CWXApp::SetPalette(const XColor* colors, int32_t count, bool realise) {
  // The twenty fixed entries come from the display, the program's own from
  // the table, marked for animation.
  platform::PaletteEntries entries{};
  platform::GetSystemPaletteEntries(0, platform::kPaletteSize, entries.data());
  for (int i = 0; i < platform::kPaletteSize; ++i) {
    if (platform::IsStaticIndex(i)) {
      entries[i].flags = 0;
      continue;
    }
    // The table is indexed by palette position, so colors[10] supplies entry 10; without a table
    // these entries take the default colour.
    const XColor c = colors ? colors[i] : XColor();
    // PC_RESERVED lets AnimatePalette change the entry later, and PC_NOCOLLAPSE keeps it from
    // sharing a slot with an equal colour.
    entries[i] = {c.GetRed(), c.GetGreen(), c.GetBlue(), platform::PC_RESERVED | platform::PC_NOCOLLAPSE};
  }
  bool created = false;
  if (m_palette.IsValid()) {
    m_palette.GetHandle()->SetEntries(0, platform::kPaletteSize, entries.data());
    // Animation acts on a palette selected into a device context, so ours is selected for the call
    // and the previous one put back.
    platform::ScopedDC screen(platform::kNoWindow);
    platform::LogicalPalette* previous = screen->SelectPalette(m_palette.GetHandle(), false);
    m_palette.AnimatePalette(0, platform::kPaletteSize, entries.data());
    screen->SelectPalette(previous, false);
  } else {
    std::vector<uint8_t> quads(4 * platform::kPaletteSize);
    for (int i = 0; i < platform::kPaletteSize; ++i) {
      // Quads run blue, green, red and an unused zero byte; entry 10 takes bytes 40 to 43.
      quads[4 * i] = entries[i].blue;
      quads[4 * i + 1] = entries[i].green;
      quads[4 * i + 2] = entries[i].red;
    }
    m_palette.CreateFromQuads(quads.data());
    created = true;
  }
  // A newly created palette is realised even when the caller did not ask, since it has never been
  // mapped to the display.
  const int32_t changed = (realise || created) ? RealizePalette(true) : 0;
  if (CDibG* surface = GetScreenSurface()) {
    std::vector<uint8_t> quads(4 * platform::kPaletteSize);
    // The drawing surface gets the colours read back from the palette, so both hold the same
    // table.
    if (m_palette.GetColors(quads.data())) surface->SetColors(0, platform::kPaletteSize, quads.data());
  }
  return changed;
}

// Returns the palette that was selected before, for the caller to restore; null also when nothing
// was selected.
platform::LogicalPalette* CWXApp::SelectPalette(platform::DeviceContext* dc) {
  if (!dc || !m_palette.IsValid()) return nullptr;
  return dc->SelectPalette(m_palette.GetHandle(), false);
}

int CWXApp::RealizePalette(bool repaint) {
  if (!m_palette.IsValid()) return 0;
  const platform::WindowHandle main = platform::GetMainWindow();
  platform::ScopedDC dc(main);
  if (!dc.get()) return 0;
  dc->SelectPalette(m_palette.GetHandle(), false);
  const int changed = dc->RealizePalette();
  // Pixels drawn under the old mapping may show wrong colours once entries have changed, so the
  // view is redrawn; an unchanged mapping costs no repaint.
  if (changed > 0 && repaint && m_mainFrame)
    if (CWXView* view = m_mainFrame->GetActiveView())
      platform::InvalidateRect(view->GetSafeHwnd(), nullptr, false);
  return changed;
}

void CWXApp::PostExit() {
  // Queued, so the caller returns first and the exit runs from the loop; ExitNow sends the same
  // command and waits for it.
  if (platform::WindowHandle main = platform::GetMainWindow())
    platform::PostMessage(main, platform::WM_COMMAND, ID_APP_EXIT, 0);
}

void CWXApp::ExitNow() {
  if (platform::WindowHandle main = platform::GetMainWindow())
    platform::SendMessage(main, platform::WM_COMMAND, ID_APP_EXIT, 0);
}

XWindow* CWXApp::GetActiveWindow() {
  CWXView* view = m_mainFrame ? m_mainFrame->GetActiveView() : nullptr;
  return view && view->IsWindow() ? view->GetFrameworkWindow() : nullptr;
}

bool CWXApp::SetViewSize(platform::WindowHandle window, const XSize& size) {
  CWXView* view = m_mainFrame ? m_mainFrame->GetActiveView() : nullptr;
  // Only the active view can be resized this way; any other window gets false and is left alone.
  if (!view || window == platform::kNoWindow || view->GetSafeHwnd() != window) return false;
  view->SetViewSize(size.width, size.height);
  return true;
}

void CWXApp::GetPrinterSettings(platform::PrinterSettings& record) const {
  record = platform::GetAppPrinter();
}

bool CWXApp::OnCommand(uint32_t id) {
  if (id != ID_APP_EXIT) return false;
  // As the exit command of the loop's application: close the main window.
  if (platform::WindowHandle main = platform::GetMainWindow())
    platform::SendMessage(main, platform::WM_CLOSE, 0, 0);
  return true;
}
