#include "content/kit/BitFontWriter.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Characters the index text cannot carry are refused, not written shifted.
TEST(BitFontWriter, RefusesGlyphsForCharactersTheIndexTextCannotCarry) {
  for (char ch : {'\n', '\r'}) {
    EXPECT_THROW(kit::BuildBitFontSheet({kit::SolidGlyph('a', 2, 1, 0), kit::SolidGlyph(ch, 2, 1, 0)}),
                 std::invalid_argument)
        << int(ch);
  }
  const kit::BitFontSheet sheet =
      kit::BuildBitFontSheet({kit::SolidGlyph('\t', 2, 1, 0), kit::SolidGlyph('a', 2, 1, 0)});
  EXPECT_EQ(sheet.indexText, kit::BitFontIndexText("\ta", 12));
}

}  // namespace
