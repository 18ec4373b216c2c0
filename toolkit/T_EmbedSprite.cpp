/*
 * Puts a resource picture into the text as an embedded object. Read takes the id and the two
 * offsets and passes the id to SetSpriteID, which loads the picture; GetSize and Draw then work
 * from that picture, or give zero size and draw nothing when there is none.
 */
#include "toolkit/T_EmbedSprite.h"

#include "platform/Exceptions.h"
#include "toolkit/T_EmbedRead.h"
#include "toolkit/T_TextNumber.h"
#include "toolkit/T_TextTokenizer.h"

void T_EmbedSprite::RegisterKind() {
  T_EmbedRead::SetKindFactory(kKeyword, [] { return static_cast<T_EmbedObj*>(new T_EmbedSprite); });
}

void T_EmbedSprite::Read(T_Text& content, int32_t& pos) {
  T_EmbedObj::Read(content, pos);
  T_TextTokenizer tokenizer(&content);
  int32_t id = 0;
  tokenizer.NextLong(pos, id, ' ', 1, true);
  tokenizer.NextShort(pos, m_xOffset, ' ', 1, true);
  tokenizer.NextShort(pos, m_yOffset, ' ', 1, true);
  // The first id asks for its picture even when it is 0.
  if (!m_sprite) m_spriteID = ~uint32_t(id);
  // For id 0 the line above stores 0xFFFFFFFF, so the comparison in SetSpriteID sees a different
  // id and the load goes ahead.
  SetSpriteID(uint32_t(id));
}

void T_EmbedSprite::SetSpriteID(uint32_t id) {
  if (id == m_spriteID) return;
  m_spriteID = id;
  m_changed = 1;
  // The old picture is dropped before the load, so a failed load cannot leave it showing under the
  // new id.
  m_sprite.reset();
  try {
    m_sprite.emplace(int32_t(id));
  } catch (const CResourceException&) {
  }
}

void T_EmbedSprite::Write(T_Text& out) {
  T_EmbedObj::Write(out);
  T_TextNumber number;
  number.SetLong(int32_t(m_spriteID));
  out += number;
  for (int16_t offset : {m_xOffset, m_yOffset}) {
    out += ' ';
    number.SetShort(offset);
    out += number;
  }
}

void T_EmbedSprite::GetSize(XSize& size, T_Text&, T_Font*) {
  size = m_sprite ? m_sprite->GetSize() : XSize(0, 0);
}

void T_EmbedSprite::Draw(XPixelMap& map, T_Font*, XPoint position, XPoint, const XRect& clip, T_Text&,
                         int32_t&, int32_t) {
  if (m_sprite) m_sprite->Draw(position.x, position.y, map, clip, 1, XFixed(1), XFixed(1));
}
