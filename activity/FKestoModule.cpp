/*
 * Builds the activity screen's palette, root pane and layer stack, and lets dialogs hold the
 * screen open. The registered switch is a plain function that looks up the current module at each
 * call, so it keeps no pointer that could outlive a module. CreateLayers makes the pane first,
 * because the layers take their size from it and hang under it. Keys pass through here before the
 * base class, which sees all but the adult chord.
 */
#include "activity/FKestoModule.h"

#include <memory>

#include "activity/FActivityCanClose.h"
#include "activity/FAnimationLayer.h"
#include "activity/FBackgroundLayer.h"
#include "activity/FKestoPane.h"
#include "activity/KestoApplication.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/app/XApplication.h"
#include "framework/app/XTopPane.h"
#include "framework/graphics/XColorTable.h"
#include "framework/graphics/XImageResource.h"

namespace {

void SwitchCurrentCanClose(bool canClose) {
  if (FKestoModule* module = FKestoModule::GetCurrent()) module->SetCanClose(canClose);
}

}  // namespace

FKestoModule::FKestoModule(XWindow* window, uint32_t id) : FModule(window, id) {
  SetActivityCanCloseSwitch(&SwitchCurrentCanClose);
}

FKestoModule::~FKestoModule() {
  // Another activity screen that is already current keeps the switch.
  FKestoModule* current = GetCurrent();
  if (!current || current == this) SetActivityCanCloseSwitch(nullptr);
}

XModule* FKestoModule::Make(XWindow* window, uint32_t id) { return new FKestoModule(window, id); }

FKestoModule* FKestoModule::GetCurrent() {
  // Null both when there is no current module and when it is another kind of screen.
  return dynamic_cast<FKestoModule*>(XApplication::GetCurrentModule());
}

FKestoPane* FKestoModule::GetKestoPane() const { return dynamic_cast<FKestoPane*>(GetPane()); }

XColorTable* FKestoModule::CreateColorTable() {
  auto table = std::make_unique<XColorTable>();
  table->FromPaletteResource(kPalette);
  // The caller takes the table over; until here a throw while loading the palette frees it.
  return table.release();
}

XLayerPane* FKestoModule::CreateRootPane(XTopPane* topPane) {
  auto* pane = new FKestoPane(topPane);
  SetPane(pane);
  return pane;
}

FKestoModule::Layers FKestoModule::BuildLayers(XLayerPane* root) {
  const XSize size = root->GetSize();
  // Linked only once all three exist, so a failure leaves nothing owned twice.
  auto background = std::make_unique<FBackgroundLayer>(nullptr, static_cast<XImageResource*>(nullptr));
  background->SetOffset(XPoint(kBackgroundX, kBackgroundY));
  auto lower = std::make_unique<FAnimationLayer>(size, false, nullptr, nullptr);
  auto top = std::make_unique<FAnimationLayer>(size, true, nullptr, nullptr);
  lower->SetLowerLayer(background.get());
  top->SetLowerLayer(lower.get());
  // Each layer is now reachable from the one above it, so handing over the top one hands over the
  // stack.
  Layers layers{background.release(), lower.release(), top.release()};
  root->SetContentLayer(layers.top);
  return layers;
}

void FKestoModule::CreateLayers() {
  XLayerPane* root = CreateRootPane(GetTopPane());
  if (!root) return;
  const Layers layers = BuildLayers(root);
  m_lowerAnimationLayer = layers.lower;
  SetLayers(layers.background, nullptr, layers.top);
}

void FKestoModule::OnPreAppearance() {
  FModule::OnPreAppearance();
  // Scaled pictures are matched through the colours just set.
  if (gKestoApplication) gKestoApplication->BuildInverseColorMap();
}

void FKestoModule::OnAdultChord() {
  TActivityMessage chord(kAdultChordMessage);
  // With every mask bit set, no group of listeners is left out.
  TActivityMsgDispatcher::Instance().Broadcast(chord, 0xFFFFFFFFu);
}

bool FKestoModule::HandleKeyDown(XEvent* event) {
  if (event && IsAdultChord(*event)) {
    OnAdultChord();
    return true;
  }
  return FModule::HandleKeyDown(event);
}
