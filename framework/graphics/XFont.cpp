/*
 * Builds a font description from a face, a point size and a style, and keeps the ZFontObject made
 * from it for measuring and drawing. Heights are computed from screen facts shared by the whole
 * process and read when a description is made, so a change to them does not reach fonts that exist
 * already. Size, style and assignment make the replacement object before they change the font's
 * members. Text is fitted by measuring it again after each cut.
 */
#include "framework/graphics/XFont.h"

#include <algorithm>
#include <cstring>

#include "framework/core/XResource.h"
#include "framework/graphics/XFontFaces.h"
#include "platform/DeviceContext.h"
#include "platform/Exceptions.h"
#include "platform/MulDiv.h"

namespace {

// The display's facts as a context of the window layer reports them.
XScreenFacts PlatformScreenFacts() {
  const platform::DeviceContext desktop(nullptr, {}, {}, platform::kNoWindow);
  return {desktop.GetDeviceCaps(platform::VERTRES), desktop.GetDeviceCaps(platform::VERTSIZE)};
}

// Made at first use, so that fonts made during static construction see it.
XScreenFacts& Screen() {
  static XScreenFacts facts = PlatformScreenFacts();
  return facts;
}

int16_t ReadInt16(const uint8_t* p) {
  // Low byte first, then read as signed: the bytes FD FF give 0xFFFD, which is -3.
  return static_cast<int16_t>(p[0] | p[1] << 8);
}

std::unique_ptr<ZFontObject> Create(const LOGFONT& logFont) {
  return std::make_unique<ZFontObject>(logFont);
}

XFontRecord LoadRecord(XResId id) {
  XResource resource(kFontResourceType, id);
  XLockGuard lock(resource);
  return XFont::ParseRecord(resource.GetData(), resource.GetSize());
}

}  // namespace

XScreenFacts XFont::GetScreenFacts() {
  return Screen();
}

void XFont::SetScreenFacts(const XScreenFacts& facts) {
  Screen() = facts;
}

void XFont::ResetScreenFacts() {
  Screen() = PlatformScreenFacts();
}

LOGFONT XFont::MakeLogFont(const XString& face, int32_t size, int32_t style) {
  LOGFONT lf;
  // The tenths of a millimetre per inch are taken as 253.
  const XScreenFacts screen = GetScreenFacts();
  // MulDiv rounds, and answers -1 when it divides by zero or overflows. With 127 mm, 1270 / 253
  // gives 5 inches, 480 / 5 gives 96 pixels per inch, and 12 points become 12 * 96 / 72 = 16
  // pixels.
  const int32_t inches = platform::MulDiv(screen.vertSize, 10, 253);
  if (inches == -1) throw CResourceException();
  const int32_t pixelsPerInch = platform::MulDiv(screen.vertRes, 1, inches);
  if (pixelsPerInch == -1) throw CResourceException();
  const int32_t pixels = platform::MulDiv(size, pixelsPerInch, 72);
  if (pixels == -1) throw CResourceException();
  // A negative height asks for the height of the em; a positive one would mean the whole cell.
  lf.lfHeight = -pixels;
  lf.lfWeight = (style & kBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = (style & kItalic) ? 1 : 0;
  lf.lfUnderline = (style & kUnderline) ? 1 : 0;
  lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  face.copy(lf.lfFaceName, sizeof lf.lfFaceName - 1);
  return lf;
}

XFontRecord XFont::ParseRecord(const void* data, int32_t length) {
  if (!data || length < XFontRecord::kSize) throw CResourceException();
  const auto* bytes = static_cast<const uint8_t*>(data);
  XFontRecord record;
  // The size check above covers this: a length byte of 255 ends the name at byte 255, just before
  // the size.
  record.face = XString(reinterpret_cast<const char*>(bytes + 1), bytes[0]);
  record.size = ReadInt16(bytes + 256);
  record.style = ReadInt16(bytes + 258);
  return record;
}

XFont::XFont() : XFont(XFontFaces::kDefaultFace, 12, 0) {}

XFont::XFont(const XString& face, int32_t size, int32_t style)
    : m_face(face), m_size(size), m_style(style), m_font(Create(MakeLogFont(face, size, style))) {}

XFont::XFont(XResId id) {
  XFontRecord record = LoadRecord(id);
  m_face = record.face;
  m_size = record.size;
  m_style = record.style;
  m_font = Create(MakeLogFont(m_face, m_size, m_style));
}

// Computes the height anew from the present screen facts, whereas assignment takes over the other
// font's description.
XFont::XFont(const XFont& other) : XFont(other.m_face, other.m_size, other.m_style) {}

XFont& XFont::operator=(const XFont& other) {
  if (&other == this) return *this;
  // The new object first: a failure leaves this font as it was.
  std::unique_ptr<ZFontObject> font = Create(other.m_font->GetLogFont());
  m_face = other.m_face;
  m_size = other.m_size;
  m_style = other.m_style;
  m_font = std::move(font);
  return *this;
}

XFont::~XFont() = default;

void XFont::SetSize(int32_t size) {
  if (size == m_size) return;
  LOGFONT lf = m_font->GetLogFont();
  lf.lfHeight = MakeLogFont(m_face, size, m_style).lfHeight;
  m_font = Create(lf);
  m_size = size;
}

void XFont::SetStyle(int32_t style) {
  if (style == m_style) return;
  LOGFONT lf = m_font->GetLogFont();
  // The old height is kept, but MakeLogFont computes one all the same and throws when it cannot.
  const LOGFONT styled = MakeLogFont(m_face, m_size, style);
  lf.lfWeight = styled.lfWeight;
  lf.lfItalic = styled.lfItalic;
  lf.lfUnderline = styled.lfUnderline;
  m_font = Create(lf);
  m_style = style;
}

XFontMetrics XFont::GetMetrics() const {
  const XTextMetrics& tm = m_font->GetMetrics();
  return {tm.ascent, tm.descent, tm.externalLeading, tm.maxCharWidth};
}

int32_t XFont::GetTextWidth(const XString& text) const {
  return TextExtent(*this, text.c_str(), static_cast<int32_t>(std::min<uint32_t>(text.length(), INT32_MAX)))
      .width;
}

XString XFont::FitText(const XString& text, int32_t maxWidth, int32_t mode) const {
  XString s = text;
  auto width = [&] { return GetTextWidth(s); };
  if (width() <= maxWidth) return s;
  if (mode == 1) {
    // Characters go from just before the dots: "abcdefgh" at five characters' width ends as
    // "ab...". When the dots alone are too wide, the last loop cuts them too.
    s += "...";
    while (s.length() > 3 && width() > maxWidth) s.remove(s.length() - 4, 1);
  } else if (mode == 2) {
    // h is where the dots begin. Seven characters' width turns "abcd...efgh" into "abc...fgh" and
    // then "ab...gh"; a round removes one character on either side and moves h back by one.
    int64_t h = text.length() / 2;
    s.insert(static_cast<uint32_t>(h), "...");
    while (s.length() > 3 && width() > maxWidth) {
      // After the dots, then before them; positions kept inside the text.
      int64_t after = std::min<int64_t>(h + 3, static_cast<int64_t>(s.length()) - 1);
      s.remove(static_cast<uint32_t>(std::max<int64_t>(after, 0)), 1);
      if (s.length() == 0) break;
      int64_t before = std::min<int64_t>(std::max<int64_t>(h - 1, 0), static_cast<int64_t>(s.length()) - 1);
      s.remove(static_cast<uint32_t>(before), 1);
      --h;
    }
  }
  if (mode < 0 || mode > 2) return s;
  while (s.length() > 0 && width() > maxWidth) s.remove(s.length() - 1, 1);
  return s;
}

void XFont::FitTextInBuffer(char* buffer, int32_t maxWidth, int32_t mode) const {
  if (!buffer) return;
  const XString original(buffer);
  XString fitted = FitText(original, maxWidth, mode);
  if (fitted.length() > original.length()) fitted = FitText(original, maxWidth, 0);
  // Neither result is longer than the original, so the copy with its NUL fits in the space the
  // text took.
  std::memcpy(buffer, fitted.c_str(), fitted.length() + 1);
}

XSize TextExtent(const XFont& font, const char* text, int32_t length) {
  if (!text || length <= 0) return {};
  ZFontObject& object = font.GetFontObject();
  return {object.MeasureText(text, length, true), object.GetMetrics().height};
}
