#pragma once
// The program's framework application for as long as the product's own
// (its screens and their factory) is not built: it opens the shared
// container of the data folder and switches to the main menu, whose screen
// does not exist yet, so the switch fails and the program ends the way the
// framework ends after a module that cannot open.

#include <cstdint>

#include "framework/app/XApplication.h"
#include "framework/app/XModule.h"

class StartupApplication : public XApplication {
 public:
  static constexpr uint32_t kMainMenu = 700001;

  // The data folder the shell found is the application folder, and the
  // folder of the TrueType faces.
  void SetApplicationFolder() override;
  XString GetSharedResourceFileName() override { return "Shared.vrk"; }
  // Asks for the main menu.
  bool OnOpen() override;
  // The main menu's stand-in for its id; none for any other.
  XModule* OnCreateModule(XWindow* window, uint32_t id) override;
};

// The main menu as far as it goes: its container and its colours; its
// screen (the pane tree) is not built, so its open fails there.
class StartupMenuModule : public XModule {
 public:
  static constexpr int32_t kPaletteId = 1;

  StartupMenuModule(XWindow* window, uint32_t id, const XDirPath& dataFolder);

  void OpenModuleResources() override;
  XColorTable* CreateColorTable() override;
  // CNotSupportedException: there is no screen to build yet.
  XLayerPane* CreateRootPane(XTopPane* topPane) override;

 private:
  XDirPath m_dataFolder;
};
