#pragma once
// Shared ownership of embedded objects: a T_EmbedCount owns one object and
// is counted; every text that holds the object has its own T_EmbedRef,
// which carries the object's character position in that text.

#include <cstdint>

#include "framework/core/XReferenceCounted.h"

class T_EmbedObj;
class T_Font;
class T_Text;
class XEvent;

class T_EmbedCount : public XReferenceCounted {
 public:
  // Takes the object; one use.
  explicit T_EmbedCount(T_EmbedObj* object) : XReferenceCounted(1), m_object(object) {}
  ~T_EmbedCount() override;

  T_EmbedObj* GetObject() const { return m_object; }

 private:
  T_EmbedObj* m_object;
};

struct T_EmbedBounds {
  int16_t left = 0;
  int16_t top = 0;
  int16_t right = 0;
  int16_t bottom = 0;
};

class T_EmbedRef {
 public:
  // Takes the object into a new count with one use (and deletes it when
  // the count cannot be made).
  explicit T_EmbedRef(T_EmbedObj* object, int32_t position = 0, const T_EmbedBounds& bounds = {});
  T_EmbedRef(const T_EmbedRef& other);
  T_EmbedRef& operator=(const T_EmbedRef& other);
  ~T_EmbedRef();

  T_EmbedObj* GetObject() const { return m_count->GetObject(); }
  T_EmbedCount* GetCount() const { return m_count; }
  int32_t GetPosition() const { return m_position; }
  void SetPosition(int32_t position) { m_position = position; }
  bool IsActive() const { return m_active != 0; }
  void SetActive(bool active) { m_active = active ? 1 : 0; }
  int32_t GetX() const { return m_x; }
  int32_t GetY() const { return m_y; }
  // Where the font last drew the object.
  void SetDrawnAt(int32_t x, int32_t y) {
    m_x = x;
    m_y = y;
  }
  const T_EmbedBounds& GetBounds() const { return m_bounds; }

  // For objects other than 'anim': a point inside the object's size at
  // (x, y) goes to the object, relative to that corner; else false.
  bool HandleClick(const XEvent& event, T_Text& text, T_Font* font);

 private:
  uint8_t m_active = 1;
  T_EmbedCount* m_count;
  int32_t m_x = 0;
  int32_t m_y = 0;
  T_EmbedBounds m_bounds;
  int32_t m_position;
};
