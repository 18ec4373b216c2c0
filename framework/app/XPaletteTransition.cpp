/*
 * Ties a palette fade to a scope. The constructor makes a fader on the window's device context and
 * then blacks out the client area; the two steps are caught separately, so the second is tried
 * even when the first fails. The destructor draws the window, lets the fader go and releases the
 * context last.
 */
#include "framework/app/XPaletteTransition.h"

#include "framework/app/XAppBackEnd.h"
#include "framework/app/XWindow.h"
#include "framework/graphics/CPalAnim.h"
#include "platform/DeviceContext.h"
#include "platform/Exceptions.h"
#include "platform/Palette.h"
#include "platform/Trace.h"
#include "platform/Window.h"

namespace {
constexpr uint8_t kBlack = 0;  // the first static colour
}  // namespace

XPaletteTransition::XPaletteTransition(XWindow* window, uint32_t milliseconds) : m_window(window) {
  try {
    if (!m_window) return;
    m_dc = m_window->GetDC();
    XAppBackEnd* backEnd = XAppBackEnd::Get();
    // No messages are pumped: input must not reach a screen half made.
    if (m_dc && backEnd && backEnd->HasPalette() &&
        (m_dc->GetDeviceCaps(platform::RASTERCAPS) & platform::RC_PALETTE))
      m_fader = std::make_unique<CPalFader>(m_dc, backEnd->GetPalette(), milliseconds, false, nullptr, 0,
                                            platform::kPaletteSize);
  } catch (const CException&) {
    XTrace("XDebug", "XPaletteTransition: no fade\n");
    m_fader.reset();
  }
  try {
    if (!m_window || !m_window->IsValid()) return;
    platform::ScopedDC dc(m_window->GetOSWindow());
    if (dc.get()) dc->FillRect(platform::GetClientRect(m_window->GetOSWindow()), kBlack);
  } catch (const CException&) {
    XTrace("XDebug", "XPaletteTransition: the window could not be blacked out\n");
  }
}

XPaletteTransition::~XPaletteTransition() {
  if (m_fader) {
    try {
      // Drawn while the screen is still dark, because destroying the fader is what fades the
      // colours in.
      if (m_window && m_dc) m_window->Draw(m_dc, nullptr);
      m_fader.reset();
    } catch (const CException&) {
      XTrace("XDebug", "XPaletteTransition: the fade in failed\n");
    }
    // When Draw threw, the fader is still held; it uses m_dc and must go before the context is
    // released.
    m_fader.reset();
  }
  if (m_window && m_dc) m_window->ReleaseDC(m_dc);
}
