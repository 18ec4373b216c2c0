/*
 * Stands between a media sequence and the listeners of its messages. Reports pass through Post,
 * which queues a message stamped with the controller's serial and id, and the poster later hands
 * it to the shared broadcaster. An ending, whether reported by the sequence or forced through
 * Stop, sets m_done; later reports and stops are then ignored and the controller is deleted, at
 * once or by a posted deleter. The broadcaster is created by Instance alone, and while there is
 * none, messages are dropped.
 */
#include "framework/media/TMediaSeqController.h"

#include "framework/media/TMediaSequence.h"
#include "framework/media/XAnimation.h"
#include "platform/Trace.h"

namespace {

// Numbers the controllers in order of construction, from 0, so that two made with the same id can
// still be told apart.
uint32_t g_nextSerial = 0;
TMediaSeqController::ZMessageBroadcaster* g_broadcaster = nullptr;

}  // namespace

// Looks without creating, so delivering a message does not bring a broadcaster into being that
// nobody has registered with.
TMediaSeqController::ZMessageBroadcaster* TMediaSeqController::ZMessageBroadcaster::Existing() {
  return g_broadcaster;
}

TMediaSeqController::ZMessageBroadcaster& TMediaSeqController::ZMessageBroadcaster::Instance() {
  if (!g_broadcaster) g_broadcaster = new ZMessageBroadcaster;
  return *g_broadcaster;
}

// Clearing the pointer makes Existing return null again and lets a later Instance build a new
// broadcaster.
void TMediaSeqController::ZMessageBroadcaster::DeleteInstance() {
  delete g_broadcaster;
  g_broadcaster = nullptr;
}

TMediaSeqController::TMediaSeqController(uint32_t id, TMediaSequence* sequence)
    : m_serial(g_nextSerial++), m_id(id), m_sequence(sequence) {}

// Detaches before deleting, so the sequence cannot report to a controller that is being destroyed.
// A sequence that is not owned lives on without a callback to a dead object.
TMediaSeqController::~TMediaSeqController() {
  TMediaSequence* sequence = m_sequence.Get();
  if (!sequence) return;
  sequence->RemoveCallback(this);
  if (m_ownsSequence) delete sequence;
}

void TMediaSeqController::Post(const ZMedSeqReport& r) {
  if (m_done) return;
  TMediaSeqMessage m;
  m.serial = m_serial;
  m.id = m_id;
  m.kind = r.kind;
  m.mark = r.mark;
  m.clickValue = r.clickValue;
  m.clickedAnimation = r.animation;
  m.player = r.player;
  m.set = r.set;
  m.group = r.group;
  m.sequence = r.sequence;
  m.value = r.value;
  (new ZSafeMSeqControllerMsgPoster(m))->Post();
  if (!TMediaSeqMessage::IsEnding(r.kind)) return;
  (new XPostedObjDeleter<TMediaSeqController>(this))->Post();
  // The controller now only waits for its deleter. The flag keeps a second ending from queueing
  // another message and another deleter.
  m_done = true;
}

void TMediaSeqController::PostAnimClicked(TMediaSequence* sequence, TMediaGroup* group, TMediaSet* set,
                                          TMediaPlayer* player, XAnimation* animation, int32_t value) {
  Post({.kind = kAnimClicked,
        .sequence = sequence,
        .group = group,
        .set = set,
        .player = player,
        .animation = animation,
        .clickValue = value});
}

void TMediaSeqController::PostPlayerFinished(TMediaSequence* sequence, TMediaPlayer* player) {
  Post({.kind = kPlayerFinished, .sequence = sequence, .player = player});
}

void TMediaSeqController::PostPlayerMark(TMediaSequence* sequence, TMediaPlayer* player, int32_t mark) {
  Post({.kind = kPlayerMark, .sequence = sequence, .player = player, .mark = mark});
}

void TMediaSeqController::PostSetStarted(TMediaSequence* sequence, TMediaGroup* group, TMediaSet* set) {
  Post({.kind = kSetStarted, .sequence = sequence, .group = group, .set = set});
}

void TMediaSeqController::PostSetFinished(TMediaSequence* sequence, TMediaGroup* group, TMediaSet* set) {
  Post({.kind = kSetFinished, .sequence = sequence, .group = group, .set = set});
}

void TMediaSeqController::PostGroupStarted(TMediaSequence* sequence, TMediaGroup* group) {
  Post({.kind = kGroupStarted, .sequence = sequence, .group = group});
}

void TMediaSeqController::PostGroupFinished(TMediaSequence* sequence, TMediaGroup* group) {
  Post({.kind = kGroupFinished, .sequence = sequence, .group = group});
}

void TMediaSeqController::PostSequenceStarted(TMediaSequence* sequence) {
  Post({.kind = kSequenceStarted, .sequence = sequence});
}

void TMediaSeqController::PostSequenceFinished(TMediaSequence* sequence) {
  Post({.kind = kSequenceFinished, .sequence = sequence});
}

void TMediaSeqController::PostSequenceHalted(TMediaSequence* sequence, uint32_t value) {
  Post({.kind = kSequenceHalted, .sequence = sequence, .value = value});
}

void TMediaSeqController::PostSequenceFlushed(TMediaSequence* sequence, uint32_t value) {
  Post({.kind = kSequenceFlushed, .sequence = sequence, .value = value});
}

void TMediaSeqController::Preload() {
  if (TMediaSequence* sequence = m_sequence.Get()) sequence->Preload();
}

void TMediaSeqController::Start() {
  if (TMediaSequence* sequence = m_sequence.Get()) sequence->Start();
}

void TMediaSeqController::Halt(bool notify, bool deferDelete, uint32_t value) {
  Stop(false, notify, false, deferDelete, value);
}

void TMediaSeqController::Flush(bool notify, bool skipOwnedAnimations, bool deferDelete, uint32_t value) {
  Stop(true, notify, skipOwnedAnimations, deferDelete, value);
}

// With notify, the ending travels as a posted message and the controller lives until its posted
// deleter runs, so deferDelete matters only for a quiet stop.
void TMediaSeqController::Stop(bool flush, bool notify, bool skipOwnedAnimations, bool deferDelete,
                               uint32_t value) {
  if (m_done) return;
  TMediaSequence* sequence = m_sequence.Get();
  const bool started = sequence && sequence->IsStarted();
  const uint32_t kind = flush ? kSequenceFlushed : kSequenceHalted;
  if (notify) {
    // When the sequence answers through PostSequenceFlushed or PostSequenceHalted, Post sets
    // m_done, and the check below then keeps a second ending from being sent.
    if (started && flush) sequence->Flush(true, skipOwnedAnimations, value);
    if (started && !flush) sequence->Halt(true, value);
    // A sequence that was not running reports nothing: the controller does.
    if (!m_done) Post({.kind = kind, .sequence = sequence, .value = value});
    return;
  }
  // Filled while the members can still be read, since the controller may be deleted before this
  // message goes out.
  TMediaSeqMessage quiet;
  quiet.serial = m_serial;
  quiet.id = m_id;
  quiet.kind = TMediaSeqMessage::kStoppedQuietly;
  quiet.value = value;
  if (started && flush) sequence->Flush(false, skipOwnedAnimations, value);
  if (started && !flush) sequence->Halt(false, value);
  m_done = true;
  if (deferDelete)
    (new XPostedObjDeleter<TMediaSeqController>(this))->Post();
  else
    delete this;
  // Sent directly instead of posted, and possibly after the delete above, so only locals may be
  // used here. The message carries no sequence; listeners must match it by serial or id.
  if (ZMessageBroadcaster* broadcaster = ZMessageBroadcaster::Existing()) broadcaster->Broadcast(quiet);
}

ZSafeMSeqControllerMsgPoster::ZSafeMSeqControllerMsgPoster(const TMediaSeqMessage& message)
    : m_message(message), m_sequence(message.sequence), m_animation(message.clickedAnimation) {}

// The raw pointers in the stored message date from the time of posting and are refreshed first.
// With the sequence gone, listeners still get the serial, id, kind, mark and values.
void ZSafeMSeqControllerMsgPoster::OnCallback() {
  TMediaSeqMessage m = m_message;
  m.sequence = m_sequence.Get();
  m.clickedAnimation = m_animation.Get();
  if (!m.sequence) {
    // The sequence owned its groups, sets and players.
    m.group = nullptr;
    m.set = nullptr;
    m.player = nullptr;
    m.clickedAnimation = nullptr;
  }
  TMediaSeqController::ZMessageBroadcaster* broadcaster =
      TMediaSeqController::ZMessageBroadcaster::Existing();
  if (!broadcaster) {
    XTrace("MediaSeqFlow", "message %u of %u: nobody listens\n", m.kind, m.serial);
    return;
  }
  broadcaster->Broadcast(m);
}
