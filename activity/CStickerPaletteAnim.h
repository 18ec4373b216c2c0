#pragma once
// A thumbnail of the sticker palette. Pressing it makes a new sticker of its
// id on the current scene and hands the mouse to the sticker's animation, so
// the child drags the sticker out of the palette in one gesture. It keeps
// one sticker animation ready for the next press; the one it hands over is
// replaced when that drag has ended (2007003).

#include <cstdint>
#include <memory>

#include "activity/TStickerMessage.h"
#include "framework/activitymsg/TActivityMsgListener.h"
#include "framework/media/XSpriteAnimation.h"

class TStickerAnim;
class ZScaledPixMapHandle;

// 2001001 for a sticker just taken out of the palette: the tool set that
// adds it to a scene says so, and a sticker nobody took is deleted.
class CNewStickerMessage : public TStickerMessage {
 public:
  using TStickerMessage::TStickerMessage;
  void SetTaken() { m_taken = true; }
  bool IsTaken() const { return m_taken; }

 private:
  bool m_taken = false;
};

class CStickerPaletteAnim : public XSpriteAnimation, public TActivityMsgListener {
 public:
  static constexpr uint32_t kListenerMask = 0x100000;
  static constexpr int32_t kHandCursor = 999722;

  // On the thumbnails' layer 990; a sticker id of 0 makes a picture that
  // pressing does nothing with.
  CStickerPaletteAnim(XAnimationLayer* layer, int32_t stickerId);
  ~CStickerPaletteAnim() override;

  // Shrinks the picture by one factor to fit a palette cell at the origin
  // and centres it there; that point is its home.
  void FitCell(XPoint cellOrigin);

  bool HitTest(XPoint p) override;
  void Draw(XDrawer& drawer, const XRect& clip) override;
  bool HandleMouseDown(const XEvent& event) override;
  void HandleActivityMessage(TActivityMessage& message, uint32_t mask) override;

  int32_t GetStickerId() const { return m_stickerId; }
  XPoint GetHome() const { return m_home; }
  TStickerAnim* GetPrepared() const { return m_prepared.get(); }

 private:
  void Prepare();

  std::unique_ptr<ZScaledPixMapHandle> m_scaledPicture;
  int32_t m_stickerId;
  std::unique_ptr<TStickerAnim> m_prepared;
  XPoint m_home;
  bool m_listening = false;
};
