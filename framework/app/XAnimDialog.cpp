#include "framework/app/XAnimDialog.h"

#include <algorithm>
#include <map>

#include "framework/app/XADButton.h"
#include "framework/app/XAnimControl.h"
#include "framework/appbase/XEvent.h"
#include "framework/appbase/XPostedCmd.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/layerpane/XLayerPane.h"

namespace {

// The open modal dialogs of each layer and the limit the layer had before
// the first of them. The limit always follows the front-most one still
// open, so closing them in any order never leaves the screen frozen with
// no dialog, nor a dialog without its freeze.
struct ModalStack {
  int32_t limitBefore = 0;
  std::vector<XAnimDialog*> open;
};

std::map<XAnimationLayer*, ModalStack>& ModalStacks() {
  static std::map<XAnimationLayer*, ModalStack> stacks;
  return stacks;
}

int32_t LimitFor(const ModalStack& stack) {
  int32_t top = INT_MIN;
  for (XAnimDialog* d : stack.open) top = std::max(top, d->GetLayer());
  return top - 1;
}

}  // namespace

XAnimDialog::XAnimDialog(int32_t pictureId, XAnimationLayer* container, XCmdTarget* parent, XPoint position,
                         bool modal)
    : XAnimation(nullptr), XCmdTarget(parent), m_picture(pictureId), m_modal(modal) {
  XAnimation::SetVisible(false);
  XLayerPane* pane = GetLayerPane(container);
  if (!parent && pane) SetSupervisor(pane);
  if (position == XPoint() && pane) {
    XRect r(XPoint(), m_picture.GetScaledSize(GetHScale(), GetVScale()));
    r.CenterIn(pane->GetLocalRect());
    position = r.TopLeft();
  }
  MoveTo(position);
  SetLayer(modal ? kModalLayer : kModelessLayer);
  SetContainer(container, true);
}

XAnimDialog::~XAnimDialog() {
  Thaw();
  Invalidate(false);
  // Each control leaves the dialog as it dies: the list is let go first.
  std::vector<XAnimControl*> controls;
  controls.swap(m_controls);
  for (XAnimControl* c : controls) delete c;
}

void XAnimDialog::Draw(XDrawer& drawer, const XRect& clip) {
  const XPoint at = GetPosition();
  m_picture.Draw(at.x, at.y, drawer, clip, m_copyMode, GetHScale(), GetVScale());
}

void XAnimDialog::SetVisible(bool on) {
  XAnimation::SetVisible(on);
  for (XAnimControl* c : m_controls) c->SetVisible(on);
}

void XAnimDialog::SetScale(XFixed h, XFixed v) {
  for (XAnimControl* c : m_controls) c->SetScale(h, v);
  XAnimation::SetScale(h, v);
}

void XAnimDialog::MoveBy(int32_t dx, int32_t dy) {
  if (dx == 0 && dy == 0) return;
  XAnimation::MoveBy(dx, dy);
  for (XAnimControl* c : m_controls) c->MoveBy(dx, dy);
}

XRect XAnimDialog::GetBounds() {
  return m_picture.GetBounds(GetPosition(), GetHScale(), GetVScale());
}

void XAnimDialog::SetLayer(int32_t layer) {
  for (XAnimControl* c : m_controls) c->SetLayer(layer);
  XAnimation::SetLayer(layer);
  UpdateChildLayers(nullptr);
}

bool XAnimDialog::HitTest(XPoint p) {
  if (!IsVisible()) return false;
  if (m_picture.HitTest(p - GetPosition(), GetHScale(), GetVScale())) return true;
  return std::any_of(m_controls.begin(), m_controls.end(), [p](XAnimControl* c) { return c->HitTest(p); });
}

bool XAnimDialog::HandleMouseDown(const XEvent& e) {
  if (!m_modal) PostCommand(this, kMoveToFront);
  for (XAnimControl* c : m_controls) {
    // A greyed control takes no press, as in the layer's own search.
    if (c->HitTest(e.GetWhere())) {
      if (c->IsEnabled()) c->MouseDown(e);
      break;
    }
  }
  return true;
}

void XAnimDialog::SetContainer(XAnimationLayer* layer, bool attach) {
  XAnimation::SetContainer(layer, attach);
  for (XAnimControl* c : m_controls) c->SetContainer(layer, false);
}

void XAnimDialog::UpdateChildLayers(XLayerAnimation*) {
  XAnimationLayer* layer = GetContainer();
  if (!layer) return;
  for (XAnimControl* c : m_controls) layer->MoveInFrontOf(c, this);
}

void XAnimDialog::Open() {
  if (m_open) return;
  try {
    OnOpen();
    if (XAnimationLayer* layer = GetContainer()) layer->Resort(this);
    UpdateChildLayers(nullptr);
    SetVisible(true);
    XCmdTarget::SetFocus(this);
    if (m_modal) Freeze();
    m_open = true;
  } catch (...) {
    // Whatever the failed open did is undone by a full close.
    m_open = true;
    Close();
    throw;
  }
}

void XAnimDialog::Close() {
  // A dialog never opened is still hidden and let go: closing is how a
  // caller that made it gives it up.
  if (m_open) {
    try {
      OnClose();
    } catch (...) {
    }
  }
  Thaw();
  SetVisible(false);
  m_open = false;
  if (!m_deleteOnClose || m_deletePosted) return;
  m_deletePosted = true;
  // Posted through a watch on this target: a dialog deleted before the
  // queue runs never gets it.
  PostCommand(this, kDeleteMe);
}

void XAnimDialog::Freeze() {
  XAnimationLayer* layer = GetContainer();
  if (!layer || m_frozen) return;
  ModalStack& stack = ModalStacks()[layer];
  if (stack.open.empty()) stack.limitBefore = layer->GetPriorityLimit();
  stack.open.push_back(this);
  m_frozen = layer;
  layer->SetPriorityLimit(LimitFor(stack));
}

void XAnimDialog::Thaw() {
  XAnimationLayer* layer = m_frozen;
  if (!layer) return;
  m_frozen = nullptr;
  auto it = ModalStacks().find(layer);
  if (it == ModalStacks().end()) return;
  ModalStack& stack = it->second;
  stack.open.erase(std::remove(stack.open.begin(), stack.open.end(), this), stack.open.end());
  if (!stack.open.empty()) {
    layer->SetPriorityLimit(LimitFor(stack));
    return;
  }
  const int32_t before = stack.limitBefore;
  ModalStacks().erase(it);
  layer->SetPriorityLimit(before);
}

void XAnimDialog::AddControl(XAnimControl* control, XPoint offset) {
  if (!control || std::find(m_controls.begin(), m_controls.end(), control) != m_controls.end()) return;
  m_controls.push_back(control);
  control->SetAttached(false);
  control->MoveTo(GetPosition() + offset);
  control->SetVisible(IsVisible());
  control->SetLayer(GetLayer());
  UpdateChildLayers(nullptr);
}

void XAnimDialog::RemoveControl(XAnimControl* control) {
  auto it = std::find(m_controls.begin(), m_controls.end(), control);
  if (it == m_controls.end()) return;
  m_controls.erase(it);
  // A dialog control must not reach this dialog once it is let go: not
  // from its destructor, nor with its command.
  auto* part = dynamic_cast<XADCommandPart*>(control);
  if (part && part->GetDialog() == this) part->ForgetDialog();
  control->SetAttached(true);
  const XPoint at = GetPosition();
  control->MoveBy(-at.x, -at.y);
}

bool XAnimDialog::HandleCommand(uint32_t id, XCmdTarget*) {
  if (id == kDeleteMe) {
    // Only the deletion this dialog posted, and only while it stays closed.
    if (!m_deletePosted) return true;
    m_deletePosted = false;
    if (!m_open && m_deleteOnClose) delete this;
    return true;
  }
  if (id == kMoveToFront) {
    if (XAnimationLayer* layer = GetContainer()) layer->Resort(this);
    return true;
  }
  if (id != 0 && (id == m_okCode || id == m_cancelCode)) {
    m_result = id;
    Close();
    return true;
  }
  return false;
}

bool XAnimDialog::HandleKeyDown(XEvent* event) {
  const int32_t key = event->GetKeyCode();
  if (key == kEnter && m_okCode != 0) {
    SendDialogCommand(m_okCode);
    return true;
  }
  if (key == kEscape && m_cancelCode != 0) {
    SendDialogCommand(m_cancelCode);
    return true;
  }
  return false;
}
