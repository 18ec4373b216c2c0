#pragma once
// The one bus through which the product's screens, tools, documents and
// media sequences talk. A broadcast reaches, in registration order, every
// listener whose mask holds all bits of the broadcast mask; a posted message
// is broadcast later from the posted-callback queue.
//
// Broadcast masks: 0 reaches only listeners with all 32 bits set, -1
// (0xFFFFFFFF) every listener whose mask is not 0. Handlers may broadcast,
// register, remove or destroy listeners: removals during a pass leave an
// empty entry that is swept when the outermost pass ends.

#include <cstdint>

#include "framework/activitymsg/TActivityMessage.h"
#include "framework/activitymsg/TActivityMsgListener.h"
#include "framework/appbase/XPostedCallback.h"
#include "framework/core/XPtrList.h"

// Offered every broadcast before the listeners; the first that consumes it
// ends the broadcast. The product registers none.
class TActivityMsgInterceptor {
 public:
  explicit TActivityMsgInterceptor(uint32_t mask) : m_mask(mask) {}
  virtual ~TActivityMsgInterceptor() = default;
  virtual bool ConsumeActivityMessage(TActivityMessage& message, uint32_t mask) = 0;
  uint32_t GetMask() const { return m_mask; }

 private:
  uint32_t m_mask;
};

class TActivityMsgDispatcher {
 public:
  TActivityMsgDispatcher() = default;
  // Empties both lists; the listeners themselves are not deleted.
  ~TActivityMsgDispatcher() = default;
  TActivityMsgDispatcher(const TActivityMsgDispatcher&) = delete;
  TActivityMsgDispatcher& operator=(const TActivityMsgDispatcher&) = delete;

  // The dispatcher, made on first use.
  static TActivityMsgDispatcher& Instance();
  // The dispatcher when there is one, else null.
  static TActivityMsgDispatcher* Existing();

  // Appends the listener, or answers its entry when it is already listed.
  XPosition AddListener(TActivityMsgListener* listener);
  void RemoveListener(TActivityMsgListener* listener);
  XPosition AddInterceptor(TActivityMsgInterceptor* interceptor);
  void RemoveInterceptor(TActivityMsgInterceptor* interceptor);

  void Broadcast(TActivityMessage& message, uint32_t mask);
  // Every listener whose visitor types hold all the given types (0: every
  // listener) accepts the visitor.
  void VisitListeners(TVisitor& visitor, uint32_t types);

  int32_t GetListenerCount() const { return m_listeners.GetCount(); }

 private:
  template <class T>
  static void Sweep(XPtrList<T*>& list);
  bool Intercept(TActivityMessage& message, uint32_t mask, uint32_t effective);

  XPtrList<TActivityMsgListener*> m_listeners;
  XPtrList<TActivityMsgInterceptor*> m_interceptors;
  int32_t m_interceptorDepth = 0;
  int32_t m_listenerDepth = 0;
  bool m_interceptorSweep = false;
  bool m_listenerSweep = false;
};

// Deletes the dispatcher (the product application's end) and forgets it.
void DeleteActivityMsgDispatcher();

// A message waiting in the posted-callback queue, broadcast when it runs.
class TPostedActMessage : public XPostedCallback {
 public:
  // Takes over the heap-allocated message.
  TPostedActMessage(TActivityMessage* message, uint32_t mask) : m_message(message), m_mask(mask) {}
  ~TPostedActMessage() override { delete m_message; }
  void OnCallback() override;

 private:
  TActivityMessage* m_message;
  uint32_t m_mask;
};

// Broadcasts a heap-allocated message from the idle loop, in order with
// all other posted work; the message is deleted afterwards.
void PostActivityMessage(TActivityMessage* message, uint32_t mask);
