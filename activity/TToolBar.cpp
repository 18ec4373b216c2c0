/*
 * Keeps button animations in a multimap by id, each with the visible and enabled flags last stored
 * for it, and owns them until they are taken out. Show and enable calls act on the animation at
 * once but write the flags only when told to store, so the restore calls can undo a temporary
 * change. A broadcast message carries operation and id pairs to the listening bars, where Apply
 * turns each pair into one of these calls. Calls by id act on one entry, the others on the whole
 * map.
 */
#include "activity/TToolBar.h"

#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/app/XAnimControl.h"
#include "framework/media/XAnimation.h"

TToolBar::~TToolBar() {
  DeleteAll();
}

void TToolBar::AddButton(uint32_t id, XAnimation* button) {
  if (!button) return;
  // A multimap never replaces, so adding the same id twice leaves two entries. The braces follow
  // the field order of ZToolBarInfo: visible, enabled, button.
  m_buttons.emplace(id, ZToolBarInfo{button->IsVisible(), button->IsEnabled(), button});
}

XAnimation* TToolBar::RemoveButton(XAnimation* button) {
  // The map is ordered by id, so a search by pointer has to walk it. The loop must end at the
  // erase, which invalidates the iterator.
  for (auto it = m_buttons.begin(); it != m_buttons.end(); ++it)
    if (it->second.button == button) {
      m_buttons.erase(it);
      return button;
    }
  return nullptr;
}

XAnimation* TToolBar::TakeButton(uint32_t id) {
  auto it = m_buttons.find(id);
  if (it == m_buttons.end()) return nullptr;
  // Copied out before the erase destroys the entry.
  XAnimation* button = it->second.button;
  m_buttons.erase(it);
  return button;
}

void TToolBar::RemoveAll() {
  m_buttons.clear();
}

bool TToolBar::DeleteButton(XAnimation* button) {
  // The entry goes before the button, so a destructor that reaches the bar no longer finds it
  // there. Null is never held, so it gives false and the delete does nothing.
  const bool held = RemoveButton(button) != nullptr;
  delete button;
  return held;
}

bool TToolBar::DeleteButton(uint32_t id) {
  // Takes one entry per call; with a repeated id the other entries stay.
  XAnimation* button = TakeButton(id);
  if (!button) return false;
  delete button;
  return true;
}

void TToolBar::DeleteAll() {
  // Out of the map first: a button's destructor may reach the bar.
  std::multimap<uint32_t, ZToolBarInfo> buttons;
  buttons.swap(m_buttons);
  for (auto& [id, info] : buttons) delete info.button;
  RemoveAll();
}

void TToolBar::ShowAll(bool show, bool store) {
  for (auto& [id, info] : m_buttons) {
    info.button->SetVisible(show);
    // Without store the flag keeps its older value: stored true, hidden by ShowAll(false, false),
    // and RestoreVisibility shows the button again.
    if (store) info.visible = show;
  }
  // Follows the latest ShowAll, stored or not; ShowButton and RestoreVisibility leave it as it is.
  m_shown = show;
}

void TToolBar::ShowButton(uint32_t id, bool show, bool store) {
  auto it = m_buttons.find(id);
  if (it == m_buttons.end()) return;
  it->second.button->SetVisible(show);
  if (store) it->second.visible = show;
}

void TToolBar::EnableAll(bool enable, bool store) {
  for (auto& [id, info] : m_buttons) {
    info.button->SetEnabled(enable);
    if (store) info.enabled = enable;
  }
}

void TToolBar::EnableButton(uint32_t id, bool enable, bool store) {
  auto it = m_buttons.find(id);
  if (it == m_buttons.end()) return;
  it->second.button->SetEnabled(enable);
  if (store) it->second.enabled = enable;
}

void TToolBar::RestoreVisibility() {
  // Reads the stored flags without changing them, so a second call gives the same result.
  for (auto& [id, info] : m_buttons) info.button->SetVisible(info.visible);
}

void TToolBar::RestoreEnabled() {
  for (auto& [id, info] : m_buttons) info.button->SetEnabled(info.enabled);
}

void TToolBar::SetButtonValue(uint32_t id, int32_t value) {
  // The cast gives null both for an absent id and for an animation that is not a control, so one
  // test covers both.
  if (auto* control = dynamic_cast<XAnimControl*>(GetButton(id))) control->SetValue(value);
}

void TToolBar::SetButtonHilited(uint32_t id, bool hilited) {
  if (auto* control = dynamic_cast<XAnimControl*>(GetButton(id))) control->SetHilited(hilited);
}

XAnimation* TToolBar::GetButton(uint32_t id) const {
  auto it = m_buttons.find(id);
  return it == m_buttons.end() ? nullptr : it->second.button;
}

const TToolBar::ZToolBarInfo* TToolBar::GetInfo(uint32_t id) const {
  auto it = m_buttons.find(id);
  // Points into the map: good until this entry leaves the bar, and not disturbed by adding others.
  return it == m_buttons.end() ? nullptr : &it->second;
}

void BroadcastToolBarMessage(uint32_t operation, uint32_t buttonID) {
  TToolBarMessage message(operation, buttonID);
  TActivityMsgDispatcher::Instance().Broadcast(message, TToolBarMessage::kToolBarMask);
}

TActMsgToolBar::TActMsgToolBar() : TActivityMsgListener(TToolBarMessage::kToolBarMask, 0) {
  TActivityMsgDispatcher::Instance().AddListener(this);
}

TActMsgToolBar::~TActMsgToolBar() {
  // Runs before the base destructor deletes the buttons, so the bar has stopped listening by the
  // time their destructors run.
  if (auto* dispatcher = TActivityMsgDispatcher::Existing()) dispatcher->RemoveListener(this);
}

void TActMsgToolBar::HandleActivityMessage(TActivityMessage& message, uint32_t) {
  if (message.GetId() != TToolBarMessage::kID) return;
  // The id alone does not prove the type, since a plain TActivityMessage can be built with any id.
  auto* toolBarMessage = dynamic_cast<TToolBarMessage*>(&message);
  if (!toolBarMessage) return;
  // A copy: an operation may make a listener delete the message's sender.
  const std::vector<TToolBarMessage::Pair> pairs = toolBarMessage->GetPairs();
  // In order, so a later pair works on what the earlier ones left: disable all, then enable 3,
  // leaves only 3 enabled.
  for (const auto& pair : pairs) Apply(pair.operation, pair.buttonID);
}

void TActMsgToolBar::Apply(uint32_t operation, uint32_t id) {
  using M = TToolBarMessage;
  // The operations run from kTake, 1, to kUnhilite, 22. Those for the whole bar ignore the id.
  // kTake drops the returned pointer, so someone else must already hold the button in order to
  // delete it.
  switch (operation) {
    case M::kTake: TakeButton(id); break;
    case M::kDelete: DeleteButton(id); break;
    case M::kRemoveAll: RemoveAll(); break;
    case M::kDeleteAll: DeleteAll(); break;
    case M::kHideStored: ShowButton(id, false, true); break;
    case M::kHideAllStored: ShowAll(false, true); break;
    case M::kHide: ShowButton(id, false, false); break;
    case M::kHideAll: ShowAll(false, false); break;
    case M::kShowStored: ShowButton(id, true, true); break;
    case M::kShowAllStored: ShowAll(true, true); break;
    case M::kEnableStored: EnableButton(id, true, true); break;
    case M::kEnableAllStored: EnableAll(true, true); break;
    case M::kDisableStored: EnableButton(id, false, true); break;
    case M::kDisableAllStored: EnableAll(false, true); break;
    case M::kDisable: EnableButton(id, false, false); break;
    case M::kDisableAll: EnableAll(false, false); break;
    case M::kRestoreVisibility: RestoreVisibility(); break;
    case M::kRestoreEnabled: RestoreEnabled(); break;
    case M::kValueOn: SetButtonValue(id, 1); break;
    case M::kValueOff: SetButtonValue(id, 0); break;
    case M::kHilite: SetButtonHilited(id, true); break;
    case M::kUnhilite: SetButtonHilited(id, false); break;
    default: break;
  }
}
