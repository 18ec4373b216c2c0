/*
 * Sets a work's picture and caption into a browser cell and carries the picture through a drag. A
 * press starts a tracker, whose steps arrive here as BeginDrag, TrackDrag and EndDrag; the last
 * asks the manager what lies under the mouse and hands the thumbnail over, or sends it home
 * through RestoreView. The home point is where the picture rests and the caption hangs from it, so
 * it is worked out before either is placed. The caption may be missing, so code outside
 * MakeCaption tests for it.
 */
#include "screens/VThumbnailAnim.h"

#include <utility>

#include "activity/PixelMapRecolor.h"
#include "framework/graphics/XPixelMap.h"
#include "platform/Trace.h"
#include "screens/VTabMgr.h"
#include "screens/VTabPage.h"
#include "toolkit/T_TextBox.h"
#include "toolkit/T_TrueTypeFont.h"

namespace {

constexpr const char* kFace = "Swiss";
// Two points below the face's default of 12.
constexpr int16_t kCaptionSize = 10;
constexpr uint8_t kCentred = 0x44;

}  // namespace

VThumbnailAnim::VThumbnailAnim(XAnimationLayer* layer, std::unique_ptr<XPixelMap> picture, XPoint point,
                               const VWorkRecord& record, VTabMgr* manager, bool draggable)
    : XPixMapAnimation(layer, picture.release(), true),
      m_layer(layer),
      m_manager(manager),
      m_draggable(draggable),
      m_record(record) {
  // Runs in the body because it needs the base's picture size and the stored record.
  LayOut(point);
}

VThumbnailAnim::~VThumbnailAnim() = default;

// Centres the picture and its caption strip as one block in the 78 x 99 cell. A 58 x 49 picture
// lands 10 to the right and (99 - 49 - 30) / 2 = 10 down; one of 79 x 70 gives -1 / 2 both ways,
// which truncates to 0, so it starts at the cell's corner.
XPoint VThumbnailAnim::HomeOf(XPoint cellTopLeft) const {
  const XSize size = GetSize();
  return XPoint(cellTopLeft.x + (kCellWidth - size.width) / 2,
                cellTopLeft.y + (kCellHeight - size.height - kCaptionHeight) / 2);
}

void VThumbnailAnim::MakeCaption() {
  const XSize size = GetSize();
  const XRect frame(m_home.x + 1, m_home.y + size.height, m_home.x + size.width - 1,
                    m_home.y + size.height + kCaptionHeight);
  try {
    T_TrueTypeFont font(T_Text(kFace), kCaptionSize, XColor::kBlack, true);
    m_caption = std::make_unique<T_TextBox>(frame, T_Text(m_record.name), font, kCentred);
    m_caption->SetMouseEnabled(false);
    if (m_layer) m_caption->SetContainer(m_layer, true);
    m_caption->Compose();
    m_caption->SetVisible(IsVisible());
  } catch (const std::exception& e) {
    // Without the face the work still shows, nameless.
    XTrace("XWarning", "The caption of %s cannot be made (%s).\n", m_record.name.c_str(), e.what());
    m_caption.reset();
  }
}

void VThumbnailAnim::LayOut(XPoint point) {
  if (m_record.slot == VWorkRecord::kNewWorkSlot) {
    m_home = point;
  } else {
    m_home = HomeOf(point);
    MakeCaption();
  }
  MoveTo(m_home);
}

void VThumbnailAnim::SetRecord(const VWorkRecord& record) {
  m_record = record;
  if (record.kind == VWorkRecord::kNewWork) {
    m_home = kNewWorkPoint;
    m_caption.reset();
  } else {
    // A record that is on no page, such as one in the trash, has no cell to centre in, so the old
    // home stays.
    if (VWorkRecord::IsPageSlot(record.slot)) m_home = HomeOf(VTabPage::GetCellTopLeft(record.slot));
    if (m_caption) {
      m_caption->MoveTo(XPoint(m_home.x, m_home.y + GetSize().height));
      m_caption->SetVisible(true);
    }
  }
  MoveTo(m_home);
}

void VThumbnailAnim::SetVisible(bool on) {
  XPixMapAnimation::SetVisible(on);
  if (m_caption) m_caption->SetVisible(on);
}

void VThumbnailAnim::Show() { SetVisible(true); }

void VThumbnailAnim::Hide() { SetVisible(false); }

bool VThumbnailAnim::HandleMouseDown(const XEvent& event) {
  SetLayer(kLiftedLayer);
  if (!m_draggable) return false;
  auto* tracker = new VThumbnailTracker(this, event);
  tracker->SetDragLimits(XRect(0, 0, 640, 480));
  return true;
}

void VThumbnailAnim::BeginDrag(const XEvent&) {
  if (XPixelMap* shown = GetPixMap()) {
    // The copy is taken first, because the next call changes the shown picture in place; EndDrag
    // puts the copy back.
    m_kept.reset(shown->Clone());
    CheckerPixelMap(*shown);
    Invalidate(true);
  }
  VTabMgr::PlaySound(m_record.kind == VWorkRecord::kTrashed ? 460055 : VTabMgr::kDragSound);
  // A work lifted from the trash or the new-work area has no page slot, so it sets no origin.
  if (VWorkRecord::IsPageSlot(m_record.slot)) m_manager->SetDragOrigin(m_record.slot);
  if (m_caption) m_caption->SetVisible(false);
}

void VThumbnailAnim::TrackDrag(const XEvent& event) { m_manager->TrackDrop(event, true); }

void VThumbnailAnim::EndDrag(const XEvent& event) {
  if (m_kept) {
    SetPixMap(m_kept.release(), true);
    Invalidate(true);
  }
  // TrackDrop may delete this thumbnail, so a safe pointer watches it and the manager is held in a
  // local that does not depend on it.
  XSafePtr<VThumbnailAnim> self(this);
  VTabMgr* manager = m_manager;
  const XPoint slot = manager->TrackDrop(event, false);
  if (!self) return;
  manager->SetDragOrigin(VWorkRecord::kNoSlot);
  // Targets are tried in a fixed order: page slot, trash can, tab, new-work area. The first match
  // ends the drag, and after its handover no member is read without asking the safe pointer.
  if (VWorkRecord::IsPageSlot(slot)) {
    manager->DropOnTarget(*this);
    VTabMgr::PlaySound(VTabMgr::kDropSound);
    return;
  }
  if (manager->IsOverTrashCan(event, *this)) {
    VTabMgr::PlaySound(VTabMgr::kThrowSound);
    // Hidden before the handover, since the thumbnail may be gone after it.
    Hide();
    manager->DropOnTrash(*this, true);
    return;
  }
  int16_t tab = -1;
  if (manager->FindTabAt(event, tab)) {
    manager->MoveToTab(*this, tab);
    VTabMgr::PlaySound(VTabMgr::kDropSound);
    return;
  }
  if (manager->IsOverNewWorkArea(event)) {
    VTabMgr::PlaySound(VTabMgr::kDropSound);
    manager->DropOnNewWorkArea(*this);
    if (self && m_caption) m_caption->SetVisible(false);
    return;
  }
  RestoreView();
}

void VThumbnailAnim::RestoreView() {
  // A work still in the trash goes back out of sight instead of showing at its home.
  SetVisible(m_record.kind != VWorkRecord::kTrashed);
  SetScale(XFixed::kOne, XFixed::kOne);
  MoveTo(m_home);
  if (m_caption) m_caption->MoveTo(XPoint(m_home.x, m_home.y + GetSize().height));
  Invalidate(true);
  SetLayer(0);
}

VThumbnailTracker::VThumbnailTracker(VThumbnailAnim* thumbnail, const XEvent& event)
    : XAnimationTracker(thumbnail, event, true), m_thumbnail(thumbnail) {}

// The thumbnail can die while the tracker lives, so each step fetches it afresh from the safe
// pointer and skips the call when it is gone.
void VThumbnailTracker::OnBegin(const XEvent& e) {
  XAnimationTracker::OnBegin(e);
  if (VThumbnailAnim* t = m_thumbnail.Get()) t->BeginDrag(e);
}

void VThumbnailTracker::OnTrack(const XEvent& e) {
  XAnimationTracker::OnTrack(e);
  if (VThumbnailAnim* t = m_thumbnail.Get()) t->TrackDrag(e);
}

void VThumbnailTracker::OnEnd(const XEvent& e) {
  XAnimationTracker::OnEnd(e);
  if (VThumbnailAnim* t = m_thumbnail.Get()) t->EndDrag(e);
}
