#include "framework/graphics/XInverseColorMap.h"

#include <algorithm>
#include <vector>

// The incremental method: colours are added in index order and each visits
// only the cells it may win, walking outward from its own cell along each
// axis. Distances are carried from cell to cell by increments: moving from
// cell k to k + 1 along a channel of value c changes the squared distance
// by 2 ((k + 1) x^2 - c x), x being the cell width, and each further step
// adds 2 x^2 to that change.
//
// The cells a colour wins (strictly nearer than every earlier colour) are
// the cell centres inside a convex region, so along one row they form one
// run: a row scan takes the run and stops at its end. Across rows and
// planes that is not so (a thin region can pass between two rows of cell
// centres and reach cells beyond), so the rows and planes are bounded by
// the largest distance stored in them instead: a row whose nearest cell is
// no nearer than every distance stored in the row has nothing to win, and
// the same holds for a plane and for all planes further out.

namespace {

struct Axis {
  int cell;        // the colour's own cell on this axis (the one nearest to it)
  int64_t dist;    // squared distance of the channel to that cell's centre
  int64_t upStep;  // change of dist from the own cell to the next one up
};

class MapBuilder {
 public:
  MapBuilder(int bits, uint32_t* distances, uint8_t* map)
      : m_n(1 << bits),
        m_x(1 << (8 - bits)),
        m_twoXSquared(2 * int64_t{m_x} * m_x),
        m_dist(distances),
        m_map(map),
        m_rowMax(static_cast<size_t>(m_n) * m_n, 0xFFFFFFFFu),
        m_planeMax(m_n, 0xFFFFFFFFu) {
    std::fill_n(m_dist, static_cast<size_t>(m_n) * m_n * m_n, 0xFFFFFFFFu);
  }

  void AddColor(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
    m_index = index;
    Axis r = MakeAxis(red);
    m_green = MakeAxis(green);
    m_blue = MakeAxis(blue);
    bool changed = false;
    WalkOutward(r, [&](int plane, int64_t dr) {
      int64_t nearest = dr + m_green.dist + m_blue.dist;
      if (nearest >= m_allMax) return false;  // every plane further out is farther still
      if (nearest < m_planeMax[plane] && ScanPlane(plane, dr)) changed = true;
      return true;
    });
    if (changed) m_allMax = *std::max_element(m_planeMax.begin(), m_planeMax.end());
  }

 private:
  Axis MakeAxis(uint8_t c) const {
    Axis a;
    a.cell = c / m_x;
    int64_t centre = int64_t{a.cell} * m_x + m_x / 2;
    a.dist = (centre - c) * (centre - c);
    a.upStep = 2 * ((a.cell + 1) * int64_t{m_x} * m_x - int64_t{c} * m_x);
    return a;
  }

  // Visits the cells of an axis from the colour's own cell up to n - 1,
  // then from the cell below it down to 0, handing visit (k, distance) the
  // channel's distance at each. A direction ends when visit answers false.
  template <class Visit>
  void WalkOutward(const Axis& start, Visit visit) const {
    int64_t dist = start.dist;
    int64_t step = start.upStep;
    for (int k = start.cell; k < m_n; ++k) {
      if (!visit(k, dist)) break;
      dist += step;
      step += m_twoXSquared;
    }
    step = start.upStep - m_twoXSquared;  // from the cell below up to the own cell
    dist = start.dist - step;
    for (int k = start.cell - 1; k >= 0; --k) {
      if (!visit(k, dist)) break;
      step -= m_twoXSquared;
      dist -= step;
    }
  }

  // Answers whether the colour took any cell of the plane.
  bool ScanPlane(int plane, int64_t dr) {
    const uint32_t planeMax = m_planeMax[plane];
    bool changed = false;
    WalkOutward(m_green, [&](int g, int64_t dg) {
      int64_t nearest = dr + dg + m_blue.dist;
      if (nearest >= planeMax) return false;
      int row = plane * m_n + g;
      if (nearest < m_rowMax[row] && ScanRow(row, dr + dg)) {
        m_rowMax[row] = *std::max_element(m_dist + row * m_n, m_dist + (row + 1) * m_n);
        changed = true;
      }
      return true;
    });
    if (changed) m_planeMax[plane] = *std::max_element(&m_rowMax[plane * m_n], &m_rowMax[(plane + 1) * m_n]);
    return changed;
  }

  // Takes the run of cells of the row the colour is strictly nearer to.
  // The run is contiguous, so once cells were taken the first cell that
  // is not ends the scan in that direction.
  bool ScanRow(int row, int64_t drg) {
    const uint32_t rowMax = m_rowMax[row];
    uint32_t* dist = m_dist + row * m_n;
    uint8_t* map = m_map + row * m_n;
    bool found = false;
    WalkOutward(m_blue, [&](int b, int64_t db) {
      int64_t d = drg + db;
      if (d >= rowMax) return false;
      if (d < int64_t{dist[b]}) {
        dist[b] = static_cast<uint32_t>(d);
        map[b] = m_index;
        found = true;
        return true;
      }
      return !found;
    });
    return found;
  }

  const int m_n;
  const int m_x;
  const int64_t m_twoXSquared;
  uint32_t* m_dist;
  uint8_t* m_map;
  // Upper bounds of the distances stored in each row, each plane and all.
  std::vector<uint32_t> m_rowMax;
  std::vector<uint32_t> m_planeMax;
  int64_t m_allMax = 0xFFFFFFFFu;
  uint8_t m_index = 0;
  Axis m_green{}, m_blue{};
};

}  // namespace

void BuildInverseColorMap(int count, const uint8_t* colors, int bits, uint32_t* distances, uint8_t* map) {
  if (bits < 1 || bits > 8 || !colors || !distances || !map) return;
  count = std::clamp(count, 0, 256);
  if (count == 0) return;
  MapBuilder builder(bits, distances, map);
  for (int i = 0; i < count; ++i)
    builder.AddColor(static_cast<uint8_t>(i), colors[3 * i], colors[3 * i + 1], colors[3 * i + 2]);
}
