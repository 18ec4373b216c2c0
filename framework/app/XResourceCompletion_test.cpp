/*
 * Checks both ways a background load reports its end, by the default command and by a completion
 * the caller supplies. The load finishes on another thread, but its completion runs when this
 * thread drains the posted callbacks, so the tests drain in a loop until the effect shows.
 */
#include "framework/app/XResourceCompletion.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "framework/app/XCmdTarget.h"
#include "framework/app/XPostedCallback.h"
#include "framework/core/XFileResourceRef.h"
#include "framework/core/XResource.h"
#include "framework/core/XResourceHooks.h"

namespace {

// Must accept the focus, since the default completion has no target of its own.
class Receiver : public XCmdTarget {
 public:
  bool CanTakeFocus() override { return true; }
  bool HandleCommand(uint32_t id, XCmdTarget*) override {
    commands.push_back(id);
    return true;
  }
  std::vector<uint32_t> commands;
};

class Marker : public XPostedCallback {
 public:
  explicit Marker(bool& ran) : m_ran(ran) {}
  void OnCallback() override { m_ran = true; }

 private:
  bool& m_ran;
};

class ResourceCompletion : public ::testing::Test {
 protected:
  ResourceCompletion() { XInstallResourceCompletion(); }
  ~ResourceCompletion() override {
    XCmdTarget::SetFocus(nullptr);
    // Empty hooks replace the installed ones so that they do not outlast the fixture.
    XSetCompletionHooks({});
  }
  // Drains on this thread until the condition holds; the load ends on its own thread.
  template <class Condition>
  static void DrainUntil(Condition done) {
    while (!done()) {
      DrainPostedCallbacks();
      std::this_thread::yield();
    }
  }

  std::vector<uint8_t> bytes = std::vector<uint8_t>(20000, 0x5A);
};

TEST_F(ResourceCompletion, DefaultCompletionSendsTheLoadedCommandToTheFocus) {
  Receiver receiver;
  ASSERT_TRUE(XCmdTarget::SetFocus(&receiver));
  auto* ref = new XFileResourceRef(std::make_unique<ZMemoryResourceFile>(bytes.data(), bytes.size()));
  {
    XResource r(ref);
    ASSERT_TRUE(r.LoadAsync());
    DrainUntil([&] { return !receiver.commands.empty(); });
    // Comparing the whole list also proves that the command came exactly once.
    EXPECT_EQ(receiver.commands, std::vector<uint32_t>{kResourceLoadedCommand});
    EXPECT_TRUE(r.IsLoaded());
  }
  // The test gives up its own reference last, after the resource in the block above has been
  // destroyed.
  ref->RemoveReference();
}

TEST_F(ResourceCompletion, GivenCompletionIsPostedAndAnUnusedOneDeleted) {
  auto* ref = new XFileResourceRef(std::make_unique<ZMemoryResourceFile>(bytes.data(), bytes.size()));
  {
    XResource r(ref);
    bool ran = false;
    ASSERT_TRUE(r.LoadAsync(new Marker(ran)));
    DrainUntil([&] { return ran; });
    bool never = false;
    EXPECT_TRUE(r.LoadAsync(new Marker(never)));  // already loaded: deleted, not posted
    // A false answer means nothing was waiting, so the second marker was not posted.
    EXPECT_FALSE(DrainPostedCallbacks());
    EXPECT_FALSE(never);
  }
  ref->RemoveReference();
}

}  // namespace
