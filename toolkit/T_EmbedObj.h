#pragma once
// The common base of the objects that mark-up commands put into formatted
// text. Each kind reads its parameters from the command's content, measures
// and draws itself through the font, and may act on the owner box when
// layout meets it. The base is also the placeholder for a known keyword
// whose kind is not registered yet: it reads its keyword and shows nothing.

#include <cstdint>
#include <memory>

#include "framework/core/XGeometry.h"

class T_Text;
class T_TextBox;
class T_Font;
class T_FontColorMap;
class XAnimation;
class XEvent;
class XPixelMap;

// A colour map as fonts share it: the shared pointer's count is the
// map's use count, so the last user (font or object) frees it.
struct T_ColorMapRef {
  std::shared_ptr<T_FontColorMap> map;
};

class T_EmbedObj {
 public:
  T_EmbedObj() = default;
  virtual ~T_EmbedObj() = default;
  T_EmbedObj(const T_EmbedObj&) = delete;
  T_EmbedObj& operator=(const T_EmbedObj&) = delete;

  // Reads the parameters from the content at pos (advanced). The base
  // reads the first blank-ended parameter as the keyword and marks the
  // object read; every kind calls it first.
  virtual void Read(T_Text& content, int32_t& pos);
  // Appends the command content without "<<" and ">>": the base the
  // keyword and one blank, kinds then their parameters.
  virtual void Write(T_Text& out);
  virtual void GetSize(XSize& size, T_Text& text, T_Font* font);
  // The event's point is relative to the object's top left.
  virtual bool HandleClick(const XEvent& event);
  virtual void Draw(XPixelMap& map, T_Font* font, XPoint position, XPoint origin, const XRect& clip,
                    T_Text& text, int32_t& charIndex, int32_t charCount);
  // Met by text layout; true when the owner box's font was changed.
  virtual bool ApplyToBox(T_Text& text, int32_t pos);
  // The map in force for the colorSpan characters after the object.
  virtual T_ColorMapRef& GetColorMap();
  virtual XAnimation* GetAnimation();
  virtual void ResortAnimation();
  virtual void SetAnimationLayer(int32_t layer);
  virtual void SetAnimationVisible(bool visible);
  virtual bool IsAnimation();

  bool UsesXOffset() const { return m_usesXOffset != 0; }
  bool UsesYOffset() const { return m_usesYOffset != 0; }
  bool TakesHeight() const { return m_takesHeight != 0; }
  bool TakesWidth() const { return m_takesWidth != 0; }

  uint32_t GetKeyword() const { return m_keyword; }
  int16_t GetClickKind() const { return m_clickKind; }
  int16_t GetXOffset() const { return m_xOffset; }
  int16_t GetYOffset() const { return m_yOffset; }
  int32_t GetColorSpan() const { return m_colorSpan; }
  bool IsChanged() const { return m_changed != 0; }
  void SetChanged(bool changed) { m_changed = changed ? 1 : 0; }
  bool IsRead() const { return m_isRead != 0; }

  // The process-wide empty colour map reference.
  static T_ColorMapRef& EmptyColorMap();

 protected:
  // The text box that shows the text; none for a text without one.
  static T_TextBox* OwnerBox(const T_Text& text);

  uint8_t m_usesXOffset = 1;
  uint8_t m_usesYOffset = 1;
  uint8_t m_takesHeight = 1;
  uint8_t m_takesWidth = 1;
  uint32_t m_keyword = 0x6E6F6E65;  // 'none'
  int16_t m_clickKind = -1;
  int16_t m_xOffset = 0;
  int16_t m_yOffset = 0;
  int32_t m_colorSpan = 0;
  uint8_t m_changed = 0;
  uint8_t m_isRead = 0;
};
