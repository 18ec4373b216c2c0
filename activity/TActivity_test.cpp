/*
 * Exercises a document of pages through direct calls and broadcast messages, then checks its
 * count, index, shown page and modified mark. A page can be current without being shown: the index
 * then names it while GetCurrentScene gives null. Saving and reading go through work files in a
 * temporary folder, some cut short or written by hand so that the reader refuses them. The logs
 * hold only what is sent while they live, so they are set up just before the step under test.
 */
#include "activity/TActivity.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "activity/MDiskSpaceTestStream.h"
#include "activity/PSceneDeleteMessage.h"
#include "activity/SceneTesting.h"
#include "activity/TBackground.h"
#include "activity/TInActFileStream.h"
#include "activity/TOutActFileStream.h"
#include "activity/TRecordedSound.h"
#include "activity/TScene.h"
#include "activity/TSceneItemList.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/appbase/XPostedCallback.h"
#include "framework/core/XInHandleStream.h"
#include "framework/media/XMemorySound.h"
#include "framework/media/XSound.h"
#include "framework/panes/XReanimator.h"
#include "platform/Exceptions.h"
#include "platform/HostFile.h"

namespace {

namespace fs = std::filesystem;
using namespace scene_testing;
using Pairs = std::vector<std::array<uint32_t, 2>>;

constexpr int32_t kMeadow = 1900133;
constexpr int32_t kBeach = 1900134;

class ActivityTest : public DocumentFixture {
 protected:
  ActivityTest() {
    AddPicture(8000, Flat(526, 407, 60));
    AddBackground(kMeadow, Described("Meadow", 8000));
    AddBackground(kBeach, Described("Beach", 8000));
  }
  ~ActivityTest() override {
    // Members are destroyed after this body, so without the reset the activity's items would still
    // count as alive in the check.
    activity.reset();
    EXPECT_EQ(SquareItem::s_alive, 0);
  }

  // n pages, the last one current and shown.
  void MakePages(int n) {
    // ASSERT_NE returns from this helper only, so the calling test goes on with fewer pages. Each
    // page goes after the current one and becomes current, hence n pages end at index n - 1.
    for (int i = 0; i < n; ++i) ASSERT_NE(activity->NewScene(kMeadow, true, true), nullptr);
  }
  XDirPath Folder() const { return XDirPath(temp.Path().c_str()); }
  void WriteTo(const char* name, TActivity& a) {
    TOutActFileStream out(Folder(), name, 0, 0);
    a.Write(out);
  }

  std::unique_ptr<TActivity> activity = std::make_unique<TActivity>();
};

// The 36th page comes from a copy; after it both ways of adding a page give null and leave the
// count alone.
TEST_F(ActivityTest, AnActivityHoldsAtMost36Pages) {
  MakePages(35);
  EXPECT_EQ(activity->GetSceneCount(), 35);
  EXPECT_NE(activity->CopyScene(activity->GetScene(0)), nullptr);
  EXPECT_EQ(activity->GetSceneCount(), 36);
  EXPECT_EQ(activity->NewScene(kMeadow, true, true), nullptr);
  EXPECT_EQ(activity->CopyScene(activity->GetScene(0)), nullptr);
  EXPECT_EQ(activity->GetSceneCount(), 36);
}

// The second argument selects the page, the third shows it. The middle page goes in after index 0
// and takes index 1, which pushes the last one to index 2.
TEST_F(ActivityTest, ANewPageGoesAfterTheCurrentOne) {
  TScene* first = activity->NewScene(kMeadow, true, true);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(activity->GetCurrentIndex(), 0);
  EXPECT_EQ(activity->GetCurrentScene(), first);
  EXPECT_TRUE(first->IsActive());
  TScene* last = activity->NewScene(kBeach, false, false);
  EXPECT_EQ(activity->GetScene(1), last);
  EXPECT_EQ(activity->GetCurrentIndex(), 0);  // not selected
  activity->SelectScene(0);
  TScene* middle = activity->NewScene(kBeach, true, false);
  EXPECT_EQ(activity->GetScene(1), middle);
  EXPECT_EQ(activity->GetScene(2), last);
  EXPECT_EQ(activity->GetCurrentIndex(), 1);
  EXPECT_EQ(activity->GetCurrentScene(), nullptr);  // current without being shown
  EXPECT_FALSE(middle->IsActive());
  activity->ReselectCurrentScene();
  EXPECT_EQ(activity->GetCurrentScene(), middle);
  EXPECT_TRUE(middle->IsActive());
  EXPECT_EQ(middle->GetBackground()->GetBackgroundId(), kBeach);
}

// With page 0 selected, the copy takes index 1 and the old page 1 moves to index 2. The sticker is
// there to show that items are copied too.
TEST_F(ActivityTest, ACopyGoesAfterTheCurrentPageAndBecomesCurrentWithoutBeingShown) {
  MakePages(2);
  activity->SelectScene(0);
  activity->GetScene(0)->AddItem(new SquareItem(TSceneItem::kSticker, 11, XPoint(120, 0)));
  TScene* copy = activity->CopyScene(activity->GetScene(0));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(activity->GetScene(1), copy);
  EXPECT_EQ(activity->GetCurrentIndex(), 1);
  EXPECT_EQ(activity->GetCurrentScene(), nullptr);
  EXPECT_EQ(copy->GetItems()->GetCount(), 1);
  EXPECT_EQ(activity->GetSceneCount(), 3);
}

// The messages must take the same steps as the direct calls: 430016 goes from index 0 to 1, 410015
// back to 0.
TEST_F(ActivityTest, PagingStopsAtBothEnds) {
  MakePages(3);
  activity->NextScene();
  EXPECT_EQ(activity->GetCurrentIndex(), 2);
  activity->SelectScene(0);
  activity->PreviousScene();
  EXPECT_EQ(activity->GetCurrentIndex(), 0);
  EXPECT_TRUE(activity->GetScene(0)->IsActive());
  activity->SelectScene(7);
  EXPECT_EQ(activity->GetCurrentIndex(), 0);
  TActivityMessage next(430016);
  TActivityMsgDispatcher::Instance().Broadcast(next, TActivity::kListenerMask);
  EXPECT_EQ(activity->GetCurrentIndex(), 1);
  EXPECT_FALSE(activity->GetScene(0)->IsActive());
  EXPECT_TRUE(activity->GetScene(1)->IsActive());
  TActivityMessage previous(410015);
  TActivityMsgDispatcher::Instance().Broadcast(previous, TActivity::kListenerMask);
  EXPECT_EQ(activity->GetCurrentIndex(), 0);
}

// The ids ending in 15 belong to the step back, those in 16 to the step forward. An activity
// without pages still sends all four pairs, with the back pair shown.
TEST_F(ActivityTest, ThePageButtonsShowWhereThereIsAPageToGoTo) {
  const uint32_t hide = TToolBarMessage::kHideStored, show = TToolBarMessage::kShowStored;
  struct {
    int pages, current;
    Pairs expected;
  } cases[] = {
      {1, 0, {{hide, 410015}, {hide, 430015}, {hide, 410016}, {hide, 430016}}},
      {2, 0, {{hide, 410015}, {hide, 430015}, {show, 410016}, {show, 430016}}},
      {3, 1, {{show, 410015}, {show, 430015}, {show, 410016}, {show, 430016}}},
      {3, 2, {{show, 410015}, {show, 430015}, {hide, 410016}, {hide, 430016}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.pages) + " pages");
    activity = std::make_unique<TActivity>();
    MakePages(c.pages);
    // Made after the pages, the log holds only what SelectScene sends. Pairs for other ids are
    // dropped, but the order of these four counts.
    ToolBarLog bars;
    activity->SelectScene(c.current);
    Pairs pages;
    for (const auto& p : bars.pairs)
      if (p[1] == 410015 || p[1] == 430015 || p[1] == 410016 || p[1] == 430016) pages.push_back(p);
    EXPECT_EQ(pages, c.expected);
  }
  activity = std::make_unique<TActivity>();
  ToolBarLog bars;
  activity->UpdatePageButtons();
  EXPECT_EQ(bars.pairs, (Pairs{{show, 410015}, {show, 430015}, {hide, 410016}, {hide, 430016}}));
}

// Of pages 0 to 4, deleting index 2 moves the former index 3 into its place. The page is taken off
// the screen before the logs start, which keeps those messages out of them.
TEST_F(ActivityTest, DeletingAPageKeepsTheIndexOnTheOneThatFollowed) {
  MakePages(5);
  activity->SelectScene(2);
  TScene* fourth = activity->GetScene(3);
  activity->DeactivateCurrentScene();
  activity_testing::MessageLog modes(PSceneDeleteMessage::kMask);
  ToolBarLog bars;
  activity->DeleteCurrentScene();
  EXPECT_EQ(activity->GetSceneCount(), 4);
  EXPECT_EQ(activity->GetCurrentIndex(), 2);
  EXPECT_EQ(activity->GetScene(2), fourth);
  ASSERT_EQ(modes.Count(PSceneDeleteMessage::kId), 1);
  EXPECT_EQ(bars.pairs.back(), (std::array<uint32_t, 2>{TToolBarMessage::kEnableStored, 440003}));

  activity = std::make_unique<TActivity>();
  MakePages(1);
  activity->DeleteCurrentScene();  // still shown: taken off the screen first
  EXPECT_EQ(activity->GetSceneCount(), 0);
  EXPECT_EQ(activity->GetCurrentIndex(), -1);
  EXPECT_EQ(activity->GetCurrentScene(), nullptr);
  activity->DeleteCurrentScene();  // no page: nothing
  activity->PrintCurrentScene();
  EXPECT_EQ(activity->GetSceneCount(), 0);
}

// Index 7 among 5 pages becomes 0, while 4, the last valid one, is kept. GetScene makes no such
// correction and gives null.
TEST_F(ActivityTest, AnIndexOutsideThePagesIsSetAsTheFirst) {
  MakePages(5);
  activity->SetCurrentIndex(7);
  EXPECT_EQ(activity->GetCurrentIndex(), 0);
  activity->SetCurrentIndex(4);
  EXPECT_EQ(activity->GetCurrentIndex(), 4);
  EXPECT_EQ(activity->GetScene(5), nullptr);
  EXPECT_EQ(activity->GetScene(-1), nullptr);
}

// Write alone keeps the mark and sends no kSaved. Whoever puts the file in place has to broadcast
// kSaved, and that clears the mark.
TEST_F(ActivityTest, TheWorkIsModifiedUntilItsSaveIsInPlace) {
  EXPECT_FALSE(activity->IsModified());
  MakePages(1);
  activity->GetScene(0)->AddItem(new SquareItem(TSceneItem::kSticker, 11, XPoint(120, 0)));
  EXPECT_TRUE(activity->IsModified());
  activity_testing::MessageLog log(TActivity::kListenerMask);
  // The file written may still fail to reach its place.
  WriteTo("work.kso", *activity);
  EXPECT_TRUE(activity->IsModified());
  EXPECT_EQ(log.Count(TActivity::kSaved), 0);
  TActivityMessage saved(TActivity::kSaved);
  TActivityMsgDispatcher::Instance().Broadcast(saved, TActivity::kListenerMask);
  EXPECT_FALSE(activity->IsModified());
}

// After SetSoundSourceFile the sounds point into the saved work and own no file. DetachSounds must
// run before that work is removed, since it gives each sound a file of its own again; creating the
// sounds after the removal proves it.
TEST_F(ActivityTest, TheSoundsOfEveryPageMoveIntoTheSavedWorkAndOutBeforeItGoes) {
  MakePages(2);
  std::vector<SquareItem*> items;
  for (int page = 0; page < 2; ++page) {
    auto* item = new SquareItem(TSceneItem::kSticker, uint8_t(11 + page), XPoint(120, 0));
    XMemHandle samples(500);
    {
      // The lock ends with this block, before XMemorySound takes the handle. The page number makes
      // the two recordings differ, and values wrap at 256: i = 100 on page 1 gives 301 - 256 = 45.
      XLockGuard lock(samples);
      for (int32_t i = 0; i < 500; ++i) static_cast<uint8_t*>(samples.GetData())[i] = uint8_t(i * 3 + page);
    }
    item->SetSound(new TRecordedSound(new XMemorySound(samples, 22050, 8)));
    activity->GetScene(page)->AddItem(item);
    items.push_back(item);
  }
  WriteTo("work.kso", *activity);
  const XFilePath work(Folder(), "work.kso");
  activity->SetSoundSourceFile(work);
  for (SquareItem* item : items) {
    EXPECT_FALSE(item->GetSound()->OwnsFile());
    EXPECT_EQ(std::string(item->GetSound()->GetFilePath().c_str()), std::string(work.c_str()));
  }
  activity->DetachSounds();
  fs::remove(Host("work.kso"));
  for (SquareItem* item : items) {
    EXPECT_TRUE(item->GetSound()->OwnsFile());
    std::unique_ptr<XSound> sound(item->GetSound()->CreateSound());
    EXPECT_NE(sound, nullptr);
  }
}

// Page 2 is current when the work is written, yet the one read back stands at index 0 with no page
// shown.
TEST_F(ActivityTest, AWorkReadBackHasItsPagesAndOpensOnTheFirst) {
  MakePages(3);
  activity->GetScene(1)->AddItem(new SquareItem(TSceneItem::kSticker, 11, XPoint(120, 0)));
  activity->GetScene(1)->AddItem(new SquareItem(TSceneItem::kShape, 12, XPoint(130, 0)));
  activity->SelectScene(2);
  WriteTo("work.kso", *activity);

  TActivity back;
  TInActFileStream in(Folder(), "work.kso");
  back.Read(in);
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(back.GetSceneCount(), 3);
  EXPECT_EQ(back.GetCurrentIndex(), 0);
  EXPECT_EQ(back.GetCurrentScene(), nullptr);
  EXPECT_FALSE(back.IsModified());
  EXPECT_EQ(std::string(back.GetFilePath().GetFileName().c_str()), "work.kso");
  ASSERT_NE(back.GetScene(1)->GetItems(), nullptr);
  // The head of the list is the item added last, so 12 and not 11 shows that the order survives
  // the file. A page without items comes back with a null list, not an empty one.
  EXPECT_EQ(static_cast<SquareItem*>(back.GetScene(1)->GetItems()->GetHead())->GetColor(), 12);
  EXPECT_EQ(back.GetScene(0)->GetItems(), nullptr);
}

// Each page has one picture file: 36 for the open work, 72 while the second one lives beside it.
// Both must remove their own files when they go, hence 0 at the end.
TEST_F(ActivityTest, AFullFirstWorkGoesToItsFileAndBackAndLeavesNoPictureFileBehind) {
  const std::string pictures = Host("TempRecSnds");
  auto countPictures = [&] {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(pictures)) n += entry.path().extension() == ".kso";
    return n;
  };
  MakePages(TActivity::kMaxScenes);
  // Deleting index 3 leaves 35 pages, and the copy of the new page 3 goes in at index 4, making 36
  // again. That is why the item is looked for on page 4 later.
  activity->SelectScene(3);
  activity->DeactivateCurrentScene();
  activity->DeleteCurrentScene();
  activity->GetScene(3)->AddItem(new SquareItem(TSceneItem::kSticker, 11, XPoint(120, 0)));
  ASSERT_NE(activity->CopyScene(activity->GetScene(3)), nullptr);
  ASSERT_EQ(activity->GetSceneCount(), TActivity::kMaxScenes);
  EXPECT_EQ(countPictures(), TActivity::kMaxScenes);
  WriteTo("work.kso", *activity);
  {
    TActivity back;
    TInActFileStream in(Folder(), "work.kso");
    back.Read(in);
    ASSERT_EQ(back.GetSceneCount(), TActivity::kMaxScenes);
    ASSERT_NE(back.GetScene(4)->GetItems(), nullptr);
    EXPECT_EQ(back.GetScene(4)->GetItems()->GetCount(), 1);
    EXPECT_EQ(countPictures(), 2 * TActivity::kMaxScenes);
  }
  activity.reset();
  EXPECT_EQ(countPictures(), 0);
}

// The file has one item on page 0 and memory has two, so a read that replaced the page would show
// in the count. Index 1 serves the same end, as a successful read sets it to 0.
TEST_F(ActivityTest, AReadThatFailsLeavesTheOpenWorkAsItWas) {
  MakePages(2);
  TScene* shown = activity->GetCurrentScene();
  activity->GetScene(0)->AddItem(new SquareItem(TSceneItem::kSticker, 11, XPoint(120, 0)));
  WriteTo("work.kso", *activity);
  activity->GetScene(0)->AddItem(new SquareItem(TSceneItem::kSticker, 12, XPoint(120, 0)));
  ASSERT_TRUE(activity->IsModified());
  const auto size = fs::file_size(Host("work.kso"));
  fs::resize_file(Host("work.kso"), size - 10);
  auto keeps = [&] {
    EXPECT_EQ(activity->GetSceneCount(), 2);
    EXPECT_EQ(activity->GetCurrentIndex(), 1);
    EXPECT_EQ(activity->GetCurrentScene(), shown);
    EXPECT_TRUE(activity->IsModified());
    EXPECT_EQ(activity->GetScene(0)->GetItems()->GetCount(), 2);
  };
  {
    TInActFileStream in(Folder(), "work.kso");
    EXPECT_THROW(activity->Read(in), CFileException);
    keeps();
  }
  {
    XMemHandle bytes(16);
    // A plain handle stream is not of the type that Read needs, and the failed cast of a reference
    // throws std::bad_cast.
    XInHandleStream notAWork(bytes);
    EXPECT_THROW(activity->Read(notAWork), std::bad_cast);
    keeps();
  }
}

TEST_F(ActivityTest, AWorkOfMoreThan36PagesIsRefused) {
  {
    TOutActFileStream out(Folder(), "big.kso", 0, 0);
    out.WriteUShort(1);
    out.WriteLong(0);
    out.WriteULong(TSceneArray::kClassTag);
    out.WriteUShort(1);
    // The page count, one above the limit. It is written by hand because NewScene stops at 36.
    out.WriteLong(37);
  }
  MakePages(1);
  TInActFileStream in(Folder(), "big.kso");
  EXPECT_THROW(activity->Read(in), CFileException);
  EXPECT_EQ(activity->GetSceneCount(), 1);
}

TEST_F(ActivityTest, RecordsNestedWithoutEndAreRefusedAndLeaveTheOpenWork) {
  // A record's tagged slot may name any class: a damaged work can nest
  // records a few bytes a level until the reader runs out of stack.
  constexpr int kLevels = 100000;
  struct {
    const char* name;
    uint32_t slot;
  } cases[] = {{"activities", TActivity::kClassTag},
               {"page lists", TSceneArray::kClassTag},
               {"pages", TScene::kClassTag}};
  MakePages(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      TOutActFileStream out(Folder(), "deep.kso", 0, 0);
      out.WriteUShort(1);
      out.WriteLong(0);
      // Pages can only be nested inside a list here, so a list with one entry goes first. The
      // other two cases start directly in the activity's slot.
      if (c.slot == TScene::kClassTag) {
        out.WriteULong(TSceneArray::kClassTag);
        out.WriteUShort(1);
        out.WriteLong(1);
      }
      out.WriteULong(c.slot);
      // Each round writes the start of a record up to the tag of its inner slot, and the next
      // round fills that slot.
      for (int i = 0; i < kLevels; ++i) {
        out.WriteUShort(1);
        if (c.slot == TSceneArray::kClassTag) {
          out.WriteLong(1);
        } else {
          out.WriteULong(0);
        }
        out.WriteULong(c.slot);
      }
    }
    // Picture numbers are handed out downwards. If the next one is 100 before the read and 97
    // after it, the loop below looks for 100, 99 and 98, the files of pages made before the
    // refusal.
    const int32_t number = TScene::PeekNextPictureNumber();
    TInActFileStream in(Folder(), "deep.kso");
    EXPECT_THROW(activity->Read(in), XRangeException);
    EXPECT_EQ(activity->GetSceneCount(), 1);
    EXPECT_NE(activity->GetCurrentScene(), nullptr);
    for (int32_t n = number; n > TScene::PeekNextPictureNumber(); --n)
      EXPECT_FALSE(fs::exists(Host("TempRecSnds/" + std::to_string(n) + ".kso")));
  }
}

TEST_F(ActivityTest, NoWriteClearsTheModifiedMarkNotTheCountNorOneThatFails) {
  MakePages(1);
  activity->GetScene(0)->AddItem(new SquareItem(TSceneItem::kSticker, 11, XPoint(120, 0)));
  ASSERT_TRUE(activity->IsModified());
  {
    // The disk-space test only counts what a save would write; the child
    // may still turn the save down.
    struct Counting : XOutStream, MDiskSpaceTestStream {
      Counting() : XOutStream(true) {}
      void WriteBytes(const void*, int32_t n) override { total += n; }
      int64_t total = 0;
    } count;
    activity->Write(count);
    EXPECT_GT(count.total, 0);
    EXPECT_TRUE(activity->IsModified());
  }
  {
    TOutActFileStream out(Folder(), "full.kso", 0, 0);
    // Writes fail while this object lives. Flush belongs inside the checked block, because
    // buffered bytes may reach the disk only there.
    platform::ScopedWriteFailure full;
    EXPECT_THROW(
        {
          activity->Write(out);
          out.Flush();
        },
        CFileException);
    EXPECT_TRUE(activity->IsModified());
  }
}

TEST_F(ActivityTest, PrintButtonsOpenThePrintOptionsOnlyWhileNoSequencePlays) {
  FakeScreen screen;
  MakePages(2);
  auto* item = new SquareItem(TSceneItem::kSticker, 11, XPoint(120, 0));
  activity->GetCurrentScene()->AddItem(item);
  activity->GetCurrentScene()->SelectItem(item);
  TActivityMessage print(430012);
  screen.sequenceRunning = true;
  TActivityMsgDispatcher::Instance().Broadcast(print, TActivity::kListenerMask);
  // Draining before the check shows that the refused message posted nothing, not merely that a
  // callback was still waiting.
  DrainPostedCallbacks();
  EXPECT_EQ(screen.printOptions, 0);
  EXPECT_TRUE(item->IsSelected());
  screen.sequenceRunning = false;
  TActivityMsgDispatcher::Instance().Broadcast(print, TActivity::kListenerMask);
  EXPECT_EQ(screen.printOptions, 0);  // posted
  DrainPostedCallbacks();
  EXPECT_EQ(screen.printOptions, 1);
  EXPECT_FALSE(item->IsSelected());

  TActivityMessage printPage(500012), printAll(500013);
  TActivityMsgDispatcher::Instance().Broadcast(printPage, TActivity::kListenerMask);
  TActivityMsgDispatcher::Instance().Broadcast(printAll, TActivity::kListenerMask);
  // MakePages left index 1 current, so 500012 prints that page and 500013 the activity once.
  EXPECT_EQ(screen.printedScenes, (std::vector<TScene*>{activity->GetScene(1)}));
  EXPECT_EQ(screen.printedActivities, 1);
}

// The page leaves the screen but stays current at index 1, so ReselectCurrentScene can show it
// again for the second id.
TEST_F(ActivityTest, LeavingForAnotherModeTakesThePageOffTheScreen) {
  MakePages(2);
  for (uint32_t id : {410020u, 490002u}) {
    SCOPED_TRACE(id);
    activity->ReselectCurrentScene();
    ASSERT_NE(activity->GetCurrentScene(), nullptr);
    TActivityMessage leave(id);
    TActivityMsgDispatcher::Instance().Broadcast(leave, TActivity::kListenerMask);
    EXPECT_EQ(activity->GetCurrentScene(), nullptr);
    EXPECT_EQ(activity->GetCurrentIndex(), 1);
    EXPECT_FALSE(activity->GetScene(1)->IsActive());
  }
}

// The listener hears every message and destroys the activity from within SelectScene, at the first
// toolbar message. SelectScene must therefore not touch its members after a broadcast unless it
// knows that the object still lives.
TEST_F(ActivityTest, AListenerMayDeleteTheActivityWhileItChangesPages) {
  MakePages(3);
  struct Killer : TActivityMsgListener {
    explicit Killer(std::unique_ptr<TActivity>& victim)
        : TActivityMsgListener(0xFFFFFFFFu, 0), victim(victim) {
      TActivityMsgDispatcher::Instance().AddListener(this);
    }
    void HandleActivityMessage(TActivityMessage& message, uint32_t) override {
      if (message.GetId() == TToolBarMessage::kID) victim.reset();
    }
    // Refers to the fixture's own pointer, so the reset leaves that one null and nothing is
    // deleted twice.
    std::unique_ptr<TActivity>& victim;
  } killer(activity);
  activity->SelectScene(0);
  EXPECT_EQ(activity, nullptr);
}

TEST_F(ActivityTest, EveryRecordOfTheDocumentIsRegisteredByItsTag) {
  for (uint32_t tag : {TActivity::kClassTag, TSceneArray::kClassTag, TScene::kClassTag,
                       TBackground::kClassTag, TSceneItemList::kClassTag})
    EXPECT_TRUE(XReanimator::GetInstance().IsRegistered(tag)) << std::hex << tag;
}

}  // namespace
