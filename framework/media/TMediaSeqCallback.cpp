/*
 * Turns the step reports of a media sequence into posted callbacks, so that a notification runs
 * later and not inside the sequence's own code. The posting methods fill a ZMedSeqReport whose
 * kind selects the notification, and PostReport queues it. When its turn comes, OnCallback looks
 * up the target, the sequence and the animation again through safe pointers and dispatches on the
 * kind. A new kind therefore needs a posting method, a notification and a case in that switch.
 */
#include "framework/media/TMediaSeqCallback.h"

#include "framework/media/TMediaSequence.h"
#include "framework/media/XAnimation.h"
#include "platform/Trace.h"

namespace {

// Nothing here keeps or deletes the new object; from Post on it belongs to the callback machinery.
void PostReport(TMediaSeqCallback* target, const ZMedSeqReport& report) {
  (new ZSafeMedSeqCBCallback(target, report))->Post();
}

}  // namespace

void TMediaSeqCallback::PostAnimClicked(TMediaSequence* sequence, TMediaGroup* group, TMediaSet* set,
                                        TMediaPlayer* player, XAnimation* animation, int32_t value) {
  ZMedSeqReport r;
  r.kind = kAnimClicked;
  r.sequence = sequence;
  r.group = group;
  r.set = set;
  r.player = player;
  r.animation = animation;
  // The click value is signed and has a field of its own; value is filled only by the halted and
  // flushed reports.
  r.clickValue = value;
  PostReport(this, r);
}

void TMediaSeqCallback::PostPlayerFinished(TMediaSequence* sequence, TMediaPlayer* player) {
  PostReport(this, {.kind = kPlayerFinished, .sequence = sequence, .player = player});
}

void TMediaSeqCallback::PostPlayerMark(TMediaSequence* sequence, TMediaPlayer* player, int32_t mark) {
  PostReport(this, {.kind = kPlayerMark, .sequence = sequence, .player = player, .mark = mark});
}

void TMediaSeqCallback::PostSetStarted(TMediaSequence* sequence, TMediaGroup* group, TMediaSet* set) {
  PostReport(this, {.kind = kSetStarted, .sequence = sequence, .group = group, .set = set});
}

void TMediaSeqCallback::PostSetFinished(TMediaSequence* sequence, TMediaGroup* group, TMediaSet* set) {
  PostReport(this, {.kind = kSetFinished, .sequence = sequence, .group = group, .set = set});
}

void TMediaSeqCallback::PostGroupStarted(TMediaSequence* sequence, TMediaGroup* group) {
  PostReport(this, {.kind = kGroupStarted, .sequence = sequence, .group = group});
}

void TMediaSeqCallback::PostGroupFinished(TMediaSequence* sequence, TMediaGroup* group) {
  PostReport(this, {.kind = kGroupFinished, .sequence = sequence, .group = group});
}

void TMediaSeqCallback::PostSequenceStarted(TMediaSequence* sequence) {
  PostReport(this, {.kind = kSequenceStarted, .sequence = sequence});
}

void TMediaSeqCallback::PostSequenceFinished(TMediaSequence* sequence) {
  PostReport(this, {.kind = kSequenceFinished, .sequence = sequence});
}

void TMediaSeqCallback::PostSequenceHalted(TMediaSequence* sequence, uint32_t value) {
  PostReport(this, {.kind = kSequenceHalted, .sequence = sequence, .value = value});
}

void TMediaSeqCallback::PostSequenceFlushed(TMediaSequence* sequence, uint32_t value) {
  PostReport(this, {.kind = kSequenceFlushed, .sequence = sequence, .value = value});
}

// The sequence and the animation are held twice, as raw pointers inside m_report and as safe
// pointers beside it; OnCallback goes by the safe ones.
ZSafeMedSeqCBCallback::ZSafeMedSeqCBCallback(TMediaSeqCallback* target, const ZMedSeqReport& report)
    : m_target(target), m_sequence(report.sequence), m_animation(report.animation), m_report(report) {}

void ZSafeMedSeqCBCallback::OnCallback() {
  TMediaSeqCallback* target = m_target.Get();
  if (!target) {
    XTrace("MediaSeqFlow", "report %u: its callback has gone\n", m_report.kind);
    return;
  }
  // Works on a copy whose sequence and animation are replaced by what the safe pointers hold now,
  // because the recorded addresses may belong to objects deleted while the report waited.
  ZMedSeqReport r = m_report;
  r.sequence = m_sequence.Get();
  r.animation = m_animation.Get();
  // Groups, sets and players have no safe pointer here, so the sequence's answers for them. A
  // kSetFinished report whose sequence was deleted in the meantime still arrives, as
  // OnSetFinished(null, null, null), so handlers must accept null.
  if (!r.sequence) {
    r.group = nullptr;
    r.set = nullptr;
    r.player = nullptr;
  }
  switch (r.kind) {
    case TMediaSeqCallback::kAnimClicked:
      return target->OnAnimClicked(r.sequence, r.group, r.set, r.player, r.animation, r.clickValue);
    case TMediaSeqCallback::kPlayerFinished:
      return target->OnPlayerFinished(r.sequence, r.player);
    case TMediaSeqCallback::kPlayerMark:
      return target->OnPlayerMark(r.sequence, r.player, r.mark);
    case TMediaSeqCallback::kSetStarted:
      return target->OnSetStarted(r.sequence, r.group, r.set);
    case TMediaSeqCallback::kSetFinished:
      return target->OnSetFinished(r.sequence, r.group, r.set);
    case TMediaSeqCallback::kGroupStarted:
      return target->OnGroupStarted(r.sequence, r.group);
    case TMediaSeqCallback::kGroupFinished:
      return target->OnGroupFinished(r.sequence, r.group);
    case TMediaSeqCallback::kSequenceStarted:
      return target->OnSequenceStarted(r.sequence);
    case TMediaSeqCallback::kSequenceFinished:
      return target->OnSequenceFinished(r.sequence);
    case TMediaSeqCallback::kSequenceHalted:
      return target->OnSequenceHalted(r.sequence, r.value);
    case TMediaSeqCallback::kSequenceFlushed:
      return target->OnSequenceFlushed(r.sequence, r.value);
    default:
      XTrace("MediaSeqFlow", "report of unknown kind %u\n", r.kind);
  }
}
