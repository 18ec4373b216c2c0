/*
 * Checks on a headless display that a transition fades and blacks out a window, and that it offers
 * no fader when the palette or the window is missing.
 */
#include "framework/app/XPaletteTransition.h"

#include <gtest/gtest.h>

#include "framework/app/AppTesting.h"
#include "framework/graphics/CPalAnim.h"
#include "platform/Window.h"

namespace {

class TransitionTest : public ::testing::Test {
 protected:
  TransitionTest() : window(view.handle) {}
  int PixelAt(int x, int y) {
    platform::ScopedDC dc(view.handle);
    return dc->GetPixel({x, y});
  }

  // Members are built in this order and destroyed in reverse, so the session outlives the view and
  // the window wraps a handle that already exists.
  platform::HeadlessSession session;
  apptest::TestBackEnd backEnd;
  apptest::TestView view;
  XWindow window;
};

TEST_F(TransitionTest, APaletteDisplayFadesAndTheWindowIsBlackedOut) {
  {
    platform::ScopedDC dc(view.handle);
    // Filled with another colour first, so that the zero pixels below prove the blackout.
    dc->FillRect({0, 0, 640, 480}, 200);
  }
  backEnd.SetPalette(nullptr, 0, true);
  {
    XPaletteTransition transition(&window, 500);
    ASSERT_NE(transition.GetFader(), nullptr);
    EXPECT_TRUE(transition.GetFader()->FadedOut());
    EXPECT_EQ(PixelAt(5, 5), 0);
    EXPECT_EQ(PixelAt(639, 479), 0);
  }
  EXPECT_GE(session.Clock().NowMilliseconds(), 1000u) << "a fade out and a fade in of 500 ms each";
}

TEST_F(TransitionTest, WithoutAPaletteOrAWindowThereIsNoFade) {
  {
    XPaletteTransition transition(&window, 500);  // no palette made yet
    EXPECT_EQ(transition.GetFader(), nullptr);
  }
  XPaletteTransition none(nullptr, 500);
  EXPECT_EQ(none.GetFader(), nullptr);
  platform::DestroyWindow(view.handle);
  // With a palette now present, the destroyed window is the only reason left for having no fader.
  backEnd.SetPalette(nullptr, 0, true);
  XPaletteTransition gone(&window, 500);
  EXPECT_EQ(gone.GetFader(), nullptr);
}

}  // namespace
