/*
 * Announces a tool set's opening and closing by broadcast. The sending function is a free one that
 * takes only constants, so Close can send its second message even after a listener has deleted the
 * tool set.
 */
#include "activity/FToolSet.h"

#include "framework/activitymsg/TActivityMsgDispatcher.h"

namespace {

void Broadcast(uint32_t id, uint32_t mask) {
  TActivityMessage message(id);
  TActivityMsgDispatcher::Instance().Broadcast(message, mask);
}

}  // namespace

FToolSet::FToolSet(FPane* pane) : TActivityMsgListener(kListenerMask, 0), m_pane(pane) {
  TActivityMsgDispatcher::Instance().AddListener(this);
}

FToolSet::~FToolSet() {
  // The listener base takes it off the dispatcher's list.
  m_pane = nullptr;
}

void FToolSet::Open() {
  Broadcast(kOpened, kPaneMask);
}

void FToolSet::Close() {
  Broadcast(kCloseToolSet, 0xFFFFFFFFu);
  Broadcast(kClosed, kPaneMask);
}
