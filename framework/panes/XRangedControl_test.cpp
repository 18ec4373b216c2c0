/*
 * Checks how often a ranged control stores its value and invalidates itself, as well as the value
 * it ends with. StoreLog overrides the virtual StoreValue, which both SetValue and SetRange reach,
 * and the host records the invalidations.
 */
#include "framework/panes/XRangedControl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/panes/PaneTesting.h"

using namespace panes_testing;
using ::testing::ElementsAre;

namespace {

class StoreLog : public XRangedControl {
 public:
  StoreLog(XPane* parent, Log* log)
      : XRangedControl(XMakeCode("Rngd"), parent, XRect(10, 10, 20, 20)), m_log(log) {}
  void StoreValue(int32_t value, bool redraw) override {
    m_log->push_back("value " + std::to_string(value));
    XRangedControl::StoreValue(value, redraw);
  }

 private:
  Log* m_log;
};

class RangedControlTest : public ::testing::Test {
 protected:
  // Starts from 20 in [0, 100] and then empties both records, so a test sees only its own calls.
  RangedControlTest() {
    control->SetRange(0, 100, false);
    control->SetValue(20, false);
    log.clear();
    host.invalidated.clear();
  }

  FakeHost host;
  HostedRoot root{&host, XRect(0, 0, 100, 100)};
  Log log;
  // The root owns the control and deletes it.
  StoreLog* control = new StoreLog(&root, &log);
};

TEST_F(RangedControlTest, NarrowingTheRangePullsTheValueInAndInvalidatesOnce) {
  control->SetRange(0, 10, true);
  EXPECT_EQ(control->GetValue(), 10);
  EXPECT_EQ(control->GetMaximum(), 10);
  EXPECT_THAT(log, ElementsAre("value 10"));
  EXPECT_EQ(host.invalidated.size(), 1u);

  // The value is 10 by now; the new minimum lifts it to 30, which the maximum of 40 leaves alone.
  control->SetRange(30, 40, false);
  EXPECT_EQ(control->GetValue(), 30);
  log.clear();
  host.invalidated.clear();
  control->SetRange(30, 40, true);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(host.invalidated.empty());
}

TEST_F(RangedControlTest, SetValueClampsAndIgnoresAValueThatClampsToTheCurrentOne) {
  control->SetValue(500, true);
  EXPECT_EQ(control->GetValue(), 100);
  // 101 clamps to 100, the current value, so nothing is stored or invalidated.
  control->SetValue(101, true);
  control->SetValue(-5, false);
  EXPECT_EQ(control->GetValue(), 0);
  EXPECT_THAT(log, ElementsAre("value 100", "value 0"));
  // Only the first call both changed the value and asked for a redraw.
  EXPECT_EQ(host.invalidated.size(), 1u);
}

TEST_F(RangedControlTest, StoreValueTakesAnyValue) {
  control->StoreValue(1000, false);
  EXPECT_EQ(control->GetValue(), 1000);
}

}  // namespace
