/*
 * Answers questions about the display through the platform layer and repaints trees of windows.
 * InvalidateWindowTree settles the starting window, and Walk recurses from there. The colour
 * functions turn system colours into XColor values or choose black or white by brightness.
 */
#include "framework/graphics/XScreenMetrics.h"

#include "platform/DeviceContext.h"
#include "platform/Display.h"
#include "platform/Window.h"

namespace {

// The view's child id in the main frame.
constexpr uint32_t kViewId = 0xE900;

XColor FromSysColor(int index) {
  return XColor::FromColorRef(platform::GetSysColor(index));
}

// A positive depth counts the levels left, this window included, so 2 reaches the children and
// stops there. A negative depth is passed on as -1 and never runs out.
void Walk(platform::WindowHandle window, uint32_t flags, int depth) {
  if ((flags & kInvalidateSkipFirst) == 0) {
    if (flags & kInvalidateErase) platform::InvalidateRect(window, nullptr, true);
    if (flags & kInvalidateUpdate) platform::UpdateWindow(window);
  }
  if (depth == 0 || depth == 1) return;
  const int next = depth < 0 ? -1 : depth - 1;
  // With the skip flag passed on, the whole tree would be left alone.
  const uint32_t childFlags = flags & ~(kInvalidateFromView | kInvalidateSkipFirst);
  // An immediate repaint runs window code that may destroy a sibling, so each handle is tested
  // just before use.
  for (platform::WindowHandle child : platform::GetChildWindows(window))
    if (platform::IsWindow(child)) Walk(child, childFlags, next);
}

}  // namespace

void InvalidateWindowTree(platform::WindowHandle window, uint32_t flags, int depth) {
  if (flags & kInvalidateFromView) {
    platform::WindowHandle main = platform::GetMainWindow();
    window = main ? platform::GetDlgItem(main, kViewId) : platform::kNoWindow;
  } else if (window == platform::kNoWindow) {
    window = platform::GetMainWindow();
  }
  if (!platform::IsWindow(window)) return;
  Walk(window, flags, depth);
}

XSize GetScreenSize() {
  return {platform::GetSystemMetrics(platform::SM_CXSCREEN),
          platform::GetSystemMetrics(platform::SM_CYSCREEN)};
}

int GetDisplayBitDepth() {
  platform::ScopedDC dc(platform::kNoWindow);
  return dc.get() ? dc->GetDeviceCaps(platform::BITSPIXEL) : 0;
}

XColor GetHighlightColor() {
  return FromSysColor(platform::COLOR_HIGHLIGHT);
}

XColor GetSystemHighlightTextColor() {
  return FromSysColor(platform::COLOR_HIGHLIGHTTEXT);
}

XColor ContrastingTextColor(XColor background) {
  // The weights add up to 100, so the result stays within 0..255. The division truncates: green 84
  // alone gives 4956 / 100 = 49 and white text.
  const int brightness =
      (30 * background.GetRed() + 59 * background.GetGreen() + 11 * background.GetBlue()) / 100;
  return brightness >= 50 ? XColor(0, 0, 0) : XColor(255, 255, 255);
}

XColor GetHighlightTextColor() {
  return ContrastingTextColor(GetSystemHighlightTextColor());
}
