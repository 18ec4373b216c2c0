/*
 * Listens for activity messages from construction to destruction, and puts a chain of broadcasts
 * in front of T_LayerPane's own handling of a click. A broadcast may end in the pane's deletion,
 * so OnMouseDown checks a safe pointer between steps. The background picture and the layers come
 * from the module found at construction, or from the current one when that was no FModule.
 */
#include "activity/FPane.h"

#include "activity/FModule.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/app/TAnimSFXActMsgButton.h"
#include "framework/app/XApplication.h"
#include "framework/core/XSafePtr.h"
#include "framework/graphics/XBackgroundLayer.h"
#include "framework/media/TMediaSeqActMsgListener.h"

namespace {

void BroadcastStop(uint32_t mask) {
  TMediaSeqStopMessage stop(false, true, true, true, 0);
  TActivityMsgDispatcher::Instance().Broadcast(stop, mask);
}

}  // namespace

FPane::FPane(XPane* parent)
    : T_LayerPane(parent, int32_t(kPaneID)),
      TActivityMsgListener(kListenerMask, 0),
      m_module(dynamic_cast<FModule*>(XApplication::GetCurrentModule())) {
  SetID(kPaneID);
  TActivityMsgDispatcher::Instance().AddListener(this);
}

FPane::~FPane() {
  // Existing() may give null, and then there is nobody to tell. The pane leaves the listeners
  // first, so its own stop message does not reach a half-destroyed object.
  if (auto* dispatcher = TActivityMsgDispatcher::Existing()) {
    dispatcher->RemoveListener(this);
    TMediaSeqStopMessage stop(false, false, false, false, 0);
    dispatcher->Broadcast(stop, kScreenSequenceMask);
  }
}

bool FPane::OnMouseDown(const XEvent& e) {
  XSafePtr<FPane> self(this);
  TAnimSFXActMsgButtonVisitor visitor;
  visitor.VisitAll();
  if (visitor.AnyPending()) {
    // A click during a button's sound only stops that sound.
    BroadcastStop(kSoundButtonMask);
    return true;
  }
  BroadcastStop(kMediaSequenceMask);
  // The pane went during the broadcast: the click counts as taken and no member may be touched.
  if (!self) return true;
  BroadcastStop(kSoundButtonMask);
  if (!self) return true;
  const bool taken = T_LayerPane::OnMouseDown(e);
  if (taken || !self) return taken;
  TActivityMessage unclaimed(kUnclaimedClick);
  TActivityMsgDispatcher::Instance().Broadcast(unclaimed, 0xFFFFFFFFu);
  return false;
}

void FPane::SetBackgroundImage(int32_t imageID) {
  XModule* module = m_module ? static_cast<XModule*>(m_module) : XApplication::GetCurrentModule();
  if (module && module->GetBackgroundLayer()) module->GetBackgroundLayer()->SetImageByID(imageID);
}

void FPane::AttachModuleLayer() {
  // A pane that has an animation layer keeps the layers it has.
  if (GetAnimationLayer()) return;
  XModule* module = m_module ? static_cast<XModule*>(m_module) : XApplication::GetCurrentModule();
  if (!module) return;
  SetModuleLayers(module->GetBackgroundLayer(), module->GetStaticLayer(), module->GetAnimationLayer());
}
