#include "framework/media/TInstPreloadQueue.h"

#include <memory>

#include "framework/media/TClAnimMediaPlayer.h"
#include "framework/media/XSound.h"
#include "framework/media/XSprite.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

// Stands in the animation's list for an instruction the queue keeps: the
// animation deletes the stand-in, never the queue's instruction. An
// animation that is not the player's may outlive the queue with stand-ins
// still in its list; those then do nothing.
class ZBorrowedInstruction : public XInstruction {
 public:
  ZBorrowedInstruction(XInstruction& instruction, std::weak_ptr<const TInstPreloadQueue*> queue)
      : m_instruction(instruction), m_queue(std::move(queue)) {}
  bool Execute(XClassicAnim& animation) override {
    // Checked before the reference is used, since the instruction is deleted along with its queue.
    if (m_queue.expired()) return true;
    return m_instruction.Execute(animation);
  }

 private:
  XInstruction& m_instruction;
  std::weak_ptr<const TInstPreloadQueue*> m_queue;
};

}  // namespace

template <class Handle>
ZMediaPreloader<Handle>::ZMediaPreloader() = default;

template <class Handle>
ZMediaPreloader<Handle>::~ZMediaPreloader() = default;

template <class Handle>
void ZMediaPreloader<Handle>::Unload() {
  m_held.clear();
}

template <class Handle>
void ZMediaPreloader<Handle>::Preload() {
  // Starts afresh, so a repeated preload does not hold an id twice.
  m_held.clear();
  for (int32_t id : m_ids) {
    try {
      auto handle = std::make_unique<Handle>(id);
      handle->Preload();
      // Reached only when the load succeeded; a handle that throws is destroyed here. With ids 404
      // (missing) and 1, one handle is held.
      m_held.push_back(std::move(handle));
    } catch (const CException&) {
      XTrace("TClAnimPreloader", "media %d cannot be preloaded\n", id);
    }
  }
}

// The template's bodies are visible only here, so a preloader for another handle type needs its
// own line.
template class ZMediaPreloader<XSprite>;
template class ZMediaPreloader<XSound>;

TInstPreloadQueue::TInstPreloadQueue() : m_alive(std::make_shared<const TInstPreloadQueue*>(this)) {}

TInstPreloadQueue::~TInstPreloadQueue() {
  // Must come before DeleteAll: as a plain member the token would expire only after the
  // instructions had gone.
  m_alive.reset();
  Unload();
  m_instructions.DeleteAll();
}

void TInstPreloadQueue::AddInstruction(XInstruction* instruction) {
  m_instructions.AddTail(instruction);
}

void TInstPreloadQueue::Preload() {
  m_sprites.Preload();
  m_sounds.Preload();
}

void TInstPreloadQueue::Unload() {
  m_sprites.Unload();
  m_sounds.Unload();
}

void TInstPreloadQueue::LoadInto(TClassicAnimation& animation) {
  for (XPosition p = m_instructions.GetHeadPosition(); p;)
    animation.AddInstruction(new ZBorrowedInstruction(*m_instructions.GetNext(p), m_alive));
  animation.SetOwnsInstructions(false);
}

bool TIEventMarker::Execute(XClassicAnim& animation) {
  // On an animation of another class the cast gives null and the mark is dropped.
  auto* classic = dynamic_cast<TClassicAnimation*>(&animation);
  if (classic && m_mark >= 1) classic->OnEvent(m_mark);
  return false;
}

TIPreloadPlaySound::TIPreloadPlaySound(int32_t soundId, TInstPreloadQueue& queue) : XIPlaySound(soundId) {
  queue.GetSoundPreloader().AddID(soundId);
}

TIPreloadSpriteIDMoveTo::TIPreloadSpriteIDMoveTo(int32_t spriteId, int32_t h, int32_t v,
                                                 TInstPreloadQueue& queue)
    : XISetSpriteIDAndMoveTo(spriteId, h, v) {
  queue.GetSpritePreloader().AddID(spriteId);
}

TIPreloadSetSpriteID::TIPreloadSetSpriteID(int32_t spriteId, TInstPreloadQueue& queue)
    : XISetSpriteID(spriteId) {
  queue.GetSpritePreloader().AddID(spriteId);
}
