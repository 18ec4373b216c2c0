/*
 * Turns sequence callbacks into plain records that a test can compare. The fixture's sequence
 * calls the recorder, which appends one Report per call in order of arrival. Posted() runs the
 * queued callbacks and takes the kinds seen since the last take, while PassAt() moves the clock
 * and gives the timers one pass.
 */
#pragma once
// Test tooling for media sequences: a callback that records every report
// it receives, once the posted reports have run, and a fixture with a
// sequence (id 7) that reports to one on the manual clock.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/appbase/XPostedCallback.h"
#include "framework/core/XTimer.h"
#include "framework/media/MediaTesting.h"
#include "framework/media/TMediaGroup.h"
#include "framework/media/TMediaSeqCallback.h"
#include "framework/media/TMediaSequence.h"
#include "framework/media/TMediaSet.h"

namespace media_seq_testing {

using K = TMediaSeqCallback;
using Kinds = std::vector<uint32_t>;

// Fields that a callback does not supply keep their defaults: a group report has a null set and
// player and a value of 0. The pointers are not owned, so once the sequence is gone use them for
// nothing.
struct Report {
  uint32_t kind = 0;
  TMediaSequence* sequence = nullptr;
  TMediaGroup* group = nullptr;
  TMediaSet* set = nullptr;
  TMediaPlayer* player = nullptr;
  int32_t value = 0;
};

class Recorder : public TMediaSeqCallback {
 public:
  void OnAnimClicked(TMediaSequence* s, TMediaGroup* g, TMediaSet* set, TMediaPlayer* p, XAnimation*,
                     int32_t v) override {
    Add({kAnimClicked, s, g, set, p, v});
  }
  void OnPlayerFinished(TMediaSequence* s, TMediaPlayer* p) override {
    Add({kPlayerFinished, s, nullptr, nullptr, p});
  }
  void OnPlayerMark(TMediaSequence* s, TMediaPlayer* p, int32_t mark) override {
    Add({kPlayerMark, s, nullptr, nullptr, p, mark});
  }
  void OnSetStarted(TMediaSequence* s, TMediaGroup* g, TMediaSet* set) override {
    Add({kSetStarted, s, g, set});
  }
  void OnSetFinished(TMediaSequence* s, TMediaGroup* g, TMediaSet* set) override {
    Add({kSetFinished, s, g, set});
  }
  void OnGroupStarted(TMediaSequence* s, TMediaGroup* g) override { Add({kGroupStarted, s, g}); }
  void OnGroupFinished(TMediaSequence* s, TMediaGroup* g) override { Add({kGroupFinished, s, g}); }
  void OnSequenceStarted(TMediaSequence* s) override { Add({kSequenceStarted, s}); }
  void OnSequenceFinished(TMediaSequence* s) override { Add({kSequenceFinished, s}); }
  void OnSequenceHalted(TMediaSequence* s, uint32_t v) override {
    // The cast is needed because braces refuse a narrowing conversion; a value of 0xFFFFFFFF is
    // recorded as -1.
    Add({kSequenceHalted, s, nullptr, nullptr, nullptr, int32_t(v)});
  }
  void OnSequenceFlushed(TMediaSequence* s, uint32_t v) override {
    Add({kSequenceFlushed, s, nullptr, nullptr, nullptr, int32_t(v)});
  }

  // Empties the log, so the next call sees newer reports only. A test that needs the pointers or
  // values must read `reports` before this.
  Kinds TakeKinds() {
    Kinds kinds;
    for (const Report& r : reports) kinds.push_back(r.kind);
    reports.clear();
    return kinds;
  }
  std::vector<Report> reports;

 private:
  void Add(Report r) { reports.push_back(r); }
};

class MediaSeqTest : public media_testing::MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    sequence->AddCallback(&recorder);
  }
  // The order matters: the sequence is halted and destroyed first, then callbacks still queued run
  // while the recorder is alive. The null check lets a test destroy the sequence itself.
  void TearDown() override {
    if (sequence) sequence->Halt(false, 0);
    sequence.reset();
    DrainPostedCallbacks();
    TMediaSet::SetRandomSource(nullptr);
    MediaTest::TearDown();
  }
  TMediaGroup* AddGroup() {
    auto* g = new TMediaGroup;
    sequence->AddGroup(g);
    return g;
  }
  // The reports posted so far, once they have run.
  Kinds Posted() {
    DrainPostedCallbacks();
    return recorder.TakeKinds();
  }
  // One timer pass at the clock reading.
  void PassAt(int32_t t) {
    // The clock is set first so that the timers see the new time. A negative t would widen to a
    // huge reading.
    clock.Set(uint64_t(t));
    XTimerMgr::IdleAll();
  }

  // Declared before the sequence, so it is destroyed after it; the sequence was given its address.
  Recorder recorder;
  std::unique_ptr<TMediaSequence> sequence = std::make_unique<TMediaSequence>(7);
};

}  // namespace media_seq_testing
