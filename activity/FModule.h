#pragma once
// The module base of every product screen: the screen's own container and
// "Shared.vrk" (the screen's first), the standard stack of layers, the
// default cursor, input given during the fade dropped, and two keys of its
// own: Shift, told to the scene items, and the adult-area chord
// (Control + Alt + A), which asks for the adult area on any screen.

#include <cstdint>

#include "activity/FPane.h"
#include "framework/core/XSafePtr.h"
#include "framework/core/XString.h"
#include "toolkit/T_Module.h"

class XResourceFetcher;

class FModule : public T_Module {
 public:
  static constexpr uint32_t kShiftKey = 16;
  static constexpr uint32_t kShiftDownMessage = 470023;
  static constexpr uint32_t kShiftUpMessage = 470022;
  // Scene items.
  static constexpr uint32_t kShiftMask = 16;
  static constexpr int32_t kChordLetter = 'A';

  FModule(XWindow* window, uint32_t id);
  // Takes its containers out of the chain.
  ~FModule() override;

  bool HandleKeyDown(XEvent* event) override;
  bool HandleKeyUp(XEvent* event) override;
  void HandleClose() override;
  bool OnOpen() override;
  void OnPreAppearance() override;
  bool OnPostAppearance() override;
  // A container that is there but cannot be read fails the open (the
  // application names it and the child goes back); one that is not there
  // is left out.
  void OpenModuleResources() override;
  void CreateLayers() override;
  // The screen's container; none in the base.
  virtual XString GetResourceFileName() { return XString(); }

  FPane* GetRootPane() const { return m_rootPane.Get(); }
  XResourceFetcher* GetModuleContainer() const { return m_moduleContainer; }
  XResourceFetcher* GetSharedContainer() const { return m_sharedContainer; }

  // Whether the event is the adult-area chord.
  static bool IsAdultChord(const XEvent& event);
  // Work the screen's close runs after the base's (the scaled pictures
  // let go of what is not in use); none by default.
  using CloseHook = void (*)();
  static void SetCloseHook(CloseHook hook);

 protected:
  // The chord's part of a key-down; the activity screen asks to save first.
  virtual void OnAdultChord();

 private:
  XResourceFetcher* OpenContainer(const XString& name);

  XSafePtr<FPane> m_rootPane;
  XResourceFetcher* m_moduleContainer = nullptr;
  XResourceFetcher* m_sharedContainer = nullptr;
};
