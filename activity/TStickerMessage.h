#pragma once
// The sticker messages: a new sticker taken out of the palette (the sticker
// tool adds it to the current scene), and the begin and end of a sticker's
// drag (the tool selects it).

#include "framework/activitymsg/TActivityMessage.h"
#include "framework/core/XGeometry.h"

class TSticker;

class TStickerMessage : public TActivityMessage {
 public:
  static constexpr uint32_t kId = 2001001;
  static constexpr uint32_t kMask = 2;

  // Not owned.
  explicit TStickerMessage(TSticker* sticker) : TActivityMessage(kId), m_sticker(sticker) {}
  TSticker* GetSticker() const { return m_sticker; }

 private:
  TSticker* m_sticker;
};

class TStickerTrackMessage : public TActivityMessage {
 public:
  static constexpr uint32_t kBeginId = 1100001;
  static constexpr uint32_t kEndId = 1100003;
  static constexpr uint32_t kMask = 2;

  TStickerTrackMessage(uint32_t id, TSticker* sticker, XPoint start, XPoint last, XPoint current, bool moved)
      : TActivityMessage(id), m_sticker(sticker), m_start(start), m_last(last), m_current(current),
        m_moved(moved) {}

  TSticker* GetSticker() const { return m_sticker; }
  XPoint GetStart() const { return m_start; }
  XPoint GetLast() const { return m_last; }
  XPoint GetCurrent() const { return m_current; }
  bool IsMoved() const { return m_moved; }

 private:
  TSticker* m_sticker;
  XPoint m_start, m_last, m_current;
  bool m_moved;
};
