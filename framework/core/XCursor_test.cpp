/*
 * Checks the cursor functions against a headless session, whose host reports the cursor shown and
 * whether it is visible. A fake resource loader records each id it is asked for, which tells
 * program cursors from system ones and shows when a load was answered without it. The last tests
 * cover the display count and cursors made from pixels.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/core/XCursor.h"
#include "platform/Cursor.h"
#include "platform/Exceptions.h"
#include "platform/headless/HeadlessSession.h"

namespace platform {
namespace {

// Opaque black pixels, exactly w * h of them, so a picture is malformed only where a test makes it
// so.
CursorImage Picture(int w, int h, Point hot = {}) {
  return {w, h, hot, std::vector<uint32_t>(static_cast<size_t>(w) * h, 0xFF000000u)};
}

class CursorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCursorResourceLoader([this](uint32_t id) -> std::optional<CursorImage> {
      loads.push_back(id);
      if (id == 32000 || id == 128) return Picture(32, 32, {3, 4});
      if (id == 129) return Picture(32, 32, {40, 4});  // a hot spot outside the picture
      return std::nullopt;
    });
  }
  // The loader captures the fixture, so it must be gone before the fixture is destroyed.
  void TearDown() override { SetCursorResourceLoader(nullptr); }
  CursorHandle Shown() { return session.Host().ShownCursor(); }

  HeadlessSession session;
  std::vector<uint32_t> loads;
};

TEST_F(CursorTest, IdsUpTo32000AreProgramResourcesAndAboveAreSystemCursors) {
  XSetCursor(32000);
  EXPECT_EQ(loads, (std::vector<uint32_t>{32000}));
  ASSERT_NE(Shown(), nullptr);
  EXPECT_FALSE(Shown()->IsSystem());
  EXPECT_EQ(Shown()->Image().hotSpot, (Point{3, 4}));
  EXPECT_EQ(GetCurrentCursorID(), 32000u);

  XSetCursor(32001);  // a system id, but not one the system has
  // Still one load: ids above 32000 never reach the program's loader.
  EXPECT_EQ(loads.size(), 1u);
  EXPECT_EQ(Shown(), nullptr);  // no cursor over the window
  // The id is recorded even though no cursor could be loaded for it.
  EXPECT_EQ(GetCurrentCursorID(), 32001u);

  XSetCursor(IDC_IBEAM);
  ASSERT_NE(Shown(), nullptr);
  EXPECT_TRUE(Shown()->IsSystem());
  EXPECT_EQ(Shown()->Id(), IDC_IBEAM);
  XSetCursor(kDefaultCursorID);
  EXPECT_EQ(Shown()->Id(), IDC_ARROW);
  EXPECT_EQ(GetCurrentCursorID(), 0x7f00u);
}

TEST_F(CursorTest, AResourceIsLoadedOnceAndAnUnloadableOneShowsNone) {
  CursorHandle first = LoadCursor(true, 128);
  EXPECT_EQ(LoadCursor(true, 128), first);
  // The second request got the same handle without asking the loader again.
  EXPECT_EQ(loads.size(), 1u);
  EXPECT_EQ(LoadCursor(true, 129), nullptr);  // malformed
  EXPECT_EQ(LoadCursor(true, 5), nullptr);    // missing
  EXPECT_EQ(LoadCursor(false, IDC_WAIT), LoadCursor(false, IDC_WAIT));
  // A new loader forgets what the old one gave.
  XSetCursor(128);
  SetCursorResourceLoader(nullptr);
  // Removing the loader also takes its cursor off the window.
  EXPECT_EQ(Shown(), nullptr);
  EXPECT_EQ(LoadCursor(true, 128), nullptr);
}

TEST_F(CursorTest, SetCursorAnswersThePreviousCursor) {
  CursorHandle arrow = XSetCursor(IDC_WAIT);
  EXPECT_EQ(arrow->Id(), IDC_ARROW);  // the cursor a session starts with
  EXPECT_EQ(XSetCursor(IDC_IBEAM)->Id(), IDC_WAIT);
}

TEST_F(CursorTest, NestedTemporaryCursorsRestoreInReverseOrder) {
  XSetCursor(kDefaultCursorID);
  {
    XTempCursor wait(IDC_WAIT);
    EXPECT_EQ(GetCurrentCursorID(), IDC_WAIT);
    {
      XTempCursor beam(IDC_IBEAM);
      EXPECT_EQ(Shown()->Id(), IDC_IBEAM);
    }
    EXPECT_EQ(GetCurrentCursorID(), IDC_WAIT);
    // The inner scope restores by id, and loading that id again gives the wait cursor back.
    EXPECT_EQ(Shown()->Id(), IDC_WAIT);
  }
  EXPECT_EQ(GetCurrentCursorID(), kDefaultCursorID);
  EXPECT_EQ(Shown()->Id(), IDC_ARROW);
}

TEST(CursorWithoutEarlierId, ATemporaryCursorBeforeAnyIdBringsBackTheShownCursor) {
  HeadlessSession session;
  // Uses its own session instead of the fixture, because no id may have been set yet.
  ASSERT_EQ(GetCurrentCursorID(), 0u);
  {
    XTempCursor wait(IDC_WAIT);
  }
  // Id 0 names no cursor; restoring it would leave the window without one.
  ASSERT_NE(session.Host().ShownCursor(), nullptr);
  EXPECT_EQ(session.Host().ShownCursor()->Id(), IDC_ARROW);
  EXPECT_EQ(GetCurrentCursorID(), 0u);
}

TEST_F(CursorTest, ShowAndHideForceTheDisplayCount) {
  ShowCursor(true);
  ShowCursor(true);
  ShowCursor(true);
  XHideCursor();
  EXPECT_FALSE(session.Host().CursorVisible());
  // Hiding stops as soon as the count falls below 0, so one ShowCursor(true) is enough to return
  // to 0.
  EXPECT_EQ(ShowCursor(true), 0);  // the count was exactly -1
  for (int i = 0; i < 5; ++i) ShowCursor(false);
  // The five hides took the count from 0 to -5; this brings it up to 0 and no further.
  XShowCursor();
  EXPECT_TRUE(session.Host().CursorVisible());
  EXPECT_EQ(ShowCursor(false), -1);  // the count was exactly 0
  // Showing an already shown cursor still raises the count once.
  XShowCursor();
  // The first call went from -1 to 0 and this one goes to 1, so the hide below returns 0.
  XShowCursor();
  EXPECT_EQ(ShowCursor(false), 0);
}

TEST_F(CursorTest, CursorsFromPixelsAreChecked) {
  EXPECT_THROW(CreateCursor(Picture(0, 4)), CResourceException);
  EXPECT_THROW(CreateCursor(Picture(300, 4)), CResourceException);
  // In a picture 4 wide the hot spot's x may be 0 to 3.
  EXPECT_THROW(CreateCursor(Picture(4, 4, {4, 0})), CResourceException);
  CursorImage shortPixels = Picture(4, 4);
  // Leaves 15 pixels where 4 x 4 needs 16.
  shortPixels.pixels.pop_back();
  EXPECT_THROW(CreateCursor(shortPixels), CResourceException);
  CursorHandle c = CreateCursor(Picture(16, 16, {8, 8}));
  SetCursor(c);
  EXPECT_EQ(Shown(), c);
  DestroyCursor(c);
  // Destroying the cursor in use also unsets it.
  EXPECT_EQ(GetCursor(), nullptr);
}

}  // namespace
}  // namespace platform
