/*
 * Builds a media set from a stream record, picks one of its players and runs it when the set's
 * start condition comes up. Preload() stores the pick in m_current, Start() plays what is stored
 * there, and Halt(), Flush() and a finished player clear it, so a set with players needs a
 * Preload() before each play. The start comes with the group, after another set has finished, at
 * once or through ZMediaSetTimer, or on a mark. What the player reports goes up to the group, if
 * there is one.
 */
#include "framework/media/TMediaSet.h"

#include <vector>

#include "framework/core/XInStream.h"
#include "framework/core/XRandom.h"
#include "framework/media/TClAnimMediaPlayer.h"
#include "framework/media/TDoNothingMediaPlayer.h"
#include "framework/media/TInstPreloadQueue.h"
#include "framework/media/TMediaCenter.h"
#include "framework/media/TMediaGroup.h"
#include "framework/media/TMediaPlayer.h"
#include "framework/media/TMediaSeqOptions.h"
#include "framework/media/TMediaSeqResourceContext.h"
#include "framework/media/TMediaSequence.h"
#include "framework/media/TRepeatTrackerTable.h"
#include "framework/media/TSeqAnimMediaPlayer.h"
#include "framework/media/TSoundMediaPlayer.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

// Serves the set's own draws only: the repeat trackers draw from XRandom directly, so a replaced
// source does not steer PickByTracker().
TMediaSet::RandomSource gRandom = &XRandom;
uint32_t gNextPlayerId = 0;

std::unique_ptr<TMediaPlayer> MakeSeqAnimPlayer(XInStream& stream, TMediaSeqResourceContext* context,
                                                XAnimationLayer* layer) {
  const int16_t index = stream.ReadShort();
  bool owns = false;
  TSequenceAnimation* animation = context ? context->TakeSequenceAnimation(index, owns) : nullptr;
  if (animation) return std::make_unique<TSeqAnimMediaPlayer>(animation, owns, false);
  return std::make_unique<TSeqAnimMediaPlayer>(layer, TMediaSeqOptions::kDefaultTrackCount, false, 0);
}

// A queue can have one player only: a second record naming the same index
// gets an empty queue of its own, and plays nothing.
std::unique_ptr<TMediaPlayer> MakeClAnimPlayer(XInStream& stream, TMediaSeqResourceContext* context,
                                               XAnimationLayer* layer) {
  const int16_t index = stream.ReadShort();
  bool owns = false;
  TClassicAnimation* animation = context ? context->TakeClassicAnimation(index, owns) : nullptr;
  TInstPreloadQueue* queue = context ? context->TakeQueue(animation ? index : 0) : nullptr;
  if (!queue) {
    XTrace("MediaSeqFlow", "classic-animation record %d: no instruction queue left\n", index);
    queue = new TInstPreloadQueue;
  }
  if (!animation) return std::make_unique<TClAnimMediaPlayer>(layer, queue, 0, 0, 0, 0);
  auto player = std::make_unique<TClAnimMediaPlayer>(animation, owns, queue);
  player->SetTableIndex(index);
  return player;
}

// Reads the type and the table index; null for an unknown type.
std::unique_ptr<TMediaPlayer> MakeRecordPlayer(int16_t type, XInStream& stream,
                                               TMediaSeqResourceContext* context, XAnimationLayer* layer) {
  // The caller has already read the type. Only types 0 and 1 carry an index; reading one for the
  // others would shift the fields that the player's InitFromStream() reads next.
  switch (type) {
    case 0:
      return MakeSeqAnimPlayer(stream, context, layer);
    case 1:
      return MakeClAnimPlayer(stream, context, layer);
    case 2:
      return std::make_unique<TSoundMediaPlayer>(0, TSoundMediaPlayer::kDefaultPollMs);
    case 3:
      return std::make_unique<TDoNothingMediaPlayer>(0);
    default:
      return nullptr;
  }
}

}  // namespace

ZMediaSetTimer::ZMediaSetTimer(TMediaSet* set, int32_t delay) : XTimer(delay, false), m_set(set) {}

void ZMediaSetTimer::OnTime() {
  // No member may be read after the delete, so the set is copied out first. m_timer is cleared
  // because DropTimer() would otherwise delete this timer again, and Start() comes last so that
  // whatever it sets off finds no trace of the old timer.
  TMediaSet* set = m_set;
  set->m_timer = nullptr;
  delete this;
  set->Start();
}

TMediaSet::RandomSource TMediaSet::SetRandomSource(RandomSource source) {
  RandomSource old = gRandom;
  gRandom = source ? source : &XRandom;
  return old;
}

TMediaSet::TMediaSet(bool weighted) : m_weighted(weighted) {}

TMediaSet::~TMediaSet() {
  DeleteAll();
  DropTimer();
}

uint32_t TMediaSet::AddPlayer(TMediaPlayer* player, uint32_t weight) {
  // Until AddTail() has returned, this pointer deletes the item and its player if anything throws.
  auto item = std::make_unique<tz_MediaPlayerListItem>(std::unique_ptr<TMediaPlayer>(player), weight);
  AddTail(item.get());
  item.release();  // the set owns the item, and the player with it, from here
  player->SetSet(this);
  player->SetID(gNextPlayerId++);
  return player->GetID();
}

void TMediaSet::InitFromStream(XInStream& stream, TMediaSeqResourceContext* context,
                               const TMediaSeqOptions* options) {
  (void)stream.ReadLong();
  (void)stream.ReadLong();
  m_id = stream.ReadULong();
  const int16_t players = stream.ReadShort();
  if (players < 0) {
    XTrace("MediaSeqFlow", "set %08x: %d players\n", m_id, players);
    throw XDomainException("a media set claims " + std::to_string(players) + " players");
  }
  m_weighted = stream.ReadShort() > 0;
  m_startMode = uint16_t(stream.ReadShort());
  m_triggerId = stream.ReadULong();
  m_delay = stream.ReadLong();
  // The mark is armed at once. m_mark keeps the value so that Preload() can arm it again after
  // HandleMark() has cleared m_armedMark; a mark of 0 never starts the set.
  m_armedMark = m_mark = stream.ReadLong();
  XAnimationLayer* layer = TMediaCenter::LayerFor(options);
  for (int16_t i = 0; i < players; ++i) {
    const int16_t type = stream.ReadShort();
    std::unique_ptr<TMediaPlayer> player = MakeRecordPlayer(type, stream, context, layer);
    // Its fields are unknown, so nothing after it can be found.
    if (!player) {
      XTrace("MediaSeqFlow", "set %08x: unknown player type %d\n", m_id, type);
      throw XDomainException("a media set names the unknown player type " + std::to_string(type));
    }
    const uint32_t weight = player->InitFromStream(stream, context, options);
    AddPlayer(player.release(), weight);
  }
}

void TMediaSet::SetAfterTrigger(uint32_t triggerId, int32_t delay) {
  m_triggerId = triggerId;
  m_delay = delay;
}

void TMediaSet::SetMarkTrigger(int32_t mark, uint32_t triggerId) {
  m_armedMark = m_mark = mark;
  m_triggerId = triggerId;
}

void TMediaSet::GetInfo(TMediaSetInfo& info) const {
  info.weighted = m_weighted;
  info.startMode = m_startMode;
  info.id = m_id;
  info.triggerId = m_triggerId;
  info.delay = m_delay;
  info.armedMark = m_armedMark;
}

TMediaPlayer* TMediaSet::GetPlayer(int32_t index) const {
  XPosition p = NodeAt(index);
  return p ? GetAt(p)->player.get() : nullptr;
}

void TMediaSet::Preload() {
  m_armedMark = m_mark;
  // Picking again overwrites m_current, so a player preloaded earlier must be halted while it can
  // still be reached.
  if (m_preloaded && m_current) {
    m_current->HandleHalt();
    m_current = nullptr;
  }
  if (PickPlayer()) m_current->HandlePreload();
  m_preloaded = true;
}

TMediaPlayer* TMediaSet::PickPlayer() {
  const int32_t n = GetCount();
  // A single player is taken without any draw. From two on, a sequence that uses repeat trackers
  // takes precedence, and m_weighted then only decides whether the weights are passed to the
  // tracker.
  if (n == 0)
    m_current = nullptr;
  else if (n == 1)
    m_current = GetPlayer(0);
  else if (TMediaSequence* s = m_group ? m_group->GetSequence() : nullptr;
           s && s->GetUseRepeatTrackers() && s->GetRepeatTrackers())
    m_current = PickByTracker();
  else if (m_weighted)
    m_current = PickWeighted();
  else
    m_current = GetPlayer(gRandom(n));
  XTrace("MediaSeqVerbose", "set %08x picks player %u\n", m_id, m_current ? m_current->GetID() : 0);
  return m_current;
}

TMediaPlayer* TMediaSet::PickByTracker() {
  TMediaSequence* s = m_group->GetSequence();
  // Joins the sequence id with the last decimal digit of the group id and of the set id: sequence
  // 12, group 34 and set 56 give 1200 + 40 + 6 = 1246.
  const uint32_t key = s->GetID() * 100u + (m_group->GetID() % 10u) * 10u + m_id % 10u;
  std::vector<uint32_t> weights;
  if (m_weighted) {
    for (XPosition p = GetHeadPosition(); p;) weights.push_back(GetNext(p)->weight);
  }
  const int32_t n = GetCount();
  const int32_t index = s->GetRepeatTrackers()->ChoosePlayer(key, n, m_weighted ? &weights : nullptr);
  if (index < 0 || index >= n) {
    XTrace("MediaSeqVerbose", "repeat tracker %u chose %d of %d players\n", key, index, n);
    return GetPlayer(0);
  }
  return GetPlayer(index);
}

TMediaPlayer* TMediaSet::PickWeighted() {
  uint64_t total = 0;
  for (XPosition p = GetHeadPosition(); p;) total += GetNext(p)->weight;
  // Weights that are all 0 leave nothing to draw by: every player is as good.
  if (total == 0) return GetPlayer(gRandom(GetCount()));
  // Adding 1 moves the draw to 1..total, so a weight of 0 cannot win. Weights 2, 0, 3 total 5: r
  // of 1 or 2 takes the first player and 3 to 5 the third, as the second never lifts the sum.
  const uint64_t r = TDrawBelow(total, gRandom) + 1;
  uint64_t sum = 0;
  for (XPosition p = GetHeadPosition(); p;) {
    tz_MediaPlayerListItem* item = GetNext(p);
    sum += item->weight;
    if (sum >= r) return item->player.get();
  }
  return GetPlayer(GetCount() - 1);
}

void TMediaSet::Start() {
  // The group hears of the start first; otherwise a player that finished inside HandlePlay() would
  // have its set reported finished before it was reported started.
  if (m_group) m_group->OnSetStarted(this);
  if (m_current) {
    m_current->HandlePlay();
    return;
  }
  // Nothing to play: the set is over as soon as it has begun.
  if (IsEmpty() && m_group) m_group->OnSetFinished(this, nullptr);
}

void TMediaSet::StartWithGroup() {
  if (m_startMode == kWithGroup) Start();
}

void TMediaSet::HandleMediaSetFinish(TMediaSet* finished) {
  if (m_startMode != kAfterSet || finished->GetID() != m_triggerId) return;
  if (m_delay == 0) {
    Start();
    return;
  }
  // A timer still waiting from an earlier finish is replaced, so the delay counts from the latest
  // one and the set starts once.
  DropTimer();
  m_timer = new ZMediaSetTimer(this, m_delay);
}

void TMediaSet::HandleMark(TMediaSet* reporting, int32_t mark) {
  if (m_startMode != kOnMark || m_armedMark == 0 || mark != m_armedMark) return;
  if (m_triggerId != kAnySet && m_triggerId != reporting->GetID()) return;
  // Disarmed before Start(), so the same mark reported again, even during Start(), is ignored.
  // With mark 3, only the first 3 starts the set until Preload() or SetMarkTrigger() arms it
  // again.
  m_armedMark = 0;
  Start();
}

void TMediaSet::DropTimer() {
  delete m_timer;
  m_timer = nullptr;
}

void TMediaSet::Halt() {
  DropTimer();
  if (m_current) m_current->HandleHalt();
  m_current = nullptr;
  m_preloaded = false;
}

void TMediaSet::Flush(ZMediaSeqFlushList& list, bool skipOwnedAnimations) {
  DropTimer();
  // Without a preload there is no pick yet, but the list needs one player's end state. This pick
  // advances a repeat tracker like any other.
  if (!m_current) PickPlayer();
  if (m_current) m_current->HandleFlush(list, skipOwnedAnimations);
  m_current = nullptr;
  m_preloaded = false;
}

void TMediaSet::HandlePlayerFinished(TMediaPlayer* player) {
  // Cleared before the group is told: if the group preloads this set again from OnSetFinished(),
  // clearing afterwards would wipe out the new pick.
  m_current = nullptr;
  m_preloaded = false;
  if (m_group) m_group->OnSetFinished(this, player);
}

void TMediaSet::HandlePlayerMark(TMediaPlayer* player, int32_t mark) {
  if (m_group) m_group->OnPlayerMark(this, player, mark);
}

void TMediaSet::HandleAnimClicked(TMediaPlayer* player, XAnimation* animation, int32_t value) {
  if (m_group) m_group->OnAnimClicked(this, player, animation, value);
}
