/*
 * Checks the three ways to make an event: the empty one against the framework clock, the mouse and
 * key forms against message parts filled in by hand.
 */
#include "framework/appbase/XEvent.h"

#include <gtest/gtest.h>

#include "framework/core/XClock.h"

namespace {

TEST(XEventTest, AnEmptyEventIsStampedWithTheFrameworkClock) {
  XResetMilliseconds();
  const XEvent e;
  EXPECT_EQ(e.GetWhere(), XPoint(0, 0));
  EXPECT_EQ(e.GetClickCount(), 1);
  EXPECT_EQ(e.GetMessage(), 0u);
  EXPECT_FALSE(e.IsShiftDown() || e.IsControlDown() || e.IsAltDown() || e.IsPressed());
  // The event was stamped before this second reading of the clock, so its time must not be larger.
  EXPECT_LE(e.GetTime(), static_cast<uint32_t>(XGetMilliseconds()));
}

TEST(XEventTest, TheMouseFormSignExtendsThePointAndMarksOnlyAPlainPress) {
  XEventMessage part;
  part.message = XEvent::kLeftButtonDown;
  // The low half 0xFFFD is -3 only when sign-extended; read as unsigned it would give 65533.
  part.lParam = static_cast<intptr_t>((5u << 16) | 0xFFFDu);  // (-3, 5)
  part.shift = 1;
  XEvent down = XEvent::Mouse(part);
  EXPECT_EQ(down.GetWhere(), XPoint(-3, 5));
  EXPECT_TRUE(down.IsPressed());
  EXPECT_TRUE(down.IsShiftDown());
  EXPECT_FALSE(down.IsControlDown());

  part.message = 0x203;  // the second press of a double click
  part.clickCount = 2;
  const XEvent twice = XEvent::Mouse(part);
  // Only the message number and the click count changed, so the cleared flag comes from the
  // message.
  EXPECT_FALSE(twice.IsPressed());
  EXPECT_EQ(twice.GetClickCount(), 2);
}

TEST(XEventTest, TheKeyFormCarriesCharacterAndKeyCode) {
  XEventMessage part;
  part.message = 0x100;
  part.wParam = 0x41;
  part.character = 0x41;
  part.lParam = 1;
  const XEvent once = XEvent::Key(part);
  EXPECT_EQ(once.GetCharacter(), 0x41);
  EXPECT_EQ(once.GetKeyCode(), 0x41);
  EXPECT_FALSE(once.IsPressed());
  part.lParam = 3;  // auto-repeat
  EXPECT_TRUE(XEvent::Key(part).IsPressed());
}

}  // namespace
