/*
 * Keeps a grid of page pictures and the activity's scene array in the same order while pages are
 * dragged, added and deleted. The constructor makes the thumbnails and selects the current page;
 * after that, messages reach HandleActivityMessage, which hands them to the drop, add and delete
 * steps. These end in a selection, which moves the marker and tells the activity its current
 * index. A listener may destroy the mode during a broadcast, so steps with work left check that it
 * still exists.
 */
#include "activity/PPageMgrMode.h"

#include "activity/FPane.h"
#include "activity/PSceneCopyMessage.h"
#include "activity/PSceneDeleteMessage.h"
#include "activity/PThumbnailAnim.h"
#include "activity/PThumbnailTrackMessage.h"
#include "activity/TActivity.h"
#include "activity/TAnimationCursor.h"
#include "activity/TScene.h"
#include "activity/TSceneArray.h"
#include "activity/TSoundStarter.h"
#include "activity/TToolBar.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/core/XCursor.h"
#include "framework/media/XSpriteAnimation.h"
#include "platform/Trace.h"

namespace {

constexpr uint32_t kWaitCursor = 32514;

// Whether the mode is still there after the broadcast.
bool Tell(PPageMgrMode* mode, uint32_t id, uint32_t mask) {
  // Taken before the broadcast: afterwards the plain pointer may be dangling, and only the safe
  // pointer can tell.
  XSafePtr<PPageMgrMode> self(mode);
  TActivityMessage message(id);
  TActivityMsgDispatcher::Instance().Broadcast(message, mask);
  return self.Get() != nullptr;
}

void PlaySound(int32_t id) {
  StartActivitySound(XMakeResType("IMA "), id, uint32_t(id), FMode::kModeMask);
}

}  // namespace

PPageMgrMode::PPageMgrMode(FPane* pane, TActivity& activity, XAnimationLayer* layer)
    : FMode(pane), m_activity(&activity), m_layer(layer ? layer : pane ? pane->GetAnimationLayer() : nullptr) {
  // Find makes no cursor of its own, so there may be none to suspend. The destructor resumes it.
  if (TAnimationCursor* cursor = FindAnimationCursor()) cursor->Suspend(true);
  XTempCursor wait(kWaitCursor);
  SetModeID(kPageManagerMode);
  m_backdrop = std::make_unique<XSpriteAnimation>(m_layer);
  m_backdrop->SetSpriteIDAndMoveTo(kBackdropPicture, XPoint(0, 0));
  m_backdrop->SetLayer(kBackdropLayer);
  for (int32_t i = 0; i < activity.GetSceneCount(); ++i)
    if (TScene* scene = activity.GetScene(i)) m_grid.Append(MakeThumbnail(*scene));
  // The thumbnails are placed once, after all are appended, and before the selection below reads a
  // position.
  m_grid.Layout(0, m_grid.GetCount() - 1);
  m_marker = std::make_unique<XSpriteAnimation>(m_layer);
  m_marker->SetSpriteID(kMarkerPicture);
  m_marker->SetLayer(kMarkerLayer);
  // Stays hidden when there are no pages, since selecting then does nothing.
  m_marker->SetVisible(false);
  // A current index outside the pages selects the first.
  const int32_t current = activity.GetCurrentIndex();
  SelectIndex(m_grid.GetAt(current) ? current : 0);
  if (activity.GetSceneCount() >= TActivity::kMaxScenes)
    BroadcastToolBarMessage(TToolBarMessage::kDisableStored, kCopyPageButton);
}

PPageMgrMode::~PPageMgrMode() {
  {
    XTempCursor wait(kWaitCursor);
    // Takes the last thumbnail each time until Remove answers with a negative index: of three, 2,
    // 1 and 0 go in turn.
    while (m_grid.Remove(m_grid.GetCount() - 1) >= 0) {
    }
    m_marker.reset();
    m_backdrop.reset();
  }
  if (TAnimationCursor* cursor = FindAnimationCursor()) cursor->Resume();
}

TSceneArray* PPageMgrMode::Scenes() const {
  TActivity* activity = m_activity.Get();
  return activity ? activity->GetSceneArray() : nullptr;
}

PThumbnail* PPageMgrMode::MakeThumbnail(TScene& scene) {
  // A page without a picture keeps its place, so that the grid and the
  // activity stay in step.
  XPixelMap* picture = nullptr;
  // On failure the picture stays null and the thumbnail is made all the same.
  try {
    picture = scene.MakeThumbnail(kCellWidth, kCellHeight, true);
  } catch (const std::exception& e) {
    XTrace("XWarning", "The picture of a page cannot be made (%s).\n", e.what());
  }
  return new PThumbnail(new PThumbnailAnim(m_layer, picture, m_activity.Get()));
}

void PPageMgrMode::SelectIndex(int32_t index) {
  if (PThumbnail* thumbnail = m_grid.GetAt(index)) SelectThumbnail(thumbnail->GetPicture());
}

void PPageMgrMode::SelectThumbnail(PThumbnailAnim* picture) {
  // The picture comes from a message and may not be in this grid; then nothing changes.
  const int32_t index = m_grid.IndexOf(picture);
  if (index < 0) return;
  m_selected = index;
  const XPoint at = m_grid.GetAt(index)->GetPosition();
  // The marker's corner lies 5 pixels up and left of the picture: (248, 54) gives (243, 49).
  m_marker->MoveTo(XPoint(at.x - 5, at.y - 5));
  m_marker->SetVisible(true);
  if (TActivity* activity = m_activity.Get()) activity->SetCurrentIndex(m_selected);
}

void PPageMgrMode::OnDrop(PThumbnailAnim* picture, int32_t target) {
  const int32_t from = m_grid.IndexOf(picture);
  if (from < 0) return;
  // The target is the slot before which the page goes, counted with the page still in place. From
  // 2 to slot 5 it ends at 4; from 4 to slot 1 it ends at 1.
  const int32_t to = from < target ? target - 1 : target;
  // The slots just before and just after the page both leave it where it is.
  if (target != from && target != from + 1 && to >= 0 && to < m_grid.GetCount()) {
    // Told before anything moves, so a mode destroyed here leaves grid and activity as they were.
    if (!Tell(this, TActivity::kModified, TActivity::kListenerMask)) return;
    m_grid.Move(from, to);
    TSceneArray* scenes = Scenes();
    if (scenes && from < scenes->GetCount() && to < scenes->GetCount()) {
      // Fetched before the removal, after which the array no longer holds it.
      TScene* scene = scenes->GetAt(from);
      scenes->RemoveAt(from);
      scenes->InsertAt(to, scene);
    }
  }
  // Selected by picture, as its index has changed; this also brings back the marker hidden during
  // the drag.
  SelectThumbnail(picture);
  picture->Unregister();
  PlaySound(kDropSound);
}

void PPageMgrMode::OnSceneAdded(TScene* scene) {
  if (!scene) return;
  // In an empty grid the selection is -1, so the page goes to 0.
  m_grid.Insert(m_selected + 1, MakeThumbnail(*scene));
  SelectIndex(m_selected + 1);
  Tell(this, TActivity::kModified, TActivity::kListenerMask);
}

void PPageMgrMode::OnSceneDeleted(int32_t index) {
  // The page the activity took out, which is the selected one while the
  // two agree; an index outside the grid removes nothing.
  if (!m_grid.GetAt(index)) return;
  const int32_t next = m_grid.Remove(index);
  // Stored here because with no page left nothing is selected, and the -1 is what the next
  // addition counts from.
  m_selected = next;
  if (next >= 0) {
    SelectIndex(next);
  } else {
    m_marker->SetVisible(false);
    if (!Tell(this, kLastPageDeleted, 1)) return;
  }
  Tell(this, TActivity::kModified, TActivity::kListenerMask);
}

void PPageMgrMode::HandleActivityMessage(TActivityMessage& message, uint32_t) {
  switch (message.GetId()) {
    case PThumbnailTrackMessage::kBegunId:
      if (auto* begun = dynamic_cast<PThumbnailTrackMessage*>(&message)) {
        // Starting the sound may end the mode, so the selection is made only if it is still there.
        XSafePtr<PPageMgrMode> self(this);
        PlaySound(kPickUpSound);
        if (self) SelectThumbnail(begun->GetPicture());
      }
      return;
    case PThumbnailTrackMessage::kEndedId:
      if (auto* ended = dynamic_cast<PThumbnailTrackMessage*>(&message)) OnDrop(ended->GetPicture(), ended->GetTarget());
      return;
    case PThumbnailTrackMessage::kMovingId:
      m_marker->SetVisible(false);
      return;
    case PSceneCopyMessage::kCopiedId:
    case PSceneCopyMessage::kNewId:
      if (auto* added = dynamic_cast<PSceneCopyMessage*>(&message)) OnSceneAdded(added->GetScene());
      return;
    case PSceneDeleteMessage::kId:
      if (auto* deleted = dynamic_cast<PSceneDeleteMessage*>(&message)) OnSceneDeleted(deleted->GetIndex());
      return;
    default:
      return;
  }
}
