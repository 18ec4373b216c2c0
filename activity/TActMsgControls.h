#pragma once
// Picture controls that tell everyone when they are clicked: each owns an
// activity message and broadcasts it with its mask when a press ends
// inside it. The sound-effect kinds play a click sound while pressed
// (again from the start when the pointer comes back in) and send their
// message from the idle loop.

#include <cstdint>
#include <memory>

#include "framework/activitymsg/TActivityMessage.h"
#include "framework/app/XAnimButton.h"
#include "framework/appbase/XCmdTarget.h"
#include "framework/core/XSafePtr.h"

class TActMsgAnimButton : public XAnimButton {
 public:
  // Takes the message over.
  TActMsgAnimButton(XAnimationLayer* layer, int32_t imageId, int32_t cellCount, XPoint position,
                    TActivityMessage* message, uint32_t mask);
  // A plain message of the id.
  TActMsgAnimButton(XAnimationLayer* layer, int32_t imageId, int32_t cellCount, XPoint position,
                    uint32_t messageID, uint32_t mask);
  void OnPressEnd(const XEvent& e, bool inside) override;
  const TActivityMessage& GetMessage() const { return *m_message; }

 private:
  std::unique_ptr<TActivityMessage> m_message;
  uint32_t m_mask;
};

class TActMsgAnimCheckbox : public XAnimCheckbox {
 public:
  TActMsgAnimCheckbox(XAnimationLayer* layer, int32_t imageId, int32_t cellCount, XPoint position,
                      TActivityMessage* message, uint32_t mask);
  void OnPressEnd(const XEvent& e, bool inside) override;

 private:
  std::unique_ptr<TActivityMessage> m_message;
  uint32_t m_mask;
};

class TActMsgAnimRadioButton : public XAnimRadioButton {
 public:
  TActMsgAnimRadioButton(XAnimationLayer* layer, int32_t imageId, int32_t cellCount, XPoint position,
                         int32_t group, TActivityMessage* message, uint32_t mask);
  void OnPressEnd(const XEvent& e, bool inside) override;
  // Checked: brought in front of its equals in the layer.
  void SetValue(int32_t value) override;

 private:
  std::unique_ptr<TActivityMessage> m_message;
  uint32_t m_mask;
};

// What the sound-effect kinds share: the click sound, the stop mask, the
// message and the command through which it is sent.
class TSFXActMsgSender : public XCmdTarget {
 public:
  static constexpr uint32_t kSoundSequenceID = 700001;
  static constexpr uint32_t kSoundListenerMask = 0x80000100u;

  TSFXActMsgSender(int32_t soundID, TActivityMessage* message, uint32_t mask, uint32_t stopMask,
                   uint32_t command);
  // The message, when the command is the sender's own.
  bool HandleCommand(uint32_t id, XCmdTarget* source) override;

 protected:
  void StartSound();
  // Stops the sound (by the stop mask) and starts it again; false when the
  // control went in between.
  bool RestartSound(XAnimation* self);
  void PostSend();

 private:
  std::unique_ptr<TActivityMessage> m_message;
  uint32_t m_mask;
  uint32_t m_stopMask;
  int32_t m_soundID;
  uint32_t m_command;
};

// A picture control of the kind Control that plays its click sound while
// pressed (again from the start when the pointer comes back in) and sends
// its message from the idle loop when released inside.
template <class Control>
class TSFXControl : public Control, public TSFXActMsgSender {
 public:
  template <class... ControlArgs>
  TSFXControl(int32_t soundID, TActivityMessage* message, uint32_t mask, uint32_t stopMask, uint32_t command,
              XPoint position, ControlArgs... controlArgs)
      : Control(controlArgs...), TSFXActMsgSender(soundID, message, mask, stopMask, command) {
    this->MoveTo(position);
  }

  void OnPressBegin(const XEvent& e, bool inside) override {
    XSafePtr<XAnimation> self(this);
    Control::OnPressBegin(e, inside);
    if (self) StartSound();
  }
  void OnPressMove(const XEvent& e, bool inside) override {
    const bool was = this->IsHighlighted();
    XSafePtr<XAnimation> self(this);
    Control::OnPressMove(e, inside);
    if (self && !was && this->IsHighlighted()) RestartSound(this);
  }
  void OnPressEnd(const XEvent& e, bool inside) override {
    XSafePtr<XAnimation> self(this);
    Control::OnPressEnd(e, inside);
    if (self && inside) PostSend();
  }
};

class TAnimSFXActMsgInteruptBtn : public TSFXControl<XAnimButton> {
 public:
  static constexpr uint32_t kSendCommand = 700003;
  TAnimSFXActMsgInteruptBtn(XAnimationLayer* layer, int32_t imageId, int32_t cellCount, int32_t soundID,
                            XPoint position, TActivityMessage* message, uint32_t mask, uint32_t stopMask,
                            int32_t unused = 0)
      : TSFXControl(soundID, message, mask, stopMask, kSendCommand, position, imageId, cellCount, position, layer) {}
};

class TAnimSFXActMsgCheckbox : public TSFXControl<XAnimCheckbox> {
 public:
  static constexpr uint32_t kSendCommand = 700005;
  TAnimSFXActMsgCheckbox(XAnimationLayer* layer, int32_t imageId, int32_t cellCount, int32_t soundID,
                         XPoint position, TActivityMessage* message, uint32_t mask, uint32_t stopMask,
                         int32_t unused = 0)
      : TSFXControl(soundID, message, mask, stopMask, kSendCommand, position, imageId, cellCount, position, layer) {}
};

class TAnimSFXActMsgRadioButton : public TSFXControl<XAnimRadioButton> {
 public:
  static constexpr uint32_t kSendCommand = 700005;
  TAnimSFXActMsgRadioButton(XAnimationLayer* layer, int32_t imageId, int32_t cellCount, int32_t soundID,
                            XPoint position, int32_t group, TActivityMessage* message, uint32_t mask,
                            uint32_t stopMask, int32_t unused = 0)
      : TSFXControl(soundID, message, mask, stopMask, kSendCommand, position, imageId, cellCount, position, group,
                    layer) {}
  // Checked: brought in front of its equals in the layer.
  void SetValue(int32_t value) override;
};
