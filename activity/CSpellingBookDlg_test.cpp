/*
 * Opens the book with generated pictures, sounds and sticker records and watches it from outside,
 * through the adult-area flag, the recorded can-close switches, the number of media controllers
 * and the messages sent. Commands are posted, so a test must call Drain before it can see their
 * effect. Two tests refuse one allocation after another to show that a half-built sequence or
 * dialog leaves nothing behind. The flag, the switch, the cursor and the font folder outlive a
 * test, so TearDown puts them back.
 */
#include "activity/CSpellingBookDlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "activity/ActivityTesting.h"
#include "activity/CSpellBookAnim.h"
#include "activity/FActivityCanClose.h"
#include "activity/KestoApplication.h"
#include "activity/TAnimationCursor.h"
#include "activity/TSticker.h"
#include "activity/TStickerRef.h"
#include "content/kit/ActivityRecords.h"
#include "content/kit/ControlArt.h"
#include "content/kit/SoundWriter.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/app/AnimControlTesting.h"
#include "framework/media/TMediaCenter.h"
#include "framework/media/TMediaSeqActMsgListener.h"
#include "platform/Alloc.h"
#include "platform/Exceptions.h"
#include "platform/TempFolder.h"
#include "platform/headless/HeadlessSession.h"
#include "toolkit/T_TTFontData.h"
#include "toolkit/T_TextBox.h"

namespace {

namespace fs = std::filesystem;
const char* const kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int32_t kCow = 610000;
constexpr int32_t kMute = 610001;
constexpr int32_t kBig = 7000;    // 418 x 364
constexpr int32_t kWord = 7100;

// Takes the switches in order: false when a book holds the closing back, true when it gives it
// back.
std::vector<int> g_canClose;

class SpellingBookTest : public anim_testing::AnimControlTest {
 protected:
  void SetUp() override {
    if (!fs::exists(kFace)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    AnimControlTest::SetUp();
    fs::create_directories(fonts.HostPath() + "/TrueType Fonts");
    // The dialog asks for its font by the name "Swiss", so the installed face is copied under that
    // name.
    fs::copy_file(kFace, fonts.HostPath() + "/TrueType Fonts/Swiss.TTF");
    T_TTFontData::SetDataFolder(XDirPath((fonts.Path() + "\\").c_str()));
    AddPicture(CSpellingBookDlg::kPicture, kit::DialogFace(260, 280, 30));
    AddPicture(CSpellingBookDlg::kBackdropPicture, kit::DialogFace(640, 480, 31));
    AddStrip(CSpellingBookDlg::kOKPicture, 60, 30, 3);
    AddStrip(CSpellingBookDlg::kRepeatPicture, 40, 30, 3);
    AddPicture(kBig, kit::RingedCell(418, 364, 40));
    fetcher->Add(XMakeResType("IMA "), kWord, kit::WriteWave(kit::ToneSamples({262}, 100), kit::SoundCoding::ima));
    fetcher->Add(TStickerRef::kType, kCow, kit::WriteStickerInfo({uint32_t(kBig), 0, false, 100, uint32_t(kWord), "cow"}));
    // This sticker has a picture but the word sound 0, so SayWord returns at its first check.
    fetcher->Add(TStickerRef::kType, kMute, kit::WriteStickerInfo({uint32_t(kBig), 0, false, 100, 0, ""}));
    g_canClose.clear();
    SetActivityCanCloseSwitch([](bool on) { g_canClose.push_back(on); });
  }
  void TearDown() override {
    // A skipped SetUp returned before the base SetUp ran, so there is nothing to take down.
    if (IsSkipped()) return;
    TMediaCenter::Instance().StopAll(true, false, false, 0);
    Drain();
    SetActivityCanCloseSwitch(nullptr);
    delete FindAnimationCursor();
    AnimControlTest::TearDown();
    T_TTFontData::SetDataFolder(XDirPath());
    gAdultAreaAllowed = true;
  }
  static void Drain() {
    // Repeated until a call reports nothing more, since a callback may post another one.
    while (DrainPostedCallbacks()) {
    }
  }
  static int32_t Controllers() { return TMediaCenter::Instance().GetControllerCount(); }
  platform::HeadlessSession session;
  platform::TempFolder fonts;
};

TEST_F(SpellingBookTest, OpeningShowsTheFittedPictureAndTheWordAndSaysIt) {
  TSticker cow(kCow);
  // The pointer turns null when the dialog is deleted, which is how the end of the test sees that
  // OK closed it. The test itself must not delete the book.
  XSafePtr<XAnimation> book(new CSpellingBookDlg(layer, &cow));
  auto* d = static_cast<CSpellingBookDlg*>(book.Get());
  EXPECT_FALSE(gAdultAreaAllowed);
  EXPECT_EQ(g_canClose, std::vector<int>{false});
  const int32_t before = Controllers();
  d->Open();
  EXPECT_EQ(d->GetLayer(), CSpellingBookDlg::kDialogLayer);
  ASSERT_TRUE(d->GetPicture());
  EXPECT_EQ(d->GetPicture()->GetBounds(), XRect(269, 59, 478, 241));
  EXPECT_EQ(d->GetTextBox()->GetText().ToXString(), XString("cow"));
  // The pause holds the word back until the clock passes it.
  activity_testing::MessageLog words(CSpellingBookDlg::kListenerMask);
  Drain();
  EXPECT_EQ(Controllers(), before + 1);
  EXPECT_EQ(words.Count(TMediaSeqActMessage::kID), 0);
  // Ends the opening's sequence while its pause is still running, so the message counted later can
  // only come from the repeat.
  TMediaCenter::Instance().StopAll(true, false, false, 0);
  Drain();
  // The repeat button's message says it at once, from the idle loop.
  TActivityMessage repeat(CSpellingBookDlg::kRepeat);
  TActivityMsgDispatcher::Instance().Broadcast(repeat, CSpellingBookDlg::kListenerMask);
  // Still 0 right after the broadcast, because the dialog has only posted the command; Drain then
  // runs it.
  EXPECT_EQ(words.Count(TMediaSeqActMessage::kID), 0);
  Drain();
  EXPECT_GE(words.Count(TMediaSeqActMessage::kID), 1);
  TActivityMessage ok(XAnimDialog::kOK);
  TActivityMsgDispatcher::Instance().Broadcast(ok, CSpellingBookDlg::kListenerMask);
  Drain();
  EXPECT_FALSE(book);
  EXPECT_TRUE(gAdultAreaAllowed);
  EXPECT_EQ(g_canClose, (std::vector<int>{false, true}));
}

TEST_F(SpellingBookTest, AStickerWithoutWordSoundOrNoStickerOpensASilentBook) {
  TSticker mute(kMute);
  const int32_t before = Controllers();
  for (TSticker* sticker : {&mute, static_cast<TSticker*>(nullptr)}) {
    auto* d = new CSpellingBookDlg(layer, sticker);
    d->Open();
    EXPECT_EQ(Controllers(), before);
    // The mute sticker still shows its picture, while the book without a sticker has none.
    EXPECT_EQ(d->GetPicture() != nullptr, sticker != nullptr);
    d->SayWord(false);
    EXPECT_EQ(Controllers(), before);
    delete d;
  }
}

TEST_F(SpellingBookTest, ANestedBookClosingFirstLeavesTheChordHeld) {
  auto* outer = new CSpellingBookDlg(layer, nullptr);
  // The flag is already false when the inner book is made, so it takes nothing and its deletion
  // gives nothing back.
  auto* inner = new CSpellingBookDlg(layer, nullptr);
  EXPECT_TRUE(outer->TookAdultFlag());
  EXPECT_FALSE(inner->TookAdultFlag());
  delete inner;
  EXPECT_FALSE(gAdultAreaAllowed);
  EXPECT_EQ(g_canClose, std::vector<int>{false});
  delete outer;
  EXPECT_TRUE(gAdultAreaAllowed);
  EXPECT_EQ(g_canClose, (std::vector<int>{false, true}));
}

// Saying the word again without the memory for it throws and leaves
// nothing of the sequence behind (the leak check sees what would be).
TEST_F(SpellingBookTest, AWordThatCannotBeSaidForWantOfMemoryLeavesNothingBehind) {
  TSticker cow(kCow);
  auto* d = new CSpellingBookDlg(layer, &cow);
  d->Open();
  TMediaCenter::Instance().StopAll(true, false, false, 0);
  Drain();
  const int32_t before = Controllers();
  int refused = 0;
  // The refused allocation moves one further with each pass. The loop ends at the first pass in
  // which none was refused, which means that SayWord ran through with all the memory it wanted.
  for (int pass = 0;; ++pass) {
    SCOPED_TRACE(pass);
    bool failed = false;
    {
      platform::ScopedAllocFailure noMemory(pass, 1);
      try {
        d->SayWord(true);
      } catch (const CMemoryException&) {
        ++refused;
        EXPECT_EQ(Controllers(), before);
      }
      failed = noMemory.Failures() > 0;
    }
    TMediaCenter::Instance().StopAll(true, false, false, 0);
    Drain();
    if (!failed) break;
  }
  // Without a single refusal the loop would have ended at once and proved nothing.
  EXPECT_GT(refused, 0);
  delete d;
}

TEST_F(SpellingBookTest, ABookThatFailsToBeMadeHoldsNothingBack) {
  TSticker cow(kCow);
  // The construction runs out of memory at each of its allocations in
  // turn, until it completes.
  bool completed = false;
  for (int pass = 0; pass < 1000 && !completed; ++pass) {
    SCOPED_TRACE(pass);
    CSpellingBookDlg* made = nullptr;
    int failures = 0;
    try {
      // Lives only inside the try block, so memory is available again for the checks in the
      // handler and for the deletion below.
      platform::ScopedAllocFailure fail(pass);
      made = new CSpellingBookDlg(layer, &cow);
      failures = fail.Failures();
    } catch (const CException&) {
      EXPECT_TRUE(gAdultAreaAllowed);
      EXPECT_TRUE(g_canClose.empty());
      continue;
    }
    delete made;
    // The constructor catches a failure of the backdrop itself, so a dialog can be made although
    // an allocation was refused. Only a pass without failures counts as complete.
    completed = failures == 0;
    // A dialog that was made and deleted has recorded false and true; a later pass that fails
    // expects an empty record.
    g_canClose.clear();
  }
  EXPECT_TRUE(completed);
}

}  // namespace
