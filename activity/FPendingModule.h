#pragma once
// A screen whose panes are not built yet: it opens as the real one will
// (its container, "Shared.vrk", its palette), says on standard error that
// the screen is missing and sends the child back; the first screen fails
// to open, which ends the program.

#include <cstdint>

#include "activity/FModule.h"

class FPendingModule : public FModule {
 public:
  FPendingModule(XWindow* window, uint32_t id);
  // The adult area's lets the chord work again, as the area itself does.
  ~FPendingModule() override;

  XString GetResourceFileName() override;
  XColorTable* CreateColorTable() override;
  // After the line on standard error: an empty pane, with the switch back
  // to the previous screen posted; CNotSupportedException when there is
  // none to go back to.
  XLayerPane* CreateRootPane(XTopPane* topPane) override;

  // The container and palette of each screen.
  static const char* GetContainerName(uint32_t id);
  static int32_t GetPaletteID(uint32_t id);
  static const char* GetScreenName(uint32_t id);
};
