/*
 * Builds a text style from its parts or from a resource, and compares styles by value. A load
 * parses the record while its resource is locked, then, with the lock released, loads the font
 * that the record names. Styles with separately loaded fonts can still be equal, since name, size
 * and style decide.
 */
#include "framework/graphics/XTextStyle.h"

#include "framework/core/XResource.h"
#include "platform/Exceptions.h"

namespace {

int16_t ReadInt16(const uint8_t* p) {
  return static_cast<int16_t>(p[0] | p[1] << 8);
}

XTextStyleRecord LoadRecord(XResId id) {
  XResource resource(kTextStyleResourceType, id);
  XLockGuard lock(resource);
  return XTextStyle::ParseRecord(resource.GetData(), resource.GetSize());
}

}  // namespace

XTextStyle::XTextStyle() = default;

XTextStyle::XTextStyle(uint32_t format, const XColor& color, const XFont& font, int32_t second)
    : m_format(format), m_second(second), m_color(color), m_font(font) {}

XTextStyle::XTextStyle(XResId id) : XTextStyle() {
  const XTextStyleRecord record = LoadRecord(id);
  m_font = XFont(record.fontId);
  m_format = static_cast<uint32_t>(record.format);
  m_second = record.second;
  m_color = record.color;
}

XTextStyleRecord XTextStyle::ParseRecord(const void* data, int32_t length) {
  // The length is signed, so a negative one is refused here too; bytes past the twelfth are
  // ignored.
  if (!data || length < XTextStyleRecord::kSize) throw CResourceException("the text style is too short");
  const auto* bytes = static_cast<const uint8_t*>(data);
  XTextStyleRecord record;
  record.fontId = ReadInt16(bytes);
  record.format = ReadInt16(bytes + 2);
  record.second = ReadInt16(bytes + 4);
  record.color = XColor(bytes[6], bytes[8], bytes[10]);
  return record;
}

bool operator==(const XTextStyle& a, const XTextStyle& b) {
  return a.m_format == b.m_format && a.m_second == b.m_second && a.m_color == b.m_color &&
         a.m_font.GetFaceName() == b.m_font.GetFaceName() && a.m_font.GetSize() == b.m_font.GetSize() &&
         a.m_font.GetStyle() == b.m_font.GetStyle();
}
