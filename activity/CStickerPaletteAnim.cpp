/*
 * Shows one sticker's picture in its palette cell and hands out a new sticker when it is pressed.
 * The sticker's animation is prepared ahead of the press and given away with it; the end of the
 * drag, heard as a message, prepares the next. The thumbnail listens for messages only between a
 * press and that end. With a sticker id of 0 it is just a picture that swallows presses.
 */
#include "activity/CStickerPaletteAnim.h"

#include "activity/CStickerGroup.h"
#include "activity/TAnimationCursor.h"
#include "activity/TSticker.h"
#include "activity/TStickerAnim.h"
#include "activity/ZScaledPixMapRef.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/core/XCursor.h"
#include "framework/core/XSafePtr.h"
#include "framework/media/XSprite.h"

namespace {

constexpr uint32_t kWaitCursor = 32514;

}  // namespace

CStickerPaletteAnim::CStickerPaletteAnim(XAnimationLayer* layer, int32_t stickerId)
    : XSpriteAnimation(layer), TActivityMsgListener(kListenerMask, 0), m_stickerId(stickerId) {
  SetLayer(CStickerGroup::kThumbnailLayer);
  if (m_stickerId != 0) Prepare();
  GetAnimationCursor()->AddRegion(this, kHandCursor, -8, -9);
}

CStickerPaletteAnim::~CStickerPaletteAnim() {
  RemoveCursorRegion(this);
  m_scaledPicture.reset();
}

void CStickerPaletteAnim::Prepare() {
  if (m_prepared) return;
  m_prepared = std::make_unique<TStickerAnim>(nullptr, GetContainer());
  m_prepared->SetLayer(TSticker::kPaletteLayer);
}

// A 120 by 80 picture is 60 too wide and 26 too high, so the width decides: factor 60/120, size 60
// by 40, and from cell (41, 45) it moves to (41, 52). Smaller pictures are centred unscaled.
void CStickerPaletteAnim::FitCell(XPoint cellOrigin) {
  if (GetSpriteID() == 0) return;
  const XSize size = GetSprite().GetSize();
  const int32_t overW = size.width - CStickerGroup::kCellWidth;
  const int32_t overH = size.height - CStickerGroup::kCellHeight;
  if (size.width > 0 && size.height > 0 && (overW > 0 || overH > 0)) {
    const XFixed factor = overW > overH ? XFixed(CStickerGroup::kCellWidth, size.width)
                                        : XFixed(CStickerGroup::kCellHeight, size.height);
    SetScale(factor, factor);
  }
  const XSize scaled = GetSpriteSize();
  m_home = XPoint(cellOrigin.x + CStickerGroup::kCellWidth / 2 - scaled.width / 2,
                  cellOrigin.y + CStickerGroup::kCellHeight / 2 - scaled.height / 2);
  MoveTo(m_home);
}

// Counts the whole rectangle, clear parts of the picture included; the right and bottom edges lie
// outside.
bool CStickerPaletteAnim::HitTest(XPoint p) {
  if (!IsVisible()) return false;
  const XRect r = GetBounds();
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

void CStickerPaletteAnim::Draw(XDrawer& drawer, const XRect& clip) {
  const bool shrunk = GetHScale() < XFixed::kOne && GetVScale() < XFixed::kOne;
  if (!shrunk || GetSpriteID() == 0) {
    XSpriteAnimation::Draw(drawer, clip);
    return;
  }
  // The scaled copy is made at the first draw and kept for the later ones.
  if (!m_scaledPicture)
    m_scaledPicture = std::make_unique<ZScaledPixMapHandle>(GetSpriteID(), GetHScale(), GetVScale(), GetCopyMode());
  if (ZScaledPixMapRef* entry = m_scaledPicture->GetEntry()) entry->DrawInto(GetBounds(), drawer, clip);
}

bool CStickerPaletteAnim::HandleMouseDown(const XEvent&) {
  if (m_stickerId == 0) return true;
  TSticker* sticker = nullptr;
  {
    XTempCursor wait(kWaitCursor);
    // A press before the last drag has ended finds nothing prepared.
    Prepare();
    sticker = new TSticker(m_stickerId);
    sticker->SetLayer(TSticker::kPaletteLayer);
    sticker->AttachAnimation(m_prepared.release());
    sticker->SetNew(true);
    sticker->SetPosition(GetPosition());
  }
  // A second press can come before the drag's end; the flag keeps it from registering twice.
  if (!m_listening) TActivityMsgDispatcher::Instance().AddListener(this);
  m_listening = true;
  // Whoever hears the message may delete the sticker, the palette or both.
  XSafePtr<XAnimation> stickerAnim(sticker->GetAnimation());
  CNewStickerMessage message(sticker);
  TActivityMsgDispatcher::Instance().Broadcast(message, TStickerMessage::kMask);
  // From here on only local variables are used, since the thumbnail itself may be gone.
  if (!message.IsTaken()) {
    if (stickerAnim) delete sticker;
    return true;
  }
  if (stickerAnim) sticker->BeginDrag();
  return true;
}

void CStickerPaletteAnim::HandleActivityMessage(TActivityMessage& message, uint32_t) {
  if (message.GetId() != TStickerAnim::kDragEnded) return;
  Prepare();
  TActivityMsgDispatcher::Instance().RemoveListener(this);
  m_listening = false;
}
