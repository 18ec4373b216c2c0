/*
 * Runs a list of groups in order and reports the steps to the registered callbacks. Start launches
 * the head group and leaves m_nextGroup on the one behind it; a finishing group comes back through
 * HandleGroupFinish, which launches the group at that cursor or, when the cursor is null, ends the
 * sequence. Halt and Flush end it from outside by going through all groups. The Notify methods
 * pass on what groups and players report, by the same loop over m_callbacks.
 */
#include "framework/media/TMediaSequence.h"

#include <memory>

#include "framework/core/XInStream.h"
#include "framework/media/TMediaGroup.h"
#include "framework/media/TMediaSeqCallback.h"
#include "framework/media/TSequenceAnimation.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

void ZMSeqFlushListItem::Apply() {
  m_animation->QueueSequenceByID(XMakeResType("ANIM"), m_animId, false);
  m_animation->ShowFrame(TMediaSequence::kLastFrame);
  // Left queued, the 'ANIM' would open the animation's next play.
  m_animation->FlushQueueIfIdle();
}

TMediaSequence::TMediaSequence(uint32_t id) : m_id(id) {}

// The callbacks are not owned, so they are just dropped from the list, and that happens first: a
// report made while the groups are being deleted then finds nobody to reach.
TMediaSequence::~TMediaSequence() {
  m_callbacks.RemoveAll();
  DeleteAll();
}

template <class F>
void TMediaSequence::ForEachCallback(F&& post) {
  // GetNext moves p on before post runs, so p already stands on the following entry, or is null at
  // the end.
  for (XPosition p = m_callbacks.GetHeadPosition(); p;) post(*m_callbacks.GetNext(p));
}

template <class F>
void TMediaSequence::ForEachGroup(F&& f) {
  for (XPosition p = GetHeadPosition(); p;) f(*GetNext(p));
}

void TMediaSequence::InitFromStream(XInStream& stream, TMediaSeqResourceContext* context,
                                    const TMediaSeqOptions* options) {
  const uint32_t id = stream.ReadULong();
  // An id given to the constructor wins: 7 stays 7 whatever the stream holds, while 0 takes the
  // stream's value. The field is read in both cases to keep the stream in step.
  if (m_id == 0) m_id = id;
  const int16_t groups = stream.ReadShort();
  if (groups < 0) {
    XTrace("MediaSeqFlow", "sequence %u: %d groups\n", m_id, groups);
    throw XDomainException("the media sequence " + std::to_string(m_id) + " claims " +
                           std::to_string(groups) + " groups");
  }
  for (int16_t i = 0; i < groups; ++i) {
    // If reading the group throws, the unique_ptr deletes it; groups added earlier stay in the
    // sequence.
    auto group = std::make_unique<TMediaGroup>();
    group->InitFromStream(stream, context, options);
    AddGroup(group.release());
  }
  if (stream.ReadULong() != XMakeResType("MSR "))
    XTrace("MediaSeqFlow", "Possible TMediaSequence stream error - unexpected trailer bytes\n");
}

uint32_t TMediaSequence::AddGroup(TMediaGroup* group) {
  // AddTail may throw for lack of memory. Until it has succeeded the unique_ptr holds the group,
  // and since the id is drawn afterwards, a failed add uses up no id.
  std::unique_ptr<TMediaGroup> owned(group);
  AddTail(group);
  owned.release();  // the sequence owns it from here
  group->SetSequence(this);
  group->SetID(m_nextGroupId++);
  return group->GetID();
}

void TMediaSequence::AddCallback(TMediaSeqCallback* callback) {
  m_callbacks.AddTail(callback);
}

void TMediaSequence::RemoveCallback(TMediaSeqCallback* callback) {
  XPosition p = m_callbacks.Find(callback);
  if (p) m_callbacks.RemoveAt(p);
}

void TMediaSequence::Preload() {
  // Rewinding the cursor during play would make the end of the running group start the first group
  // again.
  if (IsEmpty() || m_started) return;
  m_nextGroup = GetHeadPosition();
  GetAt(m_nextGroup)->Preload();
}

void TMediaSequence::Start() {
  TMediaGroup* first = nullptr;
  if (!IsEmpty() && !m_started) {
    XTrace("MediaSeqFlow", "sequence %u starts\n", m_id);
    m_started = true;
    m_nextGroup = GetHeadPosition();
    // GetNext moves the cursor on before the group starts, because a group whose players cannot
    // play finishes inside Start and HandleGroupFinish then needs the cursor on the second group.
    first = GetNext(m_nextGroup);
    first->Start();
  }
  ForEachCallback([&](TMediaSeqCallback& c) { c.PostSequenceStarted(this); });
  if (first) NotifyGroupStarted(first);
}

// The next group starts before the finished one is reported. If that group also ends inside its
// Start, this method nests, and the inner call posts its reports, sequence-finished included,
// ahead of the outer ones.
void TMediaSequence::HandleGroupFinish(TMediaGroup* group) {
  TMediaGroup* next = nullptr;
  if (m_nextGroup) {
    next = GetNext(m_nextGroup);
    next->Start();
  }
  ForEachCallback([&](TMediaSeqCallback& c) { c.PostGroupFinished(this, group); });
  if (next) {
    NotifyGroupStarted(next);
    return;
  }
  XTrace("MediaSeqFlow", "sequence %u finished\n", m_id);
  m_started = false;
  ForEachCallback([&](TMediaSeqCallback& c) { c.PostSequenceFinished(this); });
}

// The cursor is left where it was; Start sets it again from the head.
void TMediaSequence::Halt(bool notify, uint32_t value) {
  ForEachGroup([](TMediaGroup& g) { g.Halt(); });
  if (notify) ForEachCallback([&](TMediaSeqCallback& c) { c.PostSequenceHalted(this, value); });
  m_started = false;
}

void TMediaSequence::Flush(bool notify, bool skipOwnedAnimations, uint32_t value) {
  ZMediaSeqFlushList list;
  // All groups add their items first, and the items are applied afterwards in list order.
  ForEachGroup([&](TMediaGroup& g) { g.Flush(list, skipOwnedAnimations); });
  while (!list.IsEmpty()) {
    // RemoveHead hands over ownership, so the item is deleted at the end of its round, also when
    // Apply throws a CException.
    std::unique_ptr<ZMSeqFlushListItem> item(list.RemoveHead());
    // A missing 'ANIM' leaves that animation where it is; the rest go on.
    try {
      item->Apply();
    } catch (const CException&) {
      XTrace("MediaSeqFlow", "flush: 'ANIM' %d cannot be shown\n", item->GetAnimID());
    }
  }
  if (notify) ForEachCallback([&](TMediaSeqCallback& c) { c.PostSequenceFlushed(this, value); });
  m_started = false;
}

void TMediaSequence::NotifyAnimClicked(TMediaGroup* group, TMediaSet* set, TMediaPlayer* player,
                                       XAnimation* animation, int32_t value) {
  ForEachCallback(
      [&](TMediaSeqCallback& c) { c.PostAnimClicked(this, group, set, player, animation, value); });
}

void TMediaSequence::NotifyPlayerFinished(TMediaPlayer* player) {
  ForEachCallback([&](TMediaSeqCallback& c) { c.PostPlayerFinished(this, player); });
}

void TMediaSequence::NotifyPlayerMark(TMediaPlayer* player, int32_t mark) {
  ForEachCallback([&](TMediaSeqCallback& c) { c.PostPlayerMark(this, player, mark); });
}

void TMediaSequence::NotifySetStarted(TMediaGroup* group, TMediaSet* set) {
  ForEachCallback([&](TMediaSeqCallback& c) { c.PostSetStarted(this, group, set); });
}

void TMediaSequence::NotifySetFinished(TMediaGroup* group, TMediaSet* set) {
  ForEachCallback([&](TMediaSeqCallback& c) { c.PostSetFinished(this, group, set); });
}

void TMediaSequence::NotifyGroupStarted(TMediaGroup* group) {
  ForEachCallback([&](TMediaSeqCallback& c) { c.PostGroupStarted(this, group); });
}
