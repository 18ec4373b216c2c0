/*
 * Tests a text box from composing and painting through scrolling, hit tests, embedded objects and
 * dragging. A small made-up font of known glyph sizes is registered before each test, so expected
 * pixels, widths and scroll positions follow from plain arithmetic. Helpers build and compose a
 * box, put link or animation objects into its text, and turn bare points into mouse events. Boxes
 * still alive when a test ends are deleted in the fixture's teardown, before the font they were
 * built with. The drag tests add a pane with an animation layer, because stacking order is read
 * from that layer.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/kit/BitFontWriter.h"
#include "content/kit/TextResourceWriter.h"
#include "framework/appbase/XEvent.h"
#include "framework/core/XLockable.h"
#include "framework/core/XMemoryManager.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XPixelMapDrawer.h"
#include "framework/media/MediaTesting.h"
#include "platform/headless/HeadlessSession.h"
#include "toolkit/T_BitMapFont.h"
#include "toolkit/T_EmbedObj.h"
#include "toolkit/T_EmbedRef.h"
#include "toolkit/T_FontData.h"
#include "toolkit/T_LayerPane.h"
#include "toolkit/T_PixelDraw.h"
#include "toolkit/T_StaticWidthBox.h"
#include "toolkit/T_TextBox.h"
#include "toolkit/T_TextBoxTracker.h"
#include "toolkit/T_TextLine.h"

namespace {

// Letters 5 wide (ascent 6, descent 1) step 6; lines 16 apart from 6.
constexpr int32_t kFont = 710;

// A link over the span characters after it.
class LinkObj : public T_EmbedObj {
 public:
  // The span counts characters after the link's own: with the link at 2, a span of 2 covers
  // characters 3 and 4.
  explicit LinkObj(int32_t span) {
    m_clickKind = 2;
    m_colorSpan = span;
  }
  // An empty size gives the link no width, so in "ab cd ef" the d still begins at x 18, after the
  // three letters a, b and c of step 6.
  void GetSize(XSize& size, T_Text&, T_Font*) override { size = XSize(); }
};

// Records the link it would track.
class LinkBox : public T_TextBox {
 public:
  using T_TextBox::T_TextBox;
  T_EmbedRef* tracked = nullptr;

 protected:
  // Replaces the making of a tracker, so a click on a link leaves just a pointer to check. A test
  // that clicks twice sets it back to null in between, or the first hit would pass for the second.
  void MakeLinkTracker(T_EmbedRef& link) override { tracked = &link; }
};

class TextBoxDrawTest : public media_testing::MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    kit::BitFontOptions options;
    // The sheet holds the blank, the dot and the letters a to f, so the texts laid out in these
    // tests are spelled with them.
    std::vector<kit::BitGlyph> glyphs{kit::SolidGlyph(' ', 4, 0, 0, 0), kit::SolidGlyph('.', 5, 6, 1)};
    for (char c = 'a'; c <= 'f'; ++c) glyphs.push_back(kit::SolidGlyph(c, 5, 6, 1));
    const kit::BitFontSheet sheet = kit::BuildBitFontSheet(glyphs, options);
    // The picture and the index text both go in under kFont, and both before the font with that id
    // is constructed.
    AddPicture(kFont, sheet.picture);
    fetcher->Add(kit::kTexType, kFont, kit::TextResource(sheet.indexText));
    font = std::make_unique<T_BitMapFont>(kFont, std::nullopt, 1);
  }
  // The order matters: the boxes were built with the font, so they go first, and the font data
  // list can be empty only after the font itself is gone. A count above 0 means something still
  // holds font data.
  void TearDown() override {
    T_TextBox::DeleteAllBoxes();
    font.reset();
    EXPECT_EQ(gFontDataList.GetCount(), 0);
    MediaTest::TearDown();
  }
  // Returns a box that is already laid out and painted. The caller does not delete it;
  // DeleteAllBoxes does so in TearDown.
  template <typename Box = T_TextBox>
  Box* Make(const char* text, XRect frame) {
    auto* box = new Box(frame, T_Text(text), *font, 0, nullptr);
    box->Compose();
    return box;
  }
  // Gives the distinct values in the box's picture, not one entry per pixel: a box of 40 by 20 in
  // a single colour yields one entry.
  static std::vector<uint8_t> Pixels(T_TextBox& box) { return box.GetSpriteData()->CollectPixelValues(); }
  // "ab cd ef" whose blank at 2 becomes a link over the span after it.
  LinkBox* MakeLinkBox(int32_t span) {
    LinkBox* box = Make<LinkBox>("ab cd ef", XRect(10, 10, 100, 40));
    T_EmbedObj* link = new LinkObj(span);
    T_Text none("link");
    int32_t at = 0;
    // The object must have read its keyword before it is used; AddFloatingObject, for one, refuses
    // an object that has not.
    link->Read(none, at);
    // Passing true puts the link in place of the blank, so the text keeps its 8 characters and c,
    // d and e stay at 3, 4 and 6.
    box->GetText().InsertObject(T_EmbedRef(link), 2, true);
    // The text was changed behind the layout's back, so the lines have to be built again before a
    // click can be tested against them.
    box->Recompose(0, false);
    return box;
  }

  std::unique_ptr<T_BitMapFont> font;
};

// The point is in the same coordinates as the box's frame, not relative to the box; tests for a
// box at x 10 therefore write 10 plus the offset in the line.
XEvent At(XPoint p) {
  XEvent e = XEvent::Mouse(XEventMessage{});
  e.SetWhere(p);
  return e;
}

TEST_F(TextBoxDrawTest, PaintsTheBackgroundColourAndTheText) {
  auto* box = new T_TextBox(XRect(0, 0, 40, 20), T_Text(""), *font, 0, nullptr);
  box->SetBackgroundColor(3);
  box->Compose();
  EXPECT_EQ(Pixels(*box), std::vector<uint8_t>{3});
  EXPECT_EQ(box->GetSpriteSize(), XSize(40, 20));
  // Assigning through GetText changes the text alone; the Recompose after it brings lines and
  // picture up to date.
  box->GetText() = T_Text("ab");
  box->Recompose(0, false);
  const std::vector<uint8_t> values = Pixels(*box);
  ASSERT_EQ(values.size(), 2u) << "the background and the glyphs";
  EXPECT_EQ(values[0], 3);
}

// Half of the shorter side, 12 / 2 = 6, replaces the 10 asked for. The box stores the cut value,
// so a second composing starts from 6 and must leave it alone.
TEST_F(TextBoxDrawTest, TheFrameWidthIsCutToHalfTheSideAndStays) {
  auto* box = new T_TextBox(XRect(0, 0, 40, 12), T_Text(""), *font, 0, nullptr);
  box->SetFrameWidth(10);
  box->SetFrameColor(7);
  box->Compose();
  EXPECT_EQ(box->GetFrameWidth(), 6);
  EXPECT_EQ(Pixels(*box), std::vector<uint8_t>{7}) << "six rings fill a box 12 high";
  box->Recompose(0, false);
  EXPECT_EQ(box->GetFrameWidth(), 6);
}

// Box pictures sit unlocked at purge level 2 between draws; a purged one
// is built again, filled through the box's recomposing, on the next use.
TEST_F(TextBoxDrawTest, APurgedPictureIsBuiltAgainWithTheSamePixels) {
  XInstallMemoryManager(0);
  auto* box = new T_TextBox(XRect(0, 0, 40, 20), T_Text("ab cd"), *font, 0, nullptr);
  box->SetBackgroundColor(3);
  box->Compose();
  // Draws the box into a fresh map of its own size and copies out all 800 pixels, so that two
  // states are compared place by place and not just by the values that occur.
  auto drawn = [&] {
    XPixelMap target(XSize(40, 20));
    XPixelMapDrawer drawer(target);
    box->Draw(drawer, XRect(0, 0, 40, 20));
    XLockGuard lock(target);
    std::vector<uint8_t> pixels;
    for (int32_t y = 0; y < 20; ++y)
      for (int32_t x = 0; x < 40; ++x) pixels.push_back(*target.GetPixelAddress(x, y));
    return pixels;
  };
  const std::vector<uint8_t> before = drawn();
  // Background and glyphs must both be there at the start, or comparing the rebuilt picture with
  // the first one would prove little.
  ASSERT_EQ(Pixels(*box).size(), 2u);
  // Three separate ways to need the picture: drawing it, asking its size and hit-testing it. Each
  // one gets its own purge, so none can profit from a rebuild done by the one before.
  for (const auto& use : std::vector<std::function<void()>>{
           [&] { EXPECT_EQ(drawn(), before); },
           [&] { EXPECT_EQ(box->GetSpriteSize(), XSize(40, 20)); },
           [&] { EXPECT_TRUE(box->HitTest(XPoint(5, 5))); },
       }) {
    XPurgeAll();
    // The null map shows that the purge took effect; without this check the use below could pass
    // with no rebuilding at all.
    ASSERT_EQ(box->GetSpriteData()->GetPixelMap(), nullptr);
    use();
    EXPECT_NE(box->GetSpriteData()->GetPixelMap(), nullptr);
    EXPECT_EQ(drawn(), before);
  }
}

// No picture is registered under 4242, so composing throws. The way out must also drop the lock,
// as the box's picture is expected to be unlocked between draws.
TEST_F(TextBoxDrawTest, AMissingBackgroundPictureReachesTheCallerAndReleasesTheLock) {
  auto* box = new T_TextBox(XRect(0, 0, 10, 10), T_Text("a"), *font, 0, nullptr);
  box->SetBackgroundPicture(4242);
  EXPECT_ANY_THROW(box->Compose());
  EXPECT_FALSE(box->GetSpriteData()->IsLocked());
}

TEST_F(TextBoxDrawTest, AClickOnALinkStartsItsTrackerElseRecordsTheCharacter) {
  LinkBox* box = MakeLinkBox(2);  // "cd" is the span
  // Character 4 ('d') begins at x 18 within the line.
  EXPECT_TRUE(box->HandleMouseDown(At(XPoint(10 + 19, 12))));
  EXPECT_EQ(box->GetLastHitChar(), 4);
  EXPECT_NE(box->tracked, nullptr);
  // Cleared so that the next check tells whether the second click started a tracker.
  box->tracked = nullptr;
  // This is 30 into the line, on the e at index 6. The span ends at 4, so the click is still
  // handled but only records the character.
  EXPECT_TRUE(box->HandleMouseDown(At(XPoint(10 + 30, 12))));
  EXPECT_EQ(box->GetLastHitChar(), 6);
  EXPECT_EQ(box->tracked, nullptr) << "outside the span";
  EXPECT_FALSE(box->HandleMouseDown(At(XPoint(5, 5)))) << "outside the text area";
}

// The mark-up gives a link up to 2147483647 characters: to the end of the text.
TEST_F(TextBoxDrawTest, ALinkOverAHugeSpanStartsOnAnyLaterCharacter) {
  // With the link at 2, the end of the span would be 2 + 2147483647 = 2147483649, more than an
  // int32_t holds; a wrapped, negative end would leave character 6 outside.
  LinkBox* box = MakeLinkBox(2147483647);
  EXPECT_TRUE(box->HandleMouseDown(At(XPoint(10 + 30, 12))));
  EXPECT_EQ(box->GetLastHitChar(), 6);
  EXPECT_NE(box->tracked, nullptr);
  box->tracked = nullptr;
  EXPECT_FALSE(box->StartLinkAt(2)) << "the link's own character is not in its span";
  EXPECT_EQ(box->tracked, nullptr);
}

// The box has no embedded objects here, so the mouse setting alone decides. The same click is
// tried both ways to show that the point itself is good.
TEST_F(TextBoxDrawTest, WithTheMouseOffAndNoObjectsClicksFallThrough) {
  T_TextBox* box = Make("ab", XRect(0, 0, 40, 20));
  box->SetMouseEnabled(false);
  EXPECT_FALSE(box->HandleMouseDown(At(XPoint(2, 2))));
  box->SetMouseEnabled(true);
  EXPECT_TRUE(box->HandleMouseDown(At(XPoint(2, 2))));
}

TEST_F(TextBoxDrawTest, SetTopLineIsCutAndStopsOnceTheLastLineShows) {
  // Six lines of 16 in a box 40 high: from top line 4 on the last one shows.
  T_TextBox* box = Make("a\rb\rc\rd\re\rf", XRect(0, 0, 30, 40));
  ASSERT_EQ(box->GetLineCount(), 6);
  EXPECT_TRUE(box->SetTopLine(50, true));
  const int16_t top = box->GetTopLine();
  EXPECT_LT(top, 5);
  EXPECT_TRUE(box->IsLineVisible(5));
  EXPECT_FALSE(box->SetTopLine(50, true)) << "nothing left to scroll";
  // Moving up is not held back by the last line's place, so 2 is taken as asked.
  EXPECT_TRUE(box->SetTopLine(2, false));
  // 2 - 5 is -3 and is cut to 0, which is still a move and gives true. From 0 a further step up
  // changes nothing and gives false.
  EXPECT_TRUE(box->ScrollBy(-5, false));
  EXPECT_EQ(box->GetTopLine(), 0);
  EXPECT_FALSE(box->ScrollBy(-1, false));
}

TEST_F(TextBoxDrawTest, PagesAndShownLines) {
  // Three of the six lines show at the top; scrolled, the line before the
  // top one keeps its baseline at the text area's top, so two show.
  T_TextBox* box = Make("a\rb\rc\rd\re\rf", XRect(0, 0, 30, 40));
  EXPECT_EQ(box->LastVisibleLine(), 2);
  EXPECT_FALSE(box->IsLineVisible(-1));
  EXPECT_FALSE(box->IsLineVisible(6));
  box->PageDown();
  EXPECT_EQ(box->GetTopLine(), 3) << "until the old last line left";
  EXPECT_EQ(box->LastVisibleLine(), 4);
  box->PageDown();
  EXPECT_EQ(box->GetTopLine(), 4) << "stopped with the last line shown";
  EXPECT_EQ(box->LastVisibleLine(), -1) << "all lines from the top one on show";
  box->PageUp();
  EXPECT_EQ(box->GetTopLine(), 2);
  EXPECT_TRUE(box->ShowLine(3));
  EXPECT_EQ(box->GetTopLine(), 2) << "already shown";
  EXPECT_TRUE(box->ShowLine(-4));
  EXPECT_EQ(box->GetTopLine(), 0);
  box->PageUp();
  EXPECT_EQ(box->GetTopLine(), 0);
  EXPECT_TRUE(box->ScrollToEnd());
  EXPECT_EQ(box->GetTopLine(), 4);
  EXPECT_TRUE(box->ScrollToTop());
  EXPECT_FALSE(box->ScrollToTop());
  // With no lines there is no valid top line, so scrolling reports false and paging must end by
  // itself and not loop.
  T_TextBox* empty = Make("", XRect(0, 0, 30, 40));
  EXPECT_EQ(empty->LastVisibleLine(), -1);
  EXPECT_FALSE(empty->ShowLine(0));
  EXPECT_FALSE(empty->ScrollBy(1, true));
  empty->PageDown();
  empty->PageUp();
  EXPECT_EQ(empty->GetTopLine(), 0);
}

// In "ab\rcd" the return takes index 2, so the second line starts at 3 and the text is 5 long.
TEST_F(TextBoxDrawTest, CharIndexAtClampsToTheLineAndBelowAllLinesGivesTheLength) {
  T_TextBox* box = Make("ab\rcd", XRect(0, 0, 40, 60));
  const XRect& second = box->GetLine(1).shownBounds;
  bool onText = true;
  const XPoint inLine(second.left, second.top + 1);
  // The y is in the second line but the x is past its end: x is cut to the line's right edge,
  // which gives the index after d, and onText is false because the point was not in the line's
  // bounds.
  EXPECT_EQ(box->CharIndexAt(XPoint(second.right + 5, second.top + 1), onText), 5);
  EXPECT_FALSE(onText);
  EXPECT_EQ(box->CharIndexAt(inLine, onText), 3);
  EXPECT_TRUE(onText);
  // Below both lines the answer is the text's length, and the last hit line is the line count, 2.
  EXPECT_EQ(box->CharIndexAt(XPoint(0, 59), onText), 5);
  EXPECT_FALSE(onText);
  EXPECT_EQ(box->GetLastHitLine(), 2);
  T_TextBox* empty = Make("", XRect(0, 0, 40, 60));
  EXPECT_EQ(empty->CharIndexAt(XPoint(3, 3), onText), 0);
}

TEST_F(TextBoxDrawTest, WordBoundsAroundAPosition) {
  struct Case {
    const char* text;
    int32_t position;
    bool found;
    int32_t start, count;
  };
  // In "a face." the word takes 2 to 5 and the dot is at 6. Position 6 counts as just after the
  // word and so finds it; in "ab" position 3 is past the end, which is 2, and finds nothing.
  const std::vector<Case> cases = {
      {"a face.", 6, true, 2, 4},                             // just after the word
      {"a face.", 3, true, 2, 4}, {"a face", 6, true, 2, 4},  // at the end of the text
      {"a  b", 2, false, 0, 0},                               // between two breaks
      {"", 0, false, 0, 0},       {"ab", 3, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " @" + std::to_string(c.position));
    T_TextBox* box = Make(c.text, XRect(0, 0, 100, 30));
    // -9 marks an output nobody wrote. The count is checked on failure too, since it must then be
    // 0; the start is checked only when a word was found.
    int32_t start = -9, count = -9;
    ASSERT_EQ(box->GetWordBounds(c.position, start, count), c.found);
    EXPECT_EQ(count, c.count);
    if (c.found) {
      EXPECT_EQ(start, c.start);
    }
  }
}

// The test lays the candidate out in the box's own line records, so those must be built again for
// "ab" afterwards. The eight words need several lines of 16 in a box 20 high and do not fit.
TEST_F(TextBoxDrawTest, TheFitTestLeavesTheLinesOfTheBoxsOwnText) {
  T_TextBox* box = Make("ab", XRect(0, 0, 40, 20));
  EXPECT_FALSE(box->FitsText(T_Text("ab ab ab ab ab ab ab ab")));
  ASSERT_EQ(box->GetLineCount(), 1);
  EXPECT_EQ(box->GetLine(0).length, 2) << "lines index the real text";
  EXPECT_TRUE(box->FitsText(T_Text("abc")));
  EXPECT_EQ(box->GetText().GetLength(), 2);
}

TEST_F(TextBoxDrawTest, TheFitTestKeepsTheBoxScrolled) {
  T_TextBox* box = Make("a\rb\rc\rd\re\rf", XRect(0, 0, 30, 40));
  ASSERT_TRUE(box->SetTopLine(3, true));
  const XRect shown = box->GetLine(3).shownBounds;
  for (const char* tested : {"a", ""}) {
    SCOPED_TRACE(tested);
    box->FitsText(T_Text(tested));
    EXPECT_EQ(box->GetTopLine(), 3);
    EXPECT_EQ(box->GetLine(3).shownBounds, shown);
  }
}

// These boxes take their size from the text when composed. An empty text still gives one pixel
// rather than nothing.
TEST_F(TextBoxDrawTest, SizedBoxesFollowTheirText) {
  auto* label = new T_StaticWidthBox(XPoint(5, 5), 40, T_Text(""), *font, 0);
  label->Compose();
  EXPECT_EQ(label->GetFrame(), XRect(5, 5, 45, 6)) << "an empty label is one pixel high";
  auto* message = new T_StaticWidthBox(XPoint(0, 0), 40, T_Text("ab\rcd"), *font, 0);
  message->Compose();
  // The two baselines are at 6 and 22; the font's depth is 1.
  EXPECT_EQ(message->GetFrame().Height(), 22 + 1 + 2) << "the last baseline, its depth and 2";
  EXPECT_FALSE(message->ScrollBy(1, true));
  auto* line = new T_TextLine(XPoint(3, 4), T_Text(""), *font);
  line->Compose();
  EXPECT_EQ(line->GetFrame().Width(), 1);
  EXPECT_EQ(line->GetFrame().Height(), font->GetAscent() + 1);
  auto* word = new T_TextLine(XPoint(0, 0), T_Text("ab"), *font);
  word->Compose();
  // Two steps of 6 would be 12, less the one pixel of spacing after the b.
  EXPECT_EQ(word->GetFrame().Width(), 11) << "the last spacing does not count";
  EXPECT_EQ(word->GetLineCount(), 1);
}

// 5000 lines of 16 come to about 80000 pixels and 7000 letters of 6 to about 42000. Both exceed
// 32767, so the size has to stop there and not wrap to a small or negative one.
TEST_F(TextBoxDrawTest, SizedBoxesOfAHugeTextKeepTheLargestSize) {
  std::string lines, wide(7000, 'a');
  for (int i = 0; i < 5000; ++i) lines += "ab\r";
  auto* label = new T_StaticWidthBox(XPoint(0, 0), 20, T_Text(lines.c_str()), *font, 0);
  label->Compose();
  EXPECT_EQ(label->GetFrame().Height(), INT16_MAX);
  auto* line = new T_TextLine(XPoint(0, 0), T_Text(wide.c_str()), *font);
  line->Compose();
  EXPECT_EQ(line->GetFrame().Width(), INT16_MAX);
}

// The return after each of the 40000 letters opens another line, so an empty last one makes 40001,
// more than the 32767 a signed 16-bit counter can hold.
TEST_F(TextBoxDrawTest, ALabelOfMoreLinesThan16BitsCountComposes) {
  std::string lines;
  for (int i = 0; i < 40000; ++i) lines += "a\r";
  auto* label = new T_StaticWidthBox(XPoint(0, 0), 20, T_Text(lines.c_str()), *font, 0);
  label->Compose();
  EXPECT_EQ(label->GetLineCount(), 40001);
  EXPECT_EQ(label->GetFrame().Height(), INT16_MAX);
}

TEST_F(TextBoxDrawTest, ABoxScrolledFarDownShowsItsLines) {
  // 3000 lines reach 48000 pixels down; each keeps its own baseline, so
  // the top line drawn is the one scrolled to.
  std::string lines;
  for (int i = 0; i < 3000; ++i) lines += "abc\r";
  T_TextBox* box = Make(lines.c_str(), XRect(0, 0, 40, 40));
  ASSERT_TRUE(box->SetTopLine(2900, true));
  EXPECT_EQ(box->GetTopLine(), 2900);
  EXPECT_EQ(box->GetLine(2900).shownBounds.top, 16 - font->GetAscent())
      << "the line above the top one has its baseline at the text area's top";
  EXPECT_EQ(Pixels(*box).size(), 2u) << "text is drawn";
  EXPECT_TRUE(box->IsLineVisible(2900));
  EXPECT_FALSE(box->IsLineVisible(2899));
}

// Two boxes differ only in the text of their last line. 65542 - 65536 = 6, so a wrapped baseline
// would paint the f's over the first line and the pixel comparison would find them.
TEST_F(TextBoxDrawTest, ALineFarBelowTheBoxDrawsNothingInIt) {
  // 4096 lines down the baseline is 65542, which a 16-bit pen would take
  // for 6: the first line's place.
  std::string lines;
  for (int i = 0; i < 4096; ++i) lines += "a\r";
  T_TextBox* plain = Make(lines.c_str(), XRect(0, 0, 60, 40));
  T_TextBox* far = Make((lines + "ffffff").c_str(), XRect(0, 0, 60, 40));
  // Both pictures stay locked while their maps are read, because a box picture is otherwise
  // unlocked and may be purged.
  XLockGuard plainLock(plain->GetSpriteData());
  XLockGuard farLock(far->GetSpriteData());
  XPixelMap& a = *plain->GetSpriteData()->GetPixelMap();
  XPixelMap& b = *far->GetSpriteData()->GetPixelMap();
  int32_t differing = 0;
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 60; ++x) differing += *a.GetPixelAddress(x, y) != *b.GetPixelAddress(x, y);
  EXPECT_EQ(differing, 0);
}

}  // namespace

namespace {
// Adds a current pane whose layer the boxes stand in, so that GetAnimationAt(0) tells which box is
// in front.
class TextBoxDragTest : public TextBoxDrawTest {
 protected:
  void SetUp() override {
    TextBoxDrawTest::SetUp();
    pane.SetModuleLayers(nullptr, nullptr, &layer);
    gCurrentPane = &pane;
  }
  // The boxes are deleted while the pane is still current, and only then is the global pointer
  // cleared; the pane is a member of this fixture and must not stay reachable after it.
  void TearDown() override {
    T_TextBox::DeleteAllBoxes();
    gCurrentPane = nullptr;
    TextBoxDrawTest::TearDown();
  }
  platform::HeadlessSession session;
  T_LayerPane pane{nullptr, 900013};
  XAnimationLayer layer{XSize(200, 200), nullptr, nullptr};
};

TEST_F(TextBoxDragTest, ADragMovesTheBoxAndKeepsItsStackingPlace) {
  T_TextBox* box = Make("ab", XRect(10, 10, 40, 30));
  T_TextBox* other = Make("cd", XRect(100, 100, 120, 120));
  const XLayerAnimation* front = layer.GetAnimationAt(0);
  // The grab point is (5, 2) from the box's corner, and that offset is kept: the pointer at (55,
  // 62) puts the corner at (50, 60).
  T_TextBoxTracker tracker(box, At(XPoint(15, 12)), true, true);
  tracker.Begin(At(XPoint(15, 12)));
  tracker.Track(At(XPoint(55, 62)));
  EXPECT_EQ(box->GetFrame().TopLeft(), XPoint(50, 60));
  tracker.End(At(XPoint(55, 62)));
  EXPECT_EQ(box->GetPosition(), XPoint(50, 60));
  EXPECT_EQ(layer.GetAnimationAt(0), front) << "back in its stacking place";
  (void)other;
}

// The frame is 31 by 21, so its centre is not on a whole pixel. A drag that converted between
// corner and centre with different rounding would drift or swallow a one-pixel move.
TEST_F(TextBoxDragTest, ABoxPlacedByItsCentreFollowsThePointer) {
  // Odd sizes: half the frame rounds down, and one-pixel moves still move.
  T_TextBox* box = Make("ab", XRect(10, 10, 41, 31));
  box->SetCentredPosition(true);
  T_TextBoxTracker tracker(box, At(XPoint(15, 12)), false, false);
  tracker.Begin(At(XPoint(15, 12)));
  EXPECT_EQ(box->GetFrame().TopLeft(), XPoint(10, 10)) << "the grab does not move it";
  // The second and third points differ from the one before by a single pixel, first in x and then
  // in y.
  for (XPoint to : {XPoint(55, 62), XPoint(56, 62), XPoint(56, 63), XPoint(40, 50)}) {
    tracker.Track(At(to));
    EXPECT_EQ(box->GetFrame().TopLeft(), to - XPoint(5, 2)) << to.x << "," << to.y;
  }
  tracker.End(At(XPoint(40, 50)));
  EXPECT_EQ(box->GetFrame().TopLeft(), XPoint(35, 48)) << "the mouse-up leaves it there";
  EXPECT_EQ(box->GetPosition(), XPoint(35, 48));
}
}  // namespace

namespace {
constexpr uint32_t kAnimCode = 0x616E696D;  // 'anim'

// An object showing an animation: it moves the animation to the origin
// plus its point when drawn, and notes what the box asked of it.
class AnimObj : public T_EmbedObj {
 public:
  // Holds the address of the test's box variable and reads through it at each call. Reading the
  // keyword here lets the object be added at once.
  explicit AnimObj(T_TextBox** box) : m_box(box) {
    m_clickKind = 1;
    T_Text keyword("anim");
    int32_t at = 0;
    Read(keyword, at);
  }
  bool IsAnimation() override { return true; }
  XAnimation* GetAnimation() override { return &animation; }
  // Notes whether the box itself was visible at the moment of the call, which fixes the order of
  // the two changes and not just their result.
  void SetAnimationVisible(bool on) override {
    animation.SetVisible(on);
    boxVisibleAtCall.push_back((*m_box)->IsVisible());
  }
  void SetAnimationLayer(int32_t layer) override { animation.SetLayer(layer); }
  void ResortAnimation() override { ++resorts; }
  void GetSize(XSize& size, T_Text&, T_Font*) override { size = XSize(4, 4); }
  void Draw(XPixelMap&, T_Font*, XPoint position, XPoint origin, const XRect&, T_Text&, int32_t&,
            int32_t) override {
    animation.MoveTo(origin + position);
  }

  XAnimation animation;
  std::vector<bool> boxVisibleAtCall;
  int resorts = 0;

 private:
  T_TextBox** m_box;
};

// A picture that takes clicks (or declines them), noting the point.
class ClickObj : public T_EmbedObj {
 public:
  explicit ClickObj(bool takes) : m_takes(takes) {
    m_clickKind = 1;
    T_Text keyword("pict");
    int32_t at = 0;
    Read(keyword, at);
  }
  void GetSize(XSize& size, T_Text&, T_Font*) override { size = XSize(6, 6); }
  bool HandleClick(const XEvent& e) override {
    clicks.push_back(e.GetWhere());
    return m_takes;
  }
  // The three calls meant for animations are counted together. This class does not say it is an
  // animation, so the count should stay 0.
  void SetAnimationVisible(bool) override { ++touched; }
  void SetAnimationLayer(int32_t) override { ++touched; }
  void ResortAnimation() override { ++touched; }

  std::vector<XPoint> clicks;
  int touched = 0;

 private:
  bool m_takes;
};

// Puts the object into the box's text and lays it out; the text's first object.
const T_EmbedRef& Embed(T_TextBox& box, T_EmbedObj* object, int32_t position) {
  box.GetText().InsertObject(T_EmbedRef(object), position, false);
  box.Recompose(0, false);
  const XPtrList<T_EmbedRef*>* objects = box.GetText().GetObjects();
  return *objects->GetAt(objects->GetHeadPosition());
}

TEST_F(TextBoxDrawTest, EmbeddedAnimationsFollowTheBox) {
  T_TextBox* box = Make("ab", XRect(10, 10, 60, 40));
  // The floating object's point is relative to the box: frame (10, 10) plus (3, 4) gives (13, 14),
  // reached on adding, with no further composing.
  auto* floating = new AnimObj(&box);
  ASSERT_TRUE(box->AddFloatingObject(T_EmbedRef(floating), XPoint(3, 4), 0, 1, 0));
  EXPECT_EQ(floating->animation.GetPosition(), XPoint(13, 14)) << "drawn at the frame plus its point";
  auto* inText = new AnimObj(&box);
  auto* plain = new ClickObj(true);
  ASSERT_TRUE(box->AddFloatingObject(T_EmbedRef(plain), XPoint(20, 4), 0, 0, 0));
  const T_EmbedRef& ref = Embed(*box, inText, 1);

  // Two moves in a row show that an animation shifts with the box each time and does not pile up
  // offsets: (30, 50) gives (33, 54), then (40, 70) gives (43, 74).
  box->MoveTo(XPoint(30, 50));
  EXPECT_EQ(floating->animation.GetPosition(), XPoint(33, 54));
  EXPECT_EQ(inText->animation.GetPosition(), XPoint(30 + ref.GetX(), 50 + ref.GetY()));
  box->MoveTo(XPoint(40, 70));
  EXPECT_EQ(floating->animation.GetPosition(), XPoint(43, 74)) << "by the same amount as the box";
  EXPECT_EQ(inText->animation.GetPosition(), XPoint(40 + ref.GetX(), 70 + ref.GetY()));

  box->SetVisible(false);
  EXPECT_FALSE(floating->animation.IsVisible());
  EXPECT_FALSE(inText->animation.IsVisible());
  box->SetVisible(false);
  box->SetVisible(true);
  EXPECT_TRUE(floating->animation.IsVisible());
  EXPECT_TRUE(inText->animation.IsVisible());
  // Hidden while the box still shows, shown while it is still hidden; a
  // second hide changes nothing.
  EXPECT_EQ(floating->boxVisibleAtCall, (std::vector<bool>{true, false}));
  EXPECT_EQ(inText->boxVisibleAtCall, (std::vector<bool>{true, false}));

  box->SetLayer(77);
  EXPECT_EQ(floating->animation.GetLayer(), box->GetLayer());
  EXPECT_EQ(inText->animation.GetLayer(), box->GetLayer());
  // Adding a floating object may already have re-sorted it, so only the increase is checked. The
  // object in the text has not been re-sorted before this and is compared with 1 directly.
  const int before = floating->resorts;
  box->Resort();
  EXPECT_EQ(floating->resorts, before + 1);
  EXPECT_EQ(inText->resorts, 1);
  EXPECT_EQ(plain->touched, 0) << "only animations follow the box";
}

// A floating picture that fills its square with one value.
class SquareObj : public ClickObj {
 public:
  SquareObj() : ClickObj(false) {}
  void Draw(XPixelMap& map, T_Font*, XPoint position, XPoint, const XRect& clip, T_Text&, int32_t&,
            int32_t) override {
    // Covers 6 by 6 pixels from the object's point, cut to the clip the box passes in.
    FillPixelRect(map, XRect(position.x, position.y, position.x + 6, position.y + 6), 9, &clip);
  }
};

TEST_F(TextBoxDrawTest, PaintsBackgroundThenFrameThenObjectsThenLines) {
  auto* box = new T_TextBox(XRect(0, 0, 40, 20), T_Text("a"), *font, 0, nullptr);
  box->SetBackgroundColor(3);
  box->SetFrameWidth(1);
  box->SetFrameColor(7);
  box->Compose();
  // The square at (2, 0) covers x 2 to 7 and y 0 to 5, so it overlaps both the frame's top row and
  // the letter.
  ASSERT_TRUE(box->AddFloatingObject(T_EmbedRef(new SquareObj), XPoint(2, 0), 0, 0, 0));
  box->Recompose(0, false);
  XLockGuard lock(box->GetSpriteData());
  XPixelMap& map = *box->GetSpriteData()->GetPixelMap();
  auto at = [&](int32_t x, int32_t y) { return *map.GetPixelAddress(x, y); };
  EXPECT_EQ(at(20, 10), 3) << "background";
  EXPECT_EQ(at(39, 10), 7) << "frame over the background";
  EXPECT_EQ(at(6, 0), 9) << "the object over the frame";
  EXPECT_EQ(at(3, 3), 5) << "the line over the object";
  // Still within the square but to the right of the 5 pixel wide letter, so the object's value
  // remains.
  EXPECT_EQ(at(6, 3), 9);
}

TEST_F(TextBoxDrawTest, ABackgroundPictureLeavesItsZeroPixelsToTheColour) {
  kit::Picture picture;
  picture.width = picture.height = 2;
  // Stored row by row: the zeros are at (0, 0) and (1, 1), and the eights at (1, 0) and (0, 1).
  picture.pixels = {0, 8, 8, 0};
  AddPicture(4300, picture);
  auto* box = new T_TextBox(XRect(0, 0, 4, 4), T_Text(""), *font, 0, nullptr);
  box->SetBackgroundColor(3);
  box->SetBackgroundPicture(4300);
  box->Compose();
  XLockGuard lock(box->GetSpriteData());
  XPixelMap& map = *box->GetSpriteData()->GetPixelMap();
  auto at = [&](int32_t x, int32_t y) { return *map.GetPixelAddress(x, y); };
  EXPECT_EQ(at(0, 0), 3);
  EXPECT_EQ(at(1, 0), 8);
  EXPECT_EQ(at(0, 1), 8);
  EXPECT_EQ(at(3, 3), 3) << "beyond the picture";
}

TEST_F(TextBoxDrawTest, AddingAFloatingObjectNeedsAReadClickableObject) {
  T_TextBox* box = Make("ab", XRect(0, 0, 40, 20));
  // This link never had Read called, unlike the ones from MakeLinkBox, so adding it must fail and
  // leave the list empty.
  auto* unread = new LinkObj(0);
  EXPECT_FALSE(box->AddFloatingObject(T_EmbedRef(unread), XPoint(1, 1), 0, 1, 0));
  EXPECT_TRUE(box->GetFloatingObjects().empty());
}

TEST_F(TextBoxDrawTest, AClickOnAnObjectInTheTextGoesToItBeforeTheText) {
  T_TextBox* box = Make("ab cd", XRect(20, 30, 120, 60));
  auto* picture = new ClickObj(true);
  const T_EmbedRef& ref = Embed(*box, picture, 1);
  const XPoint corner(20 + ref.GetX(), 30 + ref.GetY());
  // A click past the end of the short text first sets the last hit character, so the next check
  // can show that a click on the object leaves it unchanged.
  EXPECT_TRUE(box->HandleMouseDown(At(XPoint(30 + 60, 32))));
  const int32_t hit = box->GetLastHitChar();
  EXPECT_TRUE(box->HandleMouseDown(At(corner + XPoint(2, 3))));
  EXPECT_EQ(picture->clicks, std::vector<XPoint>{XPoint(2, 3)}) << "relative to the object";
  EXPECT_EQ(box->GetLastHitChar(), hit) << "no text hit test";
  // Off the object the text takes the click.
  EXPECT_TRUE(box->HandleMouseDown(At(corner + XPoint(7, 3))));
  EXPECT_EQ(picture->clicks.size(), 1u);
  // An object in the text keeps a box with the mouse off listening.
  box->SetMouseEnabled(false);
  EXPECT_TRUE(box->HandleMouseDown(At(corner + XPoint(1, 1))));
  EXPECT_EQ(picture->clicks.size(), 2u);
}

TEST_F(TextBoxDrawTest, AnObjectThatDeclinesLeavesTheClickToTheText) {
  T_TextBox* box = Make("ab cd", XRect(0, 0, 100, 30));
  auto* picture = new ClickObj(false);
  const T_EmbedRef& ref = Embed(*box, picture, 0);
  // The object is character 0 and the point lies within its 6 by 6 pixels. It is asked once, says
  // no, and the text then records index 0.
  EXPECT_TRUE(box->HandleMouseDown(At(XPoint(ref.GetX() + 1, ref.GetY() + 5))));
  EXPECT_EQ(picture->clicks.size(), 1u);
  EXPECT_EQ(box->GetLastHitChar(), 0);
}
}  // namespace

namespace {
TEST_F(TextBoxDragTest, ResortAndKeepingThePlaceAreEachOptional) {
  struct Case {
    bool resort, keep;
    bool frontWhileDragging, frontAfter;
  };
  // Re-sorting brings the box to the front while it is dragged; keeping the place puts it back at
  // the end. The second only shows a difference when the first is on, as in the last case.
  const std::vector<Case> cases = {
      {false, false, false, false},
      {true, false, true, true},
      {false, true, false, false},
      {true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.resort) + std::to_string(c.keep));
    T_TextBox* box = Make("ab", XRect(10, 10, 40, 30));
    T_TextBox* other = Make("cd", XRect(100, 100, 120, 120));
    ASSERT_EQ(layer.GetAnimationAt(0), other) << "the newer box stands in front";
    T_TextBoxTracker tracker(box, At(XPoint(15, 12)), c.resort, c.keep);
    tracker.Begin(At(XPoint(15, 12)));
    EXPECT_EQ(layer.GetAnimationAt(0) == box, c.frontWhileDragging);
    tracker.Track(At(XPoint(25, 22)));
    EXPECT_EQ(box->GetFrame().TopLeft(), XPoint(20, 20));
    tracker.End(At(XPoint(25, 22)));
    EXPECT_EQ(layer.GetAnimationAt(0) == box, c.frontAfter);
    EXPECT_EQ(box->GetPosition(), XPoint(20, 20));
    // Clears both boxes so that the next case starts with just its own pair in the layer.
    T_TextBox::DeleteAllBoxes();
  }
}

// The corner is (45 - 5, 52 - 2) = (40, 50). Ending the drag must take it from the tracked frame,
// as a hidden box has empty bounds.
TEST_F(TextBoxDragTest, AHiddenBoxStaysWhereTheDragLeftIt) {
  T_TextBox* box = Make("ab", XRect(10, 10, 40, 30));
  T_TextBoxTracker tracker(box, At(XPoint(15, 12)), false, true);
  tracker.Begin(At(XPoint(15, 12)));
  tracker.Track(At(XPoint(45, 52)));
  box->SetVisible(false);
  tracker.End(At(XPoint(45, 52)));
  EXPECT_EQ(box->GetFrame().TopLeft(), XPoint(40, 50)) << "not moved to the empty bounds' corner";
  EXPECT_EQ(box->GetPosition(), XPoint(40, 50));
}

// The drag moves the box by (20, 30) to (30, 40), so the object at (2, 2) in it ends at (32, 42).
TEST_F(TextBoxDragTest, EmbeddedAnimationsFollowTheDrag) {
  T_TextBox* box = Make("ab", XRect(10, 10, 40, 30));
  auto* floating = new AnimObj(&box);
  ASSERT_TRUE(box->AddFloatingObject(T_EmbedRef(floating), XPoint(2, 2), 0, 1, 0));
  T_TextBoxTracker tracker(box, At(XPoint(15, 12)), true, true);
  tracker.Begin(At(XPoint(15, 12)));
  tracker.Track(At(XPoint(35, 42)));
  tracker.End(At(XPoint(35, 42)));
  EXPECT_EQ(floating->animation.GetPosition(), XPoint(32, 42));
  EXPECT_GE(floating->resorts, 2) << "added, then re-sorted with the box";
}
}  // namespace
