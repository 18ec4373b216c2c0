#include "activity/FPendingModule.h"

#include <memory>

#include "activity/FPane.h"
#include "activity/KestoApplication.h"
#include "framework/app/XTopPane.h"
#include "framework/graphics/XColorTable.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

FPendingModule::FPendingModule(XWindow* window, uint32_t id) : FModule(window, id) {}

FPendingModule::~FPendingModule() {
  if (GetID() == KestoApplication::kAdultArea) gAdultAreaAllowed = true;
}

const char* FPendingModule::GetContainerName(uint32_t id) {
  switch (id) {
    case KestoApplication::kMainMenu:
      return "MainMenu.vrk";
    case KestoApplication::kAdultArea:
      return "Adult.vrk";
    default:
      return "Interface.vrk";
  }
}

int32_t FPendingModule::GetPaletteID(uint32_t id) {
  switch (id) {
    case KestoApplication::kMainMenu:
      return 800002;
    case KestoApplication::kAdultArea:
      return 800001;
    default:
      return 800000;
  }
}

const char* FPendingModule::GetScreenName(uint32_t id) {
  switch (id) {
    case KestoApplication::kMainMenu:
      return "main menu";
    case KestoApplication::kAdultArea:
      return "adult area";
    case KestoApplication::kNewActivity:
      return "activity";
    default:
      return "saved works";
  }
}

XString FPendingModule::GetResourceFileName() {
  return GetContainerName(GetID());
}

XColorTable* FPendingModule::CreateColorTable() {
  auto table = std::make_unique<XColorTable>();
  table->FromPaletteResource(GetPaletteID(GetID()));
  return table.release();
}

XLayerPane* FPendingModule::CreateRootPane(XTopPane* topPane) {
  // Said whatever the trace setting, so nobody takes the quiet end for a crash.
  XReportFailure("the %s's screen is not built yet.", GetScreenName(GetID()));
  // A failed open would end the program: with a screen to go back to, this
  // one opens empty and the switch back is on its way.
  const uint32_t previous = gKestoApplication ? gKestoApplication->GetPreviousScreen() : 0;
  if (previous != 0 && previous != GetID() && gKestoApplication->PostModuleSwitch(previous))
    return new FPane(topPane);
  throw CNotSupportedException();
}
