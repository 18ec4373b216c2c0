#include "platform/AudioOut.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// A buffer of a fixed count of frames would start a sound up to 46 ms late
// at 11025 Hz; sized in time it is about 10 ms at every rate.
TEST(AudioOutTest, AnOutputBufferHoldsAboutTenMillisecondsAtAnyRate) {
  struct Case {
    int rate;
    int frames;
  } cases[] = {{8000, 64},   {11025, 128}, {22050, 256}, {32000, 256},
               {44100, 512}, {48000, 512}, {96000, 1024}};
  for (const Case& c : cases) {
    EXPECT_EQ(OutputBufferFrames(c.rate), c.frames) << c.rate;
    const double ms = 1000.0 * OutputBufferFrames(c.rate) / c.rate;
    EXPECT_GE(ms, 7.0) << c.rate;
    EXPECT_LE(ms, 12.0) << c.rate;
  }
  EXPECT_EQ(OutputBufferFrames(0), 64);
  EXPECT_EQ(OutputBufferFrames(-1), 64);
  EXPECT_EQ(OutputBufferFrames(1 << 30), 4096);
}

}  // namespace
}  // namespace platform
