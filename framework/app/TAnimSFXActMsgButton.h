#pragma once
// A picture button that plays a sound effect when pressed and sends its
// activity message only once the press ended inside it and the sound has
// finished. Pressing a button of the same sound group silences the sound of
// the one pressed before.

#include <cstdint>
#include <memory>

#include "framework/activitymsg/TActivityMessage.h"
#include "framework/activitymsg/TActivityMsgListener.h"
#include "framework/app/XAnimButton.h"
#include "framework/appbase/XCmdTarget.h"
#include "framework/core/XSafePtr.h"

class TMediaSeqActMsgListener;

class TAnimSFXActMsgButton : public XAnimButton, public TActivityMsgListener, public XCmdTarget {
 public:
  static constexpr uint32_t kPressMessage = 10002;
  static constexpr uint32_t kSoundSequenceID = 700001;
  static constexpr uint32_t kSendCommand = 700002;
  static constexpr uint32_t kVisitorType = 0x40000000;

  // Takes the message.
  TAnimSFXActMsgButton(XAnimationLayer* container, int32_t imageId, int32_t cellCount, int32_t soundId,
                       XPoint position, TActivityMessage* message, uint32_t messageMask, uint32_t soundMask,
                       uint32_t ownMask);
  ~TAnimSFXActMsgButton() override;

  void OnPressBegin(const XEvent& e, bool inside) override;
  void OnPressMove(const XEvent& e, bool inside) override;
  void OnPressEnd(const XEvent& e, bool inside) override;
  bool AcceptVisit(TVisitor& visitor, uint32_t types) override;
  void HandleActivityMessage(TActivityMessage& message, uint32_t mask) override;
  bool HandleCommand(uint32_t id, XCmdTarget* source) override;

  bool IsReleasedInside() const { return m_releasedInside; }
  bool IsSoundPlaying() const { return m_soundPlaying; }
  // A sound halted by another button of the group never reports its end:
  // once its listener has let go of it, it counts as ended.
  void NoticeCutSound();

 private:
  void StopGroupSound();
  void StartSound();
  void OnSoundEnded();

  bool m_pressEnded = false;
  bool m_releasedInside = false;
  bool m_soundPlaying = false;
  std::unique_ptr<TActivityMessage> m_message;
  uint32_t m_messageMask;
  uint32_t m_soundMask;
  uint32_t m_ownMask;
  int32_t m_soundId;
  XSafePtr<TMediaSeqActMsgListener> m_sound;  // the listener of the last sound started
};

// Whether some sound-effect button waits for its sound before sending.
class TAnimSFXActMsgButtonVisitor : public TActivityMsgListenerVisitor {
 public:
  TAnimSFXActMsgButtonVisitor() : TActivityMsgListenerVisitor(TAnimSFXActMsgButton::kVisitorType) {}
  bool Visit(TActivityMsgListener* listener) override;
  int32_t VisitAll() override;
  bool AnyPending() const { return m_anyPending; }

 private:
  bool m_anyPending = false;
};
