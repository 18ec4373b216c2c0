#include "screens/VOpenSaveMode.h"

#include <exception>

#include "activity/FKestoPane.h"
#include "activity/TAnimationCursor.h"
#include "activity/TToolBar.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/app/XFlushInput.h"
#include "framework/core/XCursor.h"
#include "platform/Trace.h"
#include "screens/VTabMgr.h"

namespace {

constexpr uint32_t kEveryone = 0xFFFFFFFFu;

}  // namespace

VOpenSaveMode::VOpenSaveMode(FKestoPane* pane, bool save, bool importExport)
    : FMode(pane), m_kesto(pane), m_save(save), m_importExport(importExport), m_work(*pane) {
  if (importExport) {
    // The system's cursor shows over the system's dialog.
    if (TAnimationCursor* cursor = GetAnimationCursor()) {
      cursor->SuspendAndHide();
      m_cursorSuspended = true;
    }
  }
  SetModeID(kOpenSaveMode);
  if (importExport) {
    Transfer();
    return;
  }
  XSafePtr<VOpenSaveMode> self(this);
  SetUpToolBar();
  if (!self) return;
  try {
    m_browser = std::make_unique<VTabMgr>(pane->GetAnimationLayer(),
                                          save ? VTabMgr::kSavePicture : VTabMgr::kOpenPicture, save, &m_work);
    m_browser->ShowCurrentPage();
  } catch (const std::exception& e) {
    // The bar now offers only this mode's buttons: without a browser the
    // screen must go back to the work, or the child is stuck.
    XReportFailure("the browser of saved works cannot be shown: %s", e.what());
    m_browser.reset();
    Tell(save ? kCannotSaveText : kCannotOpenText);
    Announce(save ? kLeaveSave : kLeaveOpen);
  }
}

VOpenSaveMode::~VOpenSaveMode() {
  if (m_cursorSuspended)
    if (TAnimationCursor* cursor = FindAnimationCursor()) cursor->Resume();
  m_browser.reset();
  if (TActivityMsgDispatcher::Existing()) BroadcastToolBarMessage(TToolBarMessage::kRestoreEnabled, 0);
}

void VOpenSaveMode::SetUpToolBar() {
  TToolBarMessage setUp(TToolBarMessage::kHideAllStored, 0);
  setUp.Add(TToolBarMessage::kShowStored, m_save ? kSave : kOpen);
  setUp.Add(TToolBarMessage::kShowStored, m_save ? kLeaveSave : kLeaveOpen);
  // Open waits for a work to be selected.
  if (!m_save) setUp.Add(TToolBarMessage::kDisableStored, kOpen);
  TActivityMsgDispatcher::Instance().Broadcast(setUp, TToolBarMessage::kToolBarMask);
}

void VOpenSaveMode::Announce(uint32_t id) {
  TActivityMessage message(id);
  TActivityMsgDispatcher::Instance().Broadcast(message, kEveryone);
}

void VOpenSaveMode::Tell(int32_t textId) {
  if (m_kesto) m_kesto->ShowMessage(textId);
}

void VOpenSaveMode::TellNotSaved(int32_t textId) {
  if (m_kesto) m_kesto->SaveFailed(textId);
}

void VOpenSaveMode::Transfer() {
  // The announcement comes last: whoever hears it may end the screen.
  if (m_save) {
    const VTabMgr::Transfer result = VTabMgr::ExportWork(m_work);
    if (result == VTabMgr::Transfer::kNoRoom) TellNotSaved(kNoRoomText);
    if (result == VTabMgr::Transfer::kFailed) TellNotSaved(kCannotSaveText);
    Announce(result == VTabMgr::Transfer::kDone ? kSave : kLeaveSave);
    return;
  }
  VKestoWork fresh(*m_kesto);
  const VTabMgr::Transfer result = VTabMgr::ImportWork(fresh);
  const bool done = result == VTabMgr::Transfer::kDone && fresh.TakeInto(*m_kesto);
  if (!done && result != VTabMgr::Transfer::kCancelled) Tell(kCannotOpenText);
  Announce(done ? kOpen : kLeaveOpen);
}

void VOpenSaveMode::HandleActivityMessage(TActivityMessage& message, uint32_t mask) {
  if (m_importExport) return;
  switch (message.GetId()) {
    case kPreviousPage:
    case kNextPage:
      if (m_browser) m_browser->ChangePage(message.GetId() == kNextPage);
      return;
    case kOpen:
    case kSave:
      CarryOut();
      return;
    case kLeaveOpen:
    case kLeaveSave:
      return;
    default:
      FMode::HandleActivityMessage(message, mask);
  }
}

void VOpenSaveMode::CarryOut() {
  if (m_carriedOut || !m_browser) return;
  m_carriedOut = true;
  {
    XTempCursor wait(kWaitCursor);
    if (m_save)
      CommitSave();
    else
      OpenSelected();
  }
  // Clicks and keys made during the wait never reach the screen.
  XFlushInput(kFlushMouse | kFlushKeys);
}

void VOpenSaveMode::OpenSelected() {
  // Nothing selected opens nothing; the screen still ends the mode.
  if (m_browser->GetTarget() == VWorkRecord::kNoSlot) return;
  VKestoWork fresh(*m_kesto);
  if (m_browser->OpenSelected(fresh) && fresh.TakeInto(*m_kesto)) return;
  XSafePtr<VOpenSaveMode> self(this);
  Tell(kCannotOpenText);
  if (!self) return;
  Announce(kLeaveOpen);
}

// A failed commit has told the child through the work.
void VOpenSaveMode::CommitSave() { m_browser->CommitSave(m_work); }
