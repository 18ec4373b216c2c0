/*
 * Delivers messages to the listeners chosen by bit mask, at once through Broadcast or later
 * through a posted callback that calls Broadcast. Interceptors are asked first, and the listeners
 * are reached only if none consumes the message. Each list has its own depth counter and sweep
 * flag: during a pass a removal only empties the entry, and the outermost pass drops the empty
 * entries as it ends.
 */
#include "framework/activitymsg/TActivityMsgDispatcher.h"

#include <memory>

namespace {

TActivityMsgDispatcher* g_dispatcher = nullptr;

// Turns the two special masks into ones that Takes can test with plain bit logic: 0 becomes all
// ones, and all ones becomes 0, which asks for no particular bit.
uint32_t EffectiveMask(uint32_t mask) {
  if (mask == 0) return 0xFFFFFFFFu;
  if (mask == 0xFFFFFFFFu) return 0;
  return mask;
}

// With effective 0x80000100, an own mask of 0x80000101 passes and 0x100 fails, as it lacks the top
// bit. The zero test keeps out an own mask of 0 even when effective is 0.
bool Takes(uint32_t ownMask, uint32_t effective) {
  return ownMask != 0 && (ownMask & effective) == effective;
}

// Counts a pass for as long as it runs, however it ends.
class DepthGuard {
 public:
  DepthGuard(int32_t& depth, bool& sweep, void (*sweepNow)(TActivityMsgDispatcher&),
             TActivityMsgDispatcher& dispatcher)
      : m_depth(depth), m_sweep(sweep), m_sweepNow(sweepNow), m_dispatcher(dispatcher) {
    ++m_depth;
  }
  ~DepthGuard() {
    // A nested pass leaves the depth above 0, so the flag stays set for the outer pass to act on.
    if (--m_depth == 0 && m_sweep) {
      m_sweep = false;
      m_sweepNow(m_dispatcher);
    }
  }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  int32_t& m_depth;
  bool& m_sweep;
  void (*m_sweepNow)(TActivityMsgDispatcher&);
  TActivityMsgDispatcher& m_dispatcher;
};

}  // namespace

TActivityMsgDispatcher& TActivityMsgDispatcher::Instance() {
  if (!g_dispatcher) g_dispatcher = new TActivityMsgDispatcher;
  return *g_dispatcher;
}

TActivityMsgDispatcher* TActivityMsgDispatcher::Existing() {
  return g_dispatcher;
}

void DeleteActivityMsgDispatcher() {
  TActivityMsgDispatcher* dispatcher = g_dispatcher;
  g_dispatcher = nullptr;
  delete dispatcher;
}

template <class T>
void TActivityMsgDispatcher::Sweep(XPtrList<T*>& list) {
  for (XPosition p = list.GetHeadPosition(); p;) {
    XPosition current = p;
    // GetNext moves p on first, so removing current does not disturb the walk.
    T* item = list.GetNext(p);
    if (!item) list.RemoveAt(current);
  }
}

XPosition TActivityMsgDispatcher::AddListener(TActivityMsgListener* listener) {
  if (!listener) return nullptr;
  if (XPosition existing = m_listeners.Find(listener)) return existing;
  return m_listeners.AddTail(listener);
}

void TActivityMsgDispatcher::RemoveListener(TActivityMsgListener* listener) {
  if (!listener) return;
  XPosition p = m_listeners.Find(listener);
  if (!p) return;
  if (m_listenerDepth == 0) {
    m_listeners.RemoveAt(p);
    return;
  }
  // A running pass may hold this position as its next one, so the entry must stay. Find no longer
  // matches it, and adding the listener again appends a new entry.
  m_listeners.SetAt(p, nullptr);
  m_listenerSweep = true;
}

XPosition TActivityMsgDispatcher::AddInterceptor(TActivityMsgInterceptor* interceptor) {
  if (!interceptor) return nullptr;
  if (XPosition existing = m_interceptors.Find(interceptor)) return existing;
  return m_interceptors.AddTail(interceptor);
}

void TActivityMsgDispatcher::RemoveInterceptor(TActivityMsgInterceptor* interceptor) {
  if (!interceptor) return;
  XPosition p = m_interceptors.Find(interceptor);
  if (!p) return;
  if (m_interceptorDepth == 0) {
    m_interceptors.RemoveAt(p);
    return;
  }
  m_interceptors.SetAt(p, nullptr);
  m_interceptorSweep = true;
}

bool TActivityMsgDispatcher::Intercept(TActivityMessage& message, uint32_t mask, uint32_t effective) {
  DepthGuard guard(
      m_interceptorDepth, m_interceptorSweep, [](TActivityMsgDispatcher& d) { Sweep(d.m_interceptors); },
      *this);
  for (XPosition p = m_interceptors.GetHeadPosition(); p;) {
    TActivityMsgInterceptor* interceptor = m_interceptors.GetNext(p);
    if (interceptor && Takes(interceptor->GetMask(), effective) &&
        interceptor->ConsumeActivityMessage(message, mask))
      return true;
  }
  return false;
}

void TActivityMsgDispatcher::Broadcast(TActivityMessage& message, uint32_t mask) {
  uint32_t effective = EffectiveMask(mask);
  if (Intercept(message, mask, effective)) return;
  DepthGuard guard(
      m_listenerDepth, m_listenerSweep, [](TActivityMsgDispatcher& d) { Sweep(d.m_listeners); }, *this);
  // The successor is taken before each call, so a handler may remove any
  // listener (its entry only empties) and new listeners join at the end.
  for (XPosition p = m_listeners.GetHeadPosition(); p;) {
    // While the last listener runs, p is already null, so a listener added by that handler misses
    // this message.
    TActivityMsgListener* listener = m_listeners.GetNext(p);
    if (listener && Takes(listener->GetMask(), effective)) listener->HandleActivityMessage(message, mask);
  }
}

void TActivityMsgDispatcher::VisitListeners(TVisitor& visitor, uint32_t types) {
  DepthGuard guard(
      m_listenerDepth, m_listenerSweep, [](TActivityMsgDispatcher& d) { Sweep(d.m_listeners); }, *this);
  for (XPosition p = m_listeners.GetHeadPosition(); p;) {
    TActivityMsgListener* listener = m_listeners.GetNext(p);
    // Unlike Takes, this has no zero test, so types 0 also matches listeners without visitor
    // types. A false from AcceptVisit does not stop the walk.
    if (listener && (listener->GetVisitorTypes() & types) == types) listener->AcceptVisit(visitor, types);
  }
}

void TPostedActMessage::OnCallback() {
  TActivityMsgDispatcher::Instance().Broadcast(*m_message, m_mask);
}

void PostActivityMessage(TActivityMessage* message, uint32_t mask) {
  std::unique_ptr<TActivityMessage> owned(message);
  // Until release, owned deletes the message if creating the callback throws; afterwards the
  // callback's destructor does.
  auto* posted = new TPostedActMessage(owned.get(), mask);
  owned.release();
  posted->Post();
}
