/*
 * Shows a sprite's picture in an animation layer, or straight on the window, and starts drags of
 * it. The sprite's data supplies size and pixels, while the bounds kept here say where they go.
 * Moving and resizing invalidate the old area, change the bounds, then invalidate the new one.
 * Drawing and hit tests lock the sprite first and accept that there may still be no picture.
 */
#include "toolkit/T_SpriteAnimation.h"

#include "framework/app/XApplication.h"
#include "framework/app/XModule.h"
#include "framework/app/XTopPane.h"
#include "framework/appbase/XEvent.h"
#include "framework/core/XLockable.h"
#include "framework/graphics/XDrawer.h"
#include "framework/graphics/XPaneHost.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XPortDrawer.h"
#include "toolkit/T_LayerPane.h"
#include "toolkit/T_SpriteAnimationTracker.h"
#include "toolkit/T_SpriteData.h"

namespace {
XAnimationLayer* CurrentAnimationLayer() {
  T_LayerPane* pane = gCurrentPane.Get();
  return pane ? pane->GetAnimationLayer() : nullptr;
}

// Turns the fill-on-build flag off for a scope.
class NoFill {
 public:
  explicit NoFill(T_SpriteData& data) : m_data(data) { m_data.SetFillOnBuild(false); }
  ~NoFill() { m_data.SetFillOnBuild(true); }
  NoFill(const NoFill&) = delete;
  NoFill& operator=(const NoFill&) = delete;

 private:
  T_SpriteData& m_data;
};
}  // namespace

T_SpriteAnimation::T_SpriteAnimation(XPoint point, int32_t spriteID, T_PixMapCreator* creator, bool draggable,
                                     int16_t dragKind)
    : XAnimation(CurrentAnimationLayer()),
      m_draggable(draggable),
      m_sprite(spriteID, creator),
      m_dragKind(dragKind) {
  // Set in the body because the bounds are declared before the sprite, which must exist before its
  // size can be asked; asking may build the picture.
  m_bounds = XRect(point, GetSpriteSize());
  PositionRef() = point;
}

T_SpriteAnimation::~T_SpriteAnimation() {
  // In a destructor this call runs this class's own Invalidate, while the sprite and bounds are
  // still alive.
  Invalidate(false);
}

XSize T_SpriteAnimation::GetSpriteSize() {
  return m_sprite.GetData()->GetSize();
}

XRect T_SpriteAnimation::ClippedBounds() const {
  return m_clip ? m_bounds & *m_clip : m_bounds;
}

void T_SpriteAnimation::Draw(XDrawer& drawer, const XRect& clip) {
  if (!IsVisible() || m_sprite.GetData()->GetID() == 0) return;
  const XRect area = ClippedBounds() & clip;
  if (area.IsEmpty()) return;
  // The lock keeps the picture from being purged while its pointer is in use.
  XLockGuard lock(m_sprite);
  XPixelMap* map = m_sprite.GetData()->GetPixelMap();
  if (!map) return;
  drawer.CopyPixelMap(*map, map->GetBounds(), m_bounds.TopLeft(), &area, m_copyMode);
}

void T_SpriteAnimation::Invalidate(bool draw) {
  // On the window nothing is erased: a call without draw does nothing, so a move paints only the
  // new place.
  if (m_directToWindow) {
    if (draw) DrawToWindow();
    return;
  }
  if (IsVisible()) XAnimation::Invalidate(draw);
}

void T_SpriteAnimation::DrawToWindow() {
  XModule* module = XApplication::GetCurrentModule();
  XTopPane* top = module ? module->GetTopPane() : nullptr;
  XPaneHost* host = top ? top->GetPaneHost() : nullptr;
  if (!host || m_sprite.GetData()->GetID() == 0) return;
  XLockGuard lock(m_sprite);
  XPixelMap* map = m_sprite.GetData()->GetPixelMap();
  if (!map) return;
  XPortDrawer drawer(*host);
  if (drawer.GetDC()) drawer.CopyPixelMap(*map, map->GetBounds(), m_bounds.TopLeft(), nullptr, m_copyMode);
}

void T_SpriteAnimation::MoveBy(int32_t dx, int32_t dy) {
  if (dx == 0 && dy == 0) return;
  // The old area has to be invalidated before the bounds change, or the picture would stay behind
  // there.
  Invalidate(false);
  m_bounds.Offset(XPoint(dx, dy));
  // The base's position moves along with the bounds, so that both name the same top left corner.
  PositionRef() += XPoint(dx, dy);
  Invalidate(true);
}

void T_SpriteAnimation::MoveTo(XPoint p) {
  const XPoint delta = p - m_bounds.TopLeft();
  if (delta != XPoint()) MoveBy(delta.x, delta.y);
}

XRect T_SpriteAnimation::GetBounds() {
  if (m_directToWindow || !IsVisible()) return XRect();
  return m_bounds;
}

XRect T_SpriteAnimation::GetVisibleBounds() {
  if (m_directToWindow || !IsVisible()) return XRect();
  return ClippedBounds();
}

bool T_SpriteAnimation::HitTest(XPoint p) {
  if (!IsVisible() || !ClippedBounds().Contains(p)) return false;
  if (m_hitByBounds) return true;
  XLockGuard lock(m_sprite);
  XPixelMap* map = m_sprite.GetData()->GetPixelMap();
  // The point is turned into picture coordinates: with bounds at (10, 10), a hit at (10, 12) reads
  // pixel (0, 2).
  return map && !map->IsTransparentAt(p - m_bounds.TopLeft());
}

bool T_SpriteAnimation::MeetsDragKind(const XEvent& event, int16_t kind) {
  switch (kind) {
    case kDragAlways:
      return true;
    case kDragShift:
      return event.IsShiftDown();
    case kDragControl:
      return event.IsControlDown();
    case kDragAlt:
      return event.IsAltDown();
    default:
      return false;
  }
}

bool T_SpriteAnimation::HandleMouseDown(const XEvent& event) {
  if (!m_draggable || !MeetsDragKind(event, m_dragKind)) return false;
  // The pane tree begins the tracker and deletes it after the mouse-up.
  new T_SpriteAnimationTracker(event, this, true);
  return true;
}

bool T_SpriteAnimation::SetSize(const XSize& size) {
  T_SpriteData& data = *m_sprite.GetData();
  if (data.GetSize() == size) return false;
  // The flag is off for the whole resize, so a rebuild on the way does not fill the picture
  // either.
  NoFill noFill(data);
  // Still uses the old bounds, so a shrinking picture has its full former area redrawn.
  Invalidate(false);
  data.Resize(size, false);
  m_bounds = XRect(m_bounds.TopLeft(), size);
  Invalidate(true);
  return true;
}
