/*
 * Plays a list of 'ANIM' ids on a sequence animation that the player either owns or shares with
 * others. OnPreload() loads the sequences into m_preloaded and may already hand the first one to
 * the animation to show its first frame; OnPlay() queues the rest and starts it. Ownership of a
 * sequence passes to the animation when it is queued, and m_shown only remembers the one shown
 * early so that it can be withdrawn. Events from the animation count only while this player is
 * playing.
 */
#include "framework/media/TSeqAnimMediaPlayer.h"

#include <cstdarg>
#include <memory>

#include "framework/core/XInStream.h"
#include "framework/media/TMediaSeqOptions.h"
#include "framework/media/TMediaSequence.h"
#include "framework/media/TMediaSet.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

int32_t TXSequence::GetMemorySize() const {
  const int32_t frames = GetFrameCount();
  const int32_t block = kHeaderSize + GetReferenceCount() * kReferenceSize + frames * kFrameSize +
                        frames * GetTracksPerFrame() * kTrackEntrySize;
  return block + 64 * GetReferenceCount();
}

TSeqAnimMediaPlayer::TSeqAnimMediaPlayer(XAnimationLayer* container, int32_t trackCount, bool showFirstFrame,
                                         int32_t userWord)
    : m_ownsAnimation(true),
      m_showFirstFrame(showFirstFrame),
      m_animation(new TSequenceAnimation(container, trackCount, userWord, nullptr)) {
  m_animation->SetPlayer(this);
}

TSeqAnimMediaPlayer::TSeqAnimMediaPlayer(TSequenceAnimation* animation, bool ownsAnimation,
                                         bool showFirstFrame)
    : m_ownsAnimation(ownsAnimation), m_showFirstFrame(showFirstFrame), m_animation(animation) {
  if (animation) animation->SetPlayer(this);
}

TSeqAnimMediaPlayer::~TSeqAnimMediaPlayer() {
  // Deleted after a preload without a halt: a shared animation keeps no
  // 'ANIM' of this player for its next play.
  WithdrawShown();
  DeletePreloaded();
  TSequenceAnimation* animation = m_animation.Get();
  if (!animation) return;
  if (m_ownsAnimation) {
    // Its last events must not reach a player that is going.
    animation->SetPlayer(nullptr);
    delete animation;
  } else if (animation->GetPlayer() == this) {
    // Another player may have claimed the shared animation since, and its link must stay.
    animation->SetPlayer(nullptr);
  }
}

void TSeqAnimMediaPlayer::DeletePreloaded() {
  m_preloaded.DeleteAll();
}

void TSeqAnimMediaPlayer::WithdrawShown() {
  TXSequence* shown = m_shown.Get();
  // Forgotten before the drop, so a second call finds nothing to withdraw. The pointer does not
  // own the sequence, which went to the animation when it was queued.
  m_shown = nullptr;
  if (shown && m_animation) m_animation->DropSequence(shown);
}

void TSeqAnimMediaPlayer::HideIfAsked() {
  if (m_hideAtEnd && m_animation) m_animation->SetVisible(false);
}

void TSeqAnimMediaPlayer::AddANIM(int32_t id) {
  m_ids.push_back(id);
}

void TSeqAnimMediaPlayer::AddANIMs(int32_t count, int32_t id1, ...) {
  if (count > kMaxAddCount) {
    XTrace("MediaSeqFlow", "The first parameter is the count of ANIMs to add!");
    return;
  }
  AddANIM(id1);
  va_list rest;
  va_start(rest, id1);
  // count includes id1, so a count of 3 reads two more. The caller must pass that many further
  // int32_t values, since va_arg cannot tell when they run out.
  for (int32_t added = 1; added < count; ++added) AddANIM(va_arg(rest, int32_t));
  va_end(rest);
}

uint32_t TSeqAnimMediaPlayer::InitFromStream(XInStream& stream, TMediaSeqResourceContext*,
                                             const TMediaSeqOptions* options) {
  bool hideAtEnd = stream.ReadShort() > 0;
  bool showFirst = stream.ReadShort() > 0;
  int32_t trackCount = stream.ReadShort();
  // Read in separate statements because C++ does not fix the order in which arguments are
  // evaluated; two reads inside the XPoint call could swap h and v.
  const int16_t h = stream.ReadShort();
  const int16_t v = stream.ReadShort();
  XPoint position(h, v);
  int32_t layer = stream.ReadLong();
  // The value is 16.16 fixed point: 98304 / 65536 gives a scale of 1.5.
  XFixed scale(double(stream.ReadLong()) / 65536.0);
  const uint32_t weight = stream.ReadULong();
  const int16_t count = stream.ReadShort();
  if (count < 0) {
    XTrace("MediaSeqFlow", "sequence-animation record: %d 'ANIM' ids\n", count);
    throw XDomainException();
  }
  for (int16_t i = 0; i < count; ++i) AddANIM(stream.ReadLong());
  TSequenceAnimation* animation = m_animation.Get();
  // The whole record has been read by now, so options replace values without affecting the stream
  // position. Only those marked as given take effect.
  if (options) {
    if (options->hideAtEnd != TMediaSeqOptions::kNotGiven) hideAtEnd = options->hideAtEnd != 0;
    if (options->showFirstFrame != TMediaSeqOptions::kNotGiven) showFirst = options->showFirstFrame != 0;
    if (options->trackCount < TMediaSeqOptions::kNoTrackCount) trackCount = options->trackCount;
    if (options->HasPosition()) position = options->position;
    if (options->HasStacking()) layer = options->stackingValue;
    if (options->HasScale()) scale = options->scale;
    if (options->ignoreClicks != TMediaSeqOptions::kNotGiven && animation)
      animation->SetIgnoreClicks(options->ignoreClicks == 1);
  }
  m_hideAtEnd = hideAtEnd;
  m_showFirstFrame = showFirst;
  if (!animation) return weight;
  // The track count is only ever raised: a record asking for 4 leaves an animation with 6 tracks
  // at 6.
  if (animation->GetTrackCount() < trackCount) animation->SetTrackCount(trackCount);
  animation->MoveTo(position);
  animation->SetLayer(layer);
  animation->SetScale(scale, scale);
  return weight;
}

bool TSeqAnimMediaPlayer::OnPreload() {
  // A second preload replaces the first.
  WithdrawShown();
  DeletePreloaded();
  for (int32_t id : m_ids) {
    try {
      auto sequence = std::make_unique<TXSequence>(id);
      sequence->Preload();
      // The sequence is released only once it is in the list, so a throw before that still deletes
      // it. An id that fails is skipped and the others are still loaded.
      m_preloaded.AddTail(sequence.get());
      sequence.release();  // the player owns it from here
    } catch (const CException&) {
      XTrace("MediaSeqFlow", "'ANIM' %d cannot be loaded\n", id);
    }
  }
  TSequenceAnimation* animation = m_animation.Get();
  if (!m_showFirstFrame || !animation || m_preloaded.IsEmpty()) return true;
  if (!animation->IsVisible()) animation->SetVisible(true);
  // Taken out of the list because the animation will own it; left in, it would be queued a second
  // time by OnPlay() and deleted twice.
  TXSequence* first = m_preloaded.RemoveHead();
  m_shown = first;
  animation->QueueSequence(std::unique_ptr<XSequence>(first), false);
  animation->ShowFrame(0);
  return true;
}

void TSeqAnimMediaPlayer::OnUnload() {
  WithdrawShown();
  DeletePreloaded();
}

bool TSeqAnimMediaPlayer::OnPlay() {
  TSequenceAnimation* animation = m_animation.Get();
  // The sequence shown at preload opens this play.
  m_shown = nullptr;
  if (!animation) {
    DeletePreloaded();
    return false;
  }
  // Keeps the order of the ids. With ids 10, 11, 12 and 10 already shown at preload, only 11 and
  // 12 are added here, behind it.
  while (!m_preloaded.IsEmpty())
    animation->QueueSequence(std::unique_ptr<XSequence>(m_preloaded.RemoveHead()), false);
  // A shared animation may name another player by now. It must name this one before Start(), or
  // the events of this play would go elsewhere.
  animation->SetPlayer(this);
  if (!animation->IsVisible()) animation->SetVisible(true);
  animation->Start();
  return animation->IsRunning();
}

bool TSeqAnimMediaPlayer::OnHalt() {
  if (TSequenceAnimation* animation = m_animation.Get()) animation->Finish();
  DeletePreloaded();
  return true;
}

void TSeqAnimMediaPlayer::OnFlush(ZMediaSeqFlushList& list, bool skipOwnedAnimations) {
  TSequenceAnimation* animation = m_animation.Get();
  if (!animation || (m_ownsAnimation && skipOwnedAnimations)) return;
  // With no 'ANIM' there is nothing to leave it on.
  if (m_ids.empty()) return;
  const int32_t last = m_ids.back();
  for (XPosition p = list.GetHeadPosition(); p;) {
    XPosition at = p;
    ZMSeqFlushListItem* item = list.GetNext(p);
    if (item->GetAnimation() != animation) continue;
    // The list keeps one entry per animation, and the later flush wins: an entry that leaves it on
    // 12 becomes 20 in the same place. The new item goes in before the old one is deleted, so the
    // list never holds a dead pointer.
    list.SetAt(at, new ZMSeqFlushListItem(animation, last));
    delete item;
    return;
  }
  list.AddTail(new ZMSeqFlushListItem(animation, last));
}

// A shared animation keeps naming this player outside its plays; what the
// animation does then is none of this player's business.
void TSeqAnimMediaPlayer::HandleSequenceFinished() {
  // The qualified call asks the base class itself, whatever a derived class may override.
  if (!TMediaPlayer::IsPlaying()) return;
  OnFinished();
  HideIfAsked();
}

void TSeqAnimMediaPlayer::HandleSequenceFlushed() {
  // A flush hides the animation if asked but, unlike a finish, does not call OnFinished().
  if (TMediaPlayer::IsPlaying()) HideIfAsked();
}

void TSeqAnimMediaPlayer::HandleSequenceMark(int32_t cue) {
  if (TMediaPlayer::IsPlaying()) OnMark(cue);
}

void TSeqAnimMediaPlayer::ReportToSet(TSequenceAnimation* animation, int32_t clickValue) {
  // Clicks are passed on whether or not this player is playing, unlike the sequence events above.
  // Without a set they are dropped.
  if (TMediaSet* set = GetSet()) set->HandleAnimClicked(this, animation, clickValue);
}

void TSeqAnimMediaPlayer::SetAnimLayer(int32_t stackingValue) {
  if (TSequenceAnimation* animation = m_animation.Get()) animation->SetLayer(stackingValue);
}
