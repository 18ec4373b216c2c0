#pragma once
// What a media sequence reports, step by step. The sequence only ever calls
// the posting forms; each posts a ZSafeMedSeqCBCallback that later calls the
// notification of the same kind, unless the callback object has gone by then.

#include <cstdint>

#include "framework/appbase/XPostedCallback.h"
#include "framework/core/XSafePtr.h"

class TMediaGroup;
class TMediaPlayer;
class TMediaSequence;
class TMediaSet;
class XAnimation;

class TMediaSeqCallback : public MSafePtrTarget {
 public:
  // The kind numbers of the reports (also those of the controller's messages).
  enum Kind : uint32_t {
    kAnimClicked = 0,
    kPlayerFinished = 1,
    kPlayerMark = 2,
    kSetStarted = 3,
    kSetFinished = 4,
    kGroupStarted = 5,
    kGroupFinished = 6,
    kSequenceStarted = 7,
    kSequenceFinished = 8,
    kSequenceHalted = 9,
    kSequenceFlushed = 10,
  };

  TMediaSeqCallback() = default;
  ~TMediaSeqCallback() override = default;

  virtual void OnAnimClicked(TMediaSequence* sequence, TMediaGroup* group, TMediaSet* set,
                             TMediaPlayer* player, XAnimation* animation, int32_t value) {}
  virtual void OnPlayerFinished(TMediaSequence* sequence, TMediaPlayer* player) {}
  virtual void OnPlayerMark(TMediaSequence* sequence, TMediaPlayer* player, int32_t mark) {}
  virtual void OnSetStarted(TMediaSequence* sequence, TMediaGroup* group, TMediaSet* set) {}
  virtual void OnSetFinished(TMediaSequence* sequence, TMediaGroup* group, TMediaSet* set) {}
  virtual void OnGroupStarted(TMediaSequence* sequence, TMediaGroup* group) {}
  virtual void OnGroupFinished(TMediaSequence* sequence, TMediaGroup* group) {}
  virtual void OnSequenceStarted(TMediaSequence* sequence) {}
  virtual void OnSequenceFinished(TMediaSequence* sequence) {}
  virtual void OnSequenceHalted(TMediaSequence* sequence, uint32_t value) {}
  virtual void OnSequenceFlushed(TMediaSequence* sequence, uint32_t value) {}

  virtual void PostAnimClicked(TMediaSequence* sequence, TMediaGroup* group, TMediaSet* set,
                               TMediaPlayer* player, XAnimation* animation, int32_t value);
  virtual void PostPlayerFinished(TMediaSequence* sequence, TMediaPlayer* player);
  virtual void PostPlayerMark(TMediaSequence* sequence, TMediaPlayer* player, int32_t mark);
  virtual void PostSetStarted(TMediaSequence* sequence, TMediaGroup* group, TMediaSet* set);
  virtual void PostSetFinished(TMediaSequence* sequence, TMediaGroup* group, TMediaSet* set);
  virtual void PostGroupStarted(TMediaSequence* sequence, TMediaGroup* group);
  virtual void PostGroupFinished(TMediaSequence* sequence, TMediaGroup* group);
  virtual void PostSequenceStarted(TMediaSequence* sequence);
  virtual void PostSequenceFinished(TMediaSequence* sequence);
  virtual void PostSequenceHalted(TMediaSequence* sequence, uint32_t value);
  virtual void PostSequenceFlushed(TMediaSequence* sequence, uint32_t value);
};

// The values one report carries; fields a kind does not use stay null or 0.
struct ZMedSeqReport {
  uint32_t kind = 0;
  TMediaSequence* sequence = nullptr;
  TMediaGroup* group = nullptr;
  TMediaSet* set = nullptr;
  TMediaPlayer* player = nullptr;
  XAnimation* animation = nullptr;
  int32_t clickValue = 0;
  int32_t mark = 0;
  uint32_t value = 0;
};

// One posted report. The callback and the sequence are held by safe
// pointers: a report whose callback has gone does nothing, and one whose
// sequence has gone delivers null for the sequence and for every group, set
// and player (the sequence owned them); the clicked animation is held by a
// safe pointer of its own.
class ZSafeMedSeqCBCallback : public XPostedCallback {
 public:
  ZSafeMedSeqCBCallback(TMediaSeqCallback* target, const ZMedSeqReport& report);
  void OnCallback() override;

 private:
  XSafePtr<TMediaSeqCallback> m_target;
  XSafePtr<TMediaSequence> m_sequence;
  XSafePtr<XAnimation> m_animation;
  ZMedSeqReport m_report;
};
