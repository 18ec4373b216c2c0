#include "framework/graphics/XPrinterDrawer.h"

#include <algorithm>

#include "framework/core/XPrefs.h"
#include "framework/graphics/CDibG.h"
#include "framework/graphics/XDibTarget.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XPrinterDC.h"

namespace {

constexpr uint32_t kSpecial = 30013;       // "Special"
constexpr uint32_t kBandingSteps = 30019;  // "XScreenPrinter Banding Steps"
constexpr int32_t kDefaultSteps = 4;

}  // namespace

XPrinterDrawer::XPrinterDrawer(XPrinterDC& printer)
    : XPortDrawer(static_cast<platform::DeviceContext*>(nullptr)), m_printer(&printer) {}

XPrinterDrawer::XPrinterDrawer(XPortPane& pane) : XPortDrawer(pane) {}

XPrinterDrawer::XPrinterDrawer(XPortWindow& window) : XPortDrawer(window) {}

XPrinterDrawer::~XPrinterDrawer() = default;

int32_t XPrinterDrawer::GetBandingSteps() {
  XPrefs& prefs = XPrefs::GetAppPrefs();
  int32_t steps = prefs.GetInt(kSpecial, kBandingSteps, kDefaultSteps);
  if (steps < 1) steps = 1;
  // Written back, so that the key is always there to be found and changed.
  if (steps == kDefaultSteps) prefs.SetInt(kSpecial, kBandingSteps, kDefaultSteps);
  return steps;
}

XDibTarget* XPrinterDrawer::Target() {
  if (m_printer) return m_printer;
  if (!GetDC()) return nullptr;
  if (!m_screen) m_screen = std::make_unique<XScreenDibTarget>(GetDC());
  return m_screen.get();
}

void XPrinterDrawer::DrawPixelMap(XPixelMap& map, const XRect& srcRect, const XRect& destRect,
                                  const XRect* clip, int) {
  CDibG* surface = map.GetStorage();
  XDibTarget* target = Target();
  if (!surface || !surface->IsUsable() || srcRect.IsEmpty() || !target) return;
  int32_t steps = GetBandingSteps();

  const XPoint origin = GetOrigin();
  XRect dest(destRect.left + origin.x, destRect.top + origin.y, destRect.right + origin.x,
             destRect.bottom + origin.y);
  if (clip) {
    const XRect c(clip->left + origin.x, clip->top + origin.y, clip->right + origin.x,
                  clip->bottom + origin.y);
    dest = XRect(std::max(dest.left, c.left), std::max(dest.top, c.top), std::min(dest.right, c.right),
                 std::min(dest.bottom, c.bottom));
  }
  if (dest.IsEmpty()) return;
  // A band of no rows prints nothing; more bands than rows would only
  // spend time.
  steps = std::min(steps, std::max(1, std::min(dest.Height(), srcRect.Height())));

  const int32_t destStep = dest.Height() / steps;
  const int32_t srcStep = srcRect.Height() / steps;
  int32_t destTop = dest.top, srcTop = srcRect.top;
  for (int32_t i = 1; i <= steps; ++i) {
    // The last band reaches the bottom on both sides, so that no row of the
    // page stays blank and no source row is squeezed into too few.
    const bool last = i == steps;
    const int32_t destBottom = last ? dest.bottom : dest.top + destStep * i;
    const int32_t srcBottom = last ? srcRect.bottom : srcTop + srcStep;
    surface->PrintRegion(*target, dest.left, destTop, dest.Width(), destBottom - destTop, srcRect.left,
                         srcTop, srcRect.Width(), srcBottom - srcTop);
    destTop = destBottom;
    srcTop = srcBottom;
  }
}
