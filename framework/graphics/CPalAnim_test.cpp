/*
 * Runs palette fades against a headless session whose clock is set by hand, so durations can be
 * compared to the millisecond. The first test checks the entry arithmetic alone. The others use a
 * fixture that puts a grey ramp on the display, start a fade through Action or a CPalFader, and
 * then read the elapsed time, the colours shown and the log of palette changes. The log is emptied
 * at the end of SetUp, so its size counts the fade's own changes.
 */
#include "framework/graphics/CPalAnim.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "framework/graphics/CPalId.h"
#include "framework/graphics/GraphicsTesting.h"
#include "framework/graphics/XColorTable.h"
#include "framework/graphics/XPaletteEntries.h"
#include "platform/Exceptions.h"
#include "platform/MessageLoop.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessSession.h"
#include "platform/headless/TestWindow.h"

namespace {

using platform::PaletteEntry;

TEST(PaletteEntries, InterpolateScaleAndRandomize) {
  PaletteEntry from[2] = {{0, 100, 255, 7}, {10, 10, 10, 0}};
  PaletteEntry target[2] = {{255, 0, 0, 0}, {20, 30, 40, 0}};
  PaletteEntry out[2];
  // A step below 0 counts as 0 and one above 100 as 100, so -5 gives the starting colours and 150
  // the targets. The 7 in the flags of from does not reach out.
  InterpolateEntries(from, target, out, 0, 2, -5);
  EXPECT_EQ(out[0], (PaletteEntry{0, 100, 255, 0}));
  InterpolateEntries(from, target, out, 0, 2, 150);
  EXPECT_EQ(out[1], (PaletteEntry{20, 30, 40, 0}));
  // Halfway, red is 0 + 127.5, which rounds to 128, while blue is 255 - 127.5, where the
  // difference rounds to -128 and leaves 127.
  InterpolateEntries(from, target, out, 0, 1, 50);
  EXPECT_EQ(out[0], (PaletteEntry{128, 50, 127, 0}));  // MulDiv rounds half away from zero
  out[1] = {1, 1, 1, 9};
  // The start index applies to all three arrays alike: entry 1 moves a tenth of the way from 10,
  // 10, 10 to 20, 30, 40.
  InterpolateEntries(from, target, out, 1, 1, 10);
  EXPECT_EQ(out[1], (PaletteEntry{11, 12, 13, 9}));  // flags stay

  PaletteEntry scaled[2] = {};
  // At 50 percent 255 becomes 127.5 and rounds to 128; at 300 percent the 100 would become 300 and
  // is held at 255.
  ScaleEntries(from, scaled, 0, 2, 50);
  EXPECT_EQ(scaled[0], (PaletteEntry{0, 50, 128, 0}));
  ScaleEntries(from, scaled, 0, 1, 300);
  EXPECT_EQ(scaled[0], (PaletteEntry{0, 255, 255, 0}));

  std::srand(5);
  PaletteEntry random[3] = {};
  // Only entry 1 is asked for, so its neighbours must stay zero; its own value depends on the
  // random sequence and is not checked.
  RandomizeEntries(random, 1, 1);
  EXPECT_EQ(random[0], (PaletteEntry{}));
  EXPECT_EQ(random[2], (PaletteEntry{}));
}

class FadeTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    std::vector<uint8_t> rgb(768);
    // Entry n becomes the grey n, n, n (bytes 300 to 302 are all 100), so a test can tell an
    // untouched entry by its index.
    for (int i = 0; i < 768; ++i) rgb[i] = static_cast<uint8_t>(i / 3);
    m_palette.CreateFromRGB(rgb.data());
    m_dc = platform::GetDC(m_main);
    // The palette has to be the one on the display before a fade starts, or animating its entries
    // would show nothing.
    m_dc->SelectPalette(m_palette.GetHandle(), false);
    m_dc->RealizePalette();
    m_session.Host().ClearPaletteLog();
  }
  void TearDown() override {
    platform::ReleaseDC(m_main, m_dc);
    GraphicsTest::TearDown();
  }
  const platform::PaletteEntries& Shown() { return m_session.Get().GetSystemPalette().Entries(); }
  uint64_t Now() { return m_session.Clock().NowMilliseconds(); }

  // Members are built in this order and destroyed in reverse, so the session is there before the
  // window and the palette and outlasts both.
  platform::HeadlessSession m_session;
  platform::TestWindow m_main{platform::TestWindow::Main({0, 0, 64, 48})};
  CPalId m_palette;
  platform::DeviceContext* m_dc = nullptr;
};

TEST_F(FadeTest, AFadeOverAllEntriesAnimatesOnlyTheProgramsOwn) {
  std::vector<PaletteEntry> white(256, {255, 255, 255, 0});
  CPalAnim anim(&m_palette, 500, false);
  const uint64_t start = Now();
  EXPECT_TRUE(anim.Action(m_dc, white, 0, 256, 0, anim.GetEndStep()));
  EXPECT_EQ(Now() - start, 500u);  // the steps share the duration
  const auto& log = m_session.Host().PaletteLog();
  // Steps 0 to 100 are run but only 100 changes are logged, so log[49] is step 50: 100 + 77.5
  // rounds to 178.
  ASSERT_EQ(log.size(), 100u);                                // step 0 shows the colours as they were
  EXPECT_EQ(log[49][100], (PaletteEntry{178, 178, 178, 0}));  // halfway from 100 to 255
  EXPECT_EQ(log.back()[10], (PaletteEntry{255, 255, 255, 0}));
  EXPECT_EQ(log.back()[245], (PaletteEntry{255, 255, 255, 0}));
  // Entries 0..9 and 246..255 are the static colours; although the range asked for was 0..255, the
  // fade leaves them alone.
  EXPECT_EQ(log.back()[9], platform::StaticColor(9));
  EXPECT_EQ(log.back()[246], platform::StaticColor(246));
  PaletteEntry e;
  m_palette.GetPaletteEntries(5, 1, &e);
  EXPECT_EQ(e, platform::StaticColor(5));
}

TEST_F(FadeTest, TargetsCountFromTheFirstEntryAndCutTheRange) {
  std::vector<PaletteEntry> targets(4, {1, 2, 3, 0});
  // With a duration of 0 the end is reached without any time passing on the clock.
  CPalAnim anim(&m_palette, 0, false);
  EXPECT_TRUE(anim.Action(m_dc, targets, 100, 50, 0, 100));  // only four targets: 100..103
  EXPECT_EQ(Shown()[103], (PaletteEntry{1, 2, 3, 0}));
  EXPECT_EQ(Shown()[104], (PaletteEntry{104, 104, 104, 0}));
}

TEST_F(FadeTest, UnusableContextsPalettesAndRangesDoNothing) {
  std::vector<PaletteEntry> black(256);
  CPalAnim anim(&m_palette, 100, false);
  EXPECT_FALSE(anim.Action(nullptr, black, 0, 256, 0, 100));
  // Entries 250..255 all lie above 245, the last one the program owns, so nothing is left to
  // animate.
  EXPECT_FALSE(anim.Action(m_dc, black, 250, 6, 0, 100));  // all reserved
  EXPECT_FALSE(anim.Action(m_dc, black, 20, 0, 0, 100));
  // A palette object that was never created has no entries and is refused like an empty range.
  CPalId empty;
  CPalAnim none(&empty, 100, false);
  EXPECT_FALSE(none.Action(m_dc, black, 0, 256, 0, 100));
  EXPECT_TRUE(m_session.Host().PaletteLog().empty());
}

TEST_F(FadeTest, OneStepDoesNotWait) {
  std::vector<PaletteEntry> white(256, {255, 255, 255, 0});
  CPalAnim anim(&m_palette, 500, false);
  const uint64_t start = Now();
  // Start and end step are equal, so there is one step and no interval to wait for; the colours
  // stop halfway, at 178 for entry 100.
  EXPECT_TRUE(anim.Action(m_dc, white, 0, 256, 50, 50));
  EXPECT_EQ(Now(), start);
  EXPECT_EQ(Shown()[100], (PaletteEntry{178, 178, 178, 0}));
}

// Steps that cost time, as a presentation that waits for the display does.
class SlowAnim : public CPalAnim {
 public:
  SlowAnim(CPalId* p, uint32_t ms, platform::ManualClock& clock, uint32_t cost)
      : CPalAnim(p, ms, false), m_clock(clock), m_cost(cost) {}
  void Interpolate(int step, int start, int count, const PaletteEntry* from, const PaletteEntry* target,
                   PaletteEntry* out) override {
    // The clock moves on before the colours are computed, so each step costs a fixed number of
    // milliseconds on top of any wait.
    m_clock.Advance(m_cost);
    CPalAnim::Interpolate(step, start, count, from, target, out);
  }

 private:
  platform::ManualClock& m_clock;
  uint32_t m_cost;
};

TEST_F(FadeTest, SlowStepsDoNotStretchTheFade) {
  std::vector<PaletteEntry> black(256);
  SlowAnim fast(&m_palette, 500, m_session.Clock(), 2);
  uint64_t start = Now();
  fast.Action(m_dc, black, 0, 256, 0, 100);
  // The 100 intervals share 500 ms, 5 ms each, and a step of 2 ms fits within one. The last step
  // starts at 500 and adds its own 2.
  EXPECT_EQ(Now() - start, 502u);  // the duration and the last step
  SlowAnim slow(&m_palette, 500, m_session.Clock(), 16);
  start = Now();
  slow.Action(m_dc, black, 0, 256, 100, 0);
  // A step of 16 ms overruns its 5 ms share, so the waits fall away and only the 101 steps count:
  // 1616 ms. The fade also runs backwards here, from 100 to 0.
  EXPECT_EQ(Now() - start, 101u * 16);  // never a wait once behind
  SlowAnim fixed(&m_palette, 500, m_session.Clock(), 16);
  // Without catching up, every interval is waited out in full whatever the steps cost: 11 steps of
  // 16 ms and 10 waits of 500 / 10 ms make 676.
  fixed.SetCatchUp(false);
  start = Now();
  fixed.Action(m_dc, black, 0, 256, 0, 10);
  EXPECT_EQ(Now() - start, 11u * 16 + 10 * 50);
}

TEST_F(FadeTest, PumpingDispatchesMessagesAndAQuitEndsTheFade) {
  std::vector<PaletteEntry> white(256, {255, 255, 255, 0});
  CPalAnim anim(&m_palette, 500, true);
  // Posted before the fade starts, so the handler can run only if the fade itself dispatches
  // messages.
  platform::PostMessage(m_main, platform::WM_USER + 5, 0, 0);
  bool seen = false;
  m_main.SetHandler(
      [&](uint32_t message, platform::WParam, platform::LParam) -> std::optional<platform::LResult> {
        if (message == platform::WM_USER + 5) {
          seen = true;
          EXPECT_TRUE(CPalAnim::IsAnimating());
          platform::PostQuitMessage(3);
        }
        return std::nullopt;
      });
  // A fade cut short by a quit still answers true.
  EXPECT_TRUE(anim.Action(m_dc, white, 0, 256, 0, 100));
  EXPECT_TRUE(seen);
  EXPECT_FALSE(CPalAnim::IsAnimating());
  EXPECT_LT(m_session.Host().PaletteLog().size(), 5u);  // ended early
  platform::Message m;
  // PM_NOREMOVE leaves the quit message in the queue, where the pump call below meets it and
  // throws.
  ASSERT_TRUE(platform::PeekMessage(m, platform::kNoWindow, 0, 0, platform::PM_NOREMOVE));
  EXPECT_EQ(m.message, platform::WM_QUIT);  // still there for the main loop
  EXPECT_THROW(PumpPendingMessages(-1), CUserException);
}

TEST_F(FadeTest, AFaderFadesOutAndBackIn) {
  {
    // The constructor fades out, to black as no targets are given, and the destructor fades back
    // in. The checks for the return therefore stand after the closing brace.
    CPalFader fader(m_dc, &m_palette, 300, false, nullptr, 0, 256);
    EXPECT_TRUE(fader.FadedOut());
    EXPECT_EQ(Shown()[100], (PaletteEntry{0, 0, 0, 0}));
    EXPECT_EQ(Shown()[255], (PaletteEntry{255, 255, 255, 0}));
  }
  EXPECT_EQ(Shown()[100], (PaletteEntry{100, 100, 100, 0}));
  // Each direction logs 100 changes, as its first step shows what is already there.
  EXPECT_EQ(m_session.Host().PaletteLog().size(), 200u);

  std::vector<PaletteEntry> targets(256, {9, 8, 7, 0});
  {
    CPalFader fader(m_dc, &m_palette, 0, false, targets.data(), 0, 256);
    XColorTable table;
    table.SetColor(20, XColor(1, 2, 3));
    // The count of 21 covers entries 0..20, so entry 20 comes back in the table's colour and entry
    // 21 in the target given at construction.
    fader.SetTargetColors(table, 21);
  }
  EXPECT_EQ(Shown()[20], (PaletteEntry{1, 2, 3, 0}));
  EXPECT_EQ(Shown()[21], (PaletteEntry{9, 8, 7, 0}));
}

TEST_F(FadeTest, WithoutAContextTheColoursAreSetAtTheEnd) {
  std::vector<PaletteEntry> targets(256, {40, 50, 60, 0});
  {
    // With no context there is nothing to fade: the display keeps its colours while the fader
    // lives, and its destructor sets the targets in a single change.
    CPalFader fader(nullptr, &m_palette, 300, false, targets.data(), 10, 236);
    EXPECT_FALSE(fader.FadedOut());
    EXPECT_EQ(Shown()[100], (PaletteEntry{100, 100, 100, 0}));
  }
  EXPECT_EQ(Shown()[10], (PaletteEntry{40, 50, 60, 0}));  // entry 10 took target 0
  EXPECT_EQ(Shown()[245], (PaletteEntry{40, 50, 60, 0}));
  EXPECT_EQ(m_session.Host().PaletteLog().size(), 1u);
}

}  // namespace
