#pragma once
// The product's side of a media sequence: its listener forwards every
// message of its sequence as activity message 77777 and stops the sequence
// on activity message 77776.

#include <cstdint>

#include "framework/activitymsg/TActivityMessage.h"
#include "framework/activitymsg/TActivityMsgListener.h"
#include "framework/appbase/XPostedCallback.h"
#include "framework/core/XSafePtr.h"
#include "framework/media/TMediaSeqController.h"

class TMediaSeqActMessage : public TActivityMessage {
 public:
  static constexpr uint32_t kID = 77777;
  // The message is valid only during the broadcast.
  explicit TMediaSeqActMessage(const TMediaSeqMessage& message) : TActivityMessage(kID), m_message(message) {}
  const TMediaSeqMessage& GetMessage() const { return m_message; }

 private:
  const TMediaSeqMessage& m_message;
};

class TMediaSeqStopMessage : public TActivityMessage {
 public:
  static constexpr uint32_t kID = 77776;
  TMediaSeqStopMessage(bool flush, bool notify, bool skipOwnedAnimations, bool deferDelete, uint32_t value)
      : TActivityMessage(kID),
        flush(flush),
        notify(notify),
        skipOwnedAnimations(skipOwnedAnimations),
        deferDelete(deferDelete),
        value(value) {}

  bool flush;
  bool notify;
  bool skipOwnedAnimations;
  bool deferDelete;
  uint32_t value;
};

class TMediaSeqActMsgListener : public TActivityMsgListener, public MSafePtrTarget {
 public:
  // Made on the heap: it deletes itself after its sequence's last message.
  TMediaSeqActMsgListener(uint32_t mask, uint32_t value, uint32_t forwardMask);
  ~TMediaSeqActMsgListener() override = default;

  bool AcceptVisit(TVisitor& visitor, uint32_t types) override { return visitor.Visit(this); }
  void HandleActivityMessage(TActivityMessage& message, uint32_t mask) override;
  virtual void ForwardMediaMessage(const TMediaSeqMessage& message);

  void SetController(TMediaSeqController* controller) { m_controller = controller; }
  TMediaSeqController* GetController() const { return m_controller.Get(); }
  uint32_t GetForwardMask() const { return m_forwardMask; }

 private:
  // A safe pointer: the controller may be deleted without the listener.
  XSafePtr<TMediaSeqController> m_controller;
  uint32_t m_forwardMask;
};

// Deletes the listener later, when it is still there.
using TMSeqActListenerSafeDeleter = XPostedObjDeleter<TMediaSeqActMsgListener>;
