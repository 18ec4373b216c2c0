#pragma once
// Receivers of activity messages, and visitors that count or inspect the
// receivers of a kind without sending anything.

#include <cstdint>

class TActivityMessage;
class TActivityMsgListener;
class TMediaSeqActMsgListener;

class TVisitor {
 public:
  virtual ~TVisitor() = default;
  virtual bool Visit(TMediaSeqActMsgListener* listener) { return true; }
  virtual bool Visit(TActivityMsgListener* listener) { return true; }
};

// The base of every receiver. A receiver registers itself with the
// dispatcher (AddListener) in its constructor; this base's destructor takes
// it off the list, so no receiver stays listed after it is gone.
class TActivityMsgListener {
 public:
  TActivityMsgListener(uint32_t mask, uint32_t visitorTypes) : m_mask(mask), m_visitorTypes(visitorTypes) {}
  virtual ~TActivityMsgListener();
  TActivityMsgListener(const TActivityMsgListener&) = delete;
  TActivityMsgListener& operator=(const TActivityMsgListener&) = delete;

  // The base lets the visitor visit it as a plain listener.
  virtual bool AcceptVisit(TVisitor& visitor, uint32_t types) { return visitor.Visit(this); }
  // The mask is the one given to the broadcast. The base ignores the message.
  virtual void HandleActivityMessage(TActivityMessage& message, uint32_t mask) {}

  uint32_t GetMask() const { return m_mask; }
  void SetMask(uint32_t mask) { m_mask = mask; }
  uint32_t GetVisitorTypes() const { return m_visitorTypes; }
  void SetVisitorTypes(uint32_t types) { m_visitorTypes = types; }

 private:
  uint32_t m_mask;
  uint32_t m_visitorTypes;
};

// Counts the registered listeners whose visitor types hold all its types.
class TActivityMsgListenerVisitor : public TVisitor {
 public:
  explicit TActivityMsgListenerVisitor(uint32_t types) : m_types(types) {}
  bool Visit(TMediaSeqActMsgListener* listener) override;
  bool Visit(TActivityMsgListener* listener) override;
  // The number of such listeners registered now.
  virtual int32_t VisitAll();

 protected:
  uint32_t m_types;
  int32_t m_count = 0;
};
