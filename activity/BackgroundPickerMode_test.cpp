/*
 * Drives the picker through the same messages the program sends it, with a picker resource built
 * in memory. The picker gets no pane, so it finds its animation layer through the fake screen.
 * Built makes a fresh picker and sends the tool-selected message; tests then look at the category
 * index, the page start, the pictures and the logged tool-bar messages. Paging, picked backgrounds
 * and the closed message are posted, so a test drains the callbacks before it expects their
 * effect, and some tests check that nothing has happened until then.
 */
#include "activity/BackgroundPickerMode.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "activity/ActivityTesting.h"
#include "activity/CBackgroundThumbActMsg.h"
#include "activity/SceneTesting.h"
#include "activity/TActivity.h"
#include "activity/TBackground.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/appbase/XPostedCallback.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/media/TMediaSeqActMsgListener.h"
#include "framework/media/XSpriteAnimation.h"

namespace {

using activity_testing::MessageLog;
using scene_testing::FakeScreen;
using scene_testing::SoundCatcher;
using scene_testing::ToolBarLog;

constexpr uint32_t kFirstCategory = 450010;

// A picture id of category c, background b.
uint32_t Thumb(size_t c, size_t b) {
  // Category 1, background 2 is 451102. Ids of different categories stay apart up to 100
  // backgrounds each.
  return uint32_t(451000 + 100 * c + b);
}
uint32_t Background(size_t c, size_t b) {
  // Category 0, background 6 is 1900139, the id expected after a press on place 1 of the second
  // page.
  return uint32_t(1900133 + 100 * c + b);
}

// Takes the picked background the way a scene does.
class BackgroundTaker : public TActivityMsgListener {
 public:
  // Mask 1 is the one the picker posts its picked background on.
  BackgroundTaker() : TActivityMsgListener(1, 0) { TActivityMsgDispatcher::Instance().AddListener(this); }
  void HandleActivityMessage(TActivityMessage& message, uint32_t) override {
    auto* picked = dynamic_cast<TBackgroundMsg*>(&message);
    // The type alone does not tell a pick, so the id is compared as well.
    if (!picked || picked->GetId() != TBackgroundMsg::kPickedId) return;
    // Ownership moves to the test, so the background outlives its message.
    taken.push_back(picked->TakeBackground());
  }
  std::vector<std::unique_ptr<TBackground>> taken;
};

class BackgroundPickerTest : public scene_testing::DocumentFixture {
 protected:
  BackgroundPickerTest() {
    // Has to be set before a picker is built: without a pane, the screen's top layer is where its
    // animations go.
    screen.top = &layer;
    AddPicture(8000, scene_testing::Flat(526, 407, 60));
  }
  // The picker deletes its animations as it goes, so it must go while their layer and the screen
  // still exist.
  ~BackgroundPickerTest() override { picker.reset(); }

  // Categories of the given sizes; every thumbnail has a picture.
  void UseCategories(const std::vector<size_t>& sizes) {
    std::vector<kit::PickerCategory> categories;
    for (size_t c = 0; c < sizes.size(); ++c) {
      kit::PickerCategory category;
      category.categoryId = kFirstCategory + uint32_t(c);
      for (size_t b = 0; b < sizes[c]; ++b) {
        // The middle field is the spare one, which the picker reads and does not use.
        category.backgrounds.push_back({Thumb(c, b), 0, Background(c, b)});
        AddPicture(int32_t(Thumb(c, b)), scene_testing::Flat(50, 38, uint8_t(10 + b)));
        AddBackground(int32_t(Background(c, b)), scene_testing::Described("place", 8000));
      }
      categories.push_back(category);
    }
    // Stored under the type and id the picker looks up, so this has to come before Built.
    fetcher->Add(XMakeResType("BGP "), BackgroundPickerMode::kResourceId, Write(categories));
  }
  // As the kit writes it, empty categories included.
  static kit::Bytes Write(const std::vector<kit::PickerCategory>& categories) {
    kit::Bytes out = {0, 1, 2, 0, 4, 0, 0, 0, '1', '.', '0', 0};
    auto u16 = [&](uint32_t v) {
      // Low byte first, and u32 below writes its low half first: 450010 becomes DA DD 06 00.
      out.push_back(uint8_t(v));
      out.push_back(uint8_t(v >> 8));
    };
    auto u32 = [&](uint32_t v) {
      u16(v & 0xFFFF);
      u16(v >> 16);
    };
    u16(uint32_t(categories.size()));
    for (const kit::PickerCategory& c : categories) {
      u32(c.categoryId);
      u32(c.spare);
      u16(uint32_t(c.backgrounds.size()));
      for (const kit::PickerBackground& b : c.backgrounds) {
        u32(b.thumbnailSpriteId);
        u32(b.spare);
        u32(b.backgroundId);
      }
    }
    return out;
  }
  BackgroundPickerMode& Built() {
    // The assignment destroys an earlier picker before the message goes out, so the new one alone
    // answers it.
    picker = std::make_unique<BackgroundPickerMode>(nullptr);
    Say(BackgroundPickerMode::kToolSelected);
    return *picker;
  }
  void Say(uint32_t id, uint32_t mask = FToolSet::kListenerMask) {
    TActivityMessage message(id);
    TActivityMsgDispatcher::Instance().Broadcast(message, mask);
  }
  void Page(uint32_t command) {
    // The button's message only posts the command; the drain carries it out, so the new page can
    // be checked on return.
    Say(command);
    DrainPostedCallbacks();
  }
  // The category and page start the picker shows.
  std::pair<int32_t, int32_t> Where() const { return {picker->GetCurrentIndex(), picker->GetPageStart()}; }
  std::vector<int32_t> Pictures(size_t c, size_t from, size_t shown) const {
    std::vector<int32_t> ids;
    // Pictures(0, 10, 2) is 451010, 451011, 0, 0, 0: empty places are expected to show picture 0.
    for (size_t i = 0; i < 5; ++i) ids.push_back(i < shown ? int32_t(Thumb(c, from + i)) : 0);
    return ids;
  }

  XAnimationLayer layer{XSize(640, 480), nullptr, nullptr};
  FakeScreen screen;
  std::unique_ptr<BackgroundPickerMode> picker;
};

TEST_F(BackgroundPickerTest, PagesRunThroughACategoryAndOnIntoTheNext) {
  // Twelve make pages at 0, 5 and 10, the last with two pictures; three make a single short page.
  UseCategories({12, 3});
  BackgroundPickerMode& p = Built();
  EXPECT_EQ(Where(), std::make_pair(0, 0));
  EXPECT_EQ(p.GetShownPictures(), Pictures(0, 0, 5));
  Page(BackgroundPickerMode::kNextPage);
  EXPECT_EQ(Where(), std::make_pair(0, 5));
  Page(BackgroundPickerMode::kNextPage);
  EXPECT_EQ(Where(), std::make_pair(0, 10));
  EXPECT_EQ(p.GetShownPictures(), Pictures(0, 10, 2));
  Page(BackgroundPickerMode::kNextPage);
  EXPECT_EQ(Where(), std::make_pair(1, 0));
  EXPECT_EQ(p.GetShownPictures(), Pictures(1, 0, 3));
  // After the last category comes the first.
  Page(BackgroundPickerMode::kNextPage);
  EXPECT_EQ(Where(), std::make_pair(0, 0));
  // And back: the previous category's last page.
  Page(BackgroundPickerMode::kPreviousPage);
  EXPECT_EQ(Where(), std::make_pair(1, 0));
  Page(BackgroundPickerMode::kPreviousPage);
  EXPECT_EQ(Where(), std::make_pair(0, 10));
  Page(BackgroundPickerMode::kPreviousPage);
  EXPECT_EQ(Where(), std::make_pair(0, 5));
}

TEST_F(BackgroundPickerTest, PreviousFromTheFirstPageGoesToTheLastPageOfTheLastCategory) {
  // Totals of 5 and 10 fill their last page, so it starts at 0 and 5 and not past the end. The
  // others leave a short page: 11 starts at 10 and 6 at 5.
  const struct {
    size_t lastCount;
    int32_t start;
  } cases[] = {{10, 5}, {11, 10}, {5, 0}, {1, 0}, {6, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lastCount);
    UseCategories({7, c.lastCount});
    // A new picker in each round, so every step back starts from the first category's first page.
    Built();
    Page(BackgroundPickerMode::kPreviousPage);
    EXPECT_EQ(Where(), std::make_pair(1, c.start));
  }
}

TEST_F(BackgroundPickerTest, PagingIsCarriedOutFromTheIdleLoopAndNotByOtherCommands) {
  UseCategories({12});
  BackgroundPickerMode& p = Built();
  Say(BackgroundPickerMode::kNextPage);
  // Until the callbacks are drained the page stays where it was.
  EXPECT_EQ(Where(), std::make_pair(0, 0));
  DrainPostedCallbacks();
  EXPECT_EQ(Where(), std::make_pair(0, 5));
  // A command that is not one of the two paging ones is reported as not handled.
  EXPECT_FALSE(p.HandleCommand(4711, nullptr));
  // A mode deleted before the idle loop runs gets no command.
  Say(BackgroundPickerMode::kNextPage);
  // The posted command is still waiting when its target is deleted, and the drain must get past
  // it.
  picker.reset();
  DrainPostedCallbacks();
}

TEST_F(BackgroundPickerTest, TheCurrentCategorysButtonReturnsToItsFirstPageOnly) {
  UseCategories({12, 4});
  Built();
  ToolBarLog bars;
  Say(kFirstCategory);
  // The category is already on its first page, so not even a tool-bar message goes out.
  EXPECT_TRUE(bars.pairs.empty());
  EXPECT_EQ(Where(), std::make_pair(0, 0));
  Page(BackgroundPickerMode::kNextPage);
  // Paging sends its own tool-bar message, which must not be counted with the button's.
  bars.pairs.clear();
  Say(kFirstCategory);
  EXPECT_EQ(Where(), std::make_pair(0, 0));
  EXPECT_EQ(bars.pairs, (std::vector<std::array<uint32_t, 2>>{{TToolBarMessage::kValueOn, kFirstCategory}}));
  // Another category's button moves to that category, again at its first page.
  Say(kFirstCategory + 1);
  EXPECT_EQ(Where(), std::make_pair(1, 0));
}

TEST_F(BackgroundPickerTest, OfCategoriesSharingAnIdTheButtonKeepsTheCurrentOne) {
  std::vector<kit::PickerCategory> categories;
  for (size_t size : {3, 3, 7}) {
    kit::PickerCategory c;
    // The second category gets an id of its own; the first and third share one. Their sizes are 3,
    // 3 and 7.
    c.categoryId = categories.size() == 1 ? kFirstCategory + 1 : kFirstCategory;
    for (size_t b = 0; b < size; ++b) c.backgrounds.push_back({Thumb(0, b), 0, Background(0, b)});
    categories.push_back(c);
  }
  fetcher->Add(XMakeResType("BGP "), BackgroundPickerMode::kResourceId, Write(categories));
  Built();
  // The first two categories fit on one page each, so two steps reach the third.
  Page(BackgroundPickerMode::kNextPage);
  Page(BackgroundPickerMode::kNextPage);
  ASSERT_EQ(Where(), std::make_pair(2, 0));
  Say(kFirstCategory);
  EXPECT_EQ(Where(), std::make_pair(2, 0));
  // The third category has seven backgrounds, so this goes to its page at 5, and the shared button
  // must bring back its own start and not the first category.
  Page(BackgroundPickerMode::kNextPage);
  Say(kFirstCategory);
  EXPECT_EQ(Where(), std::make_pair(2, 0));
  // Once a category with a different id is current, the shared id finds the first match in
  // resource order, index 0.
  Say(kFirstCategory + 1);
  Say(kFirstCategory);
  EXPECT_EQ(Where(), std::make_pair(0, 0));
}

TEST_F(BackgroundPickerTest, ShowingAndHidingTellEveryButtonOnce) {
  UseCategories({3, 4});
  // Made before the picker, so that the messages of the build are logged too.
  ToolBarLog bars;
  BackgroundPickerMode& p = Built();
  EXPECT_FALSE(p.IsHidden());
  // The first two come from filling the first page and from the build after it. Then the two
  // category buttons and the two paging buttons are shown, and the current category is switched on
  // again.
  const std::vector<std::array<uint32_t, 2>> shown = {
      {TToolBarMessage::kValueOn, kFirstCategory},      {TToolBarMessage::kValueOn, kFirstCategory},
      {TToolBarMessage::kShowStored, kFirstCategory},
      {TToolBarMessage::kShowStored, kFirstCategory + 1}, {TToolBarMessage::kShowStored, 450001},
      {TToolBarMessage::kShowStored, 450002},             {TToolBarMessage::kValueOn, kFirstCategory}};
  EXPECT_EQ(bars.pairs, shown);
  bars.pairs.clear();
  Say(BackgroundPickerMode::kHideA);
  EXPECT_TRUE(p.IsHidden());
  EXPECT_FALSE(p.GetThumbnail(0)->IsVisible());
  // Two category buttons and two paging buttons, one message each.
  EXPECT_EQ(bars.pairs.size(), 4u);
  Say(BackgroundPickerMode::kHideB);
  Say(FToolSet::kCloseToolSet);
  // Still four: hiding a hidden picker sends nothing.
  EXPECT_EQ(bars.pairs.size(), 4u);
  // A second 400113 reads nothing again and keeps the page: it only shows.
  Page(BackgroundPickerMode::kNextPage);
  Say(BackgroundPickerMode::kToolSelected);
  // The first category's three backgrounds make one page, so the step above went to the second,
  // and showing again must not reset it.
  EXPECT_EQ(Where(), std::make_pair(1, 0));
  EXPECT_FALSE(p.IsHidden());
  EXPECT_TRUE(p.GetThumbnail(0)->IsVisible());
}

TEST_F(BackgroundPickerTest, ChoosingPostsTheBackgroundAndMarksTheWorkModifiedAtOnce) {
  UseCategories({12});
  SoundCatcher sounds;
  BackgroundTaker scene;
  MessageLog document(TActivity::kListenerMask);
  Built();
  Page(BackgroundPickerMode::kNextPage);
  // Place 1 on the page that starts at 5, which is background 6.
  CBackgroundThumbActMsg pressed(1);
  TActivityMsgDispatcher::Instance().Broadcast(pressed, BackgroundPickerMode::kPickerMask);
  // The work is marked before the drain, while the background below is still on its way.
  EXPECT_EQ(document.Count(TActivity::kModified), 1);
  ASSERT_EQ(sounds.Started().size(), 1u);
  EXPECT_EQ(sounds.Started()[0].id, BackgroundPickerMode::kClickSound);
  EXPECT_TRUE(scene.taken.empty());
  DrainPostedCallbacks();
  ASSERT_EQ(scene.taken.size(), 1u);
  ASSERT_TRUE(scene.taken[0]);
  EXPECT_EQ(scene.taken[0]->GetBackgroundId(), int32_t(Background(0, 6)));
  // A background nobody takes goes with its message.
  scene.SetMask(0);
  // With its mask at 0 the taker no longer hears the pick, so the count must stay at one.
  TActivityMsgDispatcher::Instance().Broadcast(pressed, BackgroundPickerMode::kPickerMask);
  DrainPostedCallbacks();
  EXPECT_EQ(scene.taken.size(), 1u);
}

TEST_F(BackgroundPickerTest, AnEmptyPlaceCannotBePressedAndChoosesNothing) {
  UseCategories({12});
  BackgroundTaker scene;
  MessageLog document(TActivity::kListenerMask);
  BackgroundPickerMode& p = Built();
  Page(BackgroundPickerMode::kNextPage);
  Page(BackgroundPickerMode::kNextPage);
  // The page starts at 10 of 12, so places 0 and 1 hold pictures and place 2 is the first empty
  // one.
  EXPECT_FALSE(p.GetThumbnail(1)->GetBounds().IsEmpty());
  EXPECT_TRUE(p.GetThumbnail(2)->GetBounds().IsEmpty());
  // The point (40, 188) lies where place 2 would have its picture.
  EXPECT_FALSE(p.GetThumbnail(2)->HitTest(XPoint(40, 47 + 2 * 68 + 5)));
  // Places 2 and 4 are empty on this page; 5 and -1 are outside the column.
  for (int32_t index : {2, 4, 5, -1}) p.SelectBackground(index);
  // A message with the id that is not a thumbnail's press is left alone.
  Say(CBackgroundThumbActMsg::kId, BackgroundPickerMode::kPickerMask);
  DrainPostedCallbacks();
  EXPECT_TRUE(scene.taken.empty());
  EXPECT_EQ(document.Count(TActivity::kModified), 0);
}

TEST_F(BackgroundPickerTest, EmptyCategoriesAreSkippedAndNoneLeavesOnlyThePagingButtons) {
  UseCategories({2, 0, 3});
  BackgroundPickerMode& p = Built();
  ASSERT_EQ(p.GetCategories().size(), 2u);
  // The empty category in the middle is dropped, so the third one written is the second one kept.
  EXPECT_EQ(p.GetCategories()[1].categoryId, kFirstCategory + 2);
  Page(BackgroundPickerMode::kPreviousPage);
  EXPECT_EQ(Where(), std::make_pair(1, 0));

  UseCategories({0});
  ToolBarLog bars;
  BackgroundPickerMode& none = Built();
  EXPECT_TRUE(none.GetCategories().empty());
  EXPECT_EQ(none.GetThumbnail(0), nullptr);
  // No category is current, so no button is switched on; the paging buttons are still shown.
  EXPECT_EQ(bars.pairs, (std::vector<std::array<uint32_t, 2>>{{TToolBarMessage::kShowStored, 450001},
                                                              {TToolBarMessage::kShowStored, 450002}}));
  // Without a category, paging and choosing do nothing and the index and page start stay at 0.
  Page(BackgroundPickerMode::kNextPage);
  Page(BackgroundPickerMode::kPreviousPage);
  none.SelectBackground(0);
  EXPECT_EQ(Where(), std::make_pair(0, 0));
}

TEST_F(BackgroundPickerTest, ADamagedOrMissingResourceGivesAPickerWithoutCategories) {
  BackgroundPickerMode& missing = Built();
  // Counted as built even without a resource, so a later tool selection does not look for it
  // again.
  EXPECT_TRUE(missing.IsBuilt());
  EXPECT_TRUE(missing.GetCategories().empty());
  kit::Bytes cut = kit::WriteBackgroundPicker("1.0", {{kFirstCategory, 0, {{1, 0, 2}, {3, 0, 4}}}});
  // The cut falls in the last background's entry. The one before it is whole, yet the expected
  // result is no category at all.
  cut.resize(cut.size() - 3);
  fetcher->Add(XMakeResType("BGP "), BackgroundPickerMode::kResourceId, cut);
  BackgroundPickerMode& damaged = Built();
  EXPECT_TRUE(damaged.GetCategories().empty());
}

TEST_F(BackgroundPickerTest, WithoutItsSlidePictureThePickerOpensAndClosesAtOnce) {
  UseCategories({3});
  MessageLog panes(FToolSet::kPaneMask);
  BackgroundPickerMode& p = Built();
  // No slide picture has been added, so the slide ends inside this call and the picker is already
  // shown on return.
  p.Open();
  EXPECT_FALSE(p.IsHidden());
  EXPECT_EQ(panes.Count(FToolSet::kOpened), 1);
  p.Close();
  EXPECT_TRUE(p.IsHidden());
  // The closed message is posted even when the slide ends at once, unlike the opened one.
  DrainPostedCallbacks();
  EXPECT_EQ(panes.Count(FToolSet::kClosed), 1);
}

TEST_F(BackgroundPickerTest, TheSlidesEndInTheOpenedAndClosedMessages) {
  UseCategories({3});
  // With a picture present the slide really starts, so the picker stays hidden after Open.
  AddPicture(BackgroundPickerMode::kSlidePicture, scene_testing::Flat(100, 400, 30));
  MessageLog panes(FToolSet::kPaneMask);
  BackgroundPickerMode& p = Built();
  p.Open();
  EXPECT_TRUE(p.IsHidden());
  TMediaSeqMessage end;
  // The test sends the end of the slide itself and does not run the animation.
  end.id = BackgroundPickerMode::kSlidInSequence;
  TMediaSeqActMessage slidIn(end);
  TActivityMsgDispatcher::Instance().Broadcast(slidIn, BackgroundPickerMode::kPickerMask);
  EXPECT_FALSE(p.IsHidden());
  EXPECT_EQ(panes.Count(FToolSet::kOpened), 1);
  p.Close();
  EXPECT_TRUE(p.IsHidden());
  end.id = BackgroundPickerMode::kSlidOutSequence;
  TMediaSeqActMessage slidOut(end);
  TActivityMsgDispatcher::Instance().Broadcast(slidOut, BackgroundPickerMode::kPickerMask);
  // The picker is hidden at once, but the pane hears of it after the drain.
  EXPECT_EQ(panes.Count(FToolSet::kClosed), 0);
  DrainPostedCallbacks();
  EXPECT_EQ(panes.Count(FToolSet::kClosed), 1);
  // Another sequence's end changes nothing.
  end.id = 4711;
  TMediaSeqActMessage other(end);
  TActivityMsgDispatcher::Instance().Broadcast(other, BackgroundPickerMode::kPickerMask);
  EXPECT_TRUE(p.IsHidden());
}

TEST_F(BackgroundPickerTest, AToolBarThatDeletesThePickerAsItShowsStopsTheShow) {
  UseCategories({3, 3});
  class Deleter : public TActivityMsgListener {
   public:
    // Holds a reference to the fixture's pointer, so it can be made before the picker and its
    // reset is seen there.
    explicit Deleter(std::unique_ptr<BackgroundPickerMode>& victim)
        : TActivityMsgListener(TToolBarMessage::kToolBarMask, 0), m_victim(victim) {
      TActivityMsgDispatcher::Instance().AddListener(this);
    }
    void HandleActivityMessage(TActivityMessage& message, uint32_t) override {
      auto* bar = dynamic_cast<TToolBarMessage*>(&message);
      // Strikes at the first show message, when three of the four buttons are still to be told;
      // the picker must stop there without using its members.
      if (bar && bar->GetPairs()[0].operation == TToolBarMessage::kShowStored) m_victim.reset();
    }

   private:
    std::unique_ptr<BackgroundPickerMode>& m_victim;
  } deleter(picker);
  // Built is not used here, because it returns a reference to the picker, which is gone once the
  // message has been sent.
  picker = std::make_unique<BackgroundPickerMode>(nullptr);
  Say(BackgroundPickerMode::kToolSelected);
  EXPECT_EQ(picker, nullptr);
}

}  // namespace
