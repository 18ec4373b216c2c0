/*
 * Turns a press on a page's picture into a drag and counts the living pictures to decide how long
 * the shared drag sprite exists. HandleMouseDown places that sprite, creates the tracker and
 * registers the picture as a listener; the tracker then calls BeginTrack, which broadcasts the
 * start.
 */
#include "activity/PThumbnailAnim.h"

#include "activity/PThumbAnimTracker.h"
#include "activity/PThumbnailTrackMessage.h"
#include "activity/TActivity.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/app/XApplication.h"
#include "framework/app/XModule.h"
#include "framework/app/XTopPane.h"
#include "framework/media/XSpriteAnimation.h"

namespace {

XSpriteAnimation* g_dragSprite = nullptr;
int32_t g_users = 0;

}  // namespace

PThumbnailAnim::PThumbnailAnim(XAnimationLayer* layer, XPixelMap* map, TActivity* activity)
    : XPixMapAnimation(layer, map, true), TActivityMsgListener(kListenerMask, 0), m_activity(activity) {
  SetLayer(kLayer);
  // The sprite is made on the first picture's layer, and later pictures share it whatever layer
  // they were given.
  if (g_users++ == 0) {
    g_dragSprite = new XSpriteAnimation(layer);
    g_dragSprite->SetLayer(kDragLayer);
  }
}

PThumbnailAnim::~PThumbnailAnim() {
  // Leaves the dispatcher first, so that it keeps no pointer to a deleted picture.
  Unregister();
  if (--g_users > 0) return;
  delete g_dragSprite;
  g_dragSprite = nullptr;
}

XSpriteAnimation* PThumbnailAnim::GetDragSprite() {
  return g_dragSprite;
}

void PThumbnailAnim::Register() {
  // The flag keeps a second press from adding the same listener twice.
  if (m_registered) return;
  m_registered = true;
  TActivityMsgDispatcher::Instance().AddListener(this);
}

void PThumbnailAnim::Unregister() {
  if (!m_registered) return;
  m_registered = false;
  TActivityMsgDispatcher::Instance().RemoveListener(this);
}

bool PThumbnailAnim::HandleMouseDown(const XEvent& event) {
  const XPoint at = event.GetWhere();
  // Needs no null test: the sprite exists as long as one picture does, and this one is alive.
  g_dragSprite->MoveTo(XPoint(at.x - 10, at.y - 9));
  // The pane tree begins the new current tracker and deletes it after its end.
  // Counted now: the activity makes its scene array with its first page.
  TActivity* activity = m_activity.Get();
  new PThumbAnimTracker(this, event, activity ? activity->GetSceneCount() : 0);
  Register();
  return true;
}

void PThumbnailAnim::BeginTrack(XPoint) {
  PThumbnailTrackMessage begun(PThumbnailTrackMessage::kBegunId, this);
  TActivityMsgDispatcher::Instance().Broadcast(begun, PThumbnailTrackMessage::kMask);
}

XPoint PThumbnailAnim::LocalToScreen(XPoint p) {
  XModule* module = XApplication::GetCurrentModule();
  XBasicPane* pane = module ? module->GetTopPane() : nullptr;
  // Without a current module or a top pane the point comes back unchanged.
  return pane ? pane->LocalToScreen(p) : p;
}
