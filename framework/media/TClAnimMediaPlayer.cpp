/*
 * Plays a queue of instructions on a classic animation and turns the animation's event codes into
 * player reports. OnPlay() names the player on the animation and loads the queue into it;
 * OnEvent() then calls the player back. A borrowed animation can outlast the play or pass to
 * another player, so the handlers check the player's own state before acting.
 */
#include "framework/media/TClAnimMediaPlayer.h"

#include "framework/core/XInStream.h"
#include "framework/media/TInstPreloadQueue.h"
#include "framework/media/TMediaSeqOptions.h"
#include "framework/media/TMediaSeqResourceContext.h"

TClassicAnimation::TClassicAnimation(XAnimationLayer* container, int32_t h, int32_t v, int32_t spriteId,
                                     int32_t userWord)
    : XClassicAnim(container, XPoint(h, v), spriteId) {
  SetData(userWord);
}

TClassicAnimation::~TClassicAnimation() = default;

void TClassicAnimation::OnEvent(int32_t code) {
  // A preloaded player's unload may cancel an animation it never played.
  if (!m_player) return;
  // The two named codes are tested before the range, so neither can be mistaken for a mark. Other
  // codes below 1 are dropped.
  if (code == kNothingLeft)
    m_player->HandleAnimFinished();
  else if (code == kFinished)
    m_player->HandleAnimFlushed();
  else if (code >= 1)
    m_player->HandleAnimMark(code);
}

// Ends as a flush, not a finish, so the player hides the animation if asked but reports no end.
// The event goes last, when the list is already cleared.
void TClassicAnimation::Cancel() {
  if (!IsPlaying()) return;
  GetChannel().Stop();
  Clear();
  SetNextFrameTime(kUnscheduled);
  OnEvent(kFinished);
}

// A null queue is replaced by an empty one, so m_queue is used without null checks; OnPlay()
// refuses an empty queue.
TClAnimMediaPlayer::TClAnimMediaPlayer(XAnimationLayer* container, TInstPreloadQueue* queue, int32_t userWord,
                                       int32_t h, int32_t v, int32_t spriteId)
    : m_animation(new TClassicAnimation(container, h, v, spriteId, userWord)),
      m_queue(queue ? queue : new TInstPreloadQueue),
      m_ownsAnimation(true) {}

TClAnimMediaPlayer::TClAnimMediaPlayer(TClassicAnimation* animation, bool ownsAnimation,
                                       TInstPreloadQueue* queue)
    : m_animation(animation),
      m_queue(queue ? queue : new TInstPreloadQueue),
      m_ownsAnimation(ownsAnimation) {}

TClAnimMediaPlayer::~TClAnimMediaPlayer() {
  TClassicAnimation* animation = m_animation.Get();
  if (!animation) return;
  // A borrowed animation may already name another player, whose link and play must be left alone.
  if (animation->GetPlayer() == this) {
    // Unlinked before Cancel(), whose event would otherwise call into a player that is being
    // destroyed.
    animation->SetPlayer(nullptr);
    // The borrowed instructions go with the queue: the list must go first.
    if (!m_ownsAnimation && TMediaPlayer::IsPlaying()) animation->Cancel();
  }
  if (m_ownsAnimation) delete animation;
}

void TClAnimMediaPlayer::SetInitialSprite(bool show, int32_t spriteId) {
  m_showInitialSprite = show;
  m_initialSpriteId = spriteId;
}

// An animation that is not ours keeps naming us after our play has ended;
// what its later lists do is none of our play's business.
bool TClAnimMediaPlayer::InPlay() const {
  return TMediaPlayer::IsPlaying() || IsPreloaded();
}

void TClAnimMediaPlayer::HandleAnimFinished() {
  if (!TMediaPlayer::IsPlaying()) return;
  // Hidden before the report: the report may start the next player on the
  // same animation, which must stay visible.
  if (m_hideAtEnd && m_animation) m_animation->SetVisible(false);
  OnFinished();
}

void TClAnimMediaPlayer::HandleAnimFlushed() {
  if (InPlay() && m_hideAtEnd && m_animation) m_animation->SetVisible(false);
}

void TClAnimMediaPlayer::HandleAnimMark(int32_t mark) {
  // OnHalt() sets m_halted before finishing the animation, so marks passed on the way out are not
  // reported.
  if (!m_halted && TMediaPlayer::IsPlaying()) OnMark(mark);
}

// Asks the animation, which may be running another player's list; the handlers call
// TMediaPlayer::IsPlaying() to learn of this play.
bool TClAnimMediaPlayer::IsPlaying() const {
  return m_animation && m_animation->IsPlaying();
}

uint32_t TClAnimMediaPlayer::InitFromStream(XInStream& stream, TMediaSeqResourceContext* context,
                                            const TMediaSeqOptions* options) {
  // The two flags are read differently: a stored 2 shows the initial sprite but does not hide at
  // the end.
  bool hideAtEnd = stream.ReadShort() == 1;
  bool showInitial = stream.ReadShort() > 0;
  int32_t spriteId = stream.ReadLong();
  // Read in separate statements because the evaluation order of constructor arguments in
  // parentheses is not fixed, and h must come first.
  const int16_t h = stream.ReadShort();
  const int16_t v = stream.ReadShort();
  XPoint position(h, v);
  int32_t layer = stream.ReadLong();
  XFixed scale = XFixed::kOne;
  if (stream.ReadShort() != 0) {
    // The short holds thousandths: 1500 gives a scale of 1.5.
    scale = XFixed(int32_t{stream.ReadShort()}, int32_t{1000});
  } else {
    // The machine's own byte order, never swapped.
    double raw = 0;
    stream.Read(&raw, int32_t(sizeof raw));
    scale = XFixed(raw);
  }
  const uint32_t weight = stream.ReadULong();
  // Options are applied only after the whole record is read, so the stream ends at the same place
  // with or without them.
  if (options) {
    if (options->hideAtEnd != TMediaSeqOptions::kNotGiven) hideAtEnd = options->hideAtEnd != 0;
    if (options->showFirstFrame != TMediaSeqOptions::kNotGiven) {
      showInitial = options->showFirstFrame != 0;
      // The caller's animations come with their own first sprites.
      if (context) spriteId = context->GetInitialSpriteID(m_tableIndex);
    }
    if (options->HasPosition()) position = options->position;
    if (options->HasStacking()) layer = options->stackingValue;
    if (options->HasScale()) scale = options->scale;
  }
  m_hideAtEnd = hideAtEnd;
  SetInitialSprite(showInitial, spriteId);
  if (TClassicAnimation* animation = m_animation.Get()) {
    animation->MoveTo(position);
    animation->SetLayer(layer);
    animation->SetScale(scale, scale);
  }
  return weight;
}

bool TClAnimMediaPlayer::OnPreload() {
  m_queue->Preload();
  if (m_showInitialSprite && m_animation) m_animation->SetSpriteID(m_initialSpriteId);
  return true;
}

void TClAnimMediaPlayer::OnUnload() {
  // Cancelled before the unload, as the animation may still be using instructions that belong to
  // the queue.
  if (m_animation) m_animation->Cancel();
  m_queue->Unload();
}

bool TClAnimMediaPlayer::OnPlay() {
  TClassicAnimation* animation = m_animation.Get();
  if (!animation || m_queue->GetCount() == 0) return false;
  if (!animation->IsVisible()) animation->SetVisible(true);
  // Linked before loading, so that an event raised during the load already reaches this player.
  animation->SetPlayer(this);
  m_queue->LoadInto(*animation);
  return true;
}

bool TClAnimMediaPlayer::OnHalt() {
  m_halted = true;
  if (m_animation) m_animation->Finish();
  return true;
}
