/*
 * Copies a pane's screen buffer onto a printer page at the largest whole-number scale that fits.
 * PrintPage refreshes the pane, takes the target from GetPrintRect and draws while a ZPrintState
 * guard holds the printer context and the global colour use in their printing state. It answers
 * false whether or not it drew, so the result does not tell a blank page from a printed one.
 */
#include "framework/layerpane/XScreenPrinter.h"

#include <algorithm>

#include "framework/graphics/CDibG.h"
#include "framework/graphics/CPalId.h"
#include "framework/graphics/XDibInfo.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XPrinterDrawer.h"
#include "framework/layerpane/XLayerPane.h"
#include "platform/Palette.h"

namespace {

// Puts the printer context's state back however the page ends.
class ZPrintState {
 public:
  ZPrintState(XPrinterDC& dc, CDibG* surface) : m_dc(dc) {
    m_dc.SetPrinting(true);
    CPalId* palette = surface ? surface->GetPalette() : nullptr;
    if (palette && palette->IsValid()) {
      m_previous = m_dc.SelectPalette(palette->GetHandle(), true);
      m_selected = true;
    }
    if (CDibG::GetDibColorUse() == kDibPalColors) {
      CDibG::SetDibColorUse(kDibRgbColors);
      m_switchedColors = true;
    }
  }
  ~ZPrintState() {
    if (m_switchedColors) CDibG::SetDibColorUse(kDibPalColors);
    if (m_selected) m_dc.SelectPalette(m_previous, true);
    m_dc.SetPrinting(false);
  }
  ZPrintState(const ZPrintState&) = delete;
  ZPrintState& operator=(const ZPrintState&) = delete;

 private:
  XPrinterDC& m_dc;
  platform::LogicalPalette* m_previous = nullptr;
  // Kept apart from m_previous because the previous palette may be null and must still be put
  // back.
  bool m_selected = false;
  bool m_switchedColors = false;
};

}  // namespace

XScreenPrinter::XScreenPrinter(XLayerPane& pane, std::optional<XRect> rect)
    : m_pane(pane), m_rect(rect ? *rect : pane.GetLocalRect()) {}

XRect XScreenPrinter::GetPrintRect() {
  const XRect page = GetPageRect();
  if (m_rect.IsEmpty() || page.IsEmpty()) return XRect();
  const double across = static_cast<double>(page.Width()) / m_rect.Width();
  const double down = static_cast<double>(page.Height()) / m_rect.Height();
  // Truncation keeps the scale whole: 640 x 480 on 2400 x 3300 gives 3.75 and 6.875, so k is 3 and
  // the margins are 240 and 930; a ratio below 1 becomes 0.
  const int32_t k = static_cast<int32_t>(std::min(across, down));
  if (k <= 0) return XRect();
  XRect r = XRect::FromSize(page.left, page.top, k * m_rect.Width(), k * m_rect.Height());
  const int32_t dx = (page.right - r.right) / 2, dy = (page.bottom - r.bottom) / 2;
  return XRect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
}

bool XScreenPrinter::PrintPage(XPrinterDrawer& drawer, int32_t) {
  m_pane.UpdateNow();
  XPixelMap* buffer = m_pane.GetBuffer();
  XPrinterDC* dc = GetPrinterDC();
  if (!buffer || !dc) return false;
  const XRect target = GetPrintRect();
  if (target.IsEmpty()) return false;
  // Built after the early returns, so a page with nothing to draw leaves the context untouched.
  ZPrintState state(*dc, buffer->GetStorage());
  drawer.DrawPixelMap(*buffer, m_rect, target, nullptr, 0);
  return false;
}
