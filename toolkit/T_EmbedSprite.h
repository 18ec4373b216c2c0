#pragma once
// "sprt": a resource picture in the text, at its unscaled size.

#include <cstdint>
#include <optional>

#include "framework/media/XSprite.h"
#include "toolkit/T_EmbedObj.h"

class T_EmbedSprite : public T_EmbedObj {
 public:
  static constexpr uint32_t kKeyword = 0x73707274;  // 'sprt'
  static void RegisterKind();

  void Read(T_Text& content, int32_t& pos) override;
  void Write(T_Text& out) override;
  void GetSize(XSize& size, T_Text& text, T_Font* font) override;
  void Draw(XPixelMap& map, T_Font* font, XPoint position, XPoint origin, const XRect& clip, T_Text& text,
            int32_t& charIndex, int32_t charCount) override;

  // Another id takes a new handle and marks the object changed; a picture
  // no fetcher has leaves none, so the object shows nothing.
  void SetSpriteID(uint32_t id);
  uint32_t GetSpriteID() const { return m_spriteID; }
  bool HasSprite() const { return m_sprite.has_value(); }

 private:
  uint32_t m_spriteID = 0;
  std::optional<XSprite> m_sprite;
};
