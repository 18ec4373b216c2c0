/*
 * Checks strips, rings, holes and refused sizes on pictures small enough to work out by hand.
 */
#include "content/kit/ControlArt.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(ControlArt, AStripHoldsItsCellsSideBySideInARing) {
  const kit::Picture strip = kit::ControlStrip(4, 3, 3, 5);
  ASSERT_EQ(strip.width, 12);
  ASSERT_EQ(strip.height, 3);
  EXPECT_EQ(strip.At(0, 0), 0);  // the ring
  // Cells start at columns 0, 4 and 8, and the ring takes one more, so columns 1, 5 and 9 are the
  // first solid ones.
  EXPECT_EQ(strip.At(1, 1), 5);
  EXPECT_EQ(strip.At(5, 1), 6);
  EXPECT_EQ(strip.At(9, 1), 7);
  EXPECT_EQ(strip.At(11, 1), 0);
}

TEST(ControlArt, CellsOfDifferentSizesOrNoneAreRefused) {
  EXPECT_THROW(kit::JoinCells({}), std::invalid_argument);
  EXPECT_THROW(kit::JoinCells({kit::RingedCell(2, 2, 1), kit::RingedCell(3, 2, 1)}), std::invalid_argument);
  EXPECT_THROW(kit::RingedCell(0, 2, 1), std::invalid_argument);
}

TEST(ControlArt, ADialogFaceIsSolidButForItsHole) {
  const kit::Picture face = kit::DialogFace(10, 6, 9, 2, 2, 4, 4);
  EXPECT_EQ(face.At(0, 0), 9);
  EXPECT_EQ(face.At(2, 2), 0);
  EXPECT_EQ(face.At(3, 3), 0);
  // The hole's right and bottom edges are exclusive, so (4, 4) is face again.
  EXPECT_EQ(face.At(4, 4), 9);
}

}  // namespace
