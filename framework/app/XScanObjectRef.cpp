/*
 * Turns scanned panes and static sprites into scan points and synthesised clicks. Each Select
 * passes through Click, which runs the press and then finishes a drag the press started. Targets
 * are looked up again through their safe pointers at each use, so a target that has gone yields no
 * click.
 */
#include "framework/app/XScanObjectRef.h"

#include "framework/graphics/XStaticSprite.h"
#include "framework/panes/XBasicPane.h"
#include "framework/panes/XTracker.h"
#include "platform/Trace.h"

void XScanObjectRef::Click(XPoint where, const std::function<void(const XEvent&)>& press) {
  XEvent e;
  e.SetWhere(where);
  // The count marks off older trackers: with 5 made before the press, a current tracker of serial
  // 5 or less belongs to another drag and is left alone.
  const uint32_t madeBefore = XBaseTracker::GetMadeCount();
  press(e);
  XTracker* tracker = XTracker::GetCurrent();
  if (!tracker || tracker->GetSerial() <= madeBefore) return;
  XTrace("XScan", "Scanning ends the drag of its click\n");
  // Should the tracker be deleted during Begin or End, alive reads null, so a pending End is
  // skipped and the delete does nothing.
  XSafePtr<XBaseTracker> alive(tracker);
  // The pane tree begins the trackers of pane clicks itself: a second begin
  // would run the pane's track begin twice for one switch press.
  if (!tracker->IsTracking()) tracker->Begin(e);
  if (alive) tracker->End(e);
  delete alive.Get();
}

XScanPaneRef::XScanPaneRef(XBasicPane* pane) : m_pane(pane) {}

XScanPaneRef::~XScanPaneRef() = default;

XBasicPane* XScanPaneRef::GetPane() const {
  return m_pane.Get();
}

bool XScanPaneRef::CanScan() {
  XBasicPane* pane = m_pane.Get();
  return XScanObjectRef::CanScan() && pane && pane->IsShownInTree();
}

XPoint XScanPaneRef::LocalPoint() const {
  XBasicPane* pane = m_pane.Get();
  return (pane ? Anchor(pane->GetLocalRect()) : XPoint()) + GetOffset();
}

XPoint XScanPaneRef::GetScanPoint() {
  XBasicPane* pane = m_pane.Get();
  if (!pane) return GetOffset();
  XBasicPane* root = pane->GetRoot();
  // The root pane's coordinates: the pane's origin below the root.
  return LocalPoint() + pane->GetOriginRelativeTo(root);
}

void XScanPaneRef::Select() {
  if (!m_pane.Get()) return;
  // The press needs the pane's own coordinates, unlike GetScanPoint, which answers in the root's.
  Click(LocalPoint(), [this](const XEvent& e) {
    if (XBasicPane* pane = m_pane.Get()) pane->DoMouseDown(e);
  });
}

XScanStaticSpriteRef::XScanStaticSpriteRef(XStaticSprite* sprite) : m_sprite(sprite) {}

XScanStaticSpriteRef::~XScanStaticSpriteRef() = default;

XStaticSprite* XScanStaticSpriteRef::GetSprite() const {
  return m_sprite.Get();
}

bool XScanStaticSpriteRef::CanScan() {
  return XScanObjectRef::CanScan() && m_sprite.Get();
}

XPoint XScanStaticSpriteRef::GetScanPoint() {
  XStaticSprite* sprite = m_sprite.Get();
  return (sprite ? Anchor(sprite->GetBounds()) : XPoint()) + GetOffset();
}

void XScanStaticSpriteRef::Select() {
  if (!m_sprite.Get()) return;
  Click(GetScanPoint(), [this](const XEvent& e) {
    if (XStaticSprite* sprite = m_sprite.Get()) sprite->MouseDown(e);
  });
}
