#pragma once
// A sticker on a scene: which sticker, its scales, mirroring and stacking
// layer. Its record 'tSTK' follows the common item part:
//   u16 version 1, u32 horizontal and u32 vertical scale (16.16 fixed
//   point), bool mirrored left to right, bool flipped top to bottom,
//   s32 layer, s32 sticker id.
// Scales read from a work are kept between 1/16 and 16, so a damaged
// record cannot make a picture of no size or of millions of pixels. While
// the sticker is active its position, scales and layer live in its
// animation; deactivating copies them back.

#include <cstdint>
#include <memory>

#include "activity/TSceneItem.h"
#include "framework/core/XFixed.h"

class TMediaSequence;
class TStickerAnim;
class TStickerRef;

class TSticker : public TSceneItem {
 public:
  static constexpr uint32_t kClassTag = 0x7453544Bu;  // 'tSTK'
  static constexpr uint16_t kStickerVersion = 1;
  static constexpr int32_t kSceneLayer = 100;
  static constexpr int32_t kPaletteLayer = 1001;
  // Spoken when a sticker's animation ends: the scene enables its play
  // buttons again.
  static constexpr uint32_t kPlayEnded = 8675309;
  static constexpr uint32_t kPlaySequence = 2002003;

  // Read from a work: scales 0.5 until the record says otherwise.
  explicit TSticker(XInStream& s);
  // Taken from the palette: the description's default scale.
  explicit TSticker(int32_t stickerId);
  // The item part, the id, scales, flips and layer; no description and no
  // animation, and not new.
  TSticker(const TSticker& other);
  ~TSticker() override;

  void Read(XInStream& s) override;
  void Write(XOutStream& s) const override;
  uint32_t GetClassTag() const override { return kClassTag; }

  TSceneItem* Clone() const override { return new TSticker(*this); }
  XPoint GetPosition() const override;
  void SetSelected(bool selected) override;
  void SetToggleFlag(bool on) override;
  void Activate() override;
  void Deactivate() override;
  bool HasSound() override;
  void PlaySound() override;
  void DrawInto(XPixelMapDrawer& drawer, const XRect* clip) override;
  void HandleActivityMessage(TActivityMessage& message, uint32_t mask) override;

  // Takes a reference on the description of the id; without one the scene
  // is asked to delete this sticker.
  virtual void AcquireStickerRef();
  virtual void CreateAnimation();
  // Adopts an animation the child already holds (from the palette).
  void AttachAnimation(TStickerAnim* animation);
  void ReleaseStickerRef();

  XFixed GetHScale() const;
  XFixed GetVScale() const;
  void SetFlip(bool h, bool v);
  void SetPosition(const XPoint& position);
  void SetLayer(int32_t layer);
  // A drag of the animation, when active.
  void BeginDrag();

  int32_t GetStickerId() const { return m_stickerId; }
  TStickerRef* GetStickerRef() const { return m_ref; }
  TStickerAnim* GetAnimation() const { return m_anim; }
  bool GetHFlip() const { return m_hFlip; }
  bool GetVFlip() const { return m_vFlip; }
  int32_t GetLayer() const;
  bool IsNew() const { return m_isNew; }
  void SetNew(bool isNew) { m_isNew = isNew; }
  // The copy mode of its picture: transparent, plus the mirroring.
  int32_t GetCopyMode() const;

 private:
  static XFixed KeepScale(XFixed scale);
  // Its size on the screen.
  XSize GetExtent() const;
  // The animation of the description, with the recording when there is one.
  std::unique_ptr<TMediaSequence> BuildPlaySequence();
  void ApplyToAnimation(bool withLayer);

  int32_t m_stickerId = 0;
  TStickerRef* m_ref = nullptr;
  TStickerAnim* m_anim = nullptr;
  XFixed m_hScale = XFixed::kHalf;
  XFixed m_vScale = XFixed::kHalf;
  bool m_hFlip = false;
  bool m_vFlip = false;
  int32_t m_layer = kSceneLayer;
  bool m_isNew = false;
  bool m_playing = false;
};
