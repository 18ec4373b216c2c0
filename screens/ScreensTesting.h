#pragma once
// Test tooling of the screens: the product opened on a headless session
// with somebody signed in, a root pane hosting what a test builds, and the
// commands that reach an owner.

#include <cstdint>
#include <string>
#include <vector>

#include "activity/ActivityTesting.h"
#include "activity/FModule.h"
#include "activity/FPane.h"
#include "activity/RPrefs.h"
#include "content/kit/ImageWriter.h"
#include "content/kit/MemoryFetcher.h"
#include "framework/core/XResourceMgr.h"
#include "framework/graphics/XImageResource.h"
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

// The screen's root pane, standing in for the menu pane: it logs the
// commands that reach it.
class MenuPane : public FPane {
 public:
  explicit MenuPane(XPane* parent) : FPane(parent) {}
  bool HandleCommand(uint32_t id, XCmdTarget*) override {
    commands.push_back(id);
    return true;
  }
  int Count(uint32_t id) const {
    int n = 0;
    for (uint32_t i : commands) n += i == id;
    return n;
  }
  std::vector<uint32_t> commands;
};

class MenuScreen : public FModule {
 public:
  MenuScreen(XWindow* window, uint32_t id) : FModule(window, id) { SetFadeIn(false); }
  XString GetResourceFileName() override { return "Test.vrk"; }
  XLayerPane* CreateRootPane(XTopPane* topPane) override { return new MenuPane(topPane); }
};

inline XModule* MakeMenuScreen(XWindow* window, uint32_t id) { return new MenuScreen(window, id); }

// Pictures of a plain colour, in a fetcher at the head of the chain.
inline kit::MemoryFetcher* AddPictures(std::initializer_list<std::pair<int32_t, XSize>> pictures) {
  auto* fetcher = new kit::MemoryFetcher;
  for (const auto& [id, size] : pictures) {
    kit::Picture picture{size.width, size.height,
                         std::vector<uint8_t>(size_t(size.width) * size_t(size.height), 20)};
    fetcher->Add(XPcxResource::kType, id, kit::WritePcx(picture));
  }
  AddResourceFetcher(fetcher);
  return fetcher;
}

class SignedInFixture : public activity_testing::ProductFixture {
 public:
  SignedInFixture() {
    KestoApplication::SetModuleMaker(KestoApplication::kMainMenu, &MakeMenuScreen);
    app.HandleOpen();
    DrainPostedCallbacks();
  }
  MenuPane* GetMenuPane() {
    auto* screen = dynamic_cast<FModule*>(XApplication::GetCurrentModule());
    return screen ? dynamic_cast<MenuPane*>(screen->GetRootPane()) : nullptr;
  }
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
