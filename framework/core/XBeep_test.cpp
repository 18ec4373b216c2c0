/*
 * Checks that two calls of XBeep count as two platform beeps.
 */
#include "framework/core/XBeep.h"

#include <gtest/gtest.h>

#include "platform/Beep.h"

namespace {

TEST(XBeep, SoundsThePlatformBeep) {
  platform::ResetBeepCount();
  XBeep();
  XBeep();
  EXPECT_EQ(platform::BeepCount(), 2);
}
}  // namespace
