#pragma once
// What the 'MSR ' reader is handed besides the stream: ready-made
// animations by table index (one index space for both kinds), the
// instruction queues of the classic ones, and the repeat trackers the
// sequence is to pick with. An animation the players are to own is handed
// to the first player that asks and its slot emptied, so no two players
// own one; a queue likewise goes to one player only.

#include <cstdint>
#include <memory>
#include <vector>

class TClassicAnimation;
class TInstPreloadQueue;
class TMediaSeqOptions;
class TMediaSequence;
class TRepeatTrackerTable;
class TSequenceAnimation;

class TMediaSeqResourceContext {
 public:
  TMediaSeqResourceContext();
  ~TMediaSeqResourceContext();
  TMediaSeqResourceContext(const TMediaSeqResourceContext&) = delete;
  TMediaSeqResourceContext& operator=(const TMediaSeqResourceContext&) = delete;

  void AddSequenceAnimation(int32_t index, TSequenceAnimation* animation, bool playerOwns);
  // Takes ownership of the queue until a player takes it.
  void AddClassicAnimation(int32_t index, TClassicAnimation* animation, TInstPreloadQueue* queue,
                           bool playerOwns, int32_t initialSpriteId);

  int32_t CountSequenceAnimations() const { return int32_t(m_sequenceAnims.size()); }
  int32_t CountClassicAnimations() const { return int32_t(m_classicAnims.size()); }
  // Null when the index holds none; owns tells whether the player takes it.
  TSequenceAnimation* TakeSequenceAnimation(int32_t index, bool& owns);
  TClassicAnimation* TakeClassicAnimation(int32_t index, bool& owns);
  // Null when the index holds none or it has been taken.
  TInstPreloadQueue* TakeQueue(int32_t index);
  int32_t GetInitialSpriteID(int32_t index) const;

  void SetRepeatTrackers(TRepeatTrackerTable* table) { m_repeatTrackers = table; }
  TRepeatTrackerTable* GetRepeatTrackers() const { return m_repeatTrackers; }

 private:
  template <class A>
  struct Entry {
    A* animation = nullptr;
    bool playerOwns = false;
  };
  template <class A>
  static A* Take(std::vector<Entry<A>>& entries, int32_t index, bool& owns);

  std::vector<Entry<TSequenceAnimation>> m_sequenceAnims;
  std::vector<Entry<TClassicAnimation>> m_classicAnims;
  std::vector<std::unique_ptr<TInstPreloadQueue>> m_queues;
  std::vector<int32_t> m_initialSpriteIds;
  TRepeatTrackerTable* m_repeatTrackers = nullptr;  // not owned
};

// Reads the sequence of the 'MSR ' resource: a missing resource raises the
// resource layer's exception, another tag or version, a negative count or
// an unknown player type XDomainException, a cut resource XRangeException.
// A sequence id of 0 takes the resource's own, else the resource id.
TMediaSequence* LoadMediaSequence(int32_t resourceId, uint32_t sequenceId, TMediaSeqResourceContext* context,
                                  const TMediaSeqOptions* options);
