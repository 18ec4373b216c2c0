/*
 * Builds a group out of sets and carries it through one play. The builders set how a set is to
 * start and end in InsertSet, which takes ownership and gives the id that other sets can name as
 * their trigger. Start counts the sets, and each finish counts one down: while some remain, the
 * finished set is offered to all sets so that waiting ones can follow, and at zero the sequence
 * takes over. Reports go up to the sequence, and a group without one drops them.
 */
#include "framework/media/TMediaGroup.h"

#include <memory>

#include "framework/core/XInStream.h"
#include "framework/media/TMediaPlayer.h"
#include "framework/media/TMediaSequence.h"
#include "framework/media/TMediaSet.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

TMediaGroup::~TMediaGroup() {
  DeleteAll();
}

void TMediaGroup::InitFromStream(XInStream& stream, TMediaSeqResourceContext* context,
                                 const TMediaSeqOptions* options) {
  const int16_t sets = stream.ReadShort();
  if (sets < 0) {
    XTrace("MediaSeqFlow", "group: %d sets\n", sets);
    throw XDomainException("a media group claims " + std::to_string(sets) + " sets");
  }
  uint32_t largest = 0;
  for (int16_t i = 0; i < sets; ++i) {
    auto set = std::make_unique<TMediaSet>(true);
    set->InitFromStream(stream, context, options);
    if (set->GetID() > largest) largest = set->GetID();
    set->SetGroup(this);
    // The unique_ptr keeps the set until AddTail has returned, so a set that could not be added is
    // deleted. Sets added earlier stay with the group.
    AddTail(set.get());
    set.release();  // the group owns it from here
  }
  // Sets with the ids 1 and 5 make the next one 6. A record of no sets gives 1, not kFirstSetID.
  m_nextSetId = largest + 1;
}

uint32_t TMediaGroup::InsertSet(TMediaSet* set) {
  std::unique_ptr<TMediaSet> owned(set);
  // Comes before the numbering, so an insertion that throws uses up no id. The id given below
  // replaces the one the set carried.
  AddTail(set);
  owned.release();  // the group owns it from here
  set->SetGroup(this);
  set->SetID(m_nextSetId++);
  return set->GetID();
}

uint32_t TMediaGroup::GetSetID(const TMediaSet* set) const {
  for (XPosition p = GetHeadPosition(); p;) {
    // Compares pointers and reads the set only after a match, so null or a set of another group
    // simply gives kNoSetID.
    if (GetNext(p) == set) return set->GetID();
  }
  return kNoSetID;
}

uint32_t TMediaGroup::AddSet(TMediaSet* set) {
  set->SetStartMode(TMediaSet::kWithGroup);
  return InsertSet(set);
}

uint32_t TMediaGroup::AddSetAfterID(TMediaSet* set, uint32_t triggerId, int32_t delay) {
  set->SetStartMode(TMediaSet::kAfterSet);
  set->SetAfterTrigger(triggerId, delay);
  return InsertSet(set);
}

uint32_t TMediaGroup::AddSetAfterSet(TMediaSet* set, const TMediaSet* trigger, int32_t delay) {
  const uint32_t triggerId = GetSetID(trigger);
  if (triggerId == kNoSetID) {
    delete set;
    return kNoSetID;
  }
  return AddSetAfterID(set, triggerId, delay);
}

uint32_t TMediaGroup::AddSetOnMarkOfID(TMediaSet* set, int32_t mark, uint32_t triggerId) {
  set->SetStartMode(TMediaSet::kOnMark);
  set->SetMarkTrigger(mark, triggerId);
  return InsertSet(set);
}

uint32_t TMediaGroup::AddSetOnMark(TMediaSet* set, int32_t mark) {
  return AddSetOnMarkOfID(set, mark, TMediaSet::kAnySet);
}

uint32_t TMediaGroup::AddSetOnMarkOfSet(TMediaSet* set, int32_t mark, const TMediaSet* trigger) {
  // Reads the id straight from the trigger, which must not be null; unlike AddSetAfterSet, this
  // does not check that it belongs to the group.
  return AddSetOnMarkOfID(set, mark, trigger->GetID());
}

uint32_t TMediaGroup::ChainSet(TMediaSet* set) {
  if (IsEmpty()) return AddSet(set);
  // The tail is the set added last by whichever builder. Chaining A, B and C to an empty group
  // starts A with the group, B after A and C after B, without delay.
  return AddSetAfterSet(set, GetTail(), 0);
}

TMediaSet* TMediaGroup::SetOf(TMediaPlayer* player) {
  // Holds the player while the set is allocated, which may throw.
  std::unique_ptr<TMediaPlayer> owned(player);
  auto set = std::make_unique<TMediaSet>(false);
  set->AddPlayer(owned.release(), 1);
  return set.release();
}

uint32_t TMediaGroup::AddPlayer(TMediaPlayer* player) {
  return AddSet(SetOf(player));
}

uint32_t TMediaGroup::AddPlayerAfterID(TMediaPlayer* player, uint32_t triggerId, int32_t delay) {
  return AddSetAfterID(SetOf(player), triggerId, delay);
}

uint32_t TMediaGroup::AddPlayerAfterSet(TMediaPlayer* player, const TMediaSet* trigger, int32_t delay) {
  return AddSetAfterSet(SetOf(player), trigger, delay);
}

uint32_t TMediaGroup::AddPlayerOnMarkOfID(TMediaPlayer* player, int32_t mark, uint32_t triggerId) {
  return AddSetOnMarkOfID(SetOf(player), mark, triggerId);
}

uint32_t TMediaGroup::AddPlayerOnMark(TMediaPlayer* player, int32_t mark) {
  return AddSetOnMark(SetOf(player), mark);
}

uint32_t TMediaGroup::AddPlayerOnMarkOfSet(TMediaPlayer* player, int32_t mark, const TMediaSet* trigger) {
  return AddSetOnMarkOfSet(SetOf(player), mark, trigger);
}

uint32_t TMediaGroup::AppendPlayer(TMediaPlayer* player) {
  return ChainSet(SetOf(player));
}

void TMediaGroup::Preload() {
  for (XPosition p = GetHeadPosition(); p;) GetNext(p)->Preload();
  m_preloaded = true;
}

void TMediaGroup::Start() {
  // Halt, Flush and the group's finish all clear the flag, so a replay preloads again.
  if (!m_preloaded) Preload();
  // Counted before any set starts: a player that ends inside its own start
  // must count down this play's sets, not what a halt left behind.
  m_running = int16_t(GetCount());
  for (XPosition p = GetHeadPosition(); p;) GetNext(p)->StartWithGroup();
}

void TMediaGroup::Halt() {
  for (XPosition p = GetHeadPosition(); p;) GetNext(p)->Halt();
  m_preloaded = false;
}

void TMediaGroup::Flush(ZMediaSeqFlushList& list, bool skipOwnedAnimations) {
  for (XPosition p = GetHeadPosition(); p;) GetNext(p)->Flush(list, skipOwnedAnimations);
  m_preloaded = false;
}

void TMediaGroup::OnSetStarted(TMediaSet* set) {
  if (m_sequence) m_sequence->NotifySetStarted(this, set);
}

void TMediaGroup::OnSetFinished(TMediaSet* set, TMediaPlayer* player) {
  // Sets still waiting for a trigger are counted too. With three sets the count goes 3, 2, 1, 0,
  // and only the third finish ends the group.
  --m_running;
  if (m_sequence) {
    if (player) m_sequence->NotifyPlayerFinished(player);
    m_sequence->NotifySetFinished(this, set);
  }
  if (m_running <= 0) {
    // Cleared before the sequence is told, so a replay begun inside HandleGroupFinish preloads
    // afresh and keeps its flag. The return then leaves the group untouched, whatever the sequence
    // did with it.
    m_preloaded = false;
    if (m_sequence) m_sequence->HandleGroupFinish(this);
    return;
  }
  for (XPosition p = GetHeadPosition(); p;) GetNext(p)->HandleMediaSetFinish(set);
}

void TMediaGroup::OnPlayerMark(TMediaSet* set, TMediaPlayer* player, int32_t mark) {
  if (m_sequence) m_sequence->NotifyPlayerMark(player, mark);
  // Every set is offered the mark, the one that reached it included; the count of running sets
  // does not change.
  for (XPosition p = GetHeadPosition(); p;) GetNext(p)->HandleMark(set, mark);
}

void TMediaGroup::OnAnimClicked(TMediaSet* set, TMediaPlayer* player, XAnimation* animation, int32_t value) {
  if (m_sequence) m_sequence->NotifyAnimClicked(this, set, player, animation, value);
}
