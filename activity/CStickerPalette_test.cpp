/*
 * Runs the sticker palette against resources built in memory: a palette record, its pictures and
 * one sticker record. A test fills the fixture's fetcher first and then builds the palette, whose
 * groups and thumbnails are there to check as soon as it is constructed. Commands arrive either as
 * direct calls or as messages broadcast to the palette's listener mask; section and group buttons
 * act within the broadcast, while page buttons wait until the posted callbacks are drained. The
 * later tests press thumbnails and stand in for the tool set with a listener that takes ownership
 * of the new stickers.
 */
#include "activity/CStickerPalette.h"

#include <gtest/gtest.h>

#include <memory>

#include "activity/ActivityTesting.h"
#include "activity/CStickerPaletteAnim.h"
#include "activity/SceneTesting.h"
#include "activity/TStickerAnim.h"
#include "activity/TStickerRef.h"
#include "activity/TSticker.h"
#include "activity/ZScaledPixMapRef.h"
#include "content/kit/ActivityRecords.h"
#include "content/kit/ControlArt.h"
#include "content/kit/ImageWriter.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/app/AnimControlTesting.h"
#include "framework/media/TMediaSeqActMsgListener.h"
#include "framework/media/TMediaSeqCallback.h"
#include "framework/core/XOutHandleStream.h"
#include "framework/core/XResourceMgr.h"
#include "framework/core/XStreamTesting.h"
#include "platform/headless/HeadlessSession.h"

namespace {

using activity_testing::MessageLog;
using scene_testing::ToolBarLog;

constexpr int32_t kPaletteId = 2955000;
constexpr int32_t kPicture = 7000;  // 40 x 30
constexpr int32_t kSticker = 600000;
// Group ids count up from here by index, and the same number is the message id of the group's
// button: broadcasting kFirstGroupId + 4 shows group 4.
constexpr uint32_t kFirstGroupId = 410100;

// n stickers of the one picture.
kit::PaletteGroup Group(uint32_t id, int n, int32_t picture = kPicture) {
  kit::PaletteGroup g;
  g.groupId = id;
  // The casts are needed because braces refuse the narrowing from a signed variable to an unsigned
  // field.
  for (int i = 0; i < n; ++i) g.stickers.push_back({uint32_t(picture), uint32_t(kSticker)});
  return g;
}

class StickerPaletteTest : public anim_testing::AnimControlTest {
 protected:
  void SetUp() override {
    // The base goes first: the layer and the fetcher used below are its own.
    AnimControlTest::SetUp();
    screen.top = layer;
    screen.lower = layer;
    AddImage(kPicture, 40, 30);
    // The one sticker id the groups use needs a record of its own, since a thumbnail prepares a
    // sticker animation from it ahead of the first press.
    fetcher->Add(TStickerRef::kType, kSticker, kit::WriteStickerInfo({uint32_t(kPicture), 0, false, 100, 0, ""}));
  }
  void TearDown() override {
    // The palettes are locals of the tests and gone by now, so the scaled pictures they held are
    // unused and can be dropped before the base takes its surroundings down.
    ZScaledPixMapRef::PurgeUnused();
    AnimControlTest::TearDown();
  }
  void AddImage(int32_t id, int32_t w, int32_t h) {
    fetcher->Add(XMakeResType("IMG "), id, kit::WriteGcd(kit::RingedCell(w, h, 40)));
  }
  // Groups of the given sizes, ids 410100 up.
  void UsePalette(uint16_t first, const std::vector<int>& sizes, kit::ByteOrder order = kit::ByteOrder::little) {
    // first is the number of leading groups that form the first section; the rest form the second.
    // With first 2 and sizes {12, 1, 3}, groups 0 and 1 are the first section and group 2 the
    // second. Call this before Make.
    std::vector<kit::PaletteGroup> groups;
    for (size_t i = 0; i < sizes.size(); ++i) groups.push_back(Group(kFirstGroupId + uint32_t(i), sizes[i]));
    fetcher->Add(XMakeResType("TSP "), kPaletteId, kit::WriteStickerPalette("1.0", first, groups, order));
  }
  std::unique_ptr<CStickerPalette> Make(int32_t group = 0, int32_t page = 0) {
    return std::make_unique<CStickerPalette>(kPaletteId, group, page);
  }
  // Group and page as one pair, so that a single comparison checks both and a failure prints both.
  static std::pair<int32_t, int32_t> At(const CStickerPalette& p) {
    return {p.GetCurrentGroup(), p.GetCurrentPage()};
  }

  platform::HeadlessSession session;
  scene_testing::FakeScreen screen;
};

// Twelve stickers make pages of 5, 5 and 2. Paging runs through the pages of group 0, goes on to
// group 1 and then wraps, because group 2 already belongs to the other section.
TEST_F(StickerPaletteTest, StickersAreDealtIntoColumnsOfFiveAndNextPageStaysInTheSection) {
  UsePalette(2, {12, 1, 3});
  auto palette = Make();
  const CStickerGroup& group = palette->GetGroup(0);
  ASSERT_EQ(group.GetPageCount(), 3);
  EXPECT_EQ(group.GetPage(0).size(), 5u);
  EXPECT_EQ(group.GetPage(1).size(), 5u);
  EXPECT_EQ(group.GetPage(2).size(), 2u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(group.GetPage(1)[size_t(i)].x, 41);
    // Cells lie 58 apart from y 45, and the column starts again at the top on each page: the fifth
    // sticker of page 1 is at 45 + 58 * 4 = 277, not further down.
    EXPECT_EQ(group.GetPage(1)[size_t(i)].y, 45 + 58 * i);
  }
  EXPECT_EQ(palette->GetThumbnails().size(), 5u);
  palette->NextPage();
  palette->NextPage();
  EXPECT_EQ(At(*palette), std::make_pair(0, 2));
  EXPECT_EQ(palette->GetThumbnails().size(), 2u);
  palette->NextPage();
  EXPECT_EQ(At(*palette), std::make_pair(1, 0));
  palette->NextPage();  // the end of the first section: back to its start
  EXPECT_EQ(At(*palette), std::make_pair(0, 0));
}

// Groups 0 to 2 are the first section and 3 and 4 the second. Group 2 with 7 stickers and group 4
// with 6 have two pages, the others one, so going back over a section's start must land on page 1
// of its last group, not on page 0.
TEST_F(StickerPaletteTest, PagingCyclesWithinEachSection) {
  UsePalette(3, {1, 1, 7, 1, 6});
  struct Case {
    int32_t group, page;
    bool next;
    int32_t wantGroup, wantPage;
  };
  const Case cases[] = {
      {2, 1, true, 0, 0},   // the last page of the first section's last group
      {4, 1, true, 3, 0},   // the last page of all
      {0, 0, false, 2, 1},  // back from the first section's start
      {3, 0, false, 4, 1},  // back from the second section's start
      {1, 0, false, 0, 0},
      {4, 0, true, 4, 1},
  };
  auto palette = Make();
  for (const Case& c : cases) {
    // Each case sets its own start, so the order of the table does not matter.
    palette->ShowPage(c.group, false, c.page);
    if (c.next)
      palette->NextPage();
    else
      palette->PreviousPage();
    EXPECT_EQ(At(*palette), std::make_pair(c.wantGroup, c.wantPage)) << c.group << "/" << c.page;
  }
}

// Each section remembers its last group and page, whichever way the child got there: by a group
// button, by paging or by a direct ShowPage.
TEST_F(StickerPaletteTest, SectionButtonsReturnToWhereTheChildWasInTheOtherSection) {
  UsePalette(3, {1, 1, 1, 1, 6});
  auto palette = Make();
  MessageLog none;
  TActivityMessage first(CStickerPalette::kFirstSection);
  TActivityMsgDispatcher::Instance().Broadcast(first, CStickerPalette::kListenerMask);
  EXPECT_EQ(At(*palette), std::make_pair(0, 0));  // already there: nothing
  TActivityMessage groupFour(kFirstGroupId + 4);
  TActivityMsgDispatcher::Instance().Broadcast(groupFour, CStickerPalette::kListenerMask);
  palette->NextPage();
  EXPECT_EQ(At(*palette), std::make_pair(4, 1));
  // This leaves the second section at group 4, page 1, which is the place its button must bring
  // back below. It also moves the first section's place from group 0 to group 1, which the last
  // check relies on.
  palette->ShowPage(1, false, 0);  // a group button of the first section
  TActivityMessage second(CStickerPalette::kSecondSection);
  TActivityMsgDispatcher::Instance().Broadcast(second, CStickerPalette::kListenerMask);
  EXPECT_EQ(At(*palette), std::make_pair(4, 1));
  TActivityMsgDispatcher::Instance().Broadcast(first, CStickerPalette::kListenerMask);
  EXPECT_EQ(At(*palette), std::make_pair(1, 0));
}

// With a first count of 0 both groups are in the second section. The button then has no group to
// go to and must not fall back to group 0, which is a group of the other section.
TEST_F(StickerPaletteTest, WithoutAFirstSectionItsButtonKeepsTheChildsPlace) {
  UsePalette(0, {1, 7});
  auto palette = Make(1, 1);
  TActivityMessage first(CStickerPalette::kFirstSection);
  TActivityMsgDispatcher::Instance().Broadcast(first, CStickerPalette::kListenerMask);
  EXPECT_EQ(At(*palette), std::make_pair(1, 1));
}

// Turning the page builds new thumbnails, and these must take over the hidden state instead of
// starting out visible. Seven stickers leave two for page 1.
TEST_F(StickerPaletteTest, APageTurnedWhileThePaletteIsHiddenStaysHidden) {
  UsePalette(1, {7});
  auto palette = Make();
  palette->HidePalette();
  TActivityMessage next(CStickerPalette::kNextPage);
  TActivityMsgDispatcher::Instance().Broadcast(next, CStickerPalette::kListenerMask);
  // Drained until nothing is left, as a callback may post another.
  while (DrainPostedCallbacks()) {
  }
  ASSERT_EQ(palette->GetCurrentPage(), 1);
  ASSERT_EQ(palette->GetThumbnails().size(), 2u);
  for (const auto& thumbnail : palette->GetThumbnails()) EXPECT_FALSE(thumbnail->IsVisible());
  palette->ShowPalette();
  for (const auto& thumbnail : palette->GetThumbnails()) EXPECT_TRUE(thumbnail->IsVisible());
}

TEST_F(StickerPaletteTest, PagingButtonsArePostedAndCarriedOutFromTheIdleLoop) {
  UsePalette(1, {7});
  auto palette = Make();
  TActivityMessage next(CStickerPalette::kNextPage);
  TActivityMsgDispatcher::Instance().Broadcast(next, CStickerPalette::kListenerMask);
  // Still the old page: the broadcast has merely posted the command.
  EXPECT_EQ(palette->GetCurrentPage(), 0);
  while (DrainPostedCallbacks()) {
  }
  EXPECT_EQ(palette->GetCurrentPage(), 1);
  // A posted command whose palette has gone is dropped.
  TActivityMsgDispatcher::Instance().Broadcast(next, CStickerPalette::kListenerMask);
  // The palette goes while its command is still waiting, so the drain below must not reach the
  // deleted object.
  palette.reset();
  while (DrainPostedCallbacks()) {
  }
}

// The cell is 60 x 54 and the smaller of the two ratios scales both sides. A 120 x 54 picture has
// ratios 0.5 and 1, so it becomes 60 x 27. Its top is the cell's middle less half the height, 27 -
// 13 = 14, with the half rounded down.
TEST_F(StickerPaletteTest, AThumbnailIsShrunkByOneFactorAndCentredInItsCell) {
  struct Case {
    int32_t w, h;
    XRect want;
  };
  const Case cases[] = {
      {120, 54, XRect(41, 45 + 14, 41 + 60, 45 + 14 + 27)},  // wider: 60 / 120
      {30, 108, XRect(41 + 30 - 7, 45, 41 + 30 - 7 + 15, 45 + 54)},  // higher: 54 / 108
      {40, 30, XRect(41 + 10, 45 + 12, 41 + 50, 45 + 42)},   // small: kept and centred
  };
  int32_t id = 8000;
  for (const Case& c : cases) {
    // A new id for each size keeps the result independent of a picture still held from the case
    // before.
    AddImage(++id, c.w, c.h);
    fetcher->Add(XMakeResType("TSP "), kPaletteId,
                 kit::WriteStickerPalette("1.0", 1, {Group(kFirstGroupId, 1, id)}));
    auto palette = Make();
    ASSERT_EQ(palette->GetThumbnails().size(), 1u);
    EXPECT_EQ(palette->GetThumbnails()[0]->GetBounds(), c.want) << c.w << "x" << c.h;
  }
}

TEST_F(StickerPaletteTest, AStickerWithoutPictureHasNoThumbnail) {
  kit::PaletteGroup group = Group(kFirstGroupId, 2);
  // No picture is registered under 9999. The sticker is skipped while the one after it still gets
  // its thumbnail.
  group.stickers[0].imageId = 9999;
  fetcher->Add(XMakeResType("TSP "), kPaletteId, kit::WriteStickerPalette("1.0", 1, {group}));
  auto palette = Make();
  EXPECT_EQ(palette->GetThumbnails().size(), 1u);
}

// Group 2 has two pages, 0 and 1. An unknown page falls back to the first page of the wanted
// group, an unknown group to the very first position, whatever page came with it.
TEST_F(StickerPaletteTest, AStartingPositionIsTakenOnlyWhenItExists) {
  UsePalette(3, {1, 1, 7});
  EXPECT_EQ(At(*Make(2, 1)), std::make_pair(2, 1));
  EXPECT_EQ(At(*Make(2, 2)), std::make_pair(2, 0));
  EXPECT_EQ(At(*Make(5, 1)), std::make_pair(0, 0));
  EXPECT_EQ(At(*Make(-1, 0)), std::make_pair(0, 0));
  // A page a saved work names that the group lacks shows its first page.
  auto palette = Make();
  palette->ShowPage(2, false, 40);
  EXPECT_EQ(At(*palette), std::make_pair(2, 0));
  palette->ShowPage(7, false, 0);  // no such group: ignored
  EXPECT_EQ(At(*palette), std::make_pair(2, 0));
}

// Groups 1 and 3 are empty and dropped, so the old group 2 becomes index 1. The first section's
// count of 9 is cut to the 2 groups that remain, which leaves the second section without any.
TEST_F(StickerPaletteTest, EmptyGroupsAreLeftOutAndTheSectionsFollow) {
  // Written by hand: the kit refuses to write an empty group.
  XOutHandleStream out(false);
  out.WriteString(XString("1.0"));
  out.WriteUShort(4);
  out.WriteUShort(9);  // more than there are
  out.WriteUShort(0);
  for (uint32_t g = 0; g < 4; ++g) {
    out.WriteULong(kFirstGroupId + g);
    out.WriteULong(0);
    // Even groups get two stickers, odd ones none.
    const uint16_t n = g % 2 ? 0 : 2;
    out.WriteUShort(n);
    for (uint16_t i = 0; i < n; ++i) {
      out.WriteULong(kPicture);
      out.WriteULong(kSticker);
    }
  }
  fetcher->Add(XMakeResType("TSP "), kPaletteId, BytesOf(out.GetHandle()));
  auto palette = Make();
  ASSERT_EQ(palette->GetGroupCount(), 2);
  EXPECT_EQ(palette->GetFirstSectionCount(), 2);
  EXPECT_EQ(palette->GetGroup(1).GetGroupId(), kFirstGroupId + 2);
  palette->NextPage();
  palette->NextPage();
  EXPECT_EQ(At(*palette), std::make_pair(0, 0));
  palette->PreviousPage();
  EXPECT_EQ(At(*palette), std::make_pair(1, 0));
  TActivityMessage second(CStickerPalette::kSecondSection);
  TActivityMsgDispatcher::Instance().Broadcast(second, CStickerPalette::kListenerMask);
  // The second section is empty, so its button changes nothing.
  EXPECT_EQ(At(*palette), std::make_pair(1, 0));
}

TEST_F(StickerPaletteTest, ADamagedOrMissingResourceGivesAnEmptyPaletteThatDoesNothing) {
  auto missing = Make(1, 1);
  EXPECT_EQ(missing->GetGroupCount(), 0);
  kit::Bytes bytes = kit::WriteStickerPalette("1.0", 1, {Group(kFirstGroupId, 3)});
  // Takes away the last number of the third sticker. The whole palette is then given up; the two
  // stickers that are still complete are not kept.
  bytes.resize(bytes.size() - 4);
  fetcher->Add(XMakeResType("TSP "), kPaletteId, bytes);
  auto cut = Make();
  EXPECT_EQ(cut->GetGroupCount(), 0);
  cut->NextPage();
  cut->PreviousPage();
  cut->ShowPalette();
  cut->HideButtons();
  EXPECT_TRUE(cut->GetThumbnails().empty());
}

// Group ids and sticker counts come out as in the other order, so the reader finds the byte order
// from the data itself; nothing in Make tells it.
TEST_F(StickerPaletteTest, AResourceOfTheOtherByteOrderReadsAlike) {
  UsePalette(1, {6, 2}, kit::ByteOrder::big);
  auto palette = Make();
  ASSERT_EQ(palette->GetGroupCount(), 2);
  EXPECT_EQ(palette->GetGroup(1).GetGroupId(), kFirstGroupId + 1);
  EXPECT_EQ(palette->GetGroup(0).GetPageCount(), 2);
}

TEST_F(StickerPaletteTest, TheToolBarShowsTheCurrentSectionsButtons) {
  UsePalette(1, {1, 1, 1});
  auto palette = Make();
  // Made after the palette, so the list starts with what ShowPage sends and not with what
  // construction sent.
  ToolBarLog bar;
  palette->ShowPage(2, false, 0);
  using P = std::array<uint32_t, 2>;
  // The order counts too. The group of the other section gets 5, the two of the current section
  // get 9, and the current group's own id comes once more at the end with 19.
  const std::vector<P> second = {P{5, 410100}, P{9, 410101}, P{9, 410102}, P{19, 410006}, P{19, 410102}};
  EXPECT_EQ(bar.pairs, second);
  EXPECT_EQ(palette->GetTab().GetSpriteID(), 0);  // 410121 is not among the test's pictures
  EXPECT_EQ(palette->GetTab().GetPosition(), XPoint(13, 50));
  bar.pairs.clear();
  palette->HideButtons();
  const std::vector<P> hidden = {P{5, 410100}, P{5, 410101}, P{5, 410102},
                                 P{5, 410003}, P{5, 410004}, P{5, 410005}, P{5, 410006}};
  EXPECT_EQ(bar.pairs, hidden);
  EXPECT_FALSE(palette->GetBody().IsVisible());
  EXPECT_FALSE(palette->GetThumbnails()[0]->IsVisible());
  bar.pairs.clear();
  palette->OnOpened();
  // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(bar.pairs.front(), (P{9, 410003}));
  EXPECT_TRUE(palette->GetBody().IsVisible());
  EXPECT_TRUE(palette->GetThumbnails()[0]->IsVisible());
  EXPECT_EQ(palette->GetTab().GetPosition(), XPoint(13, 50));
}

// The two ends differ in timing: the pane hears of the slide in within the broadcast, but of the
// slide out only after the posted callbacks have run, although the palette is hidden at once.
TEST_F(StickerPaletteTest, TheEndOfASlideShowsOrHidesThePaletteAndTellsThePane) {
  UsePalette(1, {1});
  auto palette = Make();
  MessageLog pane(1);
  TMediaSeqMessage end;
  end.kind = TMediaSeqCallback::kSequenceFinished;
  end.id = CStickerPalette::kSlideInSequence;
  TMediaSeqActMessage in(end);
  TActivityMsgDispatcher::Instance().Broadcast(in, CStickerPalette::kListenerMask);
  EXPECT_TRUE(palette->GetBody().IsVisible());
  EXPECT_EQ(pane.Count(708000), 1);
  end.id = CStickerPalette::kSlideOutSequence;
  TMediaSeqActMessage out(end);
  TActivityMsgDispatcher::Instance().Broadcast(out, CStickerPalette::kListenerMask);
  EXPECT_FALSE(palette->GetBody().IsVisible());
  EXPECT_EQ(pane.Count(708001), 0);  // posted
  while (DrainPostedCallbacks()) {
  }
  EXPECT_EQ(pane.Count(708001), 1);
}

// Adds every new sticker to its own list, as the tool set adds it to a scene.
class Taker : public TActivityMsgListener {
 public:
  Taker() : TActivityMsgListener(TStickerMessage::kMask, 0) { TActivityMsgDispatcher::Instance().AddListener(this); }
  void HandleActivityMessage(TActivityMessage& message, uint32_t) override {
    // The cast below relies on this id being sent with a CNewStickerMessage. With take off the
    // message passes unmarked, as if no tool set were there.
    if (message.GetId() != TStickerMessage::kId || !take) return;
    auto& fresh = static_cast<CNewStickerMessage&>(message);
    // Marking and storing belong together: an unmarked sticker is deleted by the thumbnail after
    // the broadcast, and the pointer kept here would then be deleted twice.
    fresh.SetTaken();
    taken.emplace_back(fresh.GetSticker());
  }
  bool take = true;
  std::vector<std::unique_ptr<TSticker>> taken;
};

// The prepared animation moves into the sticker on a press, so the thumbnail has none until the
// drag has ended. The pointers are compared to show that the very same animation is handed over
// and that the second press uses a different preparation.
TEST_F(StickerPaletteTest, EachPressMakesANewStickerWithAFreshlyPreparedAnimation) {
  UsePalette(1, {1});
  auto palette = Make();
  CStickerPaletteAnim& thumbnail = *palette->GetThumbnails()[0];
  Taker taker;
  TStickerAnim* first = thumbnail.GetPrepared();
  ASSERT_TRUE(first);
  // The 40 x 30 picture lies centred at (51, 57) to (91, 87), so (60, 60) is inside it.
  EXPECT_TRUE(thumbnail.HandleMouseDown(panes_testing::MouseAt(60, 60)));
  // The press leaves a tracker waiting for the mouse; no event loop runs here, so the test ends it
  // by hand. That alone does not announce the end of the drag, which is broadcast below.
  delete XBaseTracker::GetCurrentBase();
  ASSERT_EQ(taker.taken.size(), 1u);
  TSticker& sticker = *taker.taken[0];
  EXPECT_EQ(sticker.GetAnimation(), first);
  EXPECT_TRUE(sticker.IsNew());
  EXPECT_EQ(sticker.GetLayer(), TSticker::kPaletteLayer);
  EXPECT_EQ(sticker.GetPosition(), thumbnail.GetPosition());
  EXPECT_EQ(thumbnail.GetPrepared(), nullptr);
  // The drag's end prepares the next one; heard once.
  TActivityMessage ended(TStickerAnim::kDragEnded);
  TActivityMsgDispatcher::Instance().Broadcast(ended, TStickerAnim::kDragEndedMask);
  TStickerAnim* second = thumbnail.GetPrepared();
  ASSERT_TRUE(second);
  // The thumbnail stopped listening at the first end. A second one must not replace an animation
  // that is ready.
  TActivityMsgDispatcher::Instance().Broadcast(ended, TStickerAnim::kDragEndedMask);
  EXPECT_EQ(thumbnail.GetPrepared(), second);
  thumbnail.HandleMouseDown(panes_testing::MouseAt(60, 60));
  delete XBaseTracker::GetCurrentBase();
  ASSERT_EQ(taker.taken.size(), 2u);
  EXPECT_EQ(taker.taken[1]->GetAnimation(), second);
}

TEST_F(StickerPaletteTest, AStickerNobodyTakesIsDeletedAndAPictureWithoutIdDoesNothing) {
  UsePalette(1, {1});
  auto palette = Make();
  CStickerPaletteAnim& thumbnail = *palette->GetThumbnails()[0];
  Taker taker;
  taker.take = false;
  EXPECT_TRUE(thumbnail.HandleMouseDown(panes_testing::MouseAt(60, 60)));
  // The press still counts as handled, but with the sticker gone there is nothing to drag and no
  // tracker may start.
  EXPECT_EQ(XBaseTracker::GetCurrentBase(), nullptr);
  // Taking is on again, so the empty list at the end shows that id 0 offers no sticker at all, not
  // that it was refused.
  taker.take = true;
  CStickerPaletteAnim picture(layer, 0);
  EXPECT_EQ(picture.GetPrepared(), nullptr);
  EXPECT_TRUE(picture.HandleMouseDown(panes_testing::MouseAt(0, 0)));
  EXPECT_TRUE(taker.taken.empty());
}

// The palette dies in the middle of the broadcast, and with it the thumbnail whose HandleMouseDown
// is still running. That method has to return true without using its members again.
TEST_F(StickerPaletteTest, APaletteDeletedByATakerEndsThePressQuietly) {
  UsePalette(1, {1});
  auto palette = Make();
  struct Deleter : Taker {
    std::unique_ptr<CStickerPalette>* palette = nullptr;
    void HandleActivityMessage(TActivityMessage& m, uint32_t mask) override {
      // The sticker is taken first, so it outlives the palette that offered it.
      Taker::HandleActivityMessage(m, mask);
      palette->reset();
    }
  } deleter;
  deleter.palette = &palette;
  // This reference is dead once the press returns; nothing may use it after that.
  CStickerPaletteAnim& thumbnail = *palette->GetThumbnails()[0];
  EXPECT_TRUE(thumbnail.HandleMouseDown(panes_testing::MouseAt(60, 60)));
  delete XBaseTracker::GetCurrentBase();
  EXPECT_EQ(palette, nullptr);
  EXPECT_EQ(deleter.taken.size(), 1u);
}

// The left and top edges belong to the thumbnail, the right and bottom ones do not: with bounds
// (51, 57) to (91, 87), x 51 is a hit and x 91 is not.
TEST_F(StickerPaletteTest, AThumbnailIsHitInsideItsBoundsWhileVisible) {
  UsePalette(1, {1});
  auto palette = Make();
  CStickerPaletteAnim& t = *palette->GetThumbnails()[0];
  const XRect r = t.GetBounds();
  EXPECT_TRUE(t.HitTest(XPoint(r.left, r.top)));
  EXPECT_FALSE(t.HitTest(XPoint(r.right, r.top)));
  EXPECT_FALSE(t.HitTest(XPoint(r.left, r.bottom)));
  t.SetVisible(false);
  EXPECT_FALSE(t.HitTest(XPoint(r.left, r.top)));
}

}  // namespace
