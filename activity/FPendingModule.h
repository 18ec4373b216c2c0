#pragma once
// A screen whose panes are not built yet: it opens as the real one will
// (its container, "Shared.vrk", its palette), says on standard error that
// the screen is missing and fails to open, so the child goes back.

#include <cstdint>

#include "activity/FModule.h"

class FPendingModule : public FModule {
 public:
  FPendingModule(XWindow* window, uint32_t id);

  XString GetResourceFileName() override;
  XColorTable* CreateColorTable() override;
  // CNotSupportedException, after the line on standard error.
  XLayerPane* CreateRootPane(XTopPane* topPane) override;

  // The container and palette of each screen.
  static const char* GetContainerName(uint32_t id);
  static int32_t GetPaletteID(uint32_t id);
  static const char* GetScreenName(uint32_t id);
};
