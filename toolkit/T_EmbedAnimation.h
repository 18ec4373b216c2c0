#pragma once
// "anim": an animation that moves with its place in the text. Mark-up
// gives none, and then the object takes no room and does nothing.

#include <cstdint>
#include <memory>

#include "framework/media/XAnimation.h"
#include "toolkit/T_EmbedObj.h"

class T_EmbedAnimation : public T_EmbedObj {
 public:
  static constexpr uint32_t kKeyword = 0x616E696D;  // 'anim'
  static void RegisterKind();

  // Owns the animation (none allowed).
  explicit T_EmbedAnimation(XAnimation* animation = nullptr) : m_animation(animation) {}

  void GetSize(XSize& size, T_Text& text, T_Font* font) override;
  void Draw(XPixelMap& map, T_Font* font, XPoint position, XPoint origin, const XRect& clip, T_Text& text,
            int32_t& charIndex, int32_t charCount) override;
  XAnimation* GetAnimation() override { return m_animation.get(); }
  void ResortAnimation() override;
  void SetAnimationLayer(int32_t layer) override;
  void SetAnimationVisible(bool visible) override;
  bool IsAnimation() override { return true; }

 private:
  std::unique_ptr<XAnimation> m_animation;
};
