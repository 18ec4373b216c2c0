/*
 * Draws lines, shapes, text and pixel maps on a window's device context. Each shape is shifted by
 * the origin into client coordinates, built as a ZRegion, cut to the clip region in Paint and
 * filled rectangle by rectangle in one palette index. Pixel maps skip that path and are blitted
 * straight to the context. VisibleRegion, worked out anew on each call, bounds the building of
 * lines, curves and text and answers the visibility questions. The origin and clip set earlier
 * apply to later drawing, and the destructor returns a context that came from a window.
 */
#include "framework/graphics/XPortDrawer.h"

#include <algorithm>
#include <climits>

#include "framework/core/XWrapArith.h"
#include "framework/graphics/CDibG.h"
#include "framework/graphics/XDibTarget.h"
#include "framework/graphics/XDrawText.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XRasteriser.h"
#include "framework/graphics/XTextStyle.h"
#include "platform/DeviceContext.h"
#include "platform/Exceptions.h"
#include "platform/Palette.h"
#include "platform/Window.h"

namespace {

XRect ToXRect(const platform::Rect& r) {
  return {r.left, r.top, r.right, r.bottom};
}
platform::Rect ToRect(const XRect& r) {
  return {r.left, r.top, r.right, r.bottom};
}

// Every pixel there is: no clip.
const XRect kEverywhere(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);

// Finds the entry with the smallest sum of squared channel differences. The strict comparison lets
// the lowest index win a tie, and a count of 0 gives index 0.
int NearestEntry(const platform::PaletteEntry* entries, int count, const XColor& c) {
  int best = 0;
  int64_t bestDistance = INT64_MAX;
  for (int i = 0; i < count; ++i) {
    const int64_t dr = entries[i].red - c.GetRed(), dg = entries[i].green - c.GetGreen(),
                  db = entries[i].blue - c.GetBlue();
    const int64_t d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

// Text pixels gathered into a shape, in client coordinates, kept to the
// rows and columns that can be seen.
class ShapeCanvas : public XTextCanvas {
 public:
  ShapeCanvas(XPoint origin, const XRect& within) : m_origin(origin), m_within(within) {}
  void FillSpan(int32_t y, int32_t x0, int32_t x1) override {
    // The sums are made in 64 bits so that a far-off coordinate plus the origin can't overflow.
    // After the cut to m_within they fit 32 bits again: with origin x 10 and a left limit of 12,
    // the span 0 to 5 becomes 12 to 15.
    const int64_t cy = static_cast<int64_t>(y) + m_origin.y;
    if (cy < m_within.top || cy >= m_within.bottom) return;
    const int64_t left = std::max<int64_t>(static_cast<int64_t>(x0) + m_origin.x, m_within.left);
    const int64_t right = std::min<int64_t>(static_cast<int64_t>(x1) + m_origin.x, m_within.right);
    if (left < right)
      m_builder.AddSpan(static_cast<int32_t>(cy), static_cast<int32_t>(left), static_cast<int32_t>(right));
  }
  ZRegion Build() const { return m_builder.Build(); }

 private:
  XPoint m_origin;
  XRect m_within;
  ZRegion::Builder m_builder;
};

}  // namespace

platform::DeviceContext* XPlatformPortWindow::GetDC() {
  return platform::GetDC(m_window);
}

void XPlatformPortWindow::ReleaseDC(platform::DeviceContext* dc) {
  platform::ReleaseDC(m_window, dc);
}

// m_window stays null here, and that is what keeps the destructor from releasing a context the
// caller owns.
XPortDrawer::XPortDrawer(platform::DeviceContext* dc, XPortPane* pane) : m_dc(dc) {
  if (pane) SetUpFromPane(*pane);
}

XPortDrawer::XPortDrawer(XPortPane& pane) : m_window(pane.GetPaneHost()) {
  // m_dc stays null as well, which the drawing methods test before they do anything.
  if (!m_window) return;
  m_dc = m_window->GetDC();
  SetUpFromPane(pane);
}

XPortDrawer::XPortDrawer(XPortWindow& window) : m_dc(window.GetDC()), m_window(&window) {}

XPortDrawer::~XPortDrawer() {
  // The window is called through a plain pointer, so it must outlive the drawer.
  if (m_dc && m_window) m_window->ReleaseDC(m_dc);
}

// Virtual, but while a constructor is running the call reaches this version even if a derived
// class overrides it.
void XPortDrawer::SetUpFromPane(XPortPane& pane) {
  SetOrigin(pane.GetWindowOrigin());
}

XRect XPortDrawer::ClientBounds() const {
  if (!m_dc) return XRect::kEmpty;
  const platform::WindowHandle window = m_dc->GetWindow();
  if (window != platform::kNoWindow && platform::IsWindow(window))
    return ToXRect(platform::GetClientRect(window));
  // The screen's context.
  return m_dc->Buffer() ? ToXRect(m_dc->Buffer()->Bounds()) : XRect::kEmpty;
}

XSize XPortDrawer::GetSize() {
  return ClientBounds().Size();
}

void XPortDrawer::ResetClip() {
  m_clip.DeleteObject();
}

void XPortDrawer::GetClipRegion(CRegion& out) {
  // Checked first, so out is left untouched when this throws.
  if (!m_dc) throw XRangeException();
  if (!m_clip.HasHandle()) {
    out.DeleteObject();
    return;
  }
  out.CopyRegion(m_clip);
}

void XPortDrawer::SetClipRegion(const CRegion& region) {
  if (region.HasHandle()) {
    m_clip.CopyRegion(region);
  } else {
    m_clip.DeleteObject();
  }
}

void XPortDrawer::SetClipRect(const XRect& r) {
  m_clip.SetToRect(r);
}

void XPortDrawer::ExcludeClipRect(const XRect& r) {
  if (!m_dc) return;
  // Subtracting needs a region to start from. Having no clip stands for the whole client area, so
  // that area, at its size at this moment, becomes the clip first.
  if (!m_clip.HasHandle()) m_clip.SetToRect(ClientBounds());
  m_clip.SubtractRect(r + m_origin);
}

void XPortDrawer::IntersectClipRect(const XRect& r) {
  if (!m_dc) return;
  if (!m_clip.HasHandle()) m_clip.SetToRect(ClientBounds());
  // With the origin at (110, 55), the rectangle (0, 0, 20, 10) cuts the clip to (110, 55, 130,
  // 65).
  m_clip.IntersectWithRect(r + m_origin);
}

// Joins the context's visible rectangles into one region and then cuts it to the clip, if there is
// one. The result may have holes, for instance where a child window lies.
ZRegion XPortDrawer::VisibleRegion() const {
  if (!m_dc) return {};
  ZRegion visible;
  for (const platform::Rect& r : m_dc->GetClipRects())
    visible = ZRegion::Combine(visible, ZRegion(ToXRect(r)), RGN_OR);
  if (m_clip.HasHandle()) visible = ZRegion::Combine(visible, *m_clip.GetRegion(), RGN_AND);
  return visible;
}

XRect XPortDrawer::GetClipBox() {
  const XRect box = VisibleRegion().GetBox();
  // An empty box is returned as kEmpty and not shifted, since subtracting the origin would give an
  // empty rectangle at an odd place.
  return box.IsEmpty() ? XRect::kEmpty : box - m_origin;
}

bool XPortDrawer::RectVisible(const XRect& r) {
  return VisibleRegion().Touches(r + m_origin);
}

bool XPortDrawer::PtVisible(XPoint p) {
  return VisibleRegion().Contains(p + m_origin);
}

// Tries the palette selected in the context, then the system palette, and falls back on the static
// colours when the system reports no entries. Nothing is cached, so selecting another palette
// takes effect at the next call.
uint8_t XPortDrawer::ColorIndex(const XColor& color) const {
  platform::LogicalPalette* palette = m_dc ? m_dc->GetPalette() : nullptr;
  if (palette) return static_cast<uint8_t>(NearestEntry(palette->Entries().data(), palette->Size(), color));
  platform::PaletteEntries system{};
  const int n = platform::GetSystemPaletteEntries(0, platform::kPaletteSize, system.data());
  if (n <= 0) {
    for (int i = 0; i < platform::kPaletteSize; ++i) system[i] = platform::StaticColor(i);
    return static_cast<uint8_t>(NearestEntry(system.data(), platform::kPaletteSize, color));
  }
  return static_cast<uint8_t>(NearestEntry(system.data(), n, color));
}

void XPortDrawer::Paint(const ZRegion& shape, uint8_t index) {
  if (!m_dc || shape.IsEmpty()) return;
  // The region is null when no clip is set, and the shape is then used whole.
  const ZRegion* clip = m_clip.GetRegion();
  const ZRegion cut = clip ? ZRegion::Combine(shape, *clip, RGN_AND) : shape;
  // The context cuts to its own visible area.
  for (const XRect& r : cut.GetRects()) m_dc->FillRect(ToRect(r), index);
}

void XPortDrawer::DrawLine(XPoint from, XPoint to, const XColor& color, int32_t) {
  if (!m_dc) return;
  XPoint a = from + m_origin, b = to + m_origin;
  // Kept before clipping, which may move b. If b was moved, its pixel is not the line's real end
  // and is drawn; otherwise it is left out, so a line from (0, 0) to (3, 0) covers x = 0, 1 and 2.
  const XPoint end = b;
  if (a == b) return;
  // Clipped to what can be seen, so that long lines cost only their
  // visible part; the end point itself is never drawn.
  if (!ZClipLine(a, b, VisibleRegion().GetBox())) return;
  ZRegion::Builder builder;
  ZWalkLine(a, b, [&](int32_t x, int32_t y) {
    if (XPoint(x, y) != end) builder.AddSpan(y, x, x + 1);
  });
  Paint(builder.Build(), ColorIndex(color));
}

void XPortDrawer::FrameRect(const XRect& r, const XColor& color, XPoint pen, int32_t) {
  if (!m_dc) return;
  Paint(ZRegion(r + m_origin).Frame(pen.x, pen.y), ColorIndex(color));
}

void XPortDrawer::FillRect(const XRect& r, const XColor& color, int32_t) {
  if (!m_dc) return;
  Paint(ZRegion(r + m_origin), ColorIndex(color));
}

namespace {

// The shape's rectangle with its right and bottom edges included.
XRect Inclusive(const XRect& r) {
  // (0, 0, 9, 9) becomes (0, 0, 10, 10), because regions leave out their right and bottom edges.
  return {r.left, r.top, XWrapAdd(r.right, 1), XWrapAdd(r.bottom, 1)};
}

}  // namespace

void XPortDrawer::FrameRoundRect(const XRect& r, int16_t cornerWidth, int16_t cornerHeight,
                                 const XColor& color, XPoint pen, int32_t) {
  if (!m_dc) return;
  const XSize corners = ZLimitCorners(r, cornerWidth, cornerHeight);
  // The frame lies inside the shape: it needs the shape whole where it can
  // be seen, plus the pen's reach.
  XRect within = VisibleRegion().GetBox();
  // A negative inset enlarges the box. Were the shape cut off right at the visible edge, Frame
  // would take the cut for an outline and draw a false border along it.
  within.Inset(-std::abs(pen.x), -std::abs(pen.y));
  const ZRegion shape = ZRegion::RoundRect(Inclusive(r + m_origin), corners.width, corners.height, within);
  Paint(shape.Frame(pen.x, pen.y), ColorIndex(color));
}

void XPortDrawer::FillRoundRect(const XRect& r, int16_t cornerWidth, int16_t cornerHeight,
                                const XColor& color, int32_t) {
  if (!m_dc) return;
  const XSize corners = ZLimitCorners(r, cornerWidth, cornerHeight);
  // A fill needs no margin around the visible box: cutting the shape there loses only pixels that
  // can't be seen.
  Paint(ZRegion::RoundRect(Inclusive(r + m_origin), corners.width, corners.height, VisibleRegion().GetBox()),
        ColorIndex(color));
}

void XPortDrawer::FrameOval(const XRect& r, const XColor& color, XPoint pen, int32_t) {
  if (!m_dc) return;
  XRect within = VisibleRegion().GetBox();
  within.Inset(-std::abs(pen.x), -std::abs(pen.y));
  Paint(ZRegion::Ellipse(Inclusive(r + m_origin), within).Frame(pen.x, pen.y), ColorIndex(color));
}

void XPortDrawer::FillOval(const XRect& r, const XColor& color, int32_t) {
  if (!m_dc) return;
  Paint(ZRegion::Ellipse(Inclusive(r + m_origin), VisibleRegion().GetBox()), ColorIndex(color));
}

void XPortDrawer::DrawText(const char* text, const XRect& r, const XTextStyle& style) {
  if (!m_dc || !text || !*text) return;
  // The canvas collects just the ink, so the background stays as it was. Layout runs in logical
  // coordinates and the canvas adds the origin.
  ShapeCanvas canvas(m_origin, VisibleRegion().GetBox());
  DrawTextInRect(canvas, r, text, style);
  Paint(canvas.Build(), ColorIndex(style.GetColor()));
}

void XPortDrawer::DrawPixelMap(XPixelMap& map, const XRect& srcRect, const XRect& destRect, const XRect* clip,
                               int) {
  CDibG* surface = map.GetStorage();
  if (!m_dc || !surface) return;
  XScreenDibTarget target(m_dc);
  const XRect dest = destRect + m_origin;
  // The caller's clip is logical and needs the origin added to meet m_clip. Without one,
  // kEverywhere leaves each part as it is.
  const XRect limit = clip ? *clip + m_origin : kEverywhere;
  if (!m_clip.HasHandle()) {
    surface->Blit(target, dest, srcRect, clip ? &limit : nullptr);
    return;
  }
  // One blit for each rectangle of the clip region. Source and destination stay the same and only
  // the cut changes, so a stretched map is scaled alike in every part.
  for (const XRect& part : m_clip.GetRegion()->GetRects()) {
    const XRect cut = part & limit;
    if (!cut.IsEmpty()) surface->Blit(target, dest, srcRect, &cut);
  }
}
