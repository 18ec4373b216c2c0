/*
 * Resizes an object by dragging its corner handles. A press on an enabled handle creates a
 * SResizerTracker, which turns each pointer motion into a step, has Limit cut it or hold it back,
 * and passes the rest to the owner's Resize; TurnOver follows when an edge crosses the opposite
 * one. The fixed corner has to be set before HideHandles, which records its place, and the handles
 * stay hidden until ShowHandles at the end of the drag. The running tracker and the last
 * proportional state are kept in variables shared by the whole file.
 */
#include "activity/SResizable.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "activity/TAnimationCursor.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/app/XApplication.h"
#include "framework/app/XModule.h"
#include "framework/app/XTopPane.h"
#include "framework/core/XCursor.h"
#include "framework/graphics/XAnimationLayer.h"
#include "platform/Exceptions.h"

namespace {

SResizerTracker* g_running = nullptr;
// The constraint at the last step of the running drag.
bool g_proportional = false;

XAnimationLayer* TopAnimationLayer() {
  XModule* module = XApplication::GetCurrentModule();
  return module ? module->GetAnimationLayer() : nullptr;
}

XBasicPane* TopPane() {
  XModule* module = XApplication::GetCurrentModule();
  return module ? module->GetTopPane() : nullptr;
}

bool MovesLeftEdge(int32_t corner) { return corner == 0 || corner == 2; }
bool MovesTopEdge(int32_t corner) { return corner == 0 || corner == 1; }
int32_t Opposite(int32_t corner) { return 3 - corner; }
int32_t Sign(int32_t v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// Integer square root by Newton's method.
int32_t IntSqrt(int64_t value) {
  if (value <= 1) return static_cast<int32_t>(std::max<int64_t>(value, 0));
  int64_t x = value / 2, last = 0;
  // Stops once two estimates differ by at most 1, which can leave x one too high; the last loop
  // steps it down. For 8 the estimates run 4, 3, and 3 drops to 2 because 9 is over 8.
  while (std::llabs(x - last) > 1) {
    last = x;
    x = (value / x + x) / 2;
  }
  while (x * x > value) --x;
  return static_cast<int32_t>(x);
}

// A residue joins a step that is still or goes its way.
int32_t WithResidue(int32_t step, int32_t residue) {
  // With a residue of -3, a step of -2 becomes -5 and a step of 0 becomes -3, but a step of 2
  // stays 2 and the residue is lost.
  if (step == 0 || Sign(step) == Sign(residue)) return step + residue;
  return step;
}

struct AnimationCursorScope {
  static void Suspend() {
    if (TAnimationCursor* cursor = FindAnimationCursor()) cursor->SuspendAndHide();
  }
  static void Resume() {
    if (TAnimationCursor* cursor = FindAnimationCursor()) cursor->ResumeAndShow();
  }
};

}  // namespace

// SResizable

SResizable::~SResizable() {
  // Handles keep a plain pointer to their owner, so none may outlive it.
  RemoveHandleCursorRegions();
  DeleteHandles();
}

void SResizable::HideHandles() {
  for (auto& handle : m_handles)
    if (handle) handle->SetVisible(false);
  // Keeps PlaceHandles from moving the hidden handles while Resize changes the bounds.
  m_resizing = true;
  const XRect r = GetBounds();
  switch (m_fixedCorner) {
    case 0: m_fixedPoint = XPoint(r.left, r.top); break;
    case 1: m_fixedPoint = XPoint(r.right, r.top); break;
    case 2: m_fixedPoint = XPoint(r.left, r.bottom); break;
    case 3: m_fixedPoint = XPoint(r.right, r.bottom); break;
    default: break;
  }
}

void SResizable::ShowHandles() {
  for (auto& handle : m_handles)
    if (handle) handle->SetVisible(true);
  m_resizing = false;
  PlaceHandles();
}

XRect SResizable::GetBounds() {
  XAnimation* target = m_target.Get();
  return target ? target->GetBounds() : XRect();
}

void SResizable::SwapHandles(int32_t i, int32_t j) {
  if (i < 0 || j < 0 || i >= kHandleCount || j >= kHandleCount) return;
  std::swap(m_handles[i], m_handles[j]);
  if (m_handles[i]) m_handles[i]->SetCorner(i);
  if (m_handles[j]) m_handles[j]->SetCorner(j);
  SResizerTracker* running = SResizerTracker::GetRunning();
  SResizerPoint* dragged = running ? running->GetHandle() : nullptr;
  // If the dragged handle goes from 3 to 2, the fixed corner goes from 0 to 1.
  if (dragged && dragged->GetOwner() == this) m_fixedCorner = Opposite(dragged->GetCorner());
}

void SResizable::SetMinimumSize(int32_t width, int32_t height) {
  m_minimum = XSize(width, height);
  // Only one kind of minimum is in force: Limit uses the diagonal when it is above 0, otherwise
  // the width and height.
  m_diagonalMinimum = 0;
}

void SResizable::SetDiagonalMinimum(int16_t value) {
  m_diagonalMinimum = value;
  m_minimum = XSize(0, 0);
}

void SResizable::AddHandleCursorRegions() {
  for (auto& handle : m_handles) {
    if (!handle || handle->IsDisabled()) continue;
    // Removed first so that a repeated call does not register the handle twice.
    RemoveCursorRegion(handle.Get());
    GetAnimationCursor()->AddRegion(handle.Get(), kCursorSprite, kCursorHotX, kCursorHotY);
  }
}

void SResizable::RemoveHandleCursorRegions() {
  for (auto& handle : m_handles)
    if (handle) RemoveCursorRegion(handle.Get());
}

void SResizable::CreateHandles(XLayerAnimation* target, bool disabled, bool want0, bool want1, bool want2,
                               bool want3) {
  auto* animation = dynamic_cast<XAnimation*>(target);
  if (!animation) throw CNotSupportedException();
  m_target.Set(animation);
  const bool wanted[kHandleCount] = {want0, want1, want2, want3};
  XAnimationLayer* layer = TopAnimationLayer();
  for (int32_t corner = 0; corner < kHandleCount; ++corner) {
    // A corner that already has a handle keeps it, so a second call only fills gaps.
    if (!wanted[corner] || m_handles[corner]) continue;
    auto* handle = new SResizerPoint(this, corner, disabled, layer);
    const int32_t below = animation->GetLayer();
    handle->SetLayer(below == INT32_MAX ? below : below + 1);
    m_handles[corner].Set(handle);
  }
  PlaceHandles();
}

void SResizable::DeleteHandles() {
  for (auto& handle : m_handles) {
    SResizerPoint* point = handle.Get();
    handle.Set(nullptr);
    if (!point) continue;
    RemoveCursorRegion(point);
    delete point;
  }
}

XPoint SResizable::HandlePlace(int32_t corner, XSize size) {
  XRect r = GetBounds();
  r.Normalize();
  if (r.right - r.left > 8 || r.bottom - r.top > 8) r.Inset(2, 2);
  // For bounds (10, 10, 18, 18), too small to inset, an 8 by 8 handle goes to (4, 4) at corner 0
  // and (16, 16) at corner 3.
  const int32_t x = MovesLeftEdge(corner) ? r.left - size.width + kInset : r.right - kInset;
  const int32_t y = MovesTopEdge(corner) ? r.top - size.height + kInset : r.bottom - kInset;
  return XPoint(x, y);
}

void SResizable::PlaceHandles() {
  if (m_resizing) return;
  for (auto& handle : m_handles)
    if (SResizerPoint* point = handle.Get())
      point->MoveTo(HandlePlace(point->GetCorner(), point->GetSpriteSize()));
}

SResizerPoint* SResizable::GetHandle(int32_t corner) const {
  return corner >= 0 && corner < kHandleCount ? m_handles[corner].Get() : nullptr;
}

// SResizerPoint

SResizerPoint::SResizerPoint(SResizable* owner, int32_t corner, bool disabled, XAnimationLayer* layer)
    : XSpriteAnimation(layer), m_owner(owner), m_corner(corner), m_disabled(disabled) {
  SetSpriteIDAndMoveTo(disabled ? kDisabledSprite : kEnabledSprite, XPoint(kOffScreen, kOffScreen));
}

bool SResizerPoint::HandleMouseDown(const XEvent&) {
  if (m_disabled) return false;
  // The pane tree begins the new current tracker and deletes it after its end.
  new SResizerTracker(this);
  return true;
}

XPoint SResizerPoint::GetCenter() {
  const XSize size = GetSpriteSize();
  const XPoint p = GetPosition();
  return XPoint(p.x + size.width / 2, p.y + size.height / 2);
}

// SResizerTracker

SResizerTracker::SResizerTracker(SResizerPoint* handle) : XTracker(TopPane(), false), m_handle(handle) {
  g_running = this;
}

SResizerTracker::~SResizerTracker() {
  // A newer tracker may have taken over g_running by now, and its entry must stay.
  if (g_running == this) g_running = nullptr;
}

SResizerTracker* SResizerTracker::GetRunning() { return g_running; }

void SResizerTracker::OnBegin(const XEvent& e) {
  SResizerPoint* handle = m_handle.Get();
  if (!handle) return;
  SResizable& owner = *handle->GetOwner();
  g_proportional = owner.IsProportional();
  if (m_suspendCursor) AnimationCursorScope::Suspend();
  m_residue = XPoint();
  m_grab = e.GetWhere() - handle->GetPosition();
  m_previous = e.GetWhere();
  owner.SetFixedCorner(Opposite(handle->GetCorner()));
  owner.HideHandles();
}

SResizerTracker::Step SResizerTracker::Limit(SResizable& owner, int32_t corner, int32_t dx, int32_t dy) {
  XRect r = owner.GetBounds();
  r.Normalize();
  const int32_t cw = r.right - r.left, ch = r.bottom - r.top;
  const bool left = MovesLeftEdge(corner), top = MovesTopEdge(corner);
  const int32_t w = left ? cw - dx : cw + dx;
  const int32_t h = top ? ch - dy : ch + dy;
  // w and h are the sizes the step would give, negative once the edge crosses. At width 50, corner
  // 3 moved by -70 gives w = -20: flipX, an overshoot of 20, and dx cut to -50, which leaves width
  // 0.
  Step s{dx, dy, w < 0, h < 0, std::max(-w, 0), std::max(-h, 0), 0};
  // A crossing edge stops on the opposite one; the turn-over does the rest.
  if (s.flipX) s.dx = left ? dx + w : dx - w;
  if (s.flipY) s.dy = top ? dy + h : dy - h;
  const int16_t diagonal = owner.GetDiagonalMinimum();
  if (diagonal <= 0) {
    const XSize minimum = owner.GetMinimumSize();
    // Held whole, not shortened: at width 20 with a minimum of 16, a step of -6 would give 14, so
    // the edge stays and -6 becomes the residue. A further -3 is then tried as -9.
    if (!s.flipX && w <= minimum.width) {
      m_residue.x = dx;
      s.dx = 0;
    }
    if (!s.flipY && h <= minimum.height) {
      m_residue.y = dy;
      s.dy = 0;
    }
    return s;
  }
  // The 64-bit products keep large sizes from overflowing, and a negative size squares to the same
  // length.
  s.length = IntSqrt(int64_t(w) * w + int64_t(h) * h);
  if (s.length >= diagonal) return s;
  // Held back only where it shrinks: growing is always allowed, and a step
  // that was taken must not come back as a residue.
  if (!s.flipX && w < cw) {
    m_residue.x = dx;
    s.dx = 0;
  }
  if (!s.flipY && h < ch) {
    m_residue.y = dy;
    s.dy = 0;
  }
  return s;
}

void SResizerTracker::TurnOver(SResizable& owner, const Step& step) {
  SResizerPoint* handle = m_handle.Get();
  const int32_t corner = handle->GetCorner();
  const int16_t diagonal = owner.GetDiagonalMinimum();
  const XSize minimum = owner.GetMinimumSize();
  auto distance = [&](int32_t over, int32_t least) {
    if (diagonal > 0) {
      if (step.length >= diagonal) return over;
      // Scales the overshoot by the ratio of the diagonal minimum to the length: at length 5 and
      // minimum 50, 3 becomes 30.
      return step.length > 0 ? int32_t(int64_t(diagonal) * over / step.length) : int32_t(diagonal);
    }
    // The new extent on the far side is the overshoot, but at least the minimum: 5 past with a
    // minimum of 16 gives 16.
    return std::max(over, least);
  };
  const int32_t distX = step.flipX ? distance(step.overX, minimum.width) : 0;
  const int32_t distY = step.flipY ? distance(step.overY, minimum.height) : 0;
  if (step.flipX && step.flipY) {
    // Only the dragged handle's pair changes places; the other two keep their numbers, and
    // PlaceHandles places each handle by its number.
    if (corner == 0 || corner == 3)
      owner.SwapHandles(0, 3);
    else
      owner.SwapHandles(1, 2);
  } else if (step.flipX) {
    owner.SwapHandles(0, 1);
    owner.SwapHandles(2, 3);
  } else {
    owner.SwapHandles(0, 2);
    owner.SwapHandles(1, 3);
  }
  if (!m_handle) return;
  // The dragged handle has a new number. Corner 3 pulled left past the left edge is now corner 2,
  // so the left edge moves out by a negative dx.
  const int32_t turned = m_handle->GetCorner();
  const int32_t dx = step.flipX ? (MovesLeftEdge(turned) ? -distX : distX) : 0;
  const int32_t dy = step.flipY ? (MovesTopEdge(turned) ? -distY : distY) : 0;
  // A turn-over wider than the mouse went is owed back by the motion.
  if (diagonal <= 0) {
    // Corner 2 pushed out by 16 after an overshoot of 5 leaves a residue of 11 to the right.
    if (step.flipX && step.overX < distX) m_residue.x = -Sign(dx) * (distX - step.overX);
    if (step.flipY && step.overY < distY) m_residue.y = -Sign(dy) * (distY - step.overY);
  }
  if (dx != 0 || dy != 0) owner.Resize(turned, dx, dy);
}

void SResizerTracker::OnTrack(const XEvent& e) {
  SResizerPoint* handle = m_handle.Get();
  if (!handle) return;
  const XPoint p = e.GetWhere();
  // The handle stays put while hidden, so only the pointer tells a motion.
  if (p == m_previous) return;
  SResizable& owner = *handle->GetOwner();
  const int32_t dx = WithResidue(p.x - m_previous.x, m_residue.x);
  const int32_t dy = WithResidue(p.y - m_previous.y, m_residue.y);
  m_previous = p;
  // Both residues are already in dx and dy; Limit stores anew what it holds back.
  m_residue = XPoint();
  const Step step = Limit(owner, handle->GetCorner(), dx, dy);
  if (step.dx != 0 || step.dy != 0) {
    owner.Resize(handle->GetCorner(), step.dx, step.dy);
    // Resize is the owner's code and may delete the handle. An owner that is destroyed deletes its
    // handles, so owner is used again only while m_handle is set.
    if (!m_handle) return;
  }
  if (step.flipX || step.flipY) {
    TurnOver(owner, step);
    if (!m_handle) return;
  }
  if (owner.IsProportional() != g_proportional) {
    // The hidden handle goes where it belongs now, and the pointer onto it.
    WarpToHandle(owner, true);
    g_proportional = owner.IsProportional();
  }
}

void SResizerTracker::WarpToHandle(SResizable& owner, bool place) {
  SResizerPoint* handle = m_handle.Get();
  if (!handle) return;
  if (place) handle->MoveTo(owner.HandlePlace(handle->GetCorner(), handle->GetSpriteSize()));
  const XPoint centre = handle->GetCenter();
  XBasicPane* pane = GetPane();
  // XSetCursorPos takes screen coordinates, while m_previous stays in the pane's. With m_previous
  // on the centre, an event reported there makes no step.
  const XPoint screen = pane ? pane->LocalToScreen(centre) : centre;
  XSetCursorPos(screen.x, screen.y);
  m_grab = XPoint();
  m_previous = centre;
}

void SResizerTracker::OnEnd(const XEvent& e) {
  // A release away from the last motion resizes to it first.
  if (m_handle && e.GetWhere() != m_previous) OnTrack(e);
  SResizerPoint* handle = m_handle.Get();
  if (!handle) {
    if (m_suspendCursor) AnimationCursorScope::Resume();
    return;
  }
  SResizable& owner = *handle->GetOwner();
  owner.ShowHandles();
  WarpToHandle(owner, false);
  if (m_suspendCursor) AnimationCursorScope::Resume();
  // Sent for every drag that ends with its handle alive, even one that resized nothing.
  TActivityMessage modified(SResizable::kModifiedMessage);
  TActivityMsgDispatcher::Instance().Broadcast(modified, SResizable::kModifiedMask);
}
