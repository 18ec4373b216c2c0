/*
 * Animated controls that broadcast an activity message when a press ends inside them, and senders
 * that do so on a posted command and can play a sound. Each control lets its base class finish the
 * press first and then broadcasts. Both steps can run code that deletes the control or sender, so
 * a watch is set up beforehand and members are used only while it holds.
 */
#include "activity/TActMsgControls.h"

#include "activity/TBroadcastOwned.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/appbase/XPostedCmd.h"
#include "framework/core/XSafePtr.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/media/TMediaCenter.h"
#include "framework/media/TMediaSeqActMsgListener.h"

namespace {

// A checked radio button is brought in front of its equals.
void ResortWhenChecked(XAnimControl& control) {
  // Reads the control's present value, so call it after the base class has set it. A control in no
  // layer has nothing to be sorted in.
  if (control.GetValue() != 1) return;
  if (XAnimationLayer* layer = control.GetContainer()) layer->Resort(&control);
}

}  // namespace

TActMsgAnimButton::TActMsgAnimButton(XAnimationLayer* layer, int32_t imageId, int32_t cellCount,
                                     XPoint position, TActivityMessage* message, uint32_t mask)
    : XAnimButton(imageId, cellCount, position, layer), m_message(message), m_mask(mask) {
  MoveTo(position);
}

TActMsgAnimButton::TActMsgAnimButton(XAnimationLayer* layer, int32_t imageId, int32_t cellCount,
                                     XPoint position, uint32_t messageID, uint32_t mask)
    : TActMsgAnimButton(layer, imageId, cellCount, position, new TActivityMessage(messageID), mask) {}

void TActMsgAnimButton::OnPressEnd(const XEvent& e, bool inside) {
  // Set before the base call, which may delete this button. If it did, the test of self stops
  // before m_message is read. A release outside sends nothing.
  XSafePtr<XAnimation> self(this);
  XAnimButton::OnPressEnd(e, inside);
  if (self && inside) BroadcastOwned(self, m_message, m_mask);
}

TActMsgAnimCheckbox::TActMsgAnimCheckbox(XAnimationLayer* layer, int32_t imageId, int32_t cellCount,
                                         XPoint position, TActivityMessage* message, uint32_t mask)
    : XAnimCheckbox(imageId, cellCount, position, layer), m_message(message), m_mask(mask) {
  MoveTo(position);
}

void TActMsgAnimCheckbox::OnPressEnd(const XEvent& e, bool inside) {
  XSafePtr<XAnimation> self(this);
  // The base class goes first, so whatever it does to the value is done before listeners hear the
  // message.
  XAnimCheckbox::OnPressEnd(e, inside);
  if (self && inside) BroadcastOwned(self, m_message, m_mask);
}

TActMsgAnimRadioButton::TActMsgAnimRadioButton(XAnimationLayer* layer, int32_t imageId, int32_t cellCount,
                                               XPoint position, int32_t group, TActivityMessage* message,
                                               uint32_t mask)
    : XAnimRadioButton(imageId, cellCount, position, group, layer), m_message(message), m_mask(mask) {
  MoveTo(position);
}

void TActMsgAnimRadioButton::OnPressEnd(const XEvent& e, bool inside) {
  XSafePtr<XAnimation> self(this);
  XAnimRadioButton::OnPressEnd(e, inside);
  if (self && inside) BroadcastOwned(self, m_message, m_mask);
}

// Sorting here and not in OnPressEnd covers values set by code as well as by a click.
void TActMsgAnimRadioButton::SetValue(int32_t value) {
  XAnimRadioButton::SetValue(value);
  ResortWhenChecked(*this);
}

// ---- the sound-effect kinds ----

TSFXActMsgSender::TSFXActMsgSender(int32_t soundID, TActivityMessage* message, uint32_t mask,
                                   uint32_t stopMask, uint32_t command)
    : XCmdTarget(nullptr),
      m_message(message),
      m_mask(mask),
      m_stopMask(stopMask),
      m_soundID(soundID),
      m_command(command) {}

bool TSFXActMsgSender::HandleCommand(uint32_t id, XCmdTarget* source) {
  if (id != m_command) return XCmdTarget::HandleCommand(id, source);
  // A listener may delete this sender during the broadcast. Nothing of it is touched afterwards;
  // the command still counts as handled.
  XCmdTargetWatch self(this);
  BroadcastOwned(self, m_message, m_mask);
  return true;
}

void TSFXActMsgSender::PostSend() {
  // Nothing is broadcast yet: the message goes out when the command comes back to HandleCommand
  // under the same id.
  PostCommand(this, m_command);
}

void TSFXActMsgSender::StartSound() {
  // Each start gets a new listener, but all sounds run under the one sequence id.
  StartSoundAnimMediaSeq(XMakeResType("IMA "), m_soundID, kSoundSequenceID,
                         new TMediaSeqActMsgListener(kSoundListenerMask, kSoundListenerMask, 0), true, nullptr);
}

// Stops what is playing before it starts the sound anew. The stop message may delete the control,
// and then false comes back before any member is used again, so a caller that gets false must
// leave the control alone.
bool TSFXActMsgSender::RestartSound(XAnimation* control) {
  XSafePtr<XAnimation> self(control);
  TMediaSeqStopMessage stop(false, false, true, true, 0);
  TActivityMsgDispatcher::Instance().Broadcast(stop, m_stopMask);
  if (!self) return false;
  StartSound();
  return true;
}

// The base class sets the value first, because the sorting looks at the new one.
void TAnimSFXActMsgRadioButton::SetValue(int32_t value) {
  XAnimRadioButton::SetValue(value);
  ResortWhenChecked(*this);
}
