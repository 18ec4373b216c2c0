#pragma once
// The instruction list of an instruction-list animation together with the
// sprites and sounds it needs, so that they can be loaded before the
// animation plays and let go afterwards. The queue owns its instructions;
// the animation it loads them into only borrows them, so every play runs
// the same instruction objects again.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/XPtrList.h"
#include "framework/media/XInstruction.h"

class TClassicAnimation;
class XSound;
class XSprite;

// Ids to load, and the handles that hold them while loaded. An id that
// cannot be loaded is traced and skipped.
template <class Handle>
class ZMediaPreloader {
 public:
  ZMediaPreloader();
  ~ZMediaPreloader();
  void AddID(int32_t id) { m_ids.push_back(id); }
  void Preload();
  void Unload();
  const std::vector<int32_t>& GetIDs() const { return m_ids; }
  int32_t GetHeldCount() const { return int32_t(m_held.size()); }

 private:
  std::vector<int32_t> m_ids;
  std::vector<std::unique_ptr<Handle>> m_held;
};
using SpritePreloader = ZMediaPreloader<XSprite>;
using SoundPreloader = ZMediaPreloader<XSound>;

class TInstPreloadQueue {
 public:
  TInstPreloadQueue();
  ~TInstPreloadQueue();
  TInstPreloadQueue(const TInstPreloadQueue&) = delete;
  TInstPreloadQueue& operator=(const TInstPreloadQueue&) = delete;

  // Takes ownership.
  void AddInstruction(XInstruction* instruction);
  // Sprites, then sounds.
  void Preload();
  void Unload();
  // Appends every instruction in order; the animation deletes none of them.
  void LoadInto(TClassicAnimation& animation);

  int32_t GetCount() const { return m_instructions.GetCount(); }
  SpritePreloader& GetSpritePreloader() { return m_sprites; }
  SoundPreloader& GetSoundPreloader() { return m_sounds; }

 private:
  XPtrList<XInstruction*> m_instructions;
  // Expires with the queue, so what it lent out knows when it has gone.
  std::shared_ptr<const TInstPreloadQueue*> m_alive;
  SpritePreloader m_sprites;
  SoundPreloader m_sounds;
};

// Reports its mark to the media player of a TClassicAnimation; a mark below
// 1 reports nothing, since those codes are the animation's own events.
class TIEventMarker : public XInstruction {
 public:
  explicit TIEventMarker(int32_t mark) : m_mark(mark) {}
  bool Execute(XClassicAnim& animation) override;

 private:
  int32_t m_mark;
};

class TIPreloadPlaySound : public XIPlaySound {
 public:
  TIPreloadPlaySound(int32_t soundId, TInstPreloadQueue& queue);
};

class TIPreloadSpriteIDMoveTo : public XISetSpriteIDAndMoveTo {
 public:
  TIPreloadSpriteIDMoveTo(int32_t spriteId, int32_t h, int32_t v, TInstPreloadQueue& queue);
};

class TIPreloadSetSpriteID : public XISetSpriteID {
 public:
  TIPreloadSetSpriteID(int32_t spriteId, TInstPreloadQueue& queue);
};
