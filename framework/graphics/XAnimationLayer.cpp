/*
 * Keeps animations in a list from front to back, highest layer number at the head, and steps,
 * draws and hit-tests them from it. Drawing starts at the tail so that front animations cover
 * those behind; clicks are tried from the head. Inserting from the front puts an animation before
 * others of its own layer, inserting from the back puts it after them, and the moving methods
 * build on that choice. Adding an animation, changing its layer or moving the priority limit also
 * adjusts which animations are enabled.
 */
#include "framework/graphics/XAnimationLayer.h"

#include "framework/appbase/XEvent.h"
#include "framework/graphics/XLayerAnimation.h"
#include "framework/graphics/XListSnapshot.h"
#include "framework/graphics/XPixelMapDrawer.h"
#include "framework/graphics/XRectFunctors.h"

bool XAnimHitTestFilter::Accept(XLayerAnimation& animation, XPoint p) {
  return animation.IsVisible() && animation.IsEnabled() && animation.HitTest(p);
}

// The inner filter is asked first, so MouseDown reaches only an animation it accepts. When
// MouseDown answers false the search goes on to the animation behind.
bool XAnimMouseDownFilter::Accept(XLayerAnimation& animation, XPoint p) {
  return m_inner.Accept(animation, p) && animation.MouseDown(m_event);
}

XAnimationLayer::XAnimationLayer(const XSize& size, XLayer* lower, XLayer* upper)
    : XBufferedLayer(size, lower, upper) {
  SetTag(kTag);
}

XAnimationLayer::XAnimationLayer(const XSize& paneSize, bool isScreen, XLayer* lower, XLayer* upper)
    : XBufferedLayer(paneSize, isScreen, lower, upper) {
  SetTag(kTag);
}

XAnimationLayer::XAnimationLayer(XPixelMap* buffer, bool ownsBuffer, XLayer* lower, XLayer* upper)
    : XBufferedLayer(buffer, ownsBuffer, lower, upper) {
  SetTag(kTag);
}

XAnimationLayer::~XAnimationLayer() {
  m_filter.reset();
  // Each animation leaves the list before it is deleted, so a RemoveAnimation call from its
  // destructor finds nothing. Reading the head afresh each time also copes with a destructor that
  // takes others out.
  while (!m_animations.IsEmpty()) {
    XLayerAnimation* animation = m_animations.RemoveHead();
    if (animation->IsAttached() && animation->GetContainer())
      delete animation;
    else
      animation->ForgetContainer();
  }
}

// GetPrev moves the position it is given, here a copy, so the caller's p still names its own node.
// At the head it turns null, and the answer is null.
XLayerAnimation* XAnimationLayer::InFrontOf(XPosition p) const {
  m_animations.GetPrev(p);
  return p ? m_animations.GetAt(p) : nullptr;
}

XLayerAnimation* XAnimationLayer::BehindOf(XPosition p) const {
  m_animations.GetNext(p);
  return p ? m_animations.GetAt(p) : nullptr;
}

void XAnimationLayer::InsertFromFront(XLayerAnimation* animation) {
  const int32_t layer = animation->GetLayer();
  for (XPosition p = m_animations.GetHeadPosition(); p;) {
    XPosition at = p;
    // Stops at the first equal or lower layer: a new 3 put into 5, 3, 1 lands in front of the old
    // 3.
    if (m_animations.GetNext(p)->GetLayer() <= layer) {
      m_animations.InsertBefore(at, animation);
      return;
    }
  }
  m_animations.AddTail(animation);
}

void XAnimationLayer::InsertFromBack(XLayerAnimation* animation) {
  const int32_t layer = animation->GetLayer();
  for (XPosition p = m_animations.GetTailPosition(); p;) {
    XPosition at = p;
    // The mirror case: a new 3 put into 5, 3, 1 lands behind the old 3.
    if (m_animations.GetPrev(p)->GetLayer() >= layer) {
      m_animations.InsertAfter(at, animation);
      return;
    }
  }
  m_animations.AddHead(animation);
}

// The node at p is gone afterwards, so a caller that goes on working with the animation has to
// look up its position again.
void XAnimationLayer::Reinsert(XPosition p, bool fromFront) {
  XLayerAnimation* animation = m_animations.GetAt(p);
  m_animations.RemoveAt(p);
  if (fromFront)
    InsertFromFront(animation);
  else
    InsertFromBack(animation);
}

void XAnimationLayer::AddAnimation(XLayerAnimation* animation) {
  // Listed twice it would be stepped twice and deleted twice.
  if (!animation || m_animations.Find(animation)) return;
  InsertFromFront(animation);
  ++m_adds;
  if (animation->IsEnabled() && animation->GetLayer() <= m_priorityLimit) animation->SetEnabled(false);
}

void XAnimationLayer::RemoveAnimation(XLayerAnimation* animation) {
  XPosition p = m_animations.Find(animation);
  if (!p) return;
  m_animations.RemoveAt(p);
  ++m_removals;
}

void XAnimationLayer::RunAnimations() {
  // A step may add, remove or delete animations: each one still listed
  // when its turn comes is stepped, once.
  for (XLayerAnimation* animation : XListSnapshot(m_animations)) {
    // The pointer is looked up before it is followed, as an earlier step may have deleted the
    // animation.
    if (!m_animations.Find(animation)) continue;
    if (animation->IsEnabled() && animation->IsDue()) animation->Animate();
  }
}

void XAnimationLayer::DrawContent(const XDamage& damage) {
  XPixelMapDrawer drawer(*GetBuffer());
  // Back to front, each animation over the whole damage before the next, so that overlaps come out
  // right.
  for (XPosition p = m_animations.GetTailPosition(); p;) {
    XLayerAnimation* animation = m_animations.GetPrev(p);
    if (!animation->IsVisible()) continue;
    XDrawAnimationFunctor draw(drawer, *animation);
    damage.ForEachRect(draw);
  }
}

bool XAnimationLayer::HandleMouseDown(const XEvent& event) {
  XAnimMouseDownFilter filter(GetHitTestFilter(), event);
  // The result is only tested, not followed: the handler that took the click may have deleted its
  // animation.
  if (FindAnimationAt(event.GetWhere(), &filter)) return true;
  return XLayer::HandleMouseDown(event);
}

XLayerAnimation* XAnimationLayer::FindAnimationAt(XPoint point, XAnimHitTestFilter* filter) {
  XAnimHitTestFilter& test = filter ? *filter : GetHitTestFilter();
  // A mouse-down handler may delete any animation, the ones behind too.
  for (XLayerAnimation* animation : XListSnapshot(m_animations)) {
    if (!m_animations.Find(animation)) continue;
    // Layers fall from head to tail, so the animations behind this one are at or below the floor
    // too.
    if (animation->GetLayer() <= m_hitFloor) break;
    if (animation->IsAttached() && animation->GetContainer() && test.Accept(*animation, point))
      return animation;
  }
  return nullptr;
}

XLayerAnimation* XAnimationLayer::FindAnimationWithData(int32_t value) const {
  for (XPosition p = m_animations.GetHeadPosition(); p;) {
    XLayerAnimation* animation = m_animations.GetNext(p);
    if (animation->GetData() == value) return animation;
  }
  return nullptr;
}

// Only animations between the old and the new limit change state. Going from 2 to 5 disables
// layers 3 to 5, going back enables them; layers up to 2 stay as they are. The walk starts at the
// lowest layer, so it can stop at the first one above the higher limit.
void XAnimationLayer::SetPriorityLimit(int32_t limit) {
  const int32_t previous = m_priorityLimit;
  if (limit == previous) return;
  for (XPosition p = m_animations.GetTailPosition(); p;) {
    XLayerAnimation* animation = m_animations.GetPrev(p);
    const int32_t layer = animation->GetLayer();
    if (limit < previous) {
      if (layer > previous) break;
      if (!animation->IsEnabled() && layer > limit) animation->SetEnabled(true);
    } else {
      if (layer > limit) break;
      if (animation->IsEnabled() && layer > previous) animation->SetEnabled(false);
    }
  }
  m_priorityLimit = limit;
}

// Expects the new layer number to be set already. The limit alone then decides the state, so a
// disabled animation comes on if its new layer lies above it.
void XAnimationLayer::OnAnimationLayerChanged(XLayerAnimation* animation) {
  ResortChanged(animation);
  if (!m_animations.Find(animation)) return;
  const bool enabled = animation->GetLayer() > m_priorityLimit;
  if (enabled != animation->IsEnabled()) animation->SetEnabled(enabled);
}

// Moves the animation no further than the order demands. In 5, 3, 1 the last one stays put when it
// becomes 3, but goes between 5 and 3 when it becomes 4.
void XAnimationLayer::ResortChanged(XLayerAnimation* animation) {
  XPosition p = m_animations.Find(animation);
  if (!p) return;
  const int32_t layer = animation->GetLayer();
  if (XLayerAnimation* front = InFrontOf(p); front && front->GetLayer() < layer) {
    Reinsert(p, false);
    // Reinsert removed the old node, so the check of the neighbour behind needs the new position.
    p = m_animations.Find(animation);
  }
  if (XLayerAnimation* back = BehindOf(p); back && back->GetLayer() > layer) Reinsert(p, true);
}

XAnimationLayer::StackPosition XAnimationLayer::GetStackPosition(XLayerAnimation* animation) const {
  StackPosition position;
  position.layer = animation->GetLayer();
  if (XPosition p = m_animations.Find(animation)) position.inFront = InFrontOf(p);
  position.owner = this;
  position.adds = m_adds;
  position.removals = m_removals;
  return position;
}

// Decides whether the remembered pointer may still be used. With no removals since, it is still
// listed. After removals, finding it proves something only if nothing was added, because a new
// animation could have the address of a deleted one. Counts of another layer can't be compared,
// hence the owner check.
XLayerAnimation* XAnimationLayer::StillInFront(const StackPosition& position) const {
  if (!position.inFront || position.owner != this) return nullptr;
  if (position.removals == m_removals) return position.inFront;
  if (position.adds == m_adds && m_animations.Find(position.inFront)) return position.inFront;
  return nullptr;
}

void XAnimationLayer::RestoreStackPosition(XLayerAnimation* animation, const StackPosition& position) {
  XLayerAnimation* inFront = StillInFront(position);
  // The layer goes first, since MoveBehind and Resort place the animation by its layer number.
  animation->SetLayer(position.layer);
  if (inFront)
    MoveBehind(animation, inFront);
  else
    Resort(animation);
}

// Brings the animation to the front of its own layer. If no equal is directly in front it is there
// already, and its children are not told.
void XAnimationLayer::Resort(XLayerAnimation* animation) {
  XPosition p = m_animations.Find(animation);
  if (!p) return;
  XLayerAnimation* front = InFrontOf(p);
  if (!front || front->GetLayer() != animation->GetLayer()) return;
  Reinsert(p, true);
  animation->UpdateChildLayers(nullptr);
}

// Places the animation as near behind other as its layer allows. With A5, B3, C3, D1, placing C
// behind A gives A, C, B, D, the front of layer 3; placing B behind D also gives A, C, B, D, the
// back of layer 3. A null or unlisted other means the back of the layer as well.
void XAnimationLayer::PlaceRelative(XLayerAnimation* animation, XLayerAnimation* other) {
  XPosition p = m_animations.Find(animation);
  if (!p) return;
  XPosition o = other ? m_animations.Find(other) : nullptr;
  const int32_t layer = animation->GetLayer();
  if (o && other->GetLayer() >= layer) {
    if (layer < other->GetLayer()) {
      Reinsert(p, true);
    } else if (InFrontOf(p) != other) {
      // The position o outlives this removal only because other is a different animation, which
      // both callers ensure.
      m_animations.RemoveAt(p);
      m_animations.InsertAfter(o, animation);
    }
    return;
  }
  if (XLayerAnimation* back = BehindOf(p); back && back->GetLayer() >= layer) Reinsert(p, false);
}

void XAnimationLayer::MoveBehind(XLayerAnimation* animation, XLayerAnimation* other) {
  if (!animation || animation == other) return;
  PlaceRelative(animation, other);
  animation->UpdateChildLayers(other);
}

// Being in front of other means being right behind the animation now in front of it, so the work
// goes to PlaceRelative with that neighbour. With no neighbour, or no other, the animation goes to
// the front of its own layer.
void XAnimationLayer::MoveInFrontOf(XLayerAnimation* animation, XLayerAnimation* other) {
  if (!animation || animation == other) return;
  if (!other) {
    Resort(animation);
    return;
  }
  XPosition o = m_animations.Find(other);
  if (!o) return;
  XLayerAnimation* front = InFrontOf(o);
  if (front == animation) return;
  if (!front) {
    Resort(animation);
    return;
  }
  PlaceRelative(animation, front);
  animation->UpdateChildLayers(front);
}

XLayerAnimation* XAnimationLayer::GetAnimationAt(int32_t index) const {
  XPosition p = m_animations.NodeAt(index);
  return p ? m_animations.GetAt(p) : nullptr;
}

XAnimHitTestFilter& XAnimationLayer::GetHitTestFilter() {
  if (!m_filter) m_filter = std::make_unique<XAnimHitTestFilter>();
  return *m_filter;
}

// Takes ownership and deletes the filter held before. After a null, GetHitTestFilter makes a
// default one when next asked.
void XAnimationLayer::SetHitTestFilter(XAnimHitTestFilter* filter) {
  m_filter.reset(filter);
}
