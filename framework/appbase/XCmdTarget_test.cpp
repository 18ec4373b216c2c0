/*
 * Checks command and key routing, broadcasts and focus changes by comparing logs of calls.
 * Recorder targets chained through their supervisors write the calls they get into the fixture's
 * log and answer from public fields that the tests set. The log is cleared where a comparison
 * should cover just the latest step, and TearDown requires that no focus outlives a test.
 */
#include "framework/appbase/XCmdTarget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// A target that records every call it gets and answers as scripted.
class Recorder : public XCmdTarget {
 public:
  Recorder(std::string name, Log& log, XCmdTarget* supervisor = nullptr)
      : XCmdTarget(supervisor), m_name(std::move(name)), m_log(log) {}

  bool HandleCommand(uint32_t id, XCmdTarget* source) override {
    // A source other than lastSource adds a suffix, so a log entry without it also shows that the
    // source was passed on unchanged.
    m_log.push_back(m_name + ".cmd " + std::to_string(id) + (source == lastSource ? "" : " other-source"));
    return handles == id;
  }
  void OnBroadcast() override { m_log.push_back(m_name + ".broadcast"); }
  bool CanTakeFocus() override {
    m_log.push_back(m_name + ".canTake");
    return takes;
  }
  void OnTakeFocus(XCmdTarget* previous) override {
    m_log.push_back(m_name + ".took");
    tookFrom = previous;
  }
  bool CanReleaseFocus(XCmdTarget*) override {
    m_log.push_back(m_name + ".canRelease");
    return releases;
  }
  bool HandleKeyDown(XEvent*) override {
    m_log.push_back(m_name + ".down");
    return handlesKeys;
  }
  bool HandleKeyUp(XEvent*) override {
    m_log.push_back(m_name + ".up");
    return handlesKeys;
  }

  // The one id answered as handled; 0 matches no dispatched command, because DispatchCommand drops
  // id 0 first.
  uint32_t handles = 0;
  bool takes = true;
  bool releases = true;
  bool handlesKeys = false;
  XCmdTarget* tookFrom = nullptr;
  // The source HandleCommand expects, set by the test; calls do not update it.
  XCmdTarget* lastSource = nullptr;

 private:
  std::string m_name;
  Log& m_log;
};

class CmdTargetTest : public ::testing::Test {
 protected:
  // Runs after the test's own targets have gone out of scope, so their destructors must have
  // cleared any focus still held.
  void TearDown() override { EXPECT_EQ(XCmdTarget::GetFocus(), nullptr); }
  Log log;
};

TEST_F(CmdTargetTest, CommandsClimbTheChainUntilHandled) {
  Recorder top("top", log), middle("middle", log, &top), leaf("leaf", log, &middle);
  top.lastSource = middle.lastSource = leaf.lastSource = &leaf;

  EXPECT_FALSE(leaf.DispatchCommand(0, &leaf));
  EXPECT_TRUE(log.empty()) << "id 0 asks nobody";

  EXPECT_FALSE(leaf.DispatchCommand(5, &leaf));
  EXPECT_EQ(log, (Log{"leaf.cmd 5", "middle.cmd 5", "top.cmd 5"}));
  log.clear();
  EXPECT_TRUE(leaf.DoCommand(5, &leaf)) << "DoCommand answers true even unhandled";

  // Middle now ends the climb, so top must be missing from the log below.
  middle.handles = 7;
  log.clear();
  EXPECT_TRUE(leaf.SendCommand(7));
  EXPECT_EQ(log, (Log{"leaf.cmd 7", "middle.cmd 7"}));
}

TEST_F(CmdTargetTest, KeysClimbTheChainUntilHandled) {
  Recorder top("top", log), leaf("leaf", log, &top);
  EXPECT_FALSE(leaf.DispatchKeyDown(nullptr));
  // Set only now, so the key-down above climbs the whole chain unhandled, while the key-up ends at
  // top as handled.
  top.handlesKeys = true;
  EXPECT_TRUE(leaf.DispatchKeyUp(nullptr));
  EXPECT_EQ(log, (Log{"leaf.down", "top.down", "leaf.up", "top.up"}));
}

TEST_F(CmdTargetTest, BroadcastRunsOutermostFirst) {
  Recorder top("top", log), middle("middle", log, &top), leaf("leaf", log, &middle);
  leaf.Broadcast();
  EXPECT_EQ(log, (Log{"top.broadcast", "middle.broadcast", "leaf.broadcast"}));
}

TEST_F(CmdTargetTest, SetFocusAsksTheNewTargetThenTheOld) {
  Recorder a("a", log), b("b", log);
  ASSERT_TRUE(XCmdTarget::SetFocus(&a));
  EXPECT_EQ(a.tookFrom, nullptr);
  log.clear();

  EXPECT_TRUE(XCmdTarget::SetFocus(&a));
  EXPECT_TRUE(log.empty()) << "the same target is neither asked nor told";

  b.takes = false;
  EXPECT_FALSE(XCmdTarget::SetFocus(&b));
  EXPECT_EQ(log, (Log{"b.canTake"})) << "a refusal by the new target leaves the old one unasked";

  b.takes = true;
  // Now b accepts but a refuses: both are asked, neither is told, and a keeps the focus.
  a.releases = false;
  log.clear();
  EXPECT_FALSE(XCmdTarget::SetFocus(&b));
  EXPECT_EQ(log, (Log{"b.canTake", "a.canRelease"}));
  EXPECT_EQ(XCmdTarget::GetFocus(), &a);

  a.releases = true;
  log.clear();
  EXPECT_TRUE(XCmdTarget::SetFocus(&b));
  EXPECT_EQ(log, (Log{"b.canTake", "a.canRelease", "b.took"}));
  EXPECT_EQ(b.tookFrom, &a);

  log.clear();
  EXPECT_TRUE(XCmdTarget::SetFocus(nullptr));
  EXPECT_EQ(log, (Log{"b.canRelease"})) << "no OnTakeFocus for no focus";
  EXPECT_EQ(XCmdTarget::GetFocus(), nullptr);
}

TEST_F(CmdTargetTest, FocusChainAndHandOffOnDestruction) {
  Recorder top("top", log), middle("middle", log, &top);
  middle.takes = false;
  {
    Recorder leaf("leaf", log, &middle);
    ASSERT_TRUE(XCmdTarget::SetFocus(&leaf));
    EXPECT_TRUE(top.IsInFocusChain());
    EXPECT_TRUE(leaf.IsInFocusChain());
    log.clear();
    leaf.releases = false;  // a dying target is not asked
  }
  EXPECT_EQ(log, (Log{"middle.canTake", "top.canTake", "top.took"}));
  EXPECT_EQ(XCmdTarget::GetFocus(), &top);
  // Compared with null only: leaf is gone, so the pointer must not be followed.
  EXPECT_NE(top.tookFrom, nullptr);
  // The chain is walked upward from the focus, which is now top, so middle below it is not part of
  // it.
  EXPECT_FALSE(middle.IsInFocusChain());

  // A dying target that is not the focus leaves the focus alone.
  { Recorder other("other", log, &top); }
  EXPECT_EQ(XCmdTarget::GetFocus(), &top);

  top.takes = false;
  {
    Recorder leaf("leaf", log, &middle);
    top.takes = true;
    ASSERT_TRUE(XCmdTarget::SetFocus(&leaf));
    // Set before leaf's destructor runs at the closing brace, so middle and top both refuse and
    // the search runs off the end of the chain.
    top.takes = false;
  }
  EXPECT_EQ(XCmdTarget::GetFocus(), nullptr) << "no supervisor accepted";
}

}  // namespace
