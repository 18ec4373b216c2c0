#pragma once
// Pictures for animated controls and dialogs: a control's strip is one
// picture holding its cells side by side, all of one size; button cells
// are solid inside a ring of transparent (0) pixels, so that a hit test
// can miss inside the bounds.

#include <cstdint>
#include <vector>

#include "content/kit/ImageWriter.h"

namespace kit {

// The cells side by side. Throws std::invalid_argument without cells or
// for cells of different sizes.
Picture JoinCells(const std::vector<Picture>& cells);
// Solid value inside a transparent ring of the given width (0: none).
Picture RingedCell(int32_t width, int32_t height, uint8_t value, int32_t ring = 1);
// count ringed cells, cell i of value first + i, so each state shows its
// own value.
Picture ControlStrip(int32_t cellWidth, int32_t height, int32_t count, uint8_t first = 1, int32_t ring = 1);
// A solid dialog face with a transparent hole (an empty hole: none), for
// clicks that miss the picture inside its bounds.
Picture DialogFace(int32_t width, int32_t height, uint8_t value, int32_t holeLeft = 0, int32_t holeTop = 0,
                   int32_t holeRight = 0, int32_t holeBottom = 0);

}  // namespace kit
