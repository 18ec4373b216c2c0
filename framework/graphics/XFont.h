#pragma once
// The framework's font: a face name, a point size and a style, with the
// font object made from them. Heights follow the screen's resolution, 96
// dots per inch. All measuring is independent of any window.

#include <cstdint>
#include <memory>

#include "framework/core/XGeometry.h"
#include "framework/core/XResType.h"
#include "framework/core/XString.h"
#include "framework/graphics/ZFontObject.h"

constexpr XResType kFontResourceType = XMakeResType("XFnt");

// What font heights are computed from: the screen's height in pixels and
// in millimetres (480 and 127 on our display: 96 dots per inch).
struct XScreenFacts {
  int32_t vertRes = 0;
  int32_t vertSize = 0;
};

// Ascent, descent, external leading and maximum character width at once.
struct XFontMetrics {
  int32_t ascent = 0;
  int32_t descent = 0;
  int32_t externalLeading = 0;
  int32_t maxCharWidth = 0;
};

// An 'XFnt' record: the face name as a length byte and up to 255
// characters in a 256-byte field, then the point size and the style, 16
// bits each, little-endian.
struct XFontRecord {
  static constexpr int32_t kSize = 260;
  XString face;
  int16_t size = 0;
  int16_t style = 0;
};

class XFont {
 public:
  static constexpr int32_t kBold = 1;
  static constexpr int32_t kItalic = 2;
  static constexpr int32_t kUnderline = 4;

  // "system", 12 points, plain.
  XFont();
  XFont(const XString& face, int32_t size, int32_t style);
  // From the 'XFnt' resource of that id; CResourceException when it cannot
  // be loaded or is too short.
  explicit XFont(XResId id);
  XFont(const XFont& other);
  XFont& operator=(const XFont& other);
  ~XFont();

  const XString& GetFaceName() const { return m_face; }
  int32_t GetSize() const { return m_size; }
  int32_t GetStyle() const { return m_style; }
  // Nothing when unchanged. When the new font cannot be made the font
  // stays as it was and CResourceException passes on.
  void SetSize(int32_t size);
  void SetStyle(int32_t style);

  void GetLogFont(LOGFONT& out) const { out = m_font->GetLogFont(); }
  ZFontObject& GetFontObject() const { return *m_font; }

  int32_t GetAscent() const { return m_font->GetMetrics().ascent; }
  int32_t GetDescent() const { return m_font->GetMetrics().descent; }
  int32_t GetExternalLeading() const { return m_font->GetMetrics().externalLeading; }
  int32_t GetHeight() const { return m_font->GetMetrics().height; }
  int32_t GetMaxCharWidth() const { return m_font->GetMetrics().maxCharWidth; }
  XFontMetrics GetMetrics() const;

  int32_t GetTextWidth(const XString& text) const;
  // The text shortened to fit maxWidth: mode 1 ends it with "...", mode 2
  // puts "..." in its middle, mode 0 cuts it; other modes leave it.
  XString FitText(const XString& text, int32_t maxWidth, int32_t mode) const;
  // The same on a NUL-terminated buffer, in place. A result longer than
  // the text it replaces (an ellipsis can be wider in bytes than what it
  // stands for) is not written: the plain cut is, so the buffer never
  // grows.
  void FitTextInBuffer(char* buffer, int32_t maxWidth, int32_t mode) const;

  // The font description of a face, size and style: the height from the
  // screen's resolution, weight, italic and underline from the style.
  // CResourceException when the height cannot be computed.
  static LOGFONT MakeLogFont(const XString& face, int32_t size, int32_t style);
  // Reads an 'XFnt' record; CResourceException when it is too short.
  static XFontRecord ParseRecord(const void* data, int32_t length);

  static XScreenFacts GetScreenFacts();
  // For tests: other screen facts, until the display's come back.
  static void SetScreenFacts(const XScreenFacts& facts);
  static void ResetScreenFacts();

 private:
  XString m_face;
  int32_t m_size = 12;
  int32_t m_style = 0;
  std::unique_ptr<ZFontObject> m_font;
};

// Width and height of the first length bytes of text, tabs expanded at the
// default stops; (0, 0) when length is 0 or less.
XSize TextExtent(const XFont& font, const char* text, int32_t length);
