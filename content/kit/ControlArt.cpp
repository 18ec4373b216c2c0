/*
 * Paints flat 8-bit pictures out of rectangles. Each starts as a zeroed, size-checked picture and
 * is painted over in order, so a later rectangle covers an earlier one. A strip is made by
 * building its ringed cells one by one and copying them into one wide picture.
 */
#include "content/kit/ControlArt.h"

#include <algorithm>
#include <stdexcept>

namespace kit {

namespace {
// Right and bottom are exclusive. Edges beyond the picture are clipped, and an empty or inverted
// rectangle paints nothing.
void Fill(Picture& p, int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t value) {
  for (int32_t y = std::max(top, 0); y < std::min(bottom, p.height); ++y)
    for (int32_t x = std::max(left, 0); x < std::min(right, p.width); ++x)
      p.pixels[size_t(y) * size_t(p.width) + size_t(x)] = value;
}

Picture Blank(int32_t width, int32_t height) {
  if (width < 1 || height < 1) throw std::invalid_argument("a picture needs a width and a height");
  return Picture{width, height, Bytes(size_t(width) * size_t(height), 0)};
}
}  // namespace

Picture JoinCells(const std::vector<Picture>& cells) {
  if (cells.empty()) throw std::invalid_argument("a strip needs at least one cell");
  const int32_t w = cells[0].width;
  const int32_t h = cells[0].height;
  for (const Picture& c : cells)
    if (c.width != w || c.height != h) throw std::invalid_argument("the cells of a strip differ in size");
  // Cell i starts at column i * w: three cells of width 4 give a strip of 12 with starts 0, 4 and
  // 8.
  Picture strip = Blank(w * int32_t(cells.size()), h);
  for (size_t i = 0; i < cells.size(); ++i)
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        strip.pixels[size_t(y) * size_t(strip.width) + i * size_t(w) + size_t(x)] = cells[i].At(x, y);
  return strip;
}

Picture RingedCell(int32_t width, int32_t height, uint8_t value, int32_t ring) {
  Picture p = Blank(width, height);
  // A ring that meets itself leaves the cell all 0: width 4 with ring 2 paints columns 2 up to 2,
  // which is none.
  Fill(p, ring, ring, width - ring, height - ring, value);
  return p;
}

Picture ControlStrip(int32_t cellWidth, int32_t height, int32_t count, uint8_t first, int32_t ring) {
  std::vector<Picture> cells;
  for (int32_t i = 0; i < count; ++i)
    cells.push_back(RingedCell(cellWidth, height, uint8_t(first + i), ring));
  // A count of 0 or less leaves the list empty, and JoinCells throws.
  return JoinCells(cells);
}

Picture DialogFace(int32_t width, int32_t height, uint8_t value, int32_t holeLeft, int32_t holeTop,
                   int32_t holeRight, int32_t holeBottom) {
  Picture p = Blank(width, height);
  Fill(p, 0, 0, width, height, value);
  // The hole must come after the face, which would otherwise paint over it.
  Fill(p, holeLeft, holeTop, holeRight, holeBottom, 0);
  return p;
}

}  // namespace kit
