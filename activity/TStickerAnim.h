#pragma once
// The on-screen picture of an active sticker: dragged like any trackable
// animation, resized by its corner handles (both scales change alike, so
// it keeps its proportions), mirrored when a handle is dragged across the
// opposite side, and drawn from the scaled-picture cache while it is shown
// smaller than its natural size both ways. The end of a drag decides where
// the sticker goes: a new one that never reached the scene is dropped
// silently, one dropped wholly outside the scene is deleted with a sound,
// any other lands and the background plays the sound of its spot.

#include <cstdint>
#include <memory>

#include "activity/RTracker.h"
#include "activity/SResizable.h"
#include "framework/panes/XBasicPane.h"
#include "framework/media/XSpriteAnimation.h"

class TSticker;
class ZScaledPixMapHandle;

class TStickerAnim : public XSpriteAnimation, public RAnimTrackable, public SResizable {
 public:
  // The scene area: its left edge, the width of the screen and the foot of
  // the scene.
  static constexpr int32_t kSceneLeft = 114;
  static constexpr int32_t kSceneRight = 640;
  static constexpr int32_t kSceneBottom = 407;
  static constexpr int32_t kSceneLayer = 100;
  static constexpr int32_t kPickUpSound = 450080;
  static constexpr uint32_t kDeleteSilently = 2901004;
  static constexpr uint32_t kDeleteWithSound = 2901006;
  static constexpr uint32_t kSceneMask = 8;
  static constexpr uint32_t kDragEnded = 2007003;
  static constexpr uint32_t kDragEndedMask = 0x100000;
  static constexpr int32_t kHandCursor = 999722;
  static constexpr int32_t kArrowCursor = 999725;

  TStickerAnim(TSticker* owner, XAnimationLayer* layer);
  // Removes its cursor regions and lets go of the scaled picture.
  ~TStickerAnim() override;

  // XAnimation
  void Draw(XDrawer& drawer, const XRect& clip) override;
  XRect GetBounds() override;
  bool HandleMouseDown(const XEvent& event) override;
  void SetScale(XFixed h, XFixed v) override;
  void SetCopyMode(int32_t mode) override;
  // The selection frame: dashed lines along the edges.
  virtual void DrawFrame(XDrawer& drawer, const XRect& r);

  // RAnimTrackable
  XPoint GetPosition() const override { return XSpriteAnimation::GetPosition(); }
  void MoveBy(int32_t dx, int32_t dy) override;
  void MoveTo(XPoint p) override;
  XPoint LocalToScreen(XPoint p) override;
  void BeginTrack(XPoint point) override;
  void TrackTo(XPoint start, XPoint last, XPoint current, bool moved) override;
  void EndTrack(XPoint start, XPoint last, XPoint current, bool moved) override;

  // SResizable
  void Resize(int32_t corner, int32_t dx, int32_t dy) override;
  void SwapHandles(int32_t i, int32_t j) override;
  void AddHandleCursorRegions() override;
  void RemoveHandleCursorRegions() override;

  // The frame and handles shown or hidden; hiding with redrawNow puts the
  // sticker back among the scene's items at once.
  void ShowSelection(bool show, bool redrawNow);
  // Starts a drag of it.
  void StartDrag();

  TSticker* GetOwner() const { return m_owner; }
  void SetOwner(TSticker* owner) { m_owner = owner; }
  // The picture's rectangle at (0, 0) and scale 1.0.
  XRect GetNaturalBounds();
  bool IsFrameShown() const { return m_frameShown; }
  bool HasEnteredScene() const { return m_enteredScene; }
  bool IsDragging() const { return m_dragging; }
  ZScaledPixMapHandle* GetScaledPicture() const { return m_scaledPicture.get(); }

 private:
  void DropScaledPicture();
  // Into the layer, re-sorted there.
  void MoveIntoLayer(XAnimationLayer* layer);

  TSticker* m_owner;
  XRect m_naturalBounds;
  std::unique_ptr<ZScaledPixMapHandle> m_scaledPicture;
  bool m_frameShown = false;
  bool m_enteredScene = false;
  bool m_dragging = false;
};
