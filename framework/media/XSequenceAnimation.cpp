/*
 * Plays a queue of sequences onto a row of sprite tracks. Animate passes the clock to AdvanceTo,
 * which lets the front sequence write its due frames into m_states, tells listeners of cues and
 * endings, then applies the changed states to the tracks, starts sounds and sets the next time.
 * Finish takes the same path with INT_MAX as the time. Listeners may change the queue from inside
 * a step, so removed sequences wait in m_retired until m_stepDepth is back at 0.
 */
#include "framework/media/XSequenceAnimation.h"

#include <algorithm>
#include <climits>

#include "framework/core/XClock.h"
#include "framework/core/XWrapArith.h"
#include "framework/graphics/XAnimationLayer.h"
#include "platform/Trace.h"

namespace {

// The integer part of f x n, truncated toward zero.
int32_t ScaleLength(XFixed f, int32_t n) {
  // The product needs 64 bits. A factor of 1.5 is 98304 raw; times -3 that is -294912, and the
  // division gives -4, where a shift would give -5.
  return int32_t((int64_t(f.Raw()) * n) / 65536);
}

// Holds a value for a scope, also when a listener throws.
template <class T>
class ScopedValue {
 public:
  ScopedValue(T& place, T value) : m_place(place), m_old(place) { m_place = value; }
  ~ScopedValue() { m_place = m_old; }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;

 private:
  T& m_place;
  T m_old;
};

}  // namespace

XSequenceAnimation::XSequenceAnimation(XAnimationLayer* container, int32_t trackCount,
                                       std::shared_ptr<const XRect> clip)
    : XAnimation(container), m_clip(std::move(clip)) {
  SetTrackCount(trackCount);
}

XSequenceAnimation::~XSequenceAnimation() {
  m_tracks.clear();
  m_queue.clear();
  m_retired.clear();
  m_channel1.Stop();
  m_channel2.Stop();
}

void XSequenceAnimation::Animate() {
  if (m_queue.empty()) {
    // Unscheduled before the event, so that a time set by a listener is not overwritten
    // afterwards.
    SetNextFrameTime(kUnscheduled);
    OnEvent(kNothingLeft);
    return;
  }
  const int32_t now = XGetMilliseconds();
  // The time left from before a start or an empty queue may be long past; beginning at now keeps
  // the first frames from being rushed through.
  if (m_restartTiming) {
    SetNextFrameTime(Schedulable(now));
    m_restartTiming = false;
  }
  // The reading INT_MAX stands for the finish: a step then plays to the
  // millisecond before.
  AdvanceTo(now == INT_MAX ? now - 1 : now);
}

void XSequenceAnimation::ClearQueue() {
  // Inside a step the current frame may still read the sequence.
  for (auto& sequence : m_queue) m_retired.push_back(std::move(sequence));
  m_queue.clear();
  // Outside a step nothing reads the sequences any more, so they are freed at once; otherwise the
  // outermost step does it.
  if (m_stepDepth == 0) m_retired.clear();
}

// Finds the sequence by its address and returns false when it is not in the queue, which includes
// one that is already retired.
bool XSequenceAnimation::DropSequence(const XSequence* sequence) {
  const auto it = std::find_if(m_queue.begin(), m_queue.end(), [&](const auto& s) { return s.get() == sequence; });
  if (it == m_queue.end()) return false;
  m_retired.push_back(std::move(*it));
  m_queue.erase(it);
  if (m_stepDepth == 0) m_retired.clear();
  return true;
}

void XSequenceAnimation::Start() {
  if (!IsEnabled()) return;
  XAnimation::Start();
  // The next Animate sets the time base, so a delay between the start and the first step costs no
  // frames.
  m_restartTiming = true;
}

void XSequenceAnimation::Stop() {
  m_channel1.Stop();
  m_channel2.Stop();
  XAnimation::Stop();
}

void XSequenceAnimation::SetEnabled(bool on) {
  // Finishes while still enabled, so that the queue is played out and its listeners are told
  // before the change.
  if (!on && IsEnabled()) Finish();
  XAnimation::SetEnabled(on);
}

void XSequenceAnimation::Finish() {
  // A listener of the finish asking for it again: the running one does it.
  if (m_finishing) return;
  {
    const ScopedValue<bool> finishing(m_finishing, true);
    // Plays every queued sequence to its end in one step; looping ones end too, since finishing
    // does not wrap them.
    if (!m_queue.empty()) AdvanceTo(INT_MAX);
  }
  SetNextFrameTime(kUnscheduled);
  OnEvent(kFinished);
}

// Returns false when the sequence has to stay at the front because a sound is still playing or
// about to start; later steps ask again. True means that the step may go on with whatever is now
// at the front.
bool XSequenceAnimation::EndCurrent(bool finishing, int32_t sound1, int32_t sound2) {
  if (sound1 > 0 || sound2 > 0 || m_channel1.IsPlaying() || m_channel2.IsPlaying()) {
    if (!finishing) return false;
    m_channel1.Stop();
    m_channel2.Stop();
  }
  XSequence* current = m_queue.front().get();
  // A looping sequence without frames would wrap for ever within one step.
  if (!finishing && current->IsLooping() && current->GetFrameCount() > 0) {
    OnEvent(kSequenceLooped);
    // The listener may have taken the sequence off, so it is rewound only if it is still at the
    // front.
    if (!m_queue.empty() && m_queue.front().get() == current) current->SetFrame(0);
    return true;
  }
  // Its end is being announced already: a step from that listener only
  // takes it off the queue.
  if (current != m_ending) {
    const ScopedValue<XSequence*> ending(m_ending, current);
    OnEvent(kSequenceEnded);
  }
  // The address can still be compared after the event, because a sequence removed during a step is
  // kept in m_retired.
  if (m_queue.empty() || m_queue.front().get() != current) return true;
  m_retired.push_back(std::move(m_queue.front()));
  m_queue.pop_front();
  // A sequence shown or played earlier may stand anywhere, so the next one is put back to its
  // first frame.
  if (!m_queue.empty()) m_queue.front()->SetFrame(0);
  return true;
}

void XSequenceAnimation::AdvanceTo(int32_t until) {
  const bool finishing = until == INT_MAX;
  const int32_t count = std::min(GetTrackCount(), kMaxTracks);
  // The marks mean changed in this step, so they are cleared first; the other fields keep what
  // earlier frames set.
  for (int32_t i = 0; i < count; ++i) m_states[i].present = 0;
  int32_t t = GetNextFrameTime();
  const bool scheduled = t != kUnscheduled;
  int32_t sound1 = 0;
  int32_t sound2 = 0;
  ++m_stepDepth;
  // Readings are compared across the clock's wrap.
  auto reached = [&] { return finishing || (t != kUnscheduled && XElapsed(until, t) >= 0); };
  // One step may run through several sequences, as long as the next time is not past until.
  while (!m_queue.empty() && reached()) {
    XSequence* current = m_queue.front().get();
    if (!current->IsPreloaded()) current->Preload();
    std::vector<int32_t> cues;
    current->PlayFramesUntil(t, until, count, m_states, sound1, sound2, cues);
    if (!m_soundsOn) sound1 = sound2 = 0;
    // The cues go out before the states are applied, so a listener still sees the tracks as they
    // were before this step.
    for (int32_t cue : cues) OnEvent(cue);
    // A listener may have changed the queue.
    if (m_queue.empty() || m_queue.front().get() != current) continue;
    if (!current->IsFinished()) continue;
    if (!EndCurrent(finishing, sound1, sound2)) break;
    if (finishing) sound1 = sound2 = 0;
  }
  // The second bound is asked again each time because a listener may have lowered the track count
  // since count was taken.
  for (int32_t i = 0; i < count && i < GetTrackCount(); ++i)
    if (m_states[i].present) ApplyTrackState(i, m_states[i]);
  // A listener that stopped or finished the animation has the last word:
  // no sound starts and the step does not schedule it again.
  const bool cut = !finishing && scheduled && GetNextFrameTime() == kUnscheduled;
  if (!finishing && !cut && (sound1 > 0 || sound2 > 0)) {
    const int32_t t0 = XGetMilliseconds();
    if (sound1 > 0) {
      m_channel1.Stop();
      m_channel1.Queue(sound1, false);
    }
    if (sound2 > 0) {
      m_channel2.Stop();
      m_channel2.Queue(sound2, false);
    }
    // Adds the time that starting the sounds took, so that the next frame is not cut short: if it
    // took 30 ms, a next time of 1100 becomes 1130.
    if (t != INT_MAX) t = Schedulable(XWrapAdd(t, XElapsed(XGetMilliseconds(), t0)));
  }
  if (--m_stepDepth == 0) m_retired.clear();
  // An empty queue is scheduled for now, so that the next Animate reports that nothing is left and
  // takes the animation off the schedule.
  if (m_queue.empty()) t = Schedulable(XGetMilliseconds());
  if (!finishing && !cut) SetNextFrameTime(t);
}

void XSequenceAnimation::ApplyTrackState(int32_t index, const XTrackEntry& entry) {
  ZTrackAnimation* track = GetTrack(index);
  const XFixed h = GetHScale();
  const XFixed v = GetVScale();
  XPoint offset(entry.h, entry.v);
  if (h != XFixed::kOne || v != XFixed::kOne)
    offset = XPoint(ScaleLength(h, entry.h), ScaleLength(v, entry.v));
  track->SetSpriteIDAndMoveTo(int32_t(entry.spriteId), GetPosition() + offset);
  // The offset is kept unscaled, so that SetScale can work out the position anew without adding up
  // rounding.
  track->SetOffset(XPoint(entry.h, entry.v));
  // Sprite 0 leaves the track empty, so there is no picture size to scale by.
  if (entry.spriteId == 0) return;
  // A height change of 1 counts as none, as long as the width does not change either.
  if (entry.widthChange == 0 && (entry.heightChange == 0 || entry.heightChange == 1)) {
    track->SetScale(h, v);
    return;
  }
  // Read after the new sprite is set above, because the changes are relative to that picture's
  // size.
  const XSize size = track->GetSprite().GetSize();
  if (size.width < 1 || size.height < 1) {
    XTrace("XWarning", "Cannot calculate scale for zero-size sprite #%d (%d x %d)\n", int32_t(entry.spriteId),
           size.width, size.height);
    return;
  }
  // A picture 40 wide with a change of 10 gets (40 + 10) / 40 = 1.25, times the animation's own
  // scale.
  track->SetScale(XFixed(size.width + entry.widthChange, size.width) * h,
                  XFixed(size.height + entry.heightChange, size.height) * v);
}

// Shows a frame of the front sequence without cues, sounds or a change to the schedule. It moves
// the sequence's position, so timed play goes on from there.
void XSequenceAnimation::ShowFrame(int32_t n) {
  XSequence* current = GetCurrentSequence();
  if (!current) return;
  const int32_t count = std::min(GetTrackCount(), kMaxTracks);
  for (int32_t i = 0; i < count; ++i) m_states[i].present = 0;
  current->AdvanceTo(n, count, m_states);
  for (int32_t i = 0; i < count; ++i)
    if (m_states[i].present) ApplyTrackState(i, m_states[i]);
}

void XSequenceAnimation::Invalidate(bool draw) {
  for (auto& track : m_tracks) track->Invalidate(draw);
}

void XSequenceAnimation::SetVisible(bool on) {
  if (on == IsVisible()) return;
  for (auto& track : m_tracks) track->SetVisible(on);
  XAnimation::SetVisible(on);
}

void XSequenceAnimation::SetScale(XFixed h, XFixed v) {
  const XFixed oldH = GetHScale();
  const XFixed oldV = GetVScale();
  if (h == oldH && v == oldV) return;
  for (size_t i = 0; i < m_tracks.size(); ++i) {
    ZTrackAnimation& track = *m_tracks[i];
    // The other branch divides by the old scale, so after a zero the tracks take the new scale as
    // it is and lose their own stretch.
    if (oldH == XFixed::kZero || oldV == XFixed::kZero) {
      XTrace("XWarning", "Track %d scaling values of (%3g%%, %3g%%) ignored (using 100%%)\n", int32_t(i),
             oldH.ToFloat() * 100.0, oldV.ToFloat() * 100.0);
      track.SetScale(h, v);
    } else {
      // Keeps the stretch a frame gave the track: at 1.25 under an old scale of 1, a new scale of
      // 2 makes it 2.5.
      track.SetScale(track.GetHScale() / oldH * h, track.GetVScale() / oldV * v);
    }
    const XPoint offset = track.GetOffset();
    track.MoveTo(GetPosition() + XPoint(ScaleLength(h, offset.x), ScaleLength(v, offset.y)));
  }
  XAnimation::SetScale(h, v);
}

void XSequenceAnimation::MoveBy(int32_t dx, int32_t dy) {
  if (dx == 0 && dy == 0) return;
  for (auto& track : m_tracks) track->MoveBy(dx, dy);
  PositionRef() += XPoint(dx, dy);
}

void XSequenceAnimation::SetLayer(int32_t layer) {
  const int32_t old = GetLayer();
  if (layer == old) return;
  // A track that was put on another layer keeps it; only those on the animation's old layer
  // follow.
  for (auto& track : m_tracks)
    if (track->GetLayer() == old) track->SetLayer(layer);
  XAnimation::SetLayer(layer);
  UpdateChildLayers(nullptr);
}

bool XSequenceAnimation::HitTest(XPoint p) {
  return FindTrackAt(p) != -1;
}

void XSequenceAnimation::SetContainer(XAnimationLayer* layer, bool attach) {
  if (layer == GetContainer()) return;
  XAnimation::SetContainer(layer, attach);
  for (auto& track : m_tracks) track->SetContainer(layer, false);
}

// Restores the drawing order with the animation at the back and the tracks in front of it, later
// ones further forward. Nothing is done when the neighbour is already the first track.
void XSequenceAnimation::UpdateChildLayers(XLayerAnimation* neighbour) {
  XAnimationLayer* layer = GetContainer();
  if (m_tracks.empty() || !layer || neighbour == m_tracks.front().get()) return;
  // With three tracks, 2 goes behind the animation, 1 behind 2 and 0 behind 1; the last call then
  // moves the animation behind 0, which gives animation, 0, 1, 2 from back to front.
  layer->MoveBehind(m_tracks.back().get(), this);
  for (size_t i = m_tracks.size() - 1; i-- > 0;) layer->MoveBehind(m_tracks[i].get(), m_tracks[i + 1].get());
  layer->MoveBehind(this, m_tracks.front().get());
}

XRect XSequenceAnimation::GetTracksBounds() {
  XRect bounds;
  for (auto& track : m_tracks) bounds |= track->GetBounds();
  return bounds;
}

int32_t XSequenceAnimation::FindTrackAt(XPoint p) {
  // Searches from track 0 upward, so where tracks overlap the lowest number is returned.
  for (size_t i = 0; i < m_tracks.size(); ++i)
    if (m_tracks[i]->HitTest(p)) return int32_t(i);
  return -1;
}

// Takes ownership and adds tracks when the sequence needs more than there are; it does not remove
// any for a smaller one.
void XSequenceAnimation::QueueSequence(std::unique_ptr<XSequence> sequence, bool preload) {
  XSequence* added = sequence.get();
  m_queue.push_back(std::move(sequence));
  // Only the first kMaxTracks tracks ever receive frame data.
  const int32_t wanted = std::min(added->GetTracksPerFrame(), kMaxTracks);
  if (GetTrackCount() < wanted) {
    XTrace("XAnimEng", "XSequenceAnimation::QueueSequence(...) Increasing number of tracks to %d\n", wanted);
    AddTracks(wanted);
  }
  if (preload) added->Preload();
  // The first sequence in an empty queue starts at the next step's time, not at the time left from
  // before.
  if (m_queue.size() == 1 && IsRunning()) m_restartTiming = true;
}

void XSequenceAnimation::QueueSequenceByID(XResType type, XResId id, bool preload) {
  QueueSequence(std::make_unique<XSequence>(type, id), preload);
}

XSequence* XSequenceAnimation::GetCurrentSequence() const {
  return m_queue.empty() ? nullptr : m_queue.front().get();
}

void XSequenceAnimation::SetTrackCount(int32_t n) {
  n = std::clamp(n, 0, kMaxTracks);
  if (n > GetTrackCount()) {
    AddTracks(n);
    return;
  }
  while (GetTrackCount() > n) m_tracks.pop_back();
}

void XSequenceAnimation::AddTracks(int32_t n) {
  for (int32_t i = GetTrackCount(); i < n; ++i) {
    std::unique_ptr<ZTrackAnimation> track = NewTrack(i);
    // New tracks take over the animation's layer and scale here, as they would otherwise miss what
    // was set before they existed.
    track->SetAttached(false);
    track->SetLayer(GetLayer());
    track->SetScale(GetHScale(), GetVScale());
    m_tracks.push_back(std::move(track));
  }
  // Without a container there is no drawing order to arrange yet.
  if (m_tracks.empty() || !GetContainer()) return;
  GetContainer()->MoveBehind(this, m_tracks.front().get());
  UpdateChildLayers(nullptr);
}

std::unique_ptr<ZTrackAnimation> XSequenceAnimation::NewTrack(int32_t index) {
  return std::make_unique<ZTrackAnimation>(GetContainer(), m_clip);
}
