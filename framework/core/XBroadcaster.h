#pragma once
// One-to-many notification. A broadcaster keeps its listeners ordered by
// priority and delivers from the highest down, skipping disabled listeners;
// each listener keeps the set of broadcasters it is registered with. Either
// side may be destroyed at any time and unhooks itself from the other, also
// in the middle of a broadcast: a delivery may add, remove or delete any
// listener, or delete the broadcaster.

#include <cstdint>

#include "framework/core/XSortedList.h"
#include "framework/core/ZPassCursor.h"

class ZBaseListener;

struct ZListenerLink {
  ZBaseListener* listener;
  int32_t priority;
};

// Links are ordered by priority, lowest first; equal priorities land in
// random order.
template <>
struct XItemOrder<ZListenerLink> {
  static int Compare(const ZListenerLink& a, const ZListenerLink& b) {
    return a.priority < b.priority ? -1 : (a.priority == b.priority ? 0 : 1);
  }
};

class ZListOfListeners : public XSortedList<ZListenerLink> {};

class ZBaseBroadcaster {
 public:
  ZBaseBroadcaster() = default;
  // Unhooks every listener; the listeners live on.
  virtual ~ZBaseBroadcaster();
  ZBaseBroadcaster(const ZBaseBroadcaster&) = delete;
  ZBaseBroadcaster& operator=(const ZBaseBroadcaster&) = delete;

  virtual bool IsEnabled() const { return m_enabled; }
  // Hands one message to one listener.
  virtual void DeliverTo(ZBaseListener* listener, const void* message) = 0;
  void SetEnabled(bool enabled) { m_enabled = enabled; }

  // Registers a listener under its own priority, or under the one given. A
  // listener already registered is traced and keeps its registration.
  void AddListener(ZBaseListener* listener);
  void AddListener(ZBaseListener* listener, int32_t priority);
  // Unregisters it; one not registered is traced and nothing changes.
  void RemoveListener(ZBaseListener* listener);
  // Registers the listener anew under another priority (its own priority
  // field stays as it is).
  void SetListenerPriority(ZBaseListener* listener, int32_t priority);
  // The priority the listener is registered under; 0, traced, when it is
  // not registered.
  int32_t GetListenerPriority(ZBaseListener* listener) const;
  int32_t GetListenerCount() const { return m_listeners ? m_listeners->GetCount() : 0; }

  // Delivers the message to every enabled listener, highest priority first.
  void Broadcast(const void* message);

 private:
  ZRBNode* FindLink(ZBaseListener* listener) const;
  void RemoveLink(ZRBNode* link);

  ZListOfListeners* m_listeners = nullptr;
  bool m_enabled = true;
  ZPassCursor<ZRBNode*>* m_passes = nullptr;
};

class ZBaseListener {
 public:
  ZBaseListener() = default;
  // Leaves every broadcaster.
  virtual ~ZBaseListener();
  ZBaseListener(const ZBaseListener&) = delete;
  ZBaseListener& operator=(const ZBaseListener&) = delete;

  virtual bool IsEnabled() const { return m_enabled; }
  void SetEnabled(bool enabled) { m_enabled = enabled; }
  // The priority used when the listener is registered.
  int32_t GetPriority() const { return m_priority; }
  void SetPriority(int32_t priority) { m_priority = priority; }
  bool IsListeningTo(ZBaseBroadcaster* broadcaster) const {
    return m_broadcasters && m_broadcasters->Contains(broadcaster);
  }

 private:
  friend class ZBaseBroadcaster;
  void AddBroadcaster(ZBaseBroadcaster* broadcaster);
  void RemoveBroadcaster(ZBaseBroadcaster* broadcaster);

  XSortedByPtrList<ZBaseBroadcaster*>* m_broadcasters = nullptr;
  int32_t m_priority = 0;
  bool m_enabled = true;
};

// The typed faces: a listener of messages of type T, and a broadcaster that
// takes only such listeners.
template <class T>
class XMsgListener : public ZBaseListener {
 public:
  virtual void OnMessage(const T& message) = 0;
};

template <class T>
class XMsgBroadcaster : public ZBaseBroadcaster {
 public:
  void AddListener(XMsgListener<T>* listener) { ZBaseBroadcaster::AddListener(listener); }
  void AddListener(XMsgListener<T>* listener, int32_t priority) {
    ZBaseBroadcaster::AddListener(listener, priority);
  }
  void Broadcast(const T& message) { ZBaseBroadcaster::Broadcast(&message); }
  void DeliverTo(ZBaseListener* listener, const void* message) override {
    static_cast<XMsgListener<T>*>(listener)->OnMessage(*static_cast<const T*>(message));
  }
};
