#pragma once
// An animation that shows a picture of its own (a T_Sprite) in the current
// pane's animation layer and may be dragged about: the base of every text
// box. Its bounds are its position and the picture's size; an extra clip
// may be shared with other animations.

#include <cstdint>
#include <memory>

#include "framework/core/XGeometry.h"
#include "framework/core/XSafePtr.h"
#include "framework/media/XAnimation.h"
#include "toolkit/T_Sprite.h"

class T_PixMapCreator;
class T_SpriteData;

class T_SpriteAnimation : public XAnimation {
 public:
  // Which modifier a drag needs.
  enum DragKind : int16_t { kDragAlways = 0, kDragShift = 1, kDragControl = 2, kDragAlt = 3 };
  // The stacking value of an animation being dragged.
  static constexpr int32_t kDragLayer = 2147482647;

  // In the current pane's animation layer (none: standing alone), shown at
  // the point; id -1 asks for a private id.
  T_SpriteAnimation(XPoint point, int32_t spriteID, T_PixMapCreator* creator, bool draggable,
                    int16_t dragKind);
  // Erased first.
  ~T_SpriteAnimation() override;

  void Animate() override {}
  void Draw(XDrawer& drawer, const XRect& clip) override;
  // Drawn straight to the screen's window instead when so asked.
  void Invalidate(bool draw) override;
  void MoveBy(int32_t dx, int32_t dy) override;
  void MoveTo(XPoint p) override;
  // Empty while hidden or drawn straight to the window.
  XRect GetBounds() override;
  // The bounds cut by the shared clip, or the same emptiness.
  virtual XRect GetVisibleBounds();
  // Inside the visible area and, unless the bounds decide, on a solid pixel.
  bool HitTest(XPoint p) override;
  // A drag when draggable and the modifier of the drag kind is held.
  bool HandleMouseDown(const XEvent& event) override;
  // Resizes the picture without refilling it; false when the size is that
  // already. The owner redraws the content.
  virtual bool SetSize(const XSize& size);

  // Whether the event's modifiers allow a drag of the kind.
  static bool MeetsDragKind(const XEvent& event, int16_t kind);

  T_Sprite& GetSprite() { return m_sprite; }
  T_SpriteData* GetSpriteData() const { return m_sprite.GetData(); }
  XSize GetSpriteSize();
  const XRect& GetRect() const { return m_bounds; }
  bool IsDraggable() const { return m_draggable; }
  int16_t GetDragKind() const { return m_dragKind; }
  int32_t GetCopyMode() const { return m_copyMode; }
  bool IsHitByBounds() const { return m_hitByBounds; }
  void SetHitByBounds(bool on) { m_hitByBounds = on; }
  bool IsDirectToWindow() const { return m_directToWindow; }
  void SetDirectToWindow(bool on) { m_directToWindow = on; }
  // Shares the clip with whoever else holds it (none: no extra clip).
  void SetClip(std::shared_ptr<const XRect> clip) { m_clip = std::move(clip); }
  const std::shared_ptr<const XRect>& GetClip() const { return m_clip; }

 private:
  XRect ClippedBounds() const;
  void DrawToWindow();

  bool m_draggable;
  bool m_directToWindow = false;
  int32_t m_copyMode = 1;
  XRect m_bounds;
  T_Sprite m_sprite;
  bool m_hitByBounds = false;
  int16_t m_dragKind;
  std::shared_ptr<const XRect> m_clip;
};
