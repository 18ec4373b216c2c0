/*
 * Ties a listener's lifetime to the dispatcher's list and counts listeners by having the
 * dispatcher walk them with a visitor, which adds one per visit whichever overload is called.
 */
#include "framework/activitymsg/TActivityMsgListener.h"

#include "framework/activitymsg/TActivityMsgDispatcher.h"

TActivityMsgListener::~TActivityMsgListener() {
  // Removing must not bring a dispatcher to life at program end.
  if (TActivityMsgDispatcher* dispatcher = TActivityMsgDispatcher::Existing())
    dispatcher->RemoveListener(this);
}

bool TActivityMsgListenerVisitor::Visit(TMediaSeqActMsgListener* listener) {
  bool result = TVisitor::Visit(listener);
  ++m_count;
  return result;
}

bool TActivityMsgListenerVisitor::Visit(TActivityMsgListener* listener) {
  bool result = TVisitor::Visit(listener);
  ++m_count;
  return result;
}

int32_t TActivityMsgListenerVisitor::VisitAll() {
  // Starts afresh, so repeated calls do not add up.
  m_count = 0;
  TActivityMsgDispatcher::Instance().VisitListeners(*this, m_types);
  return m_count;
}
