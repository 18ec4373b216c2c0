// The drawing half of the text box: its picture, the animations embedded in
// it and the mouse-down.
#include <algorithm>

#include "framework/appbase/XEvent.h"
#include "framework/core/XLockable.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/media/XSprite.h"
#include "toolkit/T_EmbedObj.h"
#include "toolkit/T_PixelDraw.h"
#include "toolkit/T_TextBox.h"

namespace {
// Every embedded object of the box, floating ones first.
template <typename F>
void ForEachObject(T_TextBox::EmbedList& floating, T_Text& text, F&& f) {
  // The callback must not add or remove floating objects, because this loop walks the live vector.
  for (auto& ref : floating) f(*ref);
  const XPtrList<T_EmbedRef*>* objects = text.GetObjects();
  if (!objects) return;
  // GetNext moves pos on before the callback runs, and the loop ends when pos becomes null.
  for (XPosition pos = objects->GetHeadPosition(); pos;) f(*objects->GetNext(pos));
}

template <typename F>
void ForEachAnimation(T_TextBox::EmbedList& floating, T_Text& text, F&& f) {
  ForEachObject(floating, text, [&](T_EmbedRef& ref) {
    if (ref.GetObject()->IsAnimation()) f(*ref.GetObject());
  });
}

// The two general kinds are tested first; any other value matches only objects whose keyword
// equals it.
bool KindMatches(uint32_t kind, T_EmbedObj& object) {
  if (kind == T_TextBox::kAllObjects) return true;
  if (kind == T_TextBox::kAnimObjects) return object.IsAnimation();
  return kind == object.GetKeyword();
}
}  // namespace

void DrawFrameRings(T_SpriteAnimation& holder, const XRect& rect, int16_t color, int16_t thickness,
                    const XRect* clip) {
  // DrawBackground reaches this through DrawFrame while it already holds the same lock, so the
  // lock has to nest.
  T_SpriteData* data = holder.GetSpriteData();
  XLockGuard lock(data);
  if (XPixelMap* map = data->GetPixelMap()) DrawPixelFrameRings(*map, rect, uint8_t(color), thickness, clip);
}

void T_TextBox::DrawAll() {
  // The order matters: the text area and the picture size both follow from the frame, so the frame
  // is settled first. The background comes before the objects and lines because its fill would
  // cover them.
  EnsureFrameNotEmpty();
  ComputeTextArea();
  T_SpriteAnimation::SetSize(m_frame.Size());
  DrawBackground(nullptr, true);
  DrawObjectsAndLines(kAllObjects, true, nullptr);
}

void T_TextBox::DrawObjectsAndLines(uint32_t kind, bool clipToText, const XRect* clip) {
  XLockGuard lock(GetSpriteData());
  // Floating objects go down first, so the text lines are painted over them where they meet.
  DrawObjects(kind, m_floatingObjects, clip);
  DrawLines(clipToText, clip, true);
}

void T_TextBox::DrawLinesLocked(bool clipToText, const XRect* clip) {
  XLockGuard lock(GetSpriteData());
  DrawLines(clipToText, clip, true);
}

// The result may point into storage, so the caller's rectangle must live as long as the clip is
// used. With a 200 by 100 frame and no margins the area equals the picture and the result is null;
// with a top margin of 5 it is the reduced rectangle.
const XRect* T_TextBox::LineClip(bool clipToText, const XRect* clip, XRect& storage) const {
  if (!clipToText) return clip;
  storage = clip ? (m_textArea & *clip) : m_textArea;
  if (storage.top == 0 && storage.Width() == m_frame.Width() && storage.Height() == m_frame.Height())
    return nullptr;
  return &storage;
}

void T_TextBox::DrawObjects(uint32_t kind, EmbedList& list, const XRect* clip) {
  T_SpriteData* data = GetSpriteData();
  XLockGuard lock(data);
  XPixelMap* map = data->GetPixelMap();
  if (!map) return;
  const XRect area = clip ? *clip : map->GetBounds();
  for (auto& ref : list) {
    T_EmbedObj& object = *ref->GetObject();
    if (!KindMatches(kind, object)) continue;
    int32_t index = 0;
    // The object gets its place in box coordinates, with the frame's corner passed separately.
    object.Draw(*map, m_font.get(), XPoint(ref->GetX(), ref->GetY()), m_frame.TopLeft(), area, m_text, index,
                0);
  }
}

void T_TextBox::DrawTextObjects(uint32_t kind, const XRect* clip) {
  const XPtrList<T_EmbedRef*>* objects = m_text.GetObjects();
  if (!objects) return;
  T_SpriteData* data = GetSpriteData();
  XLockGuard lock(data);
  XPixelMap* map = data->GetPixelMap();
  if (!map) return;
  const XRect area = clip ? *clip : map->GetBounds();
  for (XPosition pos = objects->GetHeadPosition(); pos;) {
    T_EmbedRef& ref = *objects->GetNext(pos);
    T_EmbedObj& object = *ref.GetObject();
    if (!KindMatches(kind, object)) continue;
    int32_t index = 0;
    object.Draw(*map, m_font.get(), XPoint(ref.GetX(), ref.GetY()), m_frame.TopLeft(), area, m_text, index,
                0);
  }
}

// Takes no lock itself, so the caller must hold the sprite data's lock, as DrawLinesLocked and
// DrawObjectsAndLines do.
void T_TextBox::DrawLine(const T_LayoutLine& line, const XRect* clip) {
  // Each line sets its own starting font, so it can be drawn even when the lines before it were
  // skipped.
  SetFont(line.startFont ? line.startFont.get() : m_baseFont.get(), false);
  const XRect& b = line.shownBounds;
  auto outside = [&b](const XRect& r) {
    // The comparisons are strict, so rectangles that merely touch count as meeting: a line ending
    // at 20 is still drawn for a clip starting at 20.
    return b.left > r.right || b.right < r.left || b.top > r.bottom || b.bottom < r.top;
  };
  if (clip && outside(*clip)) return;
  XPixelMap* map = GetSpriteData()->GetPixelMap();
  if (!map) return;
  if (!clip && outside(map->GetBounds()) && !HoldsObject(line)) return;
  const int32_t baseline = line.baseline + line.shift;
  int32_t start = line.start;
  // Justified drawing is what remains when none of the three lower bits is set: 0x18 is justified,
  // while 0x19 is drawn as left because bit 0x01 wins.
  if (m_alignment & (kLeft | kRight | kCentre)) {
    m_font->DrawRun(*map, line.x, baseline, m_text, start, line.length, clip, line.tabEntries.get());
    return;
  }
  // The width to fill is what the insets leave: an area of 200 with insets 30 and 10 gives 160.
  const int32_t span = m_textArea.Width() - line.leftInset - line.rightInset;
  m_font->DrawJustifiedRun(*map, line.x, baseline, m_text, start, line.visibleLength, span, clip,
                           line.tabEntries.get());
}

bool T_TextBox::HoldsObject(const T_LayoutLine& line) const {
  // The count spares text without objects the scan over the line's characters.
  if (m_text.CountObjects() == 0) return false;
  for (int32_t i = line.start; i < line.start + line.length; ++i)
    if (m_text.GetChar(i) == T_Text::kObjectMark) return true;
  return false;
}

void T_TextBox::DrawBackground(const XRect* clip, bool fillUnderPicture) {
  T_SpriteData* data = GetSpriteData();
  XLockGuard lock(data);
  XPixelMap* map = data->GetPixelMap();
  if (!map) return;
  // With a background picture the fill is optional; without the fill, old pixels stay wherever the
  // picture paints nothing.
  if (m_backgroundPicture == -1 || fillUnderPicture)
    FillPixelRect(*map, XRect(0, 0, map->GetSize().width, map->GetSize().height), m_backgroundColor, clip);
  if (m_backgroundPicture != -1) {
    XSprite picture(m_backgroundPicture);
    picture.Draw(0, 0, *map, clip ? *clip : map->GetBounds(), 1, XFixed::kOne, XFixed::kOne);
  }
  // The frame is drawn last so that neither the fill nor the picture covers it.
  if (m_frameWidth != 0) DrawFrame(clip);
}

void T_TextBox::DrawFrame(const XRect* clip) {
  if (m_frameWidth <= 0) return;
  // A width of 10 in a 30 by 12 frame becomes 6, the smallest of 10, 15 and 6. The member keeps
  // the 6 even if the frame grows later.
  m_frameWidth = int16_t(std::min<int32_t>({m_frameWidth, m_frame.Width() / 2, m_frame.Height() / 2}));
  DrawFrameRings(*this, XRect(0, 0, m_frame.Width(), m_frame.Height()), m_frameColor, m_frameWidth, clip);
}

// Refuses an object that is not read or whose click kind is not 1. The box stores its own copy of
// the reference, and the lines are not laid out again here.
bool T_TextBox::AddFloatingObject(const T_EmbedRef& source, XPoint point, int32_t position, uint8_t active,
                                  int32_t) {
  T_EmbedObj& object = *source.GetObject();
  if (!object.IsRead() || object.GetClickKind() != 1) return false;
  auto ref = std::make_unique<T_EmbedRef>(source);
  ref->SetDrawnAt(point.x, point.y);
  ref->SetPosition(position);
  ref->SetActive(active == 1);
  m_floatingObjects.push_back(std::move(ref));
  // Keeps one coverage byte per frame column; a negative width counts as zero.
  if (m_coverage.size() != size_t(std::max(m_frame.Width(), 0)))
    m_coverage.resize(size_t(std::max(m_frame.Width(), 0)));
  // Only an animation is drawn at once; other objects first appear when DrawObjects next runs. The
  // layer is set before the resort so that the resort sees the new value.
  if (object.IsAnimation()) {
    T_SpriteData* data = GetSpriteData();
    XLockGuard lock(data);
    object.SetAnimationLayer(GetLayer());
    object.ResortAnimation();
    if (XPixelMap* map = data->GetPixelMap()) {
      int32_t index = 0;
      object.Draw(*map, m_font.get(), point, m_frame.TopLeft(), map->GetBounds(), m_text, index, 0);
    }
  }
  return true;
}

void T_TextBox::MoveEmbeddedAnimations() {
  if (!m_floatingObjects.empty()) DrawObjects(kAnimObjects, m_floatingObjects, nullptr);
  // Text objects are limited to the text area, whereas floating ones may use the whole picture.
  if (m_text.CountObjects() > 0) DrawTextObjects(kAnimObjects, &m_textArea);
}

void T_TextBox::SetVisible(bool on) {
  // The comparison must come before the base call, which updates the visibility it is compared
  // with.
  if (on != IsVisible())
    ForEachAnimation(m_floatingObjects, m_text, [on](T_EmbedObj& o) { o.SetAnimationVisible(on); });
  T_SpriteAnimation::SetVisible(on);
}

void T_TextBox::SetLayer(int32_t layer) {
  T_SpriteAnimation::SetLayer(layer);
  // The layer is read back after the base call, so the embedded animations get the value the box
  // really holds.
  const int32_t value = GetLayer();
  ForEachAnimation(m_floatingObjects, m_text, [value](T_EmbedObj& o) { o.SetAnimationLayer(value); });
}

void T_TextBox::Resort() {
  if (XAnimationLayer* layer = GetContainer()) layer->Resort(this);
  ForEachAnimation(m_floatingObjects, m_text, [](T_EmbedObj& o) {
    o.ResortAnimation();
    if (XAnimation* animation = o.GetAnimation()) animation->Invalidate(false);
  });
  Invalidate(false);
}

bool T_TextBox::HandleMouseDown(const XEvent& event) {
  // A box with the mouse disabled still goes on when it has objects, floating or in the text.
  if (!m_mouseEnabled && m_floatingObjects.empty() && m_text.CountObjects() == 0) return false;
  if (OfferClickToObjects(event)) return true;
  const XPoint p = event.GetWhere() - m_frame.TopLeft();
  const XRect& a = m_textArea;
  // The right and bottom edges are outside the area: with left 10 and right 110, x from 10 to 109
  // is accepted.
  if (p.x < a.left || p.x >= a.right || p.y < a.top || p.y >= a.bottom) return false;
  bool onText = false;
  m_lastHitChar = CharIndexAt(p, onText);
  if (onText) StartLinkAt(m_lastHitChar);
  // A click inside the text area is consumed even when it hits no line or link.
  return true;
}

bool T_TextBox::OfferClickToObjects(const XEvent& event) {
  const XPtrList<T_EmbedRef*>* objects = m_text.GetObjects();
  if (!objects) return false;
  // Works on a copy moved to box coordinates, leaving the caller's event in its own for the steps
  // that follow. The first object to accept the click ends the search.
  XEvent local = event;
  local.SetWhere(event.GetWhere() - m_frame.TopLeft());
  for (XPosition pos = objects->GetHeadPosition(); pos;)
    if (objects->GetNext(pos)->HandleClick(local, m_text, m_font.get())) return true;
  return false;
}

bool T_TextBox::StartLinkAt(int32_t index) {
  const XPtrList<T_EmbedRef*>* objects = m_text.GetObjects();
  if (!objects) return false;
  for (XPosition pos = objects->GetHeadPosition(); pos;) {
    T_EmbedRef& ref = *objects->GetNext(pos);
    const T_EmbedObj& object = *ref.GetObject();
    // Wide enough for any span the mark-up may give.
    const int64_t first = int64_t(ref.GetPosition()) + 1;
    // The object's own position is not part of the link: for one at position 10, the first index
    // that counts is 11.
    if (object.GetClickKind() != 2 || index < first || index > first + object.GetColorSpan()) continue;
    MakeLinkTracker(ref);
    return true;
  }
  return false;
}
