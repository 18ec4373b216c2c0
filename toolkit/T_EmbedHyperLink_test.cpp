/*
 * Tests links in three settings: parsed alone, drawn in a text box, and followed by a mouse
 * tracker. Colours are checked by counting pixels, where each letter inks 40 and a blank none. The
 * tracker cases use the fixture's clock, moved by hand, and a focus target that records commands;
 * these arrive only when the posted callbacks are drained, so a test can look at the state between
 * posting and delivery.
 */
#include "toolkit/T_EmbedHyperLink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/appbase/XCmdTarget.h"
#include "framework/appbase/XEvent.h"
#include "framework/appbase/XPostedCallback.h"
#include "framework/core/XClock.h"
#include "framework/panes/XBasicPane.h"
#include "toolkit/EmbedTesting.h"
#include "toolkit/T_FontColorMap.h"
#include "toolkit/T_HyperLinkTracker.h"

namespace {

using embed_testing::EmbedTest;
using embed_testing::kBlueIndex;
using embed_testing::kGreenIndex;
using embed_testing::kRedIndex;

// Ink 5 shows red normally, green while clicked; "cd" is the span.
constexpr const char* kLinked = "ab <<link (5=11) (5=13) Chars=2 XCmdID=77>>cd ef";
// The object takes up one character of the text: a, b and a blank are 0 to 2, the link is 3, and c
// and d are 4 and 5.
constexpr int32_t kLinkAt = 3;

std::unique_ptr<T_EmbedHyperLink> ReadLink(const char* content) {
  auto link = std::make_unique<T_EmbedHyperLink>();
  T_Text text(content);
  int32_t pos = 0;
  link->Read(text, pos);
  return link;
}

XEvent At(XPoint p) {
  XEvent e = XEvent::Mouse(XEventMessage{});
  e.SetWhere(p);
  return e;
}

// Collects the command ids in order of arrival and reports each as handled, so a test can check
// both the number and the value.
class Target : public XCmdTarget {
 public:
  bool CanTakeFocus() override { return true; }
  bool HandleCommand(uint32_t id, XCmdTarget*) override {
    commands.push_back(id);
    return true;
  }
  std::vector<uint32_t> commands;
};

TEST(EmbedHyperLink, ReadsBothMapsTheSpanAndTheCommand) {
  // The second map mixes an index above the range, one below it and an item without a value. The
  // command id is larger than a signed 32-bit number can hold, so it must be read as unsigned.
  auto link = ReadLink("link (0=3,5=11) (5=12, 300=7,-4=9,7) Chars=2 XCmdID=4000000000");
  EXPECT_EQ(link->GetNormalMap().entries[0], 3);
  EXPECT_EQ(link->GetNormalMap().entries[5], 11);
  EXPECT_EQ(link->GetNormalMap().entries[6], 6) << "unlisted entries keep the identity";
  EXPECT_EQ(link->GetClickedMap().entries[5], 12);
  EXPECT_EQ(link->GetClickedMap().entries[255], 7) << "indexes held to 255";
  EXPECT_EQ(link->GetClickedMap().entries[0], 9) << "and to 0";
  EXPECT_EQ(link->GetClickedMap().entries[7], 0) << "an index without a value";
  EXPECT_EQ(link->GetColorSpan(), 2);
  EXPECT_EQ(link->GetCommandID(), 4000000000u);
  EXPECT_EQ(link->GetClickKind(), 2);
  EXPECT_EQ(link->GetNormalMap().underline, 1);
}

TEST(EmbedHyperLink, ANegativeSpanColoursNothingAndMissingItemsReadZero) {
  EXPECT_EQ(ReadLink("link (1=2) (1=3) Chars=-1 XCmdID=5")->GetColorSpan(), 0);
  // With the last item missing, the command must be 0 and must not repeat the 4 of the span.
  auto bare = ReadLink("link (1=2) (1=3) Chars=4");
  EXPECT_EQ(bare->GetColorSpan(), 4);
  EXPECT_EQ(bare->GetCommandID(), 0u);
  EXPECT_EQ(ReadLink("link")->GetColorSpan(), 0);
}

TEST(EmbedHyperLink, WritesWhatItReadsBack) {
  auto link = ReadLink("link (0=3,5=11) (5=12) Chars=2 XCmdID=77");
  T_Text written;
  link->Write(written);
  const std::string s(written.GetChars(), size_t(written.GetLength()));
  // Entry 1 was not in the markup; it appears because the whole map is written.
  EXPECT_EQ(s.rfind("link LinkMap(0=3,1=1,", 0), 0u) << s.substr(0, 40);
  EXPECT_NE(s.find(",255=255) ClickedOnMap(0=0,"), std::string::npos);
  EXPECT_EQ(s.substr(s.size() - 18), " Chars=2 XCmdID=77");
  // The written form has names before its parentheses, which the first markup lacked, so this also
  // shows that the reader passes over them.
  auto again = ReadLink(s.c_str());
  EXPECT_EQ(again->GetNormalMap().entries, link->GetNormalMap().entries);
  EXPECT_EQ(again->GetClickedMap().entries, link->GetClickedMap().entries);
  EXPECT_EQ(again->GetColorSpan(), 2);
  EXPECT_EQ(again->GetCommandID(), 77u);
}

TEST_F(EmbedTest, TheSpanTakesTheLinkColoursAndTheClickedOnesWhileHighlighted) {
  T_TextBox* box = Make(kLinked);
  auto counts = Histogram(*box);
  EXPECT_EQ(counts[kRedIndex], 2 * 40) << "c and d";
  EXPECT_EQ(counts[kBlueIndex], 4 * 40) << "a, b, e and f";
  auto* link = dynamic_cast<T_EmbedHyperLink*>(box->GetText().FindObjectRef(kLinkAt)->GetObject());
  ASSERT_NE(link, nullptr);
  // The answer is the previous state. No press time was set, so switching off below does not wait.
  EXPECT_FALSE(link->SetHighlighted(box, true));
  counts = Histogram(*box);
  EXPECT_EQ(counts[kGreenIndex], 2 * 40);
  EXPECT_EQ(counts[kRedIndex], 0);
  EXPECT_TRUE(link->SetHighlighted(box, false));
  EXPECT_EQ(Histogram(*box)[kRedIndex], 2 * 40);
}

TEST_F(EmbedTest, TheSpanEndsWhereTheLinkEndsWhenItsGlyphsAreClipped) {
  // a 0, b 6, the blank 12, c 17, d 23, the blank 29, e 34.
  T_Text text(kLinked, true);
  XPixelMap map(XSize(60, 10));
  const XRect clip(25, 0, 60, 10);  // d only partly, c not at all
  // The letter c lies wholly outside the clip, yet it must still use up one character of the span;
  // otherwise the link's colour would run on into e.
  font->DrawText(map, 0, 6, text, &clip, nullptr);
  // Column 26 lies in d, which starts at 23, and column 35 in e, which starts at 34.
  EXPECT_EQ(media_testing::PixelAt(map, 26, 3), kRedIndex);
  EXPECT_EQ(media_testing::PixelAt(map, 35, 3), kBlueIndex) << "e follows the span";
}

TEST_F(EmbedTest, ALinkOverNoCharactersColoursNothing) {
  // A font takes a count of 0 as no limit.
  for (const char* markup :
       {"ab <<link (5=11) (5=13) Chars=0 XCmdID=5>>cd ef", "ab <<link (5=11) (5=13) Chars=-1 XCmdID=5>>cd ef",
        "ab <<link (5=11) (5=13)>>cd ef"}) {
    // A span of 0, a negative one and a missing one all end as 0, so the six letters keep the
    // text's colour.
    auto counts = Histogram(*Make(markup));
    EXPECT_EQ(counts[kRedIndex], 0) << markup;
    EXPECT_EQ(counts[kBlueIndex], 6 * 40) << markup;
  }
}

TEST_F(EmbedTest, AnUnderlineSwitchInsideALinkLetsTheSpanEndWithTheLink) {
  // The span is c, the switch and d.
  auto counts = Histogram(*Make("ab <<link (5=11) (5=13) Chars=3 XCmdID=5>>c<<undr>>d ef"));
  // The switch uses up one character of the span, so a span of 2 would have left d blue.
  EXPECT_EQ(counts[kRedIndex], 2 * 40) << "c and d";
  EXPECT_EQ(counts[kBlueIndex], 4 * 40) << "a, b, e and f";
}

class LinkTrackerTest : public EmbedTest {
 protected:
  void SetUp() override {
    EmbedTest::SetUp();
    box = Make(kLinked, XRect(10, 10, 130, 50));
    ref = box->GetText().FindObjectRef(kLinkAt);
    ASSERT_NE(ref, nullptr);
    link = dynamic_cast<T_EmbedHyperLink*>(ref->GetObject());
    // Posted commands go to the focus target, so the recorder must hold the focus before a link is
    // released.
    ASSERT_TRUE(XCmdTarget::SetFocus(&target));
  }
  void TearDown() override {
    // The focus is taken away before draining, so that a command still waiting does not reach the
    // target, which is about to be destroyed.
    XCmdTarget::SetFocus(nullptr);
    DrainPostedCallbacks();
    EmbedTest::TearDown();
  }
  // A point on the first line at x within the box.
  static XEvent OnLine(int32_t x) { return At(XPoint(10 + x, 13)); }

  // Declared in the fixture so that it outlives the trackers made in the test bodies.
  Target target;
  T_TextBox* box = nullptr;
  T_EmbedRef* ref = nullptr;
  T_EmbedHyperLink* link = nullptr;
};

TEST_F(LinkTrackerTest, AReleaseOverTheLinkKeepsTheClickedColoursFor133MsThenPostsOnce) {
  T_HyperLinkTracker tracker(box, *ref);
  const int32_t pressed = XGetMilliseconds();
  tracker.Begin(OnLine(20));
  EXPECT_TRUE(link->IsHighlighted());
  EXPECT_EQ(Histogram(*box)[kGreenIndex], 2 * 40);
  // Only 50 of the 133 milliseconds have passed, so the release has to wait for the remaining 83.
  clock.Advance(50);
  tracker.End(OnLine(20));
  EXPECT_FALSE(link->IsHighlighted());
  EXPECT_GE(XElapsed(XGetMilliseconds(), pressed), T_EmbedHyperLink::kMinHighlight);
  EXPECT_EQ(Histogram(*box)[kRedIndex], 2 * 40);
  EXPECT_TRUE(target.commands.empty()) << "posted, not sent";
  // Delivery happens here, and the single entry shows that the release posted the command once.
  DrainPostedCallbacks();
  EXPECT_EQ(target.commands, std::vector<uint32_t>{77});
}

TEST_F(LinkTrackerTest, AReleaseAfterTheMinimumDoesNotWaitAndOutsideSendsNothing) {
  T_HyperLinkTracker late(box, *ref);
  late.Begin(OnLine(20));
  clock.Advance(400);
  const int32_t released = XGetMilliseconds();
  late.End(OnLine(20));
  // 400 milliseconds are already past the minimum, so the clock must not have moved during the
  // release.
  EXPECT_EQ(XGetMilliseconds(), released);
  T_HyperLinkTracker outside(box, *ref);
  outside.Begin(OnLine(20));
  outside.Track(OnLine(50));
  EXPECT_FALSE(link->IsHighlighted()) << "the pointer left the link";
  outside.Track(OnLine(24));
  EXPECT_TRUE(link->IsHighlighted());
  // The pointer was back over the link just before, so it is the place of the release that
  // decides, not the last tracked one.
  outside.End(OnLine(50));
  DrainPostedCallbacks();
  EXPECT_EQ(target.commands, std::vector<uint32_t>{77}) << "only the first release was over the link";
}

TEST_F(LinkTrackerTest, OverTheLinkFromJustAfterItToOnePastTheSpan) {
  T_HyperLinkTracker tracker(box, *ref);
  bool sawLast = false;
  for (int32_t x = 0; x < 60; ++x) {
    bool onText = false;
    const int32_t index = box->CharIndexAt(XPoint(x, 3), onText);
    // With the link at 3 and a span of 2, the accepted indexes are 4 to 6. Index 6, one past the
    // span, belongs to it as well.
    const bool expected = onText && index >= kLinkAt + 1 && index <= kLinkAt + 2 + 1;
    // CharIndexAt above takes a point within the box, while the event's point includes the box's
    // corner at 10, 10, which OnLine adds.
    EXPECT_EQ(tracker.IsOverLink(OnLine(x)), expected) << "x " << x << " index " << index;
    sawLast |= index == kLinkAt + 3;
  }
  // Makes sure the sweep reached the upper edge; without it the comparison could pass with that
  // edge untested.
  EXPECT_TRUE(sawLast);
  EXPECT_FALSE(tracker.IsOverLink(At(XPoint(5, 13)))) << "left of the box";
}

TEST_F(LinkTrackerTest, AHugeSpanReachesTheEndOfTheText) {
  T_TextBox* wide = Make("ab <<link (5=11) (5=13) Chars=2147483647 XCmdID=77>>cd ef", XRect(10, 10, 130, 50));
  T_HyperLinkTracker tracker(wide, *wide->GetText().FindObjectRef(kLinkAt));
  // The link's index plus this span exceeds the largest int32_t, so a plain sum would wrap to a
  // negative end and f would count as outside.
  EXPECT_TRUE(tracker.IsOverLink(OnLine(40))) << "f";
}

TEST_F(LinkTrackerTest, AClickOnTheSpanStartsTheTracker) {
  EXPECT_TRUE(box->HandleMouseDown(OnLine(20)));
  auto* tracker = dynamic_cast<T_HyperLinkTracker*>(XBaseTracker::GetCurrentBase());
  ASSERT_NE(tracker, nullptr);
  EXPECT_EQ(tracker->GetLink(), link);
  // No release follows in this test, so it deletes the tracker itself while the box and the link
  // still exist.
  delete tracker;
}

}  // namespace
