#pragma once
// Plays a queue of 'ANIM' sequences back to back on a row of track
// animations (at most 48 are fed), with the frames' sounds on two shared
// channels. Cue codes, kSequenceLooped and kSequenceEnded go through
// OnEvent in frame order; after the last sequence the next step sends
// kNothingLeft. Late steps catch up by playing several frames at once.
// The animation draws nothing itself: it sits directly behind its tracks.

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "framework/media/XAnimation.h"
#include "framework/media/XChannelPool.h"
#include "framework/media/XSequence.h"
#include "framework/media/ZTrackAnimation.h"

class XSequenceAnimation : public XAnimation {
 public:
  static constexpr int32_t kMaxTracks = 48;

  XSequenceAnimation(XAnimationLayer* container, int32_t trackCount,
                     std::shared_ptr<const XRect> clip = nullptr);
  ~XSequenceAnimation() override;

  void Animate() override;
  void Start() override;
  void Stop() override;
  // Off finishes first; on does not schedule.
  void SetEnabled(bool on) override;
  void Invalidate(bool draw) override;
  void SetVisible(bool on) override;
  void SetScale(XFixed h, XFixed v) override;
  void MoveBy(int32_t dx, int32_t dy) override;
  void SetLayer(int32_t layer) override;
  bool HitTest(XPoint p) override;
  void SetContainer(XAnimationLayer* layer, bool attach) override;
  void UpdateChildLayers(XLayerAnimation* neighbour) override;

  // Plays every queued sequence to its end without sounds, empties the
  // queue, unschedules and sends kFinished (also for an empty queue).
  virtual void Finish();
  virtual bool IsRunning() const { return GetNextFrameTime() != kUnscheduled; }
  virtual bool IsIdle() const { return !IsRunning() && m_queue.empty(); }
  // Frame n of the current sequence at once: no sounds, cues or events.
  virtual void ShowFrame(int32_t n);
  virtual XRect GetTracksBounds();
  // The lowest track hit, or -1.
  virtual int32_t FindTrackAt(XPoint p);
  // Takes ownership; adds tracks up to its T (at most kMaxTracks). Does
  // not start the animation.
  virtual void QueueSequence(std::unique_ptr<XSequence> sequence, bool preload);
  virtual XSequence* GetCurrentSequence() const;
  // Drops every queued sequence; the caller makes sure none is playing.
  void ClearQueue();
  // Drops that one sequence when it is queued; answers whether it was.
  bool DropSequence(const XSequence* sequence);
  // Clamped to 0..kMaxTracks.
  virtual void SetTrackCount(int32_t n);
  // Plays what is due up to `until`; INT_MAX finishes.
  virtual void AdvanceTo(int32_t until);
  virtual std::unique_ptr<ZTrackAnimation> NewTrack(int32_t index);
  virtual void ApplyTrackState(int32_t index, const XTrackEntry& entry);

  void QueueSequenceByID(XResType type, XResId id, bool preload);
  ZTrackAnimation* GetTrack(int32_t index) const { return m_tracks[size_t(index)].get(); }
  int32_t GetTrackCount() const { return int32_t(m_tracks.size()); }
  XSharedChannel& GetChannel(int32_t which) { return which == 1 ? m_channel1 : m_channel2; }
  // Off: the frames' sounds are not started (another player speaks for it).
  void SetSoundsOn(bool on) { m_soundsOn = on; }
  bool GetSoundsOn() const { return m_soundsOn; }

 private:
  void AddTracks(int32_t n);
  // Ends the current sequence: false when it must wait for its sounds.
  bool EndCurrent(bool finishing, int32_t sound1, int32_t sound2);

  std::vector<std::unique_ptr<ZTrackAnimation>> m_tracks;
  std::deque<std::unique_ptr<XSequence>> m_queue;
  XSharedChannel m_channel1;
  XSharedChannel m_channel2;
  bool m_restartTiming = true;
  bool m_soundsOn = true;
  std::shared_ptr<const XRect> m_clip;
  XTrackEntry m_states[kMaxTracks];
  // Sequences that left the queue die at the end of the outermost step.
  std::vector<std::unique_ptr<XSequence>> m_retired;
  int32_t m_stepDepth = 0;
  bool m_finishing = false;
  // The sequence whose kSequenceEnded is being sent.
  XSequence* m_ending = nullptr;
};
