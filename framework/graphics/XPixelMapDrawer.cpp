/*
 * Draws shapes, text and other pixel maps into a locked pixel map. Callers give logical
 * coordinates; each drawing call adds the origin to reach map coordinates, cuts to the device clip
 * box, and turns the colour into a palette index. The clip region is kept in logical coordinates,
 * so it has to move against the origin whenever that changes. Shapes go through a rasteriser made
 * afresh for each call, text through a mask image, and pictures through the source map's CopyBits.
 */
#include "framework/graphics/XPixelMapDrawer.h"

#include <algorithm>
#include <new>
#include <vector>

#include "framework/graphics/CPalId.h"
#include "framework/graphics/XDrawText.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XRasteriser.h"
#include "framework/graphics/XTextStyle.h"
#include "framework/graphics/ZTextImage.h"
#include "platform/Exceptions.h"

namespace {

// The static palette's entry nearest to the colour; 0 without a palette.
uint8_t NearestStaticIndex(const XColor& color) {
  // This asks the palette for the exact colour, whereas shapes use the coarser inverse map, so
  // text and a fill of one colour can get different indices.
  CPalId* palette = XPixelMap::GetStaticPalette();
  if (!palette || !palette->GetHandle()) return 0;
  int index = palette->GetHandle()->NearestIndex(color.GetRed(), color.GetGreen(), color.GetBlue());
  return static_cast<uint8_t>(std::clamp(index, 0, 255));
}

}  // namespace

XPixelMapDrawer::XPixelMapDrawer(XPixelMap& map) : m_map(map) {
  // Without this lock GetPixelAddress answers null and there would be no pixels to draw on.
  m_map.Lock(0);
}

XPixelMapDrawer::~XPixelMapDrawer() {
  m_map.Unlock();
}

XSize XPixelMapDrawer::GetSize() {
  return m_map.GetSize();
}

void XPixelMapDrawer::SetOrigin(XPoint p) {
  // The region keeps its place on the map.
  const XPoint delta = m_origin - p;
  // Must use the old origin, so it comes before the assignment. Going from (3, 2) to (4, 3) shifts
  // the region by (-1, -1): a logical x of 0 becomes -1, and both mean map column 3.
  m_clip.Offset(delta.x, delta.y);
  m_origin = p;
}

void XPixelMapDrawer::ResetClip() {
  // A 10 x 8 map with origin (3, 2) gives the logical rectangle (-3, -2, 7, 6).
  SetClipRect(m_map.GetBounds() - m_origin);
}

void XPixelMapDrawer::GetClipRegion(CRegion& out) {
  if (m_clip.HasHandle()) {
    out.CopyRegion(m_clip);
  } else {
    out.SetToRect(GetClipBox());
  }
}

void XPixelMapDrawer::SetClipRegion(const CRegion& region) {
  if (region.HasHandle()) m_clip.CopyRegion(region);
}

void XPixelMapDrawer::SetClipRect(const XRect& r) {
  m_clip.SetToRect(r);
}

void XPixelMapDrawer::ExcludeClipRect(const XRect& r) {
  // No region stands for the whole map, so that must become a real region before something can be
  // cut out of it.
  if (!m_clip.HasHandle()) ResetClip();
  m_clip.SubtractRect(r);
}

void XPixelMapDrawer::IntersectClipRect(const XRect& r) {
  if (!m_clip.HasHandle()) ResetClip();
  m_clip.IntersectWithRect(r);
}

XRect XPixelMapDrawer::GetClipBox() {
  if (!m_clip.HasHandle()) return m_map.GetBounds() - m_origin;
  return m_clip.GetBox();
}

bool XPixelMapDrawer::RectVisible(const XRect& r) {
  return !m_clip.HasHandle() || m_clip.TouchesRect(r);
}

bool XPixelMapDrawer::PtVisible(XPoint p) {
  return !m_clip.HasHandle() || m_clip.ContainsPoint(p.x, p.y);
}

XRect XPixelMapDrawer::GetDeviceClipBox() {
  XRect box = m_map.GetBounds();
  if (m_clip.HasHandle()) {
    const XRect region = m_clip.GetBox();
    // An empty region means that nothing may be drawn, unlike a missing one, which leaves the
    // whole map open.
    if (region.IsEmpty()) return XRect::kEmpty;
    // With origin (4, 3), a region box of (1, 1, 3, 3) becomes (5, 4, 7, 6) on the map.
    box &= region + m_origin;
  }
  return box.IsEmpty() ? XRect::kEmpty : box;
}

XRasteriser XPixelMapDrawer::MakeRasteriser() {
  return XRasteriser(MakeRasterTarget(), GetDeviceClipBox());
}

XRasterTarget XPixelMapDrawer::MakeRasterTarget() {
  XRasterTarget target;
  target.size = m_map.GetSize();
  target.pixels = m_map.GetPixelAddress(0, 0);
  if (target.pixels && target.size.height > 1) {
    // Measured between two rows, so that it comes out negative when row 1 lies at a lower address
    // than row 0. A map of one row has no second address to measure.
    target.rowStep = m_map.GetPixelAddress(0, 1) - target.pixels;
  } else {
    target.rowStep = m_map.GetRowBytes();
  }
  return target;
}

void XPixelMapDrawer::DrawLine(XPoint from, XPoint to, const XColor& color, int32_t mode) {
  MakeRasteriser().DrawLine(from + m_origin, to + m_origin, XPixelMap::ColorToPixel(color), mode);
}

void XPixelMapDrawer::FrameRect(const XRect& r, const XColor& color, XPoint pen, int32_t mode) {
  MakeRasteriser().FrameRect(r + m_origin, XPixelMap::ColorToPixel(color), pen, mode);
}

void XPixelMapDrawer::FillRect(const XRect& r, const XColor& color, int32_t mode) {
  MakeRasteriser().FillRect(r + m_origin, XPixelMap::ColorToPixel(color), mode);
}

void XPixelMapDrawer::FrameRoundRect(const XRect& r, int16_t cornerWidth, int16_t cornerHeight,
                                     const XColor& color, XPoint pen, int32_t mode) {
  MakeRasteriser().FrameRoundRect(r + m_origin, cornerWidth, cornerHeight, XPixelMap::ColorToPixel(color),
                                  pen, mode);
}

void XPixelMapDrawer::FillRoundRect(const XRect& r, int16_t cornerWidth, int16_t cornerHeight,
                                    const XColor& color, int32_t mode) {
  MakeRasteriser().FillRoundRect(r + m_origin, cornerWidth, cornerHeight, XPixelMap::ColorToPixel(color),
                                 mode);
}

void XPixelMapDrawer::FrameOval(const XRect& r, const XColor& color, XPoint pen, int32_t mode) {
  MakeRasteriser().FrameOval(r + m_origin, XPixelMap::ColorToPixel(color), pen, mode);
}

void XPixelMapDrawer::FillOval(const XRect& r, const XColor& color, int32_t mode) {
  MakeRasteriser().FillOval(r + m_origin, XPixelMap::ColorToPixel(color), mode);
}

void XPixelMapDrawer::DrawText(const char* text, const XRect& r, const XTextStyle& style) {
  if (!text || !*text) return;
  const int32_t width = r.Width(), height = r.Height();
  // The mask: the rectangle's width and two more rows than its height.
  const XRect mask = ZTextImage::MaskBounds(XSize(width, height));
  if (mask.IsEmpty()) return;
  const XRect place = r + m_origin;
  // Only the part of the mask that can reach the map is kept, so a huge
  // rectangle costs no more than the map.
  const XRect clip = GetDeviceClipBox();
  // The clip in mask coordinates, where (0, 0) is the rectangle's top-left corner. For a rectangle
  // at (2, 2), a clip starting at (0, 0) starts at (-2, -2) here, and the mask's bounds cut that
  // off.
  const XRect kept = (clip - place.TopLeft()) & mask;
  if (kept.IsEmpty()) return;
  // Drawing reports no errors: a mask that cannot be had draws nothing.
  try {
    // Declared beside the reference, so that it lives long enough if Find answers with it.
    ZTextImage made;
    const ZTextImage& image = ZTextImage::Find(text, XSize(width, height), style, kept, made);
    const int32_t result = image.GetResult();
    if (result == 1) return;
    XRect band = place;
    // The band holds result + 1 rows: top 2 and result 15 give bottom 18. The sum is made in 64
    // bits and clamped, as a top near the coordinate limit would overflow.
    band.bottom = static_cast<int32_t>(
        std::clamp<int64_t>(static_cast<int64_t>(band.top) + result + 1, INT32_MIN, INT32_MAX));
    image.Paint(MakeRasterTarget(), clip, band, place.TopLeft(), NearestStaticIndex(style.GetColor()));
  } catch (const CMemoryException&) {
  } catch (const std::bad_alloc&) {
  }
}

void XPixelMapDrawer::DrawPixelMap(XPixelMap& map, const XRect& srcRect, const XRect& destRect,
                                   const XRect* clip, int flags) {
  // The clip box and the caller's clip are both logical, so they are cut together first and then
  // moved to the map once, as CopyBits expects.
  XRect box = GetClipBox();
  if (clip) box &= *clip;
  box += m_origin;
  map.CopyBits(srcRect, m_map, destRect + m_origin, &box, flags);
}
