/*
 * Keeps ready-made animations and instruction queues by table index, and reads a media sequence
 * that may draw on them. The caller fills the context first and then passes it to
 * LoadMediaSequence, which checks tag and version itself and leaves the records to InitFromStream.
 * Taking changes the context: owned animations and queues leave their slots.
 */
#include "framework/media/TMediaSeqResourceContext.h"

#include <memory>

#include "framework/core/XInHandleStream.h"
#include "framework/core/XResType.h"
#include "framework/media/TInstPreloadQueue.h"
#include "framework/media/TMediaSequence.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

constexpr uint32_t kTag = XMakeResType("MSR ");
constexpr int16_t kVersion = 770;

// Skipped slots get default values: adding at index 2 to an empty table makes three slots, with 0
// and 1 holding null.
template <class T>
void GrowTo(std::vector<T>& v, int32_t index) {
  if (index >= 0 && size_t(index) >= v.size()) v.resize(size_t(index) + 1);
}

}  // namespace

// Defined here, where TInstPreloadQueue is a complete type; the header only declares it, and
// destroying the unique_ptr members needs the full class.
TMediaSeqResourceContext::TMediaSeqResourceContext() = default;
TMediaSeqResourceContext::~TMediaSeqResourceContext() = default;

void TMediaSeqResourceContext::AddSequenceAnimation(int32_t index, TSequenceAnimation* animation,
                                                    bool playerOwns) {
  if (index < 0) return;
  GrowTo(m_sequenceAnims, index);
  m_sequenceAnims[size_t(index)] = {animation, playerOwns};
}

void TMediaSeqResourceContext::AddClassicAnimation(int32_t index, TClassicAnimation* animation,
                                                   TInstPreloadQueue* queue, bool playerOwns,
                                                   int32_t initialSpriteId) {
  // Takes ownership before the index check, so a queue passed with a negative index is freed and
  // not leaked.
  std::unique_ptr<TInstPreloadQueue> owned(queue);
  if (index < 0) return;
  GrowTo(m_classicAnims, index);
  GrowTo(m_queues, index);
  GrowTo(m_initialSpriteIds, index);
  m_classicAnims[size_t(index)] = {animation, playerOwns};
  m_queues[size_t(index)] = std::move(owned);
  m_initialSpriteIds[size_t(index)] = initialSpriteId;
}

template <class A>
A* TMediaSeqResourceContext::Take(std::vector<Entry<A>>& entries, int32_t index, bool& owns) {
  owns = false;
  if (index < 0 || size_t(index) >= entries.size()) return nullptr;
  Entry<A>& entry = entries[size_t(index)];
  A* animation = entry.animation;
  // An empty slot never counts as owned. Only an owned entry is cleared; one that is not owned
  // stays and can be given to several players.
  owns = entry.playerOwns && animation;
  if (owns) entry = {};
  return animation;
}

TSequenceAnimation* TMediaSeqResourceContext::TakeSequenceAnimation(int32_t index, bool& owns) {
  return Take(m_sequenceAnims, index, owns);
}

TClassicAnimation* TMediaSeqResourceContext::TakeClassicAnimation(int32_t index, bool& owns) {
  return Take(m_classicAnims, index, owns);
}

TInstPreloadQueue* TMediaSeqResourceContext::TakeQueue(int32_t index) {
  if (index < 0 || size_t(index) >= m_queues.size()) return nullptr;
  return m_queues[size_t(index)].release();
}

int32_t TMediaSeqResourceContext::GetInitialSpriteID(int32_t index) const {
  if (index < 0 || size_t(index) >= m_initialSpriteIds.size()) return 0;
  return m_initialSpriteIds[size_t(index)];
}

TMediaSequence* LoadMediaSequence(int32_t resourceId, uint32_t sequenceId, TMediaSeqResourceContext* context,
                                  const TMediaSeqOptions* options) {
  XInHandleStream stream(kTag, resourceId);
  const uint32_t tag = stream.ReadULong();
  const int16_t version = stream.ReadShort();
  if (tag != kTag || version != kVersion) {
    XTrace("MediaSeqFlow", "MSR rsrc error - old version cannot be read\n");
    throw XDomainException();
  }
  (void)stream.ReadLong();
  // The unique_ptr frees the partly read sequence when InitFromStream throws.
  auto sequence = std::make_unique<TMediaSequence>(sequenceId > 0 ? sequenceId : uint32_t(resourceId));
  sequence->InitFromStream(stream, context, options);
  if (context && context->GetRepeatTrackers()) {
    sequence->SetUseRepeatTrackers(true);
    sequence->SetRepeatTrackers(context->GetRepeatTrackers());
  }
  return sequence.release();
}
