#pragma once
// A group of sets that play together inside a media sequence. It finishes
// when every one of its sets has finished in the current play.

#include <cstdint>

#include "framework/core/XPtrList.h"
#include "framework/core/XResType.h"

class TMediaPlayer;
class TMediaSeqOptions;
class TMediaSeqResourceContext;
class TMediaSequence;
class TMediaSet;
class XAnimation;
class XInStream;
class ZMediaSeqFlushList;

class TMediaGroup : public XPtrList<TMediaSet*> {
 public:
  static constexpr uint32_t kFirstSetID = XMakeResType("setA");
  static constexpr uint32_t kUnassignedID = XMakeResType("grp_");
  static constexpr uint32_t kNoSetID = XMakeResType("set-");

  TMediaGroup() = default;
  virtual ~TMediaGroup();
  TMediaGroup(const TMediaGroup&) = delete;
  TMediaGroup& operator=(const TMediaGroup&) = delete;

  // A group record: s16 set count, then the sets, which keep the ids they
  // carry; the next set id follows the largest of them.
  virtual void InitFromStream(XInStream& stream, TMediaSeqResourceContext* context,
                              const TMediaSeqOptions* options);
  // Takes ownership; answers the set's id. Like every builder below, it
  // takes the set (or player) even when it throws, and then deletes it.
  uint32_t InsertSet(TMediaSet* set);
  // The id of the set when it is one of the group's, else kNoSetID.
  uint32_t GetSetID(const TMediaSet* set) const;

  uint32_t AddSet(TMediaSet* set);
  uint32_t AddSetAfterID(TMediaSet* set, uint32_t triggerId, int32_t delay);
  // A trigger set that is not the group's answers kNoSetID, and the set
  // (with its players) is deleted: the caller has given it up.
  uint32_t AddSetAfterSet(TMediaSet* set, const TMediaSet* trigger, int32_t delay);
  uint32_t AddSetOnMarkOfID(TMediaSet* set, int32_t mark, uint32_t triggerId);
  uint32_t AddSetOnMark(TMediaSet* set, int32_t mark);
  uint32_t AddSetOnMarkOfSet(TMediaSet* set, int32_t mark, const TMediaSet* trigger);
  // After the last set, else with the group.
  uint32_t ChainSet(TMediaSet* set);

  // Each wraps the player in a new unweighted set of its own.
  uint32_t AddPlayer(TMediaPlayer* player);
  uint32_t AddPlayerAfterID(TMediaPlayer* player, uint32_t triggerId, int32_t delay);
  uint32_t AddPlayerAfterSet(TMediaPlayer* player, const TMediaSet* trigger, int32_t delay);
  uint32_t AddPlayerOnMarkOfID(TMediaPlayer* player, int32_t mark, uint32_t triggerId);
  uint32_t AddPlayerOnMark(TMediaPlayer* player, int32_t mark);
  uint32_t AddPlayerOnMarkOfSet(TMediaPlayer* player, int32_t mark, const TMediaSet* trigger);
  uint32_t AppendPlayer(TMediaPlayer* player);

  void Preload();
  void Start();
  void Halt();
  void Flush(ZMediaSeqFlushList& list, bool skipOwnedAnimations);

  void OnSetStarted(TMediaSet* set);
  void OnSetFinished(TMediaSet* set, TMediaPlayer* player);
  void OnPlayerMark(TMediaSet* set, TMediaPlayer* player, int32_t mark);
  void OnAnimClicked(TMediaSet* set, TMediaPlayer* player, XAnimation* animation, int32_t value);

  uint32_t GetID() const { return m_id; }
  void SetID(uint32_t id) { m_id = id; }
  TMediaSequence* GetSequence() const { return m_sequence; }
  void SetSequence(TMediaSequence* sequence) { m_sequence = sequence; }
  int16_t GetRunning() const { return m_running; }
  bool IsPreloaded() const { return m_preloaded; }

 private:
  // Takes the player, even when it throws.
  static TMediaSet* SetOf(TMediaPlayer* player);

  uint32_t m_nextSetId = kFirstSetID;
  int16_t m_running = 0;
  uint32_t m_id = kUnassignedID;
  TMediaSequence* m_sequence = nullptr;
  bool m_preloaded = false;
};
