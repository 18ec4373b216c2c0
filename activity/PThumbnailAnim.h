#pragma once
// The picture of one page in the page manager. Pressing it starts a drag:
// a shared drag sprite follows the mouse while the picture stays in place,
// checkered, until the drop. The drag sprite is made with the first picture
// and deleted with the last.

#include <cstdint>

#include "activity/RTracker.h"
#include "framework/activitymsg/TActivityMsgListener.h"
#include "framework/core/XSafePtr.h"
#include "framework/panes/XBasicPane.h"
#include "framework/media/XPixMapAnimation.h"

class PThumbnail;
class TActivity;
class XSpriteAnimation;

class PThumbnailAnim : public XPixMapAnimation, public RAnimTrackable, public TActivityMsgListener {
 public:
  static constexpr int32_t kLayer = 990;
  static constexpr int32_t kDragLayer = 0x7FFFFC17;
  static constexpr uint32_t kListenerMask = 2;

  // Takes the map (the page's picture, none when it could not be made); the
  // activity (not owned) gives the page count of a drag.
  PThumbnailAnim(XAnimationLayer* layer, XPixelMap* map, TActivity* activity);
  ~PThumbnailAnim() override;

  // Starts the drag (the pane tree begins the tracker) and takes the press.
  bool HandleMouseDown(const XEvent& event) override;
  void HandleActivityMessage(TActivityMessage&, uint32_t) override {}
  // Tells the modes the drag began (7100001).
  void BeginTrack(XPoint point) override;

  XPoint GetPosition() const override { return XPixMapAnimation::GetPosition(); }
  XRect GetBounds() override { return XPixMapAnimation::GetBounds(); }
  void MoveBy(int32_t dx, int32_t dy) override { XPixMapAnimation::MoveBy(dx, dy); }
  void MoveTo(XPoint p) override { XPixMapAnimation::MoveTo(p); }
  XPoint LocalToScreen(XPoint p) override;

  // Listening to the dispatcher during a drag.
  void Register();
  void Unregister();

  PThumbnail* GetThumbnail() const { return m_thumbnail; }
  void SetThumbnail(PThumbnail* thumbnail) { m_thumbnail = thumbnail; }
  // None while no picture lives.
  static XSpriteAnimation* GetDragSprite();

 private:
  PThumbnail* m_thumbnail = nullptr;
  XSafePtr<TActivity> m_activity;
  bool m_registered = false;
};
