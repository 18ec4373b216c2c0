#pragma once
// The shared description of one sticker id, read from its 'TSI ' resource
// (no stream header, so little-endian as the kit writes it):
//   u32 sprite id, u32 animation id, bool playable, s16 default scale in
//   percent, u32 word sound id, and only when that is above 0 the word
//   (u32 length with the NUL, then the bytes).
// Descriptions are counted and kept in one map by sticker id while they are
// held; one whose resource is missing or unreadable stays out of the map.

#include <cstdint>

#include "framework/core/XFixed.h"
#include "framework/core/XReferenceCounted.h"
#include "framework/core/XResType.h"
#include "framework/core/XString.h"

class XInStream;

class TStickerRef : public XReferenceCounted {
 public:
  static constexpr XResType kType = XMakeResType("TSI ");
  // A sticker is never shown smaller than this (1/16): a smaller or
  // negative scale gives no picture and divides by nothing.
  static constexpr XFixed kMinScale = XFixed::FromRaw(0x1000);
  // Nor larger than 16 times: a work keeps no more.
  static constexpr XFixed kMaxScale = XFixed(16);

  // Created with one reference; reads the resource when it is there and
  // then enters the map.
  explicit TStickerRef(int32_t stickerId);

  // The fields in order; throws the stream's errors (nothing is kept then).
  void Read(XInStream& s);

  // The map's description of the id, or none (no reference is taken).
  static TStickerRef* Find(int32_t stickerId);
  static int32_t CountDescriptions();

  int32_t GetStickerId() const { return m_stickerId; }
  int32_t GetSpriteId() const { return m_spriteId; }
  int32_t GetAnimId() const { return m_animId; }
  bool IsPlayable() const { return m_playable; }
  XFixed GetDefaultScale() const { return m_defaultScale; }
  int32_t GetWordSoundId() const { return m_wordSoundId; }
  const XString& GetWord() const { return m_word; }
  bool IsInMap() const { return m_inMap; }

 protected:
  // Leaves the map, then deletes itself.
  void OnLastReference() override;
  ~TStickerRef() override;

 private:
  int32_t m_stickerId;
  int32_t m_spriteId = 0;
  int32_t m_animId = 0;
  bool m_playable = false;
  XFixed m_defaultScale = XFixed::kOne;
  int32_t m_wordSoundId = 0;
  XString m_word;
  bool m_inMap = false;
};
