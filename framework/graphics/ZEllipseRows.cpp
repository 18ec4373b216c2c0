#include "framework/graphics/ZEllipseRows.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

// The walk, with a = rx * rx and b = ry * ry: while b x < a y it steps x
// and drops a row when the midpoint (x + 1, y - 1/2) lies outside the
// ellipse; then, steep, it drops a row each step and steps x when the
// midpoint (x + 1/2, y - 1) lies inside. Its running decision values are
// these midpoint tests, less fixed rounding terms from its integer start
// (c1 on the flat part, c2 on the steep part), which gives each row's run
// in closed form.

namespace {

using Int128 = __int128;
using UInt128 = unsigned __int128;

// The largest r with r * r <= n.
int64_t ISqrt(Int128 n) {
  if (n <= 0) return 0;
  auto r = static_cast<UInt128>(std::sqrt(static_cast<long double>(n)));
  const auto un = static_cast<UInt128>(n);
  while (r * r > un) --r;
  while ((r + 1) * (r + 1) <= un) ++r;
  return static_cast<int64_t>(r);
}

Int128 CeilDiv(Int128 n, Int128 d) {
  return (n + d - 1) / d;
}

}  // namespace

ZEllipseRows::ZEllipseRows(const XRect& rect, int64_t d, int64_t e) {
  m_rx = (d - 1) >> 1;
  m_ry = (e - 1) >> 1;
  m_ex = (d - 1) & 1;
  m_ey = (e - 1) & 1;
  m_cx = rect.left + m_rx;
  m_cy = rect.top + m_ry;
  const int64_t width = static_cast<int64_t>(rect.right) - rect.left;
  const int64_t height = static_cast<int64_t>(rect.bottom) - rect.top;
  m_extraW = width - d;
  m_extraH = height - e;
  m_left = rect.left;
  m_right = rect.right;
  m_bandTop = rect.top + (e >> 1);
  m_bandBottom = m_bandTop + height - e;
  m_a = m_rx * m_rx;
  m_b = m_ry * m_ry;
  m_c1 = m_a & 3;
  m_c2 = (m_a & 3) + static_cast<int64_t>(Int128(3) * (m_a - m_b) & 3);
  if (m_ry == 0) return;
  // The switch is the first row from the top that holds a steep point.
  int64_t low = 0, high = m_ry;
  while (low < high) {
    const int64_t mid = low + (high - low + 1) / 2;
    if (Switches(mid)) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  m_switchY = low;
  m_switchLo = low == m_ry ? 0 : FlatX(low + 1) + 1;
  const Int128 firstSteep = CeilDiv(Int128(m_a) * low, m_b);
  m_switchX = std::max<int64_t>(m_switchLo, static_cast<int64_t>(firstSteep));
}

int64_t ZEllipseRows::FlatX(int64_t y) const {
  // The last x whose midpoint test keeps the row.
  const Int128 a = m_a, b = m_b, k = 2 * Int128(y) - 1;
  const Int128 r = 4 * a * b - a * k * k + m_c1;
  return ISqrt(r / (4 * b));
}

int64_t ZEllipseRows::SteepX(int64_t y) const {
  // The first x whose midpoint (x + 1/2, y) is not inside: the smallest odd
  // m = 2x + 1 with b m^2 >= r.
  const Int128 a = m_a, b = m_b;
  const Int128 r = 4 * a * b - 4 * a * Int128(y) * y + m_c2;
  if (r <= b) return 0;
  int64_t m = ISqrt(CeilDiv(r, b) - 1) + 1;
  if ((m & 1) == 0) ++m;
  return (m - 1) / 2;
}

bool ZEllipseRows::Switches(int64_t y) const {
  const int64_t lo = y == m_ry ? 0 : FlatX(y + 1) + 1;
  return Int128(m_b) * std::max(lo, FlatX(y)) >= Int128(m_a) * y;
}

ZEllipseRows::Run ZEllipseRows::At(int64_t y) const {
  if (m_ry == 0) return {0, 0};
  if (y > m_switchY) return {y == m_ry ? 0 : FlatX(y + 1) + 1, FlatX(y)};
  if (y == m_switchY) return {m_switchLo, m_switchX};
  const int64_t x = std::max(m_switchX, SteepX(y));
  return {x, x};
}

bool ZEllipseRows::FillSpan(int64_t row, int64_t& x0, int64_t& x1) const {
  bool any = false;
  auto unite = [&](int64_t from, int64_t to) {
    x0 = any ? std::min(x0, from) : from;
    x1 = any ? std::max(x1, to) : to;
    any = true;
  };
  // The upper and lower arcs meet on one row when the height is odd.
  for (const int64_t y : {m_cy - row, row - LowerRow(0)}) {
    if (y < 0 || y > m_ry) continue;
    const int64_t x = At(y).hi;
    unite(LeftX(x), RightX(x));
  }
  if (row >= m_bandTop && row < m_bandBottom) unite(m_left, m_right - 1);
  return any;
}
