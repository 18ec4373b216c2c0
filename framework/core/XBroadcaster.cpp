#include "framework/core/XBroadcaster.h"

#include "platform/Trace.h"

namespace {
void TraceNotFound() {
  XTrace("XWarning", "Listener not found\n");
}
}  // namespace

ZBaseBroadcaster::~ZBaseBroadcaster() {
  ZPassCursor<ZRBNode*>::EndAll(m_passes);
  if (!m_listeners) return;
  for (ZRBNode* p = m_listeners->Last(); p;) m_listeners->GetPrev(p).listener->RemoveBroadcaster(this);
  delete m_listeners;
}

void ZBaseBroadcaster::AddListener(ZBaseListener* listener) {
  AddListener(listener, listener->GetPriority());
}

void ZBaseBroadcaster::AddListener(ZBaseListener* listener, int32_t priority) {
  if (!m_listeners) m_listeners = new ZListOfListeners;
  if (listener->IsListeningTo(this)) {
    XTrace("XWarning", "This listener has already been added to the broadcaster!\n");
    return;
  }
  ZRBNode* link = m_listeners->Insert(ZListenerLink{listener, priority});
  try {
    listener->AddBroadcaster(this);
  } catch (...) {
    m_listeners->RemoveNode(link);  // no broadcast can be running over a link this new
    throw;
  }
  // A broadcast whose next link lies just below the new one has passed
  // everything above it: the new listener is reached next.
  ZPassCursor<ZRBNode*>::Inserted(m_passes, link, m_listeners->Predecessor(link));
}

ZRBNode* ZBaseBroadcaster::FindLink(ZBaseListener* listener) const {
  if (!m_listeners) return nullptr;
  for (ZRBNode* p = m_listeners->First(); p;) {
    ZRBNode* link = m_listeners->NextNode(p);
    if (ZListOfListeners::GetNodeData(link).listener == listener) return link;
  }
  return nullptr;
}

void ZBaseBroadcaster::RemoveLink(ZRBNode* link) {
  // A broadcast about to visit this link goes on with the one below it.
  ZPassCursor<ZRBNode*>::Retarget(m_passes, link, m_listeners->Predecessor(link));
  m_listeners->RemoveNode(link);
}

void ZBaseBroadcaster::RemoveListener(ZBaseListener* listener) {
  ZRBNode* link = FindLink(listener);
  if (!link) {
    TraceNotFound();
    return;
  }
  RemoveLink(link);
  if (listener->IsListeningTo(this)) listener->RemoveBroadcaster(this);
}

void ZBaseBroadcaster::SetListenerPriority(ZBaseListener* listener, int32_t priority) {
  ZRBNode* link = FindLink(listener);
  if (!link) {
    TraceNotFound();
    return;
  }
  // Insert first, so that running out of memory keeps the old registration.
  m_listeners->Insert(ZListenerLink{listener, priority});
  RemoveLink(link);
}

int32_t ZBaseBroadcaster::GetListenerPriority(ZBaseListener* listener) const {
  ZRBNode* link = FindLink(listener);
  if (!link) {
    TraceNotFound();
    return 0;
  }
  return ZListOfListeners::GetNodeData(link).priority;
}

void ZBaseBroadcaster::Broadcast(const void* message) {
  if (!IsEnabled() || !m_listeners) return;
  ZPassCursor<ZRBNode*> pass(m_passes, m_listeners->Last());
  while (pass.More()) {
    ZBaseListener* listener = m_listeners->GetPrev(pass.Next()).listener;
    if (listener->IsEnabled()) DeliverTo(listener, message);  // may delete this broadcaster
  }
}

ZBaseListener::~ZBaseListener() {
  if (!m_broadcasters) return;
  // Each RemoveListener also takes the broadcaster out of the set, behind
  // the iteration position.
  for (ZRBNode* p = m_broadcasters->First(); p;) m_broadcasters->GetNext(p)->RemoveListener(this);
  delete m_broadcasters;
}

void ZBaseListener::AddBroadcaster(ZBaseBroadcaster* broadcaster) {
  if (!m_broadcasters) m_broadcasters = new XSortedByPtrList<ZBaseBroadcaster*>;
  m_broadcasters->Add(broadcaster);
}

void ZBaseListener::RemoveBroadcaster(ZBaseBroadcaster* broadcaster) {
  if (m_broadcasters) m_broadcasters->Remove(broadcaster);
}
