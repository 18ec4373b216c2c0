/*
 * Gives the framework the main menu's palette and root pane on request, and leaves to that pane
 * whether the module may close.
 */
#include "screens/FMenuModule.h"

#include <memory>

#include "framework/app/XTopPane.h"
#include "framework/graphics/XColorTable.h"
#include "screens/FMenuPane.h"

FMenuModule::FMenuModule(XWindow* window, uint32_t id) : FModule(window, id) {}

XModule* FMenuModule::Make(XWindow* window, uint32_t id) { return new FMenuModule(window, id); }

XColorTable* FMenuModule::CreateColorTable() {
  // Freed here if the loading throws; otherwise the caller receives it.
  auto table = std::make_unique<XColorTable>();
  table->FromPaletteResource(kPalette);
  return table.release();
}

XLayerPane* FMenuModule::CreateRootPane(XTopPane* topPane) {
  auto* pane = new FMenuPane(topPane);
  SetPane(pane);
  return pane;
}

FMenuPane* FMenuModule::GetMenuPane() const { return dynamic_cast<FMenuPane*>(GetPane()); }

bool FMenuModule::CanClose() {
  FMenuPane* pane = GetMenuPane();
  // Without a menu pane nothing holds the module back.
  return pane ? pane->MayClose() : true;
}

bool FMenuModule::OnPostAppearance() {
  const bool result = FModule::OnPostAppearance();
  // The showing pane copied the flag when it was built, so only later panes see false.
  gFirstMenuShowing = false;
  return result;
}
