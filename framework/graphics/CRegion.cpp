/*
 * Keeps a region as horizontal bands from top to bottom, each with a sorted list of spans that
 * neither overlap nor meet; bottoms and right edges are exclusive. Set operations cut both
 * operands into bands with common edges, merge the spans of each band and put the result together
 * through AppendBand, which joins equal neighbours. Ellipses and rounded rectangles are collected
 * row by row in a Builder and end in the same form. CRegion wraps this in a pointer that is null
 * until the region is created, a state kept apart from an empty region.
 */
#include "framework/graphics/CRegion.h"

#include <algorithm>
#include <utility>

#include "framework/core/XWrapArith.h"
#include "framework/graphics/ZEllipseRows.h"

namespace {

using Span = ZRegion::Span;
using Band = ZRegion::Band;

// Whether a point belongs to the result, given whether it lies in a and in b. Each mode answers
// false for a point in neither, and CombineSpans relies on that to close its last span.
bool Keeps(int mode, bool inA, bool inB) {
  switch (mode) {
    case RGN_AND:
      return inA && inB;
    case RGN_OR:
      return inA || inB;
    case RGN_XOR:
      return inA != inB;
    case RGN_DIFF:
      return inA && !inB;
    default:
      return inA;
  }
}

// Appends [left, right) to sorted, disjoint spans, joining it to the last
// one when they meet.
void AppendSpan(std::vector<Span>& spans, int32_t left, int32_t right) {
  // Spans must arrive in order of their left edges, since only the last one is looked at. [0, 5)
  // and then [5, 8) give [0, 8); after [0, 10), a [2, 4) changes nothing, as the larger right edge
  // is kept.
  if (left >= right) return;
  if (!spans.empty() && spans.back().right >= left) {
    spans.back().right = std::max(spans.back().right, right);
    return;
  }
  spans.push_back({left, right});
}

// Two sorted span lists combined, by a sweep over their edges.
std::vector<Span> CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b, int mode) {
  std::vector<Span> out;
  // These count edges, not spans: an even i is the left edge of span i / 2 and an odd one its
  // right edge.
  size_t i = 0, j = 0;
  bool inA = false, inB = false;
  bool inside = false;
  int32_t start = 0;
  while (i < 2 * a.size() || j < 2 * b.size()) {
    // A list that has run out reports INT32_MAX, so the other list decides the next edge.
    int32_t xa = i < 2 * a.size() ? (i % 2 ? a[i / 2].right : a[i / 2].left) : INT32_MAX;
    int32_t xb = j < 2 * b.size() ? (j % 2 ? b[j / 2].right : b[j / 2].left) : INT32_MAX;
    int32_t x = std::min(xa, xb);
    // Every edge at x is taken before the result is looked at, so spans
    // that merely meet give no gap.
    if (i < 2 * a.size() && xa == x) {
      inA = !(i % 2);
      ++i;
    }
    if (j < 2 * b.size() && xb == x) {
      inB = !(j % 2);
      ++j;
    }
    bool now = Keeps(mode, inA, inB);
    // Only a change between inside and outside matters. For [0, 10) without [4, 6) the changes
    // come at 0, 4, 6 and 10 and give [0, 4) and [6, 10).
    if (now == inside) continue;
    if (now) {
      start = x;
    } else {
      AppendSpan(out, start, x);
    }
    inside = now;
  }
  return out;
}

}  // namespace

ZRegion::ZRegion(const XRect& rect) {
  // An empty rectangle gives a region without bands, the one form an empty region has.
  if (rect.IsEmpty()) return;
  m_bands.push_back({rect.top, rect.bottom, {{rect.left, rect.right}}});
}

// Bands must be added from top to bottom. Touching bands with equal spans become one, so rows 3, 4
// and 5 that each cover [0, 4) end as a single band from 3 to 6. GetKind depends on this to
// recognise a rectangle.
void ZRegion::AppendBand(int32_t top, int32_t bottom, std::vector<Span> spans) {
  if (spans.empty() || top >= bottom) return;
  if (!m_bands.empty() && m_bands.back().bottom == top && m_bands.back().spans == spans) {
    m_bands.back().bottom = bottom;
    return;
  }
  m_bands.push_back({top, bottom, std::move(spans)});
}

// Rows may be added in any order and may overlap or repeat; Build sorts them and joins what meets.
void ZRegion::Builder::AddSpan(int32_t y, int32_t left, int32_t right) {
  if (left >= right) return;
  m_spans.push_back({y, {left, right}});
}

ZRegion ZRegion::Builder::Build() const {
  std::vector<RowSpan> sorted = m_spans;
  // Ordered by row and then by left edge, because AppendSpan and AppendBand both look only at the
  // last item they added.
  std::sort(sorted.begin(), sorted.end(), [](const RowSpan& p, const RowSpan& q) {
    return p.y != q.y ? p.y < q.y : p.span.left < q.span.left;
  });
  ZRegion out;
  size_t i = 0;
  while (i < sorted.size()) {
    int32_t y = sorted[i].y;
    std::vector<Span> row;
    for (; i < sorted.size() && sorted[i].y == y; ++i)
      AppendSpan(row, sorted[i].span.left, sorted[i].span.right);
    // Each row starts as a band one pixel high; a row that got no spans is never visited and stays
    // a gap.
    out.AppendBand(y, y + 1, std::move(row));
  }
  return out;
}

ZRegion ZRegion::Combine(const ZRegion& a, const ZRegion& b, int mode) {
  if (mode == RGN_COPY) return a;
  // Every band edge of either operand starts a new elementary band.
  std::vector<int32_t> ys;
  ys.reserve(2 * (a.m_bands.size() + b.m_bands.size()));
  for (const Band& band : a.m_bands) {
    ys.push_back(band.top);
    ys.push_back(band.bottom);
  }
  for (const Band& band : b.m_bands) {
    ys.push_back(band.top);
    ys.push_back(band.bottom);
  }
  std::sort(ys.begin(), ys.end());
  // Without duplicates every pair of neighbours is a band of at least one row. Bands 0..10 and
  // 5..15 give the edges 0, 5, 10, 15 and so three bands.
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

  static const std::vector<Span> kNone;
  ZRegion out;
  // Both indices only move forward, as the edges and the bands of each operand are sorted from top
  // to bottom.
  size_t ia = 0, ib = 0;
  for (size_t k = 0; k + 1 < ys.size(); ++k) {
    int32_t top = ys[k], bottom = ys[k + 1];
    while (ia < a.m_bands.size() && a.m_bands[ia].bottom <= top) ++ia;
    while (ib < b.m_bands.size() && b.m_bands[ib].bottom <= top) ++ib;
    // Testing the top is enough: every band edge is in ys, so a band that covers top also reaches
    // bottom. Between bands the operand counts as having no spans.
    const std::vector<Span>& sa =
        ia < a.m_bands.size() && a.m_bands[ia].top <= top ? a.m_bands[ia].spans : kNone;
    const std::vector<Span>& sb =
        ib < b.m_bands.size() && b.m_bands[ib].top <= top ? b.m_bands[ib].spans : kNone;
    out.AppendBand(top, bottom, CombineSpans(sa, sb, mode));
  }
  return out;
}

namespace {

// The shape's rows that lie within, each cut to it.
ZRegion ShapeRows(const XRect& rect, const ZEllipseRows& shape, const XRect& within) {
  ZRegion::Builder builder;
  // Only rows common to both rectangles are visited, so a huge shape costs no more than the part
  // that is wanted.
  const int32_t top = std::max(rect.top, within.top), bottom = std::min(rect.bottom, within.bottom);
  for (int32_t row = top; row < bottom; ++row) {
    int64_t x0 = 0, x1 = 0;
    if (!shape.FillSpan(row, x0, x1)) continue;
    // The shape's x1 is the last pixel inside, hence the + 1 for an exclusive edge. The sum is
    // made in 64 bits so that it cannot overflow; once cut to within, the values fit 32 bits
    // again.
    const int64_t left = std::max<int64_t>(x0, within.left), right = std::min<int64_t>(x1 + 1, within.right);
    if (left < right) builder.AddSpan(row, static_cast<int32_t>(left), static_cast<int32_t>(right));
  }
  return builder.Build();
}

}  // namespace

ZRegion ZRegion::Ellipse(const XRect& rect, const XRect& within) {
  if (rect.IsEmpty()) return {};
  // An ellipse is a rounded rectangle whose corners take up the full width and height. The
  // subtraction is done in 64 bits because the distance between two 32-bit edges may not fit in
  // 32.
  const ZEllipseRows shape(rect, static_cast<int64_t>(rect.right) - rect.left,
                           static_cast<int64_t>(rect.bottom) - rect.top);
  return ShapeRows(rect, shape, within);
}

ZRegion ZRegion::RoundRect(const XRect& rect, int32_t cornerWidth, int32_t cornerHeight,
                           const XRect& within) {
  if (rect.IsEmpty()) return {};
  const int64_t width = static_cast<int64_t>(rect.right) - rect.left;
  const int64_t height = static_cast<int64_t>(rect.bottom) - rect.top;
  // Corners are held between 1 and the size of the rectangle: a corner width of 300 on a rectangle
  // 100 wide counts as 100. std::clamp needs a lower bound no greater than the upper one, which is
  // why empty rectangles are turned away first.
  const int64_t d = std::clamp<int64_t>(cornerWidth, 1, width),
                e = std::clamp<int64_t>(cornerHeight, 1, height);
  return ShapeRows(rect, ZEllipseRows(rect, d, e), within);
}

// Intersects the region with copies of itself moved left, right, up and down; what survives is the
// inside, and removing it leaves the border. For a square of 0..10 with width 2 and height 1 the
// inside is 2..8 by 1..9.
ZRegion ZRegion::Frame(int32_t width, int32_t height) const {
  ZRegion inside = *this;
  const int32_t steps[4][2] = {{width, 0}, {-width, 0}, {0, height}, {0, -height}};
  for (const auto& step : steps) {
    ZRegion moved = *this;
    moved.Offset(step[0], step[1]);
    inside = Combine(inside, moved, RGN_AND);
  }
  return Combine(*this, inside, RGN_DIFF);
}

int ZRegion::GetKind() const {
  if (m_bands.empty()) return NULLREGION;
  // One band with one span is a rectangle. This holds only because AppendBand and AppendSpan join
  // whatever can be joined.
  return m_bands.size() == 1 && m_bands[0].spans.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

XRect ZRegion::GetBox() const {
  if (m_bands.empty()) return XRect::kEmpty;
  // Top and bottom come from the first and last band, but left and right can lie in any band and
  // need the loop. The extreme starting values give way to the first band's edges, as no stored
  // band is without spans.
  XRect box(INT32_MAX, m_bands.front().top, INT32_MIN, m_bands.back().bottom);
  for (const Band& band : m_bands) {
    box.left = std::min(box.left, band.spans.front().left);
    box.right = std::max(box.right, band.spans.back().right);
  }
  return box;
}

bool ZRegion::Contains(XPoint p) const {
  for (const Band& band : m_bands) {
    // The bands run downwards, so once one starts below the point no later one can hold it.
    if (p.y < band.top) return false;
    if (p.y >= band.bottom) continue;
    for (const Span& s : band.spans)
      if (p.x >= s.left && p.x < s.right) return true;
    // Bands do not overlap, so the one that covers this row settles the answer.
    return false;
  }
  return false;
}

bool ZRegion::Touches(const XRect& r) const {
  if (r.IsEmpty()) return false;
  for (const Band& band : m_bands) {
    // Rectangles that only share an edge do not touch: a band starting at r.bottom is already
    // outside, as is a span whose right edge equals r.left.
    if (band.top >= r.bottom) return false;
    if (band.bottom <= r.top) continue;
    for (const Span& s : band.spans)
      if (s.left < r.right && s.right > r.left) return true;
  }
  return false;
}

void ZRegion::Offset(int32_t dx, int32_t dy) {
  // Every edge moves by the same amount, so order and gaps stay as they are and nothing needs
  // sorting or joining again, as long as the sums stay within 32 bits.
  for (Band& band : m_bands) {
    band.top = XWrapAdd(band.top, dy);
    band.bottom = XWrapAdd(band.bottom, dy);
    for (Span& s : band.spans) {
      s.left = XWrapAdd(s.left, dx);
      s.right = XWrapAdd(s.right, dx);
    }
  }
}

std::vector<XRect> ZRegion::GetRects() const {
  std::vector<XRect> out;
  // One rectangle per span, from top to bottom and from left to right within a band; they do not
  // overlap.
  for (const Band& band : m_bands)
    for (const Span& s : band.spans) out.emplace_back(s.left, band.top, s.right, band.bottom);
  return out;
}

void CRegion::Assign(ZRegion region) {
  // A region that exists is overwritten in place and the pointer stays the same; an object is
  // allocated only the first time.
  if (m_region) {
    *m_region = std::move(region);
    return;
  }
  m_region = std::make_unique<ZRegion>(std::move(region));
}

int CRegion::SetToRect(const XRect& rect) {
  Assign(ZRegion(rect));
  return SIMPLEREGION;
}

int CRegion::IntersectWithRect(const XRect& rect) {
  return CombineRect(rect, RGN_AND);
}

int CRegion::SubtractRect(const XRect& rect) {
  return CombineRect(rect, RGN_DIFF);
}

int CRegion::CombineRect(const XRect& rect, int mode) {
  if (mode < RGN_AND || mode > RGN_COPY) return RGN_ERROR;
  // Intersecting and subtracting need a region to start from. The other modes may begin without
  // one and then work on the empty region made below.
  if (!m_region && (mode == RGN_AND || mode == RGN_DIFF)) return RGN_ERROR;
  EnsureCreated();
  *m_region = ZRegion::Combine(*m_region, ZRegion(rect), mode);
  return m_region->GetKind();
}

int CRegion::CopyRegion(const CRegion& other) {
  if (!other.m_region) return RGN_ERROR;
  // Copying a region onto itself changes nothing and only reports its kind.
  if (&other == this) return m_region->GetKind();
  Assign(*other.m_region);
  return m_region->GetKind();
}

int CRegion::Combine(const CRegion& a, const CRegion& b, int mode) {
  if (mode < RGN_AND || mode > RGN_COPY) return RGN_ERROR;
  // The target must already exist for these two modes, even though its old content plays no part
  // in the result. Every refusal comes before Assign, so a failed call leaves the region as it
  // was.
  if (!m_region && (mode == RGN_AND || mode == RGN_DIFF)) return RGN_ERROR;
  // RGN_COPY takes a alone, so b may be uncreated in that mode.
  if (!a.m_region || (mode != RGN_COPY && !b.m_region)) return RGN_ERROR;
  // Computed aside, as a or b may be this region.
  ZRegion result = mode == RGN_COPY ? *a.m_region : ZRegion::Combine(*a.m_region, *b.m_region, mode);
  Assign(std::move(result));
  return m_region->GetKind();
}

bool CRegion::EnsureCreated() {
  // A region created here is empty, not null, so the queries give the same answers as before while
  // CombineRect and Combine now accept it.
  if (!m_region) m_region = std::make_unique<ZRegion>();
  return true;
}

XRect CRegion::GetBox() const {
  // A region never created answers like an empty one; the point and rectangle tests below follow
  // the same rule with false.
  return m_region ? m_region->GetBox() : XRect::kEmpty;
}

void CRegion::Offset(int32_t x, int32_t y) {
  if (m_region) m_region->Offset(x, y);
}

bool CRegion::ContainsPoint(int32_t x, int32_t y) const {
  return m_region && m_region->Contains({x, y});
}

bool CRegion::TouchesRect(const XRect& rect) const {
  return m_region && m_region->Touches(rect);
}
