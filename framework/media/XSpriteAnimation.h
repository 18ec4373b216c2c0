#pragma once
// An animation that shows one sprite of the sprite cache at its position,
// with a copy mode (1 transparent, 2 mirrored, 4 flipped) and its scale. It
// always holds a handle: id 0 stands for no picture.

#include <memory>

#include "framework/media/XAnimation.h"
#include "framework/media/XSprite.h"

class XSpriteAnimation : public XAnimation {
 public:
  static constexpr int32_t kTransparent = 1;
  static constexpr int32_t kMirrored = 2;
  static constexpr int32_t kFlipped = 4;

  explicit XSpriteAnimation(XAnimationLayer* container = nullptr);
  // Erases its area first.
  ~XSpriteAnimation() override;

  void Draw(XDrawer& drawer, const XRect& clip) override;
  // Nothing for id 0.
  void Invalidate(bool draw) override;
  XRect GetBounds() override;
  // Inside the bounds and on a solid pixel of the (mirrored, flipped)
  // picture, whatever the transparent bit says.
  bool HitTest(XPoint p) override;
  // Null stands for id 0. Erases the old picture, moves, draws the new one.
  virtual void SetSprite(std::unique_ptr<XSprite> sprite, XPoint at);
  virtual void SetCopyMode(int32_t mode);
  // The handle of the id; id 0 when the id cannot be made.
  virtual std::unique_ptr<XSprite> MakeSprite(int32_t id);

  void SetSpriteIDAndMoveTo(int32_t id, XPoint at);
  void SetSpriteID(int32_t id) { SetSpriteIDAndMoveTo(id, GetPosition()); }
  void ReplaceSprite(std::unique_ptr<XSprite> sprite) { SetSprite(std::move(sprite), GetPosition()); }
  // Swaps the picture without damage and without moving: the caller
  // repaints.
  void ReplaceSpriteID(int32_t id);
  int32_t GetSpriteID() const { return m_sprite ? m_sprite->GetID() : 0; }
  // The scaled size; empty for id 0.
  XSize GetSpriteSize() const;
  XSprite& GetSprite() const { return *m_sprite; }
  int32_t GetCopyMode() const { return m_copyMode; }

 private:
  std::unique_ptr<XSprite> m_sprite;
  int32_t m_copyMode = kTransparent;
};
