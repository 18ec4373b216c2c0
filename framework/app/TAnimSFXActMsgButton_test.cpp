/*
 * Drives the button with simulated presses, moves and releases, and counts the messages that come
 * out. Posted work runs when a test drains it, which lets the tests look at the state between a
 * release and the broadcast. The first fixture uses a sound that ends at once; the second uses one
 * that plays until the test ends it, so that halting, restarting and waiting can be told apart.
 */
#include "framework/app/TAnimSFXActMsgButton.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/app/AnimControlTesting.h"
#include "framework/core/XTimer.h"
#include "framework/media/ChannelTesting.h"
#include "framework/media/TMediaCenter.h"
#include "framework/media/TMediaSeqActMsgListener.h"

namespace {

constexpr uint32_t kMessageMask = 0x100;
constexpr uint32_t kSoundMask = 0x200;
// Contains the visitor type bit 0x40000000, with which TAnimSFXActMsgButtonVisitor is built, plus
// a bit for this button, 0x400.
constexpr uint32_t kOwnMask = 0x40000400;

class Heard : public TActivityMsgListener {
 public:
  Heard() : TActivityMsgListener(kMessageMask, kMessageMask) {
    TActivityMsgDispatcher::Instance().AddListener(this);
  }
  void HandleActivityMessage(TActivityMessage& m, uint32_t) override {
    // 5 is the id the fixtures give to the buttons' messages; others on the same mask, such as the
    // press message, are not counted.
    if (m.GetId() == 5) ++count;
  }
  int count = 0;
};

// Counts the sound endings forwarded to a button's own listener.
class Endings : public TActivityMsgListener {
 public:
  Endings() : TActivityMsgListener(kOwnMask, kOwnMask) {
    TActivityMsgDispatcher::Instance().AddListener(this);
  }
  void HandleActivityMessage(TActivityMessage& m, uint32_t) override {
    if (m.GetId() == TMediaSeqActMessage::kID) ++count;
  }
  int count = 0;
};

class SFXButtonTest : public anim_testing::AnimControlTest {
 protected:
  void SetUp() override {
    AnimControlTest::SetUp();
    AddStrip(50, 40, 20, 3);
    // Sound 77 is unknown: it ends at once.
    button = new TAnimSFXActMsgButton(layer, 50, 3, 77, XPoint(10, 10), new TActivityMessage(5), kMessageMask,
                                      kSoundMask, kOwnMask);
  }
  void TearDown() override {
    // The button goes first because its destructor still uses the dispatcher, which is deleted
    // last. The drains run what each step has posted before the media center goes.
    delete button;
    DrainPostedCallbacks();
    TMediaCenter::Instance().StopAll(false, false, true, 0);
    DrainPostedCallbacks();
    TMediaCenter::DeleteInstance();
    AnimControlTest::TearDown();
    DeleteActivityMsgDispatcher();
  }
  // Asking is not passive: the visit also notices a cut sound and may thereby post the button's
  // command.
  bool Pending() {
    TAnimSFXActMsgButtonVisitor visitor;
    visitor.VisitAll();
    return visitor.AnyPending();
  }

  void Drain() {
    // Repeated because a callback may post another: a sound's end, for one, posts the send
    // command.
    while (DrainPostedCallbacks()) {
    }
  }

  Heard heard;
  Endings endings;
  TAnimSFXActMsgButton* button = nullptr;
};

TEST_F(SFXButtonTest, TheMessageFollowsTheSoundsEndAfterAReleaseInside) {
  Down(20, 20);
  EXPECT_TRUE(button->IsSoundPlaying());
  Up(20, 20);
  EXPECT_TRUE(Pending());
  // Even a sound that ends at once reports it through posted work, so nothing has been heard
  // before the drain.
  EXPECT_EQ(heard.count, 0);
  while (DrainPostedCallbacks()) {
  }
  EXPECT_FALSE(button->IsSoundPlaying());
  EXPECT_EQ(heard.count, 1);
  EXPECT_FALSE(Pending());
}

TEST_F(SFXButtonTest, AReleaseOutsideSendsNothing) {
  Down(20, 20);
  // The release at (300, 300) lies outside, so the sound's end finds no release inside and posts
  // nothing.
  Move(300, 300);
  Up(300, 300);
  while (DrainPostedCallbacks()) {
  }
  EXPECT_EQ(heard.count, 0);
  EXPECT_FALSE(Pending());
}

// Leaves the screen at a message: deletes the button.
class Closer : public TActivityMsgListener {
 public:
  // Holds the fixture's own pointer by reference, so that clearing it after the deletion also
  // keeps TearDown from deleting the button twice.
  Closer(uint32_t id, TAnimSFXActMsgButton*& button)
      : TActivityMsgListener(kMessageMask, kMessageMask), m_id(id), m_button(button) {
    TActivityMsgDispatcher::Instance().AddListener(this);
  }
  void HandleActivityMessage(TActivityMessage& m, uint32_t) override {
    if (m.GetId() != m_id || !m_button) return;
    delete m_button;
    m_button = nullptr;
  }

 private:
  uint32_t m_id;
  TAnimSFXActMsgButton*& m_button;
};

// The button goes in the middle of a broadcast of its own message, or of
// its press message; the listeners after the one that deleted it still get
// the message whole, and the button touches nothing of itself.
TEST_F(SFXButtonTest, AListenerMayDeleteTheButtonAtItsMessageOrItsPress) {
  for (uint32_t id : {5u, uint32_t(TAnimSFXActMsgButton::kPressMessage)}) {
    // The round before has deleted the button, so the second id needs a new one.
    if (!button) {
      button = new TAnimSFXActMsgButton(layer, 50, 3, 77, XPoint(10, 10), new TActivityMessage(5),
                                        kMessageMask, kSoundMask, kOwnMask);
    }
    heard.count = 0;
    Closer closer(id, button);
    // Added after the closer, so it is served once the button is already gone and shows that the
    // message is still alive.
    Heard after;
    Down(20, 20);
    Up(20, 20);
    Drain();
    EXPECT_EQ(button, nullptr) << id;
    // For id 5 the message is under way when the button dies and is heard once. For the press id
    // the button dies before its sound starts, so its own message is never sent.
    EXPECT_EQ(after.count, id == 5u ? 1 : 0) << id;
    EXPECT_FALSE(Pending());
  }
}

// Sound 78 plays until the device ends it.
class HeldSoundButtonTest : public SFXButtonTest {
 protected:
  void SetUp() override {
    SFXButtonTest::SetUp();
    channel_testing::ChannelPoolScope::AddSound(*fetcher, 78);
    // The base fixture made a button with sound 77; this one replaces it with sound 78.
    delete button;
    button = Make(kOwnMask, XPoint(10, 10));
  }
  TAnimSFXActMsgButton* Make(uint32_t ownMask, XPoint at) {
    return new TAnimSFXActMsgButton(layer, 50, 3, 78, at, new TActivityMessage(5), kMessageMask, kSoundMask,
                                    ownMask);
  }
  int Playing() {
    int n = 0;
    for (const auto& [channel, on] : pool.device.playing) n += on;
    return n;
  }
  // Every sound ends and the players notice it.
  void EndSounds() {
    pool.device.EndAll();
    // Twenty steps of 100, from 1000 to 2900, let the timers run and the work they post be drained
    // after each step.
    for (int32_t t = 1000; t < 3000; t += 100) {
      clock.Set(uint64_t(t));
      XTimerMgr::IdleAll();
      Drain();
    }
  }

  channel_testing::ChannelPoolScope pool;
};

TEST_F(HeldSoundButtonTest, ComingBackInStopsTheSoundAndStartsItAgain) {
  Down(20, 20);
  Drain();
  EXPECT_EQ(pool.device.starts, 1);
  Move(300, 300);
  Drain();
  EXPECT_EQ(pool.device.starts, 1) << "leaving does not stop or start it";
  EXPECT_EQ(Playing(), 1);
  Move(20, 20);
  Drain();
  // Two starts with one sound playing mean that the first was halted and not left running beside
  // the second.
  EXPECT_EQ(pool.device.starts, 2);
  EXPECT_EQ(Playing(), 1);
  Up(20, 20);
  Drain();
  EXPECT_EQ(heard.count, 0);
  EndSounds();
  EXPECT_EQ(endings.count, 1) << "the halted sound tells nothing";
  EXPECT_EQ(heard.count, 1);
}

TEST_F(HeldSoundButtonTest, PressingASecondButtonOfTheGroupHaltsTheFirstsSound) {
  // The second button has its own listener mask but the same sound mask, which puts both in one
  // group.
  std::unique_ptr<TAnimSFXActMsgButton> second(Make(0x40000800, XPoint(100, 10)));
  Down(20, 20);
  // Released outside, the first button can never send, so the single message counted at the end is
  // the second's.
  Up(300, 300);
  Drain();
  EXPECT_EQ(Playing(), 1);
  Down(110, 20);
  Drain();
  EXPECT_EQ(pool.device.starts, 2);
  EXPECT_EQ(Playing(), 1);
  Up(110, 20);
  EndSounds();
  // This counter listens on the first button's mask; the second's sound reports its end to
  // 0x40000800 instead.
  EXPECT_EQ(endings.count, 0) << "the first's sound never reached its end";
  EXPECT_FALSE(button->IsSoundPlaying()) << "its sound was cut";
  EXPECT_FALSE(second->IsSoundPlaying());
  EXPECT_EQ(heard.count, 1);
}

TEST_F(HeldSoundButtonTest, AButtonWaitingForASoundThatIsCutSendsItsMessageOnce) {
  const struct {
    const char* what;
    bool byPress;  // else by the other button's deletion
  } cases[] = {{"cut by another button's press", true}, {"cut by another button's deletion", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    heard.count = 0;
    std::unique_ptr<TAnimSFXActMsgButton> second(Make(0x40000800, XPoint(100, 10)));
    Down(20, 20);
    Up(20, 20);
    Drain();
    EXPECT_TRUE(Pending());
    if (c.byPress) {
      // The press message tells the waiting button at once.
      Down(110, 20);
      // The second button is released outside, so the one message heard comes from the first,
      // which was waiting.
      Up(300, 300);
      Drain();
      EXPECT_EQ(heard.count, 1);
    } else {
      // Deletion broadcasts a stop but no press message, so the waiting button learns of the cut
      // only when Pending visits it. That visit posts the command, and the next drain sends the
      // message.
      second.reset();
      Drain();
      EXPECT_TRUE(Pending()) << "noticed by the visit; the message is on its way";
      Drain();
    }
    EXPECT_FALSE(Pending());
    EXPECT_FALSE(button->IsSoundPlaying());
    EXPECT_EQ(heard.count, 1);
    second.reset();
    // Ending whatever is left must not send again, since the cut has already cleared the playing
    // flag.
    EndSounds();
    EXPECT_EQ(heard.count, 1) << "nothing is sent twice";
  }
}

}  // namespace
