#pragma once
// Test tooling of the product's floor: the product application on a
// headless session with the test back-end and a view, in a fresh
// application folder, and a recorder of activity messages.

#include <cstdint>
#include <string>
#include <vector>

#include "activity/FKestoModule.h"
#include "activity/FModule.h"
#include "activity/FPane.h"
#include "activity/KestoApplication.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/app/AppTesting.h"
#include "framework/app/XKidTracker.h"
#include "framework/appbase/XPostedCallback.h"
#include "framework/core/XCommandHistory.h"
#include "framework/core/XPrefs.h"
#include "framework/core/XResourceMgr.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/media/XAnimation.h"

namespace activity_testing {

// Every broadcast of the mask's listeners, by id.
class MessageLog : public TActivityMsgListener {
 public:
  explicit MessageLog(uint32_t mask = 0xFFFFFFFFu) : TActivityMsgListener(mask, 0) {
    TActivityMsgDispatcher::Instance().AddListener(this);
  }
  void HandleActivityMessage(TActivityMessage& message, uint32_t mask) override {
    ids.push_back(message.GetId());
    masks.push_back(mask);
  }
  int Count(uint32_t id) const {
    int n = 0;
    for (uint32_t i : ids) n += i == id;
    return n;
  }
  std::vector<uint32_t> ids;
  std::vector<uint32_t> masks;
};

// Deletes the animation when it hears the id (a listener that closes the
// screen the animation is on).
class DeleteOn : public TActivityMsgListener {
 public:
  DeleteOn(uint32_t id, XAnimation*& victim) : TActivityMsgListener(0xFFFFFFFFu, 0), m_id(id), m_victim(victim) {
    TActivityMsgDispatcher::Instance().AddListener(this);
  }
  void HandleActivityMessage(TActivityMessage& message, uint32_t) override {
    if (message.GetId() != m_id || !m_victim) return;
    delete m_victim;
    m_victim = nullptr;
  }

 private:
  uint32_t m_id;
  XAnimation*& m_victim;
};

class ProductFixture {
 public:
  ProductFixture() : backEnd(&log) {
    window = new XWindow(view.handle);
    view.Show(window);
    backEnd.SetActiveWindow(window);
  }
  ~ProductFixture() {
    DrainPostedCallbacks();
    if (XApplication::GetApplication() == &app) app.HandleClose();
    if (backEnd.GetActiveWindow()) delete backEnd.GetActiveWindow();
    for (uint32_t id = KestoApplication::kMainMenu; id <= KestoApplication::kOpenActivity; ++id)
      KestoApplication::SetModuleMaker(id, nullptr);
    RemoveAllResourceFetchers();
    XCommandHistory::Get().Clear();
    XCmdTarget::SetFocus(nullptr);
    DeleteKidTracker();
    XPrefs::DeleteSingletons();
    gAdultAreaAllowed = true;
  }
  // A host path below the application folder.
  std::string Host(const std::string& relative) const { return temp.HostPath() + "/" + relative; }
  // One 25 ms turn of the program: clock, animations, timers, idle work and
  // posted callbacks.
  void Step() {
    session.Clock().Advance(25);
    if (XModule* module = XApplication::GetCurrentModule())
      if (XAnimationLayer* layer = module->GetAnimationLayer()) layer->RunAnimations();
    app.RunTimers();
    app.Idle();
    DrainPostedCallbacks();
  }
  void Settle(int steps = 40) {
    for (int i = 0; i < steps; ++i) Step();
  }
  // The activity screen's pane, if that screen is up.
  static FKestoPane* CurrentKestoPane() {
    FKestoModule* module = FKestoModule::GetCurrent();
    return module ? module->GetKestoPane() : nullptr;
  }

  platform::HeadlessSession session;
  platform::TempFolder temp;
  apptest::Log log;
  apptest::TestBackEnd backEnd;
  apptest::TestView view;
  XWindow* window = nullptr;
  KestoApplication app;
};

// A main menu standing in, for screens that go back to it.
class StandInMenuPane : public FPane {
 public:
  using FPane::FPane;
};

class StandInMenu : public FModule {
 public:
  StandInMenu(XWindow* window, uint32_t id) : FModule(window, id) { SetFadeIn(false); }
  XLayerPane* CreateRootPane(XTopPane* topPane) override { return new StandInMenuPane(topPane); }
};

inline XModule* MakeStandInMenu(XWindow* window, uint32_t id) { return new StandInMenu(window, id); }

}  // namespace activity_testing
