/*
 * Sets the page manager on a real activity and drives it by broadcast messages or by a drag
 * tracker stepped by hand. Pages and pictures are remembered by pointer at the start, so a later
 * order can be written as a list of starting places and compared between the grid and the
 * activity. Logs of messages and started sounds show what was announced along the way. Several
 * tests destroy the mode in the middle of a step, to prove that nothing is moved or touched
 * afterwards.
 */
#include "activity/PPageMgrMode.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "activity/ActivityTesting.h"
#include "activity/PSceneCopyMessage.h"
#include "activity/PSceneDeleteMessage.h"
#include "activity/PThumbAnimTracker.h"
#include "activity/PThumbnailAnim.h"
#include "activity/PThumbnailTrackMessage.h"
#include "activity/SceneTesting.h"
#include "activity/TActivity.h"
#include "activity/TScene.h"
#include "activity/TSceneArray.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/media/XSpriteAnimation.h"
#include "platform/Alloc.h"

namespace {

using activity_testing::MessageLog;
using namespace scene_testing;
using Pairs = std::vector<std::array<uint32_t, 2>>;

constexpr int32_t kMeadow = 1900133;
// The one colour of the background, so that a thumbnail of any page has the same shade throughout.
constexpr uint8_t kGreen = 60;

XEvent At(int32_t x, int32_t y) {
  XEvent e;
  e.SetWhere(XPoint(x, y));
  return e;
}

class PageManagerTest : public DocumentFixture {
 protected:
  PageManagerTest() {
    UseColors({});
    // The layer serves as both ends of the screen, so what the mode and the drag draw lands in one
    // place.
    screen.lower = screen.top = &layer;
    AddPicture(8000, Flat(526, 407, kGreen));
    AddBackground(kMeadow, Described("Meadow", 8000));
    AddPicture(PThumbAnimTracker::kMarkerPicture, Flat(4, 52, 200));
    // The size matters to the drag test: the sprite is centred on the mouse, 20 to the left and 15
    // up.
    AddPicture(PThumbAnimTracker::kDragPicture, Flat(40, 30, 201));
  }
  ~PageManagerTest() override {
    // The mode is closed first, while the activity and the layer it works on are still there.
    mode.reset();
    activity.reset();
  }

  // n pages and the page manager on them, page `current` selected.
  PPageMgrMode& Open(int n, int32_t current = 0) {
    for (int i = 0; i < n; ++i) activity->NewScene(kMeadow, false, false);
    // Set before the mode is made, because the mode reads the current index in its constructor.
    activity->SetCurrentIndex(current);
    for (int i = 0; i < n; ++i) pages.push_back(activity->GetScene(i));
    // Without a pane there is no layer to fall back on, so the layer is given outright.
    mode = std::make_unique<PPageMgrMode>(nullptr, *activity, &layer);
    return *mode;
  }
  // The colour of a page's picture as its own thumbnail shows it.
  uint8_t Shade() {
    // The size is that of a grid cell, so the pixel can be compared with the one in the mode's own
    // picture. Page 0 can stand for all, as they share one background.
    std::unique_ptr<XPixelMap> thumb(activity->GetScene(0)->MakeThumbnail(73, 52, true));
    return PixelAt(*thumb, 1, 1);
  }
  PThumbnailAnim* Picture(int32_t index) { return mode->GetGrid().GetAt(index)->GetPicture(); }
  XPoint Where(int32_t index) { return mode->GetGrid().GetAt(index)->GetPosition(); }
  // Sends just the end of a drag, without mouse or tracker. The target is the slot before which
  // the page goes, not its final index.
  void Drop(int32_t index, int32_t target) {
    PThumbnailTrackMessage ended(PThumbnailTrackMessage::kEndedId, Picture(index), target);
    TActivityMsgDispatcher::Instance().Broadcast(ended, PThumbnailTrackMessage::kMask);
  }
  void Send(TActivityMessage&& message) { TActivityMsgDispatcher::Instance().Broadcast(message, 2); }
  // The pages in activity order, as indexes of the pages at the start.
  std::vector<int> Order() const {
    // {1, 2, 0} means that the page which began second now stands first and the first one last.
    std::vector<int> order;
    for (int32_t i = 0; i < activity->GetSceneCount(); ++i)
      for (size_t p = 0; p < pages.size(); ++p)
        if (pages[p] == activity->GetScene(i)) order.push_back(int(p));
    return order;
  }
  // The pictures in grid order, matched to the pictures at the start.
  std::vector<int> GridOrder(const std::vector<PThumbnailAnim*>& start) {
    // Compares pointers, so the list given has to be taken before the move that is being tested.
    std::vector<int> order;
    for (int32_t i = 0; i < mode->GetGrid().GetCount(); ++i)
      for (size_t p = 0; p < start.size(); ++p)
        if (start[p] == Picture(i)) order.push_back(int(p));
    return order;
  }
  std::vector<PThumbnailAnim*> Pictures() {
    std::vector<PThumbnailAnim*> all;
    for (int32_t i = 0; i < mode->GetGrid().GetCount(); ++i) all.push_back(Picture(i));
    return all;
  }

  // Declared before the mode, hence destroyed after it; the screen and the mode both keep pointers
  // to it.
  XAnimationLayer layer{XSize(640, 480), nullptr, nullptr};
  FakeScreen screen;
  SoundCatcher sounds;
  std::unique_ptr<TActivity> activity = std::make_unique<TActivity>();
  std::vector<TScene*> pages;
  std::unique_ptr<PPageMgrMode> mode;
};

TEST_F(PageManagerTest, PagesStandInRowsOfSixWithTheCurrentOneSelected) {
  PPageMgrMode& m = Open(7, 2);
  EXPECT_EQ(m.GetModeID(), FMode::kPageManagerMode);
  // Columns are 80 apart and rows 59: the sixth page is at 88 + 5 * 80 = 488, and the seventh
  // starts a new row at 54 + 59 = 113.
  EXPECT_EQ(Where(0), XPoint(88, 54));
  EXPECT_EQ(Where(5), XPoint(488, 54));
  EXPECT_EQ(Where(6), XPoint(88, 113));
  EXPECT_EQ(m.GetGrid().GetAt(6)->GetFrame()->GetPosition(), XPoint(83, 108));
  EXPECT_EQ(Picture(6)->GetSize(), XSize(73, 52));
  // Guards the comparison below, which blank pictures would pass as well.
  ASSERT_NE(Shade(), 0);
  EXPECT_EQ(PixelAt(*Picture(6)->GetPixMap(), 30, 30), Shade());
  EXPECT_EQ(m.GetSelected(), 2);
  EXPECT_TRUE(m.GetMarker()->IsVisible());
  // Page 2 stands at 88 + 2 * 80 = 248, and the marker 5 pixels up and left of it.
  EXPECT_EQ(m.GetMarker()->GetPosition(), XPoint(243, 49));
}

TEST_F(PageManagerTest, TheDropSlotIsTheCellBeforeWhichThePageGoes) {
  const XSize cell(73, 52);
  // The middle of a cell decides. The first spans 88 to 161, so x = 90 gives slot 0 and x = 130
  // slot 1. The row changes between y = 108 and 109, which takes x = 200 from slot 1 to 6 + 1 = 7.
  // Right of a row the slot is the one after its last page, and it never exceeds the number of
  // pages.
  const struct {
    XPoint p;
    int32_t pages;
    int32_t target;
  } cases[] = {
      {{90, 60}, 12, 0},   {{130, 60}, 12, 1},  {{600, 60}, 12, 6},   {{600, 150}, 12, 12},
      {{600, 400}, 12, 12}, {{600, 150}, 7, 7},  {{600, 300}, 3, 3},   {{200, 108}, 12, 1},
      {{200, 109}, 12, 7},  {{10, 10}, 0, 0},    {{525, 60}, 36, 6},   {{600, 470}, 36, 36},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y << " of " << c.pages);
    EXPECT_EQ(PThumbnailGrid::FindDropSlot(c.p, c.pages, cell, 4).target, c.target);
  }
  // x = 250 is in the left half of the third column, so the mark stands before that cell, shifted
  // left by its own width of 4.
  EXPECT_EQ(PThumbnailGrid::FindDropSlot(XPoint(250, 120), 12, cell, 4).marker, XPoint(88 + 160 - 4, 113));
}

TEST_F(PageManagerTest, ADropMovesThePageInTheGridAndTheActivity) {
  // Slots 2 and 3 both leave page 2 in place and must not mark the work as modified. Slot 6 is the
  // one behind the last page, so page 1 ends at index 5.
  const struct {
    int32_t from;
    int32_t target;
    std::vector<int> order;
    bool modified;
  } cases[] = {
      {2, 5, {0, 1, 3, 4, 2, 5}, true},  {2, 2, {0, 1, 2, 3, 4, 5}, false}, {2, 3, {0, 1, 2, 3, 4, 5}, false},
      {1, 6, {0, 2, 3, 4, 5, 1}, true},  {4, 1, {0, 4, 1, 2, 3, 5}, true},  {5, 0, {5, 0, 1, 2, 3, 4}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " to " << c.target);
    // The old mode must go before the activity it refers to is replaced.
    mode.reset();
    activity = std::make_unique<TActivity>();
    pages.clear();
    Open(6);
    const std::vector<PThumbnailAnim*> start = Pictures();
    // Made after the opening, so it counts messages of the drop alone.
    MessageLog document(TActivity::kListenerMask);
    sounds.Started();
    // Emptied in every round, so the one sound expected below belongs to this drop, even to one
    // that moves nothing.
    StartedSounds().clear();
    Drop(c.from, c.target);
    EXPECT_EQ(Order(), c.order);
    EXPECT_EQ(GridOrder(start), c.order);
    EXPECT_EQ(document.Count(TActivity::kModified), c.modified ? 1 : 0);
    // The dropped page is selected and stands in its new cell.
    const int32_t now = mode->GetGrid().IndexOf(start[size_t(c.from)]);
    EXPECT_EQ(mode->GetSelected(), now);
    EXPECT_EQ(activity->GetCurrentIndex(), now);
    // Each thumbnail stores its own index, and a move has to renumber the ones in between.
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(mode->GetGrid().GetAt(i)->GetIndex(), i);
    EXPECT_EQ(Where(5), XPoint(488, 54));
    ASSERT_EQ(sounds.Started().size(), 1u);
    EXPECT_EQ(sounds.Started()[0].id, PPageMgrMode::kDropSound);
  }
}

TEST_F(PageManagerTest, DeletingAPageTakesItsThumbnailOutAndSelectsTheNext) {
  // The last page is selected, so its deletion has no following page to select and falls back to
  // index 4.
  Open(6, 5);
  const XPoint third = Where(3);
  MessageLog document(TActivity::kListenerMask);
  activity->DeleteCurrentScene();
  EXPECT_EQ(mode->GetGrid().GetCount(), 5);
  EXPECT_EQ(mode->GetSelected(), 4);
  EXPECT_EQ(activity->GetCurrentIndex(), 4);
  EXPECT_EQ(Where(3), third);
  EXPECT_EQ(document.Count(TActivity::kModified), 1);

  activity->SetCurrentIndex(2);
  mode->SelectIndex(2);
  // Remembered by pointer: once page 2 is gone this picture has to move up to index 2, with the
  // selection staying on that number.
  PThumbnailAnim* fourth = Picture(3);
  activity->DeleteCurrentScene();
  EXPECT_EQ(mode->GetSelected(), 2);
  EXPECT_EQ(Picture(2), fourth);
  EXPECT_EQ(Where(2), XPoint(248, 54));
  EXPECT_EQ(mode->GetGrid().GetAt(3)->GetIndex(), 3);
  // An index the grid does not hold removes nothing.
  Send(PSceneDeleteMessage(9));
  EXPECT_EQ(mode->GetGrid().GetCount(), 4);
}

TEST_F(PageManagerTest, DeletingTheOnlyPageHidesTheMarkerAndSaysSo) {
  Open(1);
  // Two logs, because the loss of the last page goes to the panes under mask 1 and the
  // modification to the document's listeners.
  MessageLog panes(1);
  MessageLog document(TActivity::kListenerMask);
  activity->DeleteCurrentScene();
  EXPECT_EQ(mode->GetGrid().GetCount(), 0);
  EXPECT_EQ(mode->GetSelected(), -1);
  EXPECT_FALSE(mode->GetMarker()->IsVisible());
  EXPECT_EQ(panes.Count(PPageMgrMode::kLastPageDeleted), 1);
  EXPECT_EQ(document.Count(TActivity::kModified), 1);
  // A page added then goes first and is selected.
  TScene* added = activity->NewScene(kMeadow, false, false);
  // Making the scene does not add a thumbnail; the mode learns of the page from this message.
  Send(PSceneCopyMessage(PSceneCopyMessage::kNewId, added));
  EXPECT_EQ(mode->GetGrid().GetCount(), 1);
  EXPECT_EQ(mode->GetSelected(), 0);
  EXPECT_TRUE(mode->GetMarker()->IsVisible());
}

TEST_F(PageManagerTest, ACopiedPageGoesAfterTheSelectedOneAndIsSelected) {
  Open(3, 1);
  MessageLog document(TActivity::kListenerMask);
  TScene* copy = activity->CopyScene(activity->GetScene(1));
  ASSERT_NE(copy, nullptr);
  // The copy was made from page 1, so its thumbnail belongs at 2 and the old page 2 moves on to 3,
  // at 88 + 3 * 80 = 328.
  Send(PSceneCopyMessage(PSceneCopyMessage::kCopiedId, copy));
  EXPECT_EQ(mode->GetGrid().GetCount(), 4);
  EXPECT_EQ(mode->GetSelected(), 2);
  EXPECT_EQ(Where(3), XPoint(328, 54));
  EXPECT_EQ(document.Count(TActivity::kModified), 1);
  // A message without a scene changes nothing.
  Send(PSceneCopyMessage(PSceneCopyMessage::kCopiedId, nullptr));
  EXPECT_EQ(mode->GetGrid().GetCount(), 4);
}

TEST_F(PageManagerTest, OpeningOnAFullActivityDisablesTheCopyButton) {
  // One page below the limit and exactly at it.
  for (int n : {35, 36}) {
    SCOPED_TRACE(n);
    mode.reset();
    activity = std::make_unique<TActivity>();
    // Has to listen before the opening, since the button is disabled from within the constructor.
    ToolBarLog bars;
    Open(n);
    const Pairs disabled = {{TToolBarMessage::kDisableStored, PPageMgrMode::kCopyPageButton}};
    // Checks both ways: at 36 exactly this message is sent, and at 35 it must not be.
    EXPECT_EQ(bars.pairs == disabled, n == 36);
  }
}

TEST_F(PageManagerTest, ADragCheckersThePageWhileItMovesAndRestoresItAtTheDrop) {
  Open(6);
  PThumbnailAnim* second = Picture(1);
  const std::vector<PThumbnailAnim*> start = Pictures();
  MessageLog modes(PThumbnailTrackMessage::kMask);
  // The point lies in the second cell, which spans 168 to 241. Pressing makes the tracker, and the
  // test then calls its steps itself and deletes it.
  ASSERT_TRUE(second->HandleMouseDown(At(170, 60)));
  auto* tracker = dynamic_cast<PThumbAnimTracker*>(XBaseTracker::GetCurrentBase());
  ASSERT_NE(tracker, nullptr);
  tracker->Begin(At(170, 60));
  EXPECT_EQ(mode->GetSelected(), 1);
  ASSERT_EQ(sounds.Started().size(), 1u);
  EXPECT_EQ(sounds.Started()[0].id, PPageMgrMode::kPickUpSound);
  tracker->Track(At(300, 130));
  XSpriteAnimation* sprite = PThumbnailAnim::GetDragSprite();
  EXPECT_EQ(sprite->GetSpriteID(), PThumbAnimTracker::kDragPicture);
  // The sprite of 40 by 30 is centred on the mouse: 300 - 20 and 130 - 15.
  EXPECT_EQ(sprite->GetPosition(), XPoint(280, 115));
  EXPECT_FALSE(mode->GetMarker()->IsVisible());
  // While it moves, the page's picture is cleared in a checker pattern: pixel (1, 0) is empty and
  // (0, 0) keeps its shade.
  EXPECT_EQ(PixelAt(*second->GetPixMap(), 1, 0), 0);
  const uint8_t shade = Shade();
  ASSERT_NE(shade, 0);
  EXPECT_EQ(PixelAt(*second->GetPixMap(), 0, 0), shade);
  tracker->Track(At(380, 60));
  // The fourth cell spans 328 to 401 and 380 is past its middle, so the slot is the one after it.
  EXPECT_EQ(tracker->GetTarget(), 4);
  EXPECT_EQ(tracker->GetMarker()->GetPosition(), XPoint(88 + 4 * 80 - 4, 54));
  tracker->End(At(380, 60));
  delete tracker;
  EXPECT_EQ(sprite->GetSpriteID(), 0);
  // Slot 4 counts the dragged page too; with it taken out, the page lands at index 3.
  EXPECT_EQ(GridOrder(start), (std::vector<int>{0, 2, 3, 1, 4, 5}));
  EXPECT_EQ(PixelAt(*second->GetPixMap(), 1, 0), shade);
  EXPECT_EQ(mode->GetSelected(), 3);
  EXPECT_TRUE(mode->GetMarker()->IsVisible());
  EXPECT_EQ(modes.Count(PThumbnailTrackMessage::kBegunId), 1);
  // Two moves were tracked, but the start of moving is announced once.
  EXPECT_EQ(modes.Count(PThumbnailTrackMessage::kMovingId), 1);
  EXPECT_EQ(modes.Count(PThumbnailTrackMessage::kEndedId), 1);
}

TEST_F(PageManagerTest, ADragThatNeverEndsGivesThePageItsPictureBack) {
  Open(2);
  PThumbnailAnim* first = Picture(0);
  const uint8_t shade = Shade();
  ASSERT_TRUE(first->HandleMouseDown(At(90, 60)));
  auto* tracker = dynamic_cast<PThumbAnimTracker*>(XBaseTracker::GetCurrentBase());
  ASSERT_NE(tracker, nullptr);
  tracker->Begin(At(90, 60));
  tracker->Track(At(200, 60));
  EXPECT_EQ(PixelAt(*first->GetPixMap(), 1, 0), 0);
  // Deleted without End, so restoring the picture is left to the tracker's destructor.
  delete tracker;
  EXPECT_EQ(PixelAt(*first->GetPixMap(), 1, 0), shade);
}

TEST_F(PageManagerTest, AModeDeletedWhenTheDropMarksTheWorkModifiedMovesNothing) {
  Open(6);
  // Destroys the mode from inside the broadcast that the mode itself is sending, while its drop
  // step has yet to move anything.
  class Deleter : public TActivityMsgListener {
   public:
    explicit Deleter(std::unique_ptr<PPageMgrMode>& victim)
        : TActivityMsgListener(TActivity::kListenerMask, 0), m_victim(victim) {
      TActivityMsgDispatcher::Instance().AddListener(this);
    }
    void HandleActivityMessage(TActivityMessage& message, uint32_t) override {
      if (message.GetId() == TActivity::kModified) m_victim.reset();
    }

   private:
    // Refers to the fixture's own pointer, so the test can see afterwards that the mode is gone.
    std::unique_ptr<PPageMgrMode>& m_victim;
  } deleter(mode);
  Drop(2, 5);
  EXPECT_EQ(mode, nullptr);
  // The modification is announced before the move, so the activity keeps its order.
  EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(PageManagerTest, PagesAddedToAnActivityThatHadNoneMoveWithTheirThumbnails) {
  // A new activity makes its scene array with its first page.
  Open(0);
  for (int i = 0; i < 3; ++i) {
    // The mode was opened when there was no scene array, so the drop below works only if the array
    // is asked for at that moment and not kept from the start.
    pages.push_back(activity->NewScene(kMeadow, false, false));
    Send(PSceneCopyMessage(PSceneCopyMessage::kNewId, pages.back()));
  }
  ASSERT_EQ(Order(), (std::vector<int>{0, 1, 2}));
  const std::vector<PThumbnailAnim*> start = Pictures();
  ASSERT_TRUE(start[0]->HandleMouseDown(At(90, 60)));
  auto* tracker = dynamic_cast<PThumbAnimTracker*>(XBaseTracker::GetCurrentBase());
  ASSERT_NE(tracker, nullptr);
  tracker->Begin(At(90, 60));
  tracker->Track(At(400, 60));
  // There are three pages, so the slot stops at 3 although the mouse is over the place of a
  // fourth; the page then ends at index 2.
  EXPECT_EQ(tracker->GetTarget(), 3);
  tracker->End(At(400, 60));
  delete tracker;
  EXPECT_EQ(GridOrder(start), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(Order(), (std::vector<int>{1, 2, 0}));
}

TEST_F(PageManagerTest, APageWhosePictureCannotBeMadeKeepsItsPlace) {
  Open(2);
  // Recorded at place 1, since a new page goes behind the selected page 0.
  pages.insert(pages.begin() + 1, activity->NewScene(kMeadow, false, false));
  {
    // Neither the stored picture nor a fresh one can be made.
    platform::ScopedAllocFailure noMemory(0, 3);
    Send(PSceneCopyMessage(PSceneCopyMessage::kNewId, pages[1]));
  }
  ASSERT_EQ(mode->GetGrid().GetCount(), 3);
  // The thumbnail exists without a picture. Leaving it out would shift every later index against
  // the activity.
  EXPECT_EQ(Picture(1)->GetPixMap(), nullptr);
  EXPECT_EQ(mode->GetSelected(), 1);
  // Still in step: the last page dropped first moves the same page in both.
  const std::vector<PThumbnailAnim*> start = Pictures();
  Drop(2, 0);
  EXPECT_EQ(GridOrder(start), (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(Order(), (std::vector<int>{2, 0, 1}));
}

TEST_F(PageManagerTest, AModeDeletedByAListenerMidDragLeavesTheDragHarmless) {
  // The mode is destroyed once at the press and once at the first move, the two messages after
  // which the drag still goes on.
  for (uint32_t id : {PThumbnailTrackMessage::kBegunId, PThumbnailTrackMessage::kMovingId}) {
    SCOPED_TRACE(id);
    mode.reset();
    activity = std::make_unique<TActivity>();
    pages.clear();
    Open(4);
    class Deleter : public TActivityMsgListener {
     public:
      Deleter(std::unique_ptr<PPageMgrMode>& victim, uint32_t on)
          : TActivityMsgListener(PThumbnailTrackMessage::kMask, 0), m_victim(victim), m_on(on) {
        TActivityMsgDispatcher::Instance().AddListener(this);
      }
      void HandleActivityMessage(TActivityMessage& message, uint32_t) override {
        if (message.GetId() == m_on) m_victim.reset();
      }

     private:
      std::unique_ptr<PPageMgrMode>& m_victim;
      uint32_t m_on;
    } deleter(mode, id);
    ASSERT_TRUE(Picture(1)->HandleMouseDown(At(170, 60)));
    auto* tracker = dynamic_cast<PThumbAnimTracker*>(XBaseTracker::GetCurrentBase());
    ASSERT_NE(tracker, nullptr);
    tracker->Begin(At(170, 60));
    tracker->Track(At(400, 60));
    // A further move and the end run with no mode listening; they must neither fail nor change the
    // order of the pages.
    tracker->Track(At(420, 70));
    tracker->End(At(420, 70));
    delete tracker;
    EXPECT_EQ(mode, nullptr);
    EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2, 3}));
  }
}

}  // namespace
