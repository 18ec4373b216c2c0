#pragma once
// A set of alternative players inside a media group: one is picked each time
// the set is preloaded, and it starts with its group, after another set of
// the group has finished, or on a mark that a player reports.

#include <cstdint>
#include <memory>

#include "framework/core/XPtrList.h"
#include "framework/core/XResType.h"
#include "framework/core/XTimer.h"

class TMediaGroup;
class TMediaPlayer;
class TMediaSeqOptions;
class TMediaSeqResourceContext;
class TMediaSet;
class XAnimation;
class XInStream;
class ZMediaSeqFlushList;

struct tz_MediaPlayerListItem {
  std::unique_ptr<TMediaPlayer> player;
  uint32_t weight = 0;
};

// What TMediaSet::GetInfo copies out.
struct TMediaSetInfo {
  bool weighted = false;
  uint16_t startMode = 0;
  uint32_t id = 0;
  uint32_t triggerId = 0;
  int32_t delay = 0;
  int32_t armedMark = 0;
};

// Starts its set once, at the first timer pass after the delay, and then
// deletes itself.
class ZMediaSetTimer : public XTimer {
 public:
  ZMediaSetTimer(TMediaSet* set, int32_t delay);
  void OnTime() override;

 private:
  TMediaSet* m_set;
};

class TMediaSet : public XPtrList<tz_MediaPlayerListItem*> {
 public:
  enum StartMode : uint16_t { kWithGroup = 0, kAfterSet = 1, kOnMark = 2 };
  static constexpr uint32_t kUnassignedID = XMakeResType("Set_");
  // As a trigger id of a mark: any set of the group.
  static constexpr uint32_t kAnySet = kUnassignedID;

  // Draws from [0, n) for the pick; XRandom unless a test replaces it.
  using RandomSource = int32_t (*)(int32_t n);
  static RandomSource SetRandomSource(RandomSource source);

  explicit TMediaSet(bool weighted = false);
  virtual ~TMediaSet();
  TMediaSet(const TMediaSet&) = delete;
  TMediaSet& operator=(const TMediaSet&) = delete;

  // A set record and its players; the point it starts with is not used.
  virtual void InitFromStream(XInStream& stream, TMediaSeqResourceContext* context,
                              const TMediaSeqOptions* options);
  // Takes ownership, even when it throws (the player is then deleted);
  // answers the player's id from the process-wide counter.
  uint32_t AddPlayer(TMediaPlayer* player, uint32_t weight);

  void SetStartMode(uint16_t mode) { m_startMode = mode; }
  void SetAfterTrigger(uint32_t triggerId, int32_t delay);
  void SetMarkTrigger(int32_t mark, uint32_t triggerId);
  void GetInfo(TMediaSetInfo& info) const;

  void Preload();
  // The picked player, or null for an empty set.
  TMediaPlayer* PickPlayer();
  // An empty set finishes at once.
  void Start();
  void StartWithGroup();
  void HandleMediaSetFinish(TMediaSet* finished);
  void HandleMark(TMediaSet* reporting, int32_t mark);
  void Halt();
  void Flush(ZMediaSeqFlushList& list, bool skipOwnedAnimations);

  void HandlePlayerFinished(TMediaPlayer* player);
  void HandlePlayerMark(TMediaPlayer* player, int32_t mark);
  void HandleAnimClicked(TMediaPlayer* player, XAnimation* animation, int32_t value);

  uint32_t GetID() const { return m_id; }
  void SetID(uint32_t id) { m_id = id; }
  bool IsWeighted() const { return m_weighted; }
  void SetWeighted(bool weighted) { m_weighted = weighted; }
  bool IsPreloaded() const { return m_preloaded; }
  uint16_t GetStartMode() const { return m_startMode; }
  uint32_t GetTriggerID() const { return m_triggerId; }
  int32_t GetArmedMark() const { return m_armedMark; }
  int32_t GetMark() const { return m_mark; }
  TMediaPlayer* GetCurrentPlayer() const { return m_current; }
  TMediaGroup* GetGroup() const { return m_group; }
  void SetGroup(TMediaGroup* group) { m_group = group; }
  bool HasPendingTimer() const { return m_timer != nullptr; }
  TMediaPlayer* GetPlayer(int32_t index) const;

 private:
  friend class ZMediaSetTimer;
  TMediaPlayer* PickByTracker();
  TMediaPlayer* PickWeighted();
  void DropTimer();

  bool m_weighted;
  bool m_preloaded = false;
  uint16_t m_startMode = kWithGroup;
  uint32_t m_id = kUnassignedID;
  uint32_t m_triggerId = kUnassignedID;
  int32_t m_delay = 0;
  int32_t m_armedMark = 0;
  int32_t m_mark = 0;
  TMediaPlayer* m_current = nullptr;
  TMediaGroup* m_group = nullptr;
  ZMediaSetTimer* m_timer = nullptr;  // owned
};
