#pragma once
// A media sequence: groups that play one after another, each a bundle of
// sets of alternative players. It owns its groups; the callbacks that hear
// its reports are not owned, and every report reaches them posted.

#include <cstdint>

#include "framework/core/XPtrList.h"
#include "framework/core/XResType.h"
#include "framework/core/XSafePtr.h"
#include "framework/media/TRepeatTrackerTable.h"

class TMediaGroup;
class TMediaPlayer;
class TMediaSeqCallback;
class TMediaSeqOptions;
class TMediaSeqResourceContext;
class TMediaSet;
class XAnimation;
class XInStream;
class TSequenceAnimation;

// One sequence animation to leave on the last frame of an 'ANIM'.
class ZMSeqFlushListItem {
 public:
  ZMSeqFlushListItem(TSequenceAnimation* animation, int32_t animId)
      : m_animation(animation), m_animId(animId) {}
  virtual ~ZMSeqFlushListItem() = default;
  // Queues the 'ANIM' without preloading, shows its last frame and, when
  // the animation is idle, drops its queue again.
  virtual void Apply();
  TSequenceAnimation* GetAnimation() const { return m_animation; }
  int32_t GetAnimID() const { return m_animId; }

 private:
  TSequenceAnimation* m_animation;  // not owned
  int32_t m_animId;
};

// The items belong to whoever empties the list.
class ZMediaSeqFlushList : public XPtrList<ZMSeqFlushListItem*> {};

class TMediaSequence : public XPtrList<TMediaGroup*>, public MSafePtrTarget {
 public:
  static constexpr uint32_t kFirstGroupID = XMakeResType("grpA");
  static constexpr int32_t kLastFrame = 32767;

  explicit TMediaSequence(uint32_t id);
  ~TMediaSequence() override;

  // The resource's groups and trailer after its reserved field; the
  // sequence id in the stream is taken only when this one has id 0.
  virtual void InitFromStream(XInStream& stream, TMediaSeqResourceContext* context,
                              const TMediaSeqOptions* options);
  // Takes ownership, even when it throws (the group is then deleted);
  // answers the group's id.
  uint32_t AddGroup(TMediaGroup* group);
  void AddCallback(TMediaSeqCallback* callback);
  void RemoveCallback(TMediaSeqCallback* callback);

  // Only the first group is preloaded ahead; the others when they start.
  void Preload();
  // Reports sequence-started even when there is nothing to start.
  void Start();
  void Halt(bool notify, uint32_t value);
  // Ends it and leaves every sequence animation on the last frame of the
  // last 'ANIM' it was given.
  void Flush(bool notify, bool skipOwnedAnimations, uint32_t value);
  void HandleGroupFinish(TMediaGroup* group);

  bool IsStarted() const { return m_started; }
  uint32_t GetID() const { return m_id; }
  void SetUseRepeatTrackers(bool on) { m_useRepeatTrackers = on; }
  bool GetUseRepeatTrackers() const { return m_useRepeatTrackers; }
  void SetRepeatTrackers(TRepeatTrackerTable* table) { m_repeatTrackers = table; }
  TRepeatTrackerTable* GetRepeatTrackers() const { return m_repeatTrackers; }

  void NotifyAnimClicked(TMediaGroup* group, TMediaSet* set, TMediaPlayer* player, XAnimation* animation,
                         int32_t value);
  void NotifyPlayerFinished(TMediaPlayer* player);
  void NotifyPlayerMark(TMediaPlayer* player, int32_t mark);
  void NotifySetStarted(TMediaGroup* group, TMediaSet* set);
  void NotifySetFinished(TMediaGroup* group, TMediaSet* set);
  void NotifyGroupStarted(TMediaGroup* group);

 private:
  template <class F>
  void ForEachCallback(F&& post);
  // Runs f on every group in list order.
  template <class F>
  void ForEachGroup(F&& f);

  XPtrList<TMediaSeqCallback*> m_callbacks;
  XPosition m_nextGroup = nullptr;
  bool m_started = false;
  uint32_t m_nextGroupId = kFirstGroupID;
  uint32_t m_id;
  bool m_useRepeatTrackers = false;
  TRepeatTrackerTable* m_repeatTrackers = nullptr;  // not owned
};
