#pragma once
// Test tooling of the screens: the product opened on a headless session
// with somebody signed in, a root pane hosting what a test builds, and the
// commands that reach an owner.

#include <cstdint>
#include <string>
#include <vector>

#include "activity/ActivityTesting.h"
#include "activity/RPrefs.h"
#include "framework/appbase/XCmdTarget.h"
#include "framework/appbase/XPostedCallback.h"
#include "framework/panes/PaneTesting.h"

namespace screens_testing {

// Logs the commands given to it.
class OwnerLog : public XCmdTarget {
 public:
  bool HandleCommand(uint32_t id, XCmdTarget*) override {
    ids.push_back(id);
    return true;
  }
  int Count(uint32_t id) const {
    int n = 0;
    for (uint32_t i : ids) n += i == id;
    return n;
  }
  std::vector<uint32_t> ids;
};

class SignedInFixture : public activity_testing::ProductFixture {
 public:
  SignedInFixture() { app.HandleOpen(); }
  XKidTracker& Tracker() { return *GetKidTracker(); }
  void Add(std::initializer_list<const char*> names) {
    for (const char* name : names) Tracker().AddUser(name);
  }
  void Hide(const char* name) {
    RPrefs::RUserPrefs prefs(Tracker().AddUser(name));
    prefs.GetStore().SetBool(KestoPrefs::kUserInfo, KestoPrefs::kHideInSignIn, true);
  }

  panes_testing::FakeHost host;
  panes_testing::HostedRoot root{&host, XRect(0, 0, 640, 480)};
};

}  // namespace screens_testing
