#pragma once
// Test tooling for the embedded-object kinds: two bitmap fonts, a palette
// with the named colours at known indexes, the real kinds registered for
// the test, and boxes laid out from mark-up.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "content/kit/BitFontWriter.h"
#include "content/kit/TextResourceWriter.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/media/MediaTesting.h"
#include "toolkit/T_BitMapFont.h"
#include "toolkit/T_EmbedKinds.h"
#include "toolkit/T_EmbedRead.h"
#include "toolkit/T_FontData.h"
#include "toolkit/T_Palette.h"
#include "toolkit/T_SpriteData.h"
#include "toolkit/T_TextBox.h"

namespace embed_testing {

// Letters a-f 5 wide (ascent 6, descent 1, ink 5), the blank 4, '.' 5;
// spacing 1: letters step 6. First baseline 6 below the top.
constexpr int32_t kSmall = 760;
// Letters a-f 7 wide, ascent 10, descent 3, point size 20.
constexpr int32_t kBig = 761;

constexpr uint8_t kRedIndex = 11;
constexpr uint8_t kBlueIndex = 12;
constexpr uint8_t kGreenIndex = 13;

class EmbedTest : public media_testing::MediaTest {
 protected:
  static constexpr uint32_t kKeywords[] = {0x616E696D, 0x636F6C72, 0x666F6E74, 0x66726163,
                                           0x6C696E6B, 0x73707274, 0x74616262, 0x756E6472};

  void SetUp() override {
    MediaTest::SetUp();
    for (int i = 0; i < kPaletteTableSize; ++i)
      gPaletteTable[i][0] = gPaletteTable[i][1] = gPaletteTable[i][2] = uint8_t(i);
    SetEntry(kRedIndex, 255, 0, 0);
    SetEntry(kBlueIndex, 0, 0, 255);
    SetEntry(kGreenIndex, 0, 255, 0);
    gPaletteTableValid = true;
    for (uint32_t k : kKeywords) m_saved.push_back(T_EmbedRead::SetKindFactory(k, nullptr));
    T_RegisterEmbedKinds();
    AddFont(kSmall, 5, 6, 1, 12);
    AddFont(kBig, 7, 10, 3, 20);
    font = std::make_unique<T_BitMapFont>(kSmall, XColor(0, 0, 255), 1);
  }
  void TearDown() override {
    T_TextBox::DeleteAllBoxes();
    font.reset();
    for (size_t i = 0; i < m_saved.size(); ++i) T_EmbedRead::SetKindFactory(kKeywords[i], m_saved[i]);
    EXPECT_EQ(gFontDataList.GetCount(), 0);
    ResetPaletteTable();
    MediaTest::TearDown();
  }
  static void SetEntry(int i, uint8_t r, uint8_t g, uint8_t b) {
    gPaletteTable[i][0] = r;
    gPaletteTable[i][1] = g;
    gPaletteTable[i][2] = b;
  }
  void AddFont(int32_t id, int32_t width, int32_t ascent, int32_t descent, int32_t points) {
    kit::BitFontOptions options;
    options.pointSize = points;
    std::vector<kit::BitGlyph> glyphs{kit::SolidGlyph(' ', 4, 0, 0, 0), kit::SolidGlyph('.', 5, 6, 1)};
    for (char c = 'a'; c <= 'f'; ++c) glyphs.push_back(kit::SolidGlyph(c, width, ascent, descent));
    const kit::BitFontSheet sheet = kit::BuildBitFontSheet(glyphs, options);
    AddPicture(id, sheet.picture);
    fetcher->Add(kit::kTexType, id, kit::TextResource(sheet.indexText));
  }
  // A box over the parsed mark-up, laid out and drawn; owned by the live-box list.
  template <typename Box = T_TextBox>
  Box* Make(const char* markup, XRect frame = XRect(0, 0, 120, 40)) {
    auto* box = new Box(frame, T_Text(markup, true), *font, 0, nullptr);
    box->Compose();
    return box;
  }
  // How often each value occurs in the box's picture.
  static std::map<uint8_t, int> Histogram(T_TextBox& box) {
    XPixelMap& map = *box.GetSpriteData()->GetPixelMap();
    std::map<uint8_t, int> counts;
    XLockGuard lock(map);
    const XSize size = map.GetSize();
    for (int32_t y = 0; y < size.height; ++y)
      for (int32_t x = 0; x < size.width; ++x) ++counts[*map.GetPixelAddress(x, y)];
    return counts;
  }
  // The columns of row y holding the value.
  static std::vector<int32_t> Columns(T_TextBox& box, int32_t y, uint8_t value) {
    XPixelMap& map = *box.GetSpriteData()->GetPixelMap();
    std::vector<int32_t> out;
    XLockGuard lock(map);
    for (int32_t x = 0; x < map.GetSize().width; ++x)
      if (*map.GetPixelAddress(x, y) == value) out.push_back(x);
    return out;
  }

  std::unique_ptr<T_BitMapFont> font;

 private:
  std::vector<T_EmbedFactory> m_saved;
};

}  // namespace embed_testing
