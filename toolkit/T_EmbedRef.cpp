/*
 * Keeps the use count of shared embedded objects and passes clicks on to them. A new ref starts a
 * count with one use, a copy adds one, and destruction or assignment gives one up; the count
 * deletes its object when it is itself destroyed.
 */
#include "toolkit/T_EmbedRef.h"

#include "framework/appbase/XEvent.h"
#include "toolkit/T_EmbedObj.h"

namespace {
constexpr uint32_t kAnim = 0x616E696D;  // 'anim'

T_EmbedCount* NewCount(T_EmbedObj* object) {
  try {
    return new T_EmbedCount(object);
  } catch (...) {
    // No destructor runs for a ref whose construction fails, so the object has to be deleted here.
    delete object;
    throw;
  }
}
}  // namespace

T_EmbedCount::~T_EmbedCount() {
  delete m_object;
}

T_EmbedRef::T_EmbedRef(T_EmbedObj* object, int32_t position, const T_EmbedBounds& bounds)
    : m_count(NewCount(object)), m_bounds(bounds), m_position(position) {}

T_EmbedRef::T_EmbedRef(const T_EmbedRef& other)
    : m_active(other.m_active),
      m_count(other.m_count),
      m_x(other.m_x),
      m_y(other.m_y),
      m_bounds(other.m_bounds),
      m_position(other.m_position) {
  m_count->AddReference();
}

T_EmbedRef& T_EmbedRef::operator=(const T_EmbedRef& other) {
  if (&other == this) return *this;
  // The new use is taken before the old one is given up, so the count being taken over cannot
  // reach zero in between.
  other.m_count->AddReference();
  m_count->RemoveReference();
  m_active = other.m_active;
  m_count = other.m_count;
  m_x = other.m_x;
  m_y = other.m_y;
  m_bounds = other.m_bounds;
  m_position = other.m_position;
  return *this;
}

T_EmbedRef::~T_EmbedRef() {
  m_count->RemoveReference();
}

bool T_EmbedRef::HandleClick(const XEvent& event, T_Text& text, T_Font* font) {
  T_EmbedObj* object = GetObject();
  if (!object || object->GetKeyword() == kAnim) return false;
  XSize size;
  object->GetSize(size, text, font);
  XPoint where = event.GetWhere();
  // The 64-bit differences cannot overflow, even for coordinates at opposite ends of the int32_t
  // range.
  int64_t dx = int64_t(where.x) - m_x;
  int64_t dy = int64_t(where.y) - m_y;
  if (dx < 0 || dy < 0 || dx >= size.width || dy >= size.height) return false;
  XEvent relative(event);
  relative.SetWhere(XPoint(int32_t(dx), int32_t(dy)));
  return object->HandleClick(relative);
}
