#pragma once
// The main menu (module 700001): its container, its palette and its pane.

#include <cstdint>

#include "activity/FModule.h"

class FMenuPane;

class FMenuModule : public FModule {
 public:
  static constexpr int32_t kPalette = 800002;

  FMenuModule(XWindow* window, uint32_t id);

  XColorTable* CreateColorTable() override;
  XString GetModuleName() override { return "MainMenu"; }
  XString GetResourceFileName() override { return "MainMenu.vrk"; }
  XLayerPane* CreateRootPane(XTopPane* topPane) override;
  // Held back while the sign-in is open or nobody has signed in yet.
  bool CanClose() override;
  bool OnPostAppearance() override;

  FMenuPane* GetMenuPane() const;

  // The maker the program registers for the main menu.
  static XModule* Make(XWindow* window, uint32_t id);
};
