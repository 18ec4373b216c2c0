#include "framework/panes/XControl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/panes/PaneTesting.h"

using namespace panes_testing;
using ::testing::ElementsAre;

namespace {

// Logs the stores that reach it.
class StoreLog : public XControl {
 public:
  StoreLog(XPane* parent, Log* log)
      : XControl(XMakeCode("Ctrl"), parent, XRect(10, 10, 20, 20)), m_log(log) {}
  void StoreValue(int32_t value, bool redraw) override {
    m_log->push_back("value " + std::to_string(value));
    XControl::StoreValue(value, redraw);
  }
  void StoreEnabled(bool enabled, bool redraw) override {
    m_log->push_back(enabled ? "enabled" : "disabled");
    XControl::StoreEnabled(enabled, redraw);
  }

 private:
  Log* m_log;
};

TEST(XControlTest, AChangeIsStoredAndWithRedrawErasesTheControlWhileNoChangeDoesNothing) {
  FakeHost host;
  HostedRoot root(&host, XRect(0, 0, 100, 100));
  Log log;
  auto* c = new StoreLog(&root, &log);
  EXPECT_EQ(c->GetValue(), 0);
  EXPECT_TRUE(c->IsEnabled());
  host.invalidated.clear();

  c->SetValue(0, true);
  c->SetEnabled(true, true);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(host.invalidated.empty());

  c->SetValue(-7, true);
  c->SetEnabled(false, false);
  EXPECT_THAT(log, ElementsAre("value -7", "disabled"));
  EXPECT_THAT(host.invalidated, ElementsAre(XRect(10, 10, 20, 20)));
  EXPECT_EQ(c->GetValue(), -7);
  EXPECT_FALSE(c->IsEnabled());
}

}  // namespace
