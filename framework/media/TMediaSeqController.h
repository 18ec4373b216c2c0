#pragma once
// Wraps a media sequence for the product: every report becomes a posted
// TMediaSeqMessage, delivered later through the process-wide message
// broadcaster to the media centre. An ending report (finished, halted,
// flushed) also posts the controller's own deleter, behind the message.

#include <cstdint>

#include "framework/appbase/XPostedCallback.h"
#include "framework/core/XBroadcaster.h"
#include "framework/core/XSafePtr.h"
#include "framework/media/TMediaSeqCallback.h"
#include "framework/media/TMediaSequence.h"
#include "framework/media/XAnimation.h"

struct TMediaSeqMessage {
  // Kinds 0-10 are those of TMediaSeqCallback.
  static constexpr uint32_t kStoppedQuietly = 11;

  uint32_t serial = 0;
  uint32_t id = 0;
  uint32_t kind = 0;
  int32_t mark = 0;
  int32_t clickValue = 0;
  XAnimation* clickedAnimation = nullptr;
  TMediaPlayer* player = nullptr;
  TMediaSet* set = nullptr;
  TMediaGroup* group = nullptr;
  // Null once the sequence has gone; the fields above are then null too.
  TMediaSequence* sequence = nullptr;
  uint32_t value = 0;

  static bool IsEnding(uint32_t kind) {
    return kind == TMediaSeqCallback::kSequenceFinished || kind == TMediaSeqCallback::kSequenceHalted ||
           kind == TMediaSeqCallback::kSequenceFlushed;
  }
};

class TMediaSeqController : public TMediaSeqCallback {
 public:
  class ZMessageBroadcaster : public XMsgBroadcaster<TMediaSeqMessage> {
   public:
    // Null until the first media centre makes it.
    static ZMessageBroadcaster* Existing();
    static ZMessageBroadcaster& Instance();
    static void DeleteInstance();
  };
  using Listener = XMsgListener<TMediaSeqMessage>;

  // Owns the sequence unless told otherwise.
  TMediaSeqController(uint32_t id, TMediaSequence* sequence);
  ~TMediaSeqController() override;

  void PostAnimClicked(TMediaSequence* sequence, TMediaGroup* group, TMediaSet* set, TMediaPlayer* player,
                       XAnimation* animation, int32_t value) override;
  void PostPlayerFinished(TMediaSequence* sequence, TMediaPlayer* player) override;
  void PostPlayerMark(TMediaSequence* sequence, TMediaPlayer* player, int32_t mark) override;
  void PostSetStarted(TMediaSequence* sequence, TMediaGroup* group, TMediaSet* set) override;
  void PostSetFinished(TMediaSequence* sequence, TMediaGroup* group, TMediaSet* set) override;
  void PostGroupStarted(TMediaSequence* sequence, TMediaGroup* group) override;
  void PostGroupFinished(TMediaSequence* sequence, TMediaGroup* group) override;
  void PostSequenceStarted(TMediaSequence* sequence) override;
  void PostSequenceFinished(TMediaSequence* sequence) override;
  void PostSequenceHalted(TMediaSequence* sequence, uint32_t value) override;
  void PostSequenceFlushed(TMediaSequence* sequence, uint32_t value) override;

  virtual void Preload();
  virtual void Start();
  // Without notify and without defer delete the controller is deleted
  // before this returns.
  virtual void Halt(bool notify, bool deferDelete, uint32_t value);
  virtual void Flush(bool notify, bool skipOwnedAnimations, bool deferDelete, uint32_t value);

  void SetOwnsSequence(bool owns) { m_ownsSequence = owns; }
  uint32_t GetSerial() const { return m_serial; }
  uint32_t GetID() const { return m_id; }
  TMediaSequence* GetSequence() const { return m_sequence.Get(); }
  bool IsDone() const { return m_done; }

 private:
  void Stop(bool flush, bool notify, bool skipOwnedAnimations, bool deferDelete, uint32_t value);
  void Post(const ZMedSeqReport& report);

  uint32_t m_serial;
  uint32_t m_id;
  XSafePtr<TMediaSequence> m_sequence;
  bool m_done = false;
  bool m_ownsSequence = true;
};

// Delivers one message; a sequence that has gone by then takes every object
// field of the message with it.
class ZSafeMSeqControllerMsgPoster : public XPostedCallback {
 public:
  explicit ZSafeMSeqControllerMsgPoster(const TMediaSeqMessage& message);
  void OnCallback() override;

 private:
  TMediaSeqMessage m_message;
  XSafePtr<TMediaSequence> m_sequence;
  XSafePtr<XAnimation> m_animation;
};

// Deletes its object when it runs, unless the object has gone already.
template <class T>
class XPostedObjDeleter : public XPostedCallback {
 public:
  explicit XPostedObjDeleter(T* object) : m_object(object) {}
  void OnCallback() override { delete m_object.Get(); }

 private:
  XSafePtr<T> m_object;
};
