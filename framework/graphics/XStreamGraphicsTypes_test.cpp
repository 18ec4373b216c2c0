// Colours, fonts and text styles in the stream format.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/core/XInHandleStream.h"
#include "framework/core/XOutHandleStream.h"
#include "framework/core/XStreamTesting.h"
#include "framework/graphics/XStreamGraphicsTypes.h"
#include "platform/Exceptions.h"

namespace {

using Bytes = StreamBytes;

// Values in either byte order, as a writer on such a machine lays them out.
struct Order {
  bool big;
  // The first two bytes are the same in both orders; only the second pair, the value 2, is laid
  // out in the writer's order.
  Bytes header() const { return big ? Bytes{0, 1, 0, 2} : Bytes{0, 1, 2, 0}; }
  // 0x0080 becomes 00 80 in big-endian order and 80 00 in little-endian order.
  void Put16(Bytes& b, uint16_t v) const {
    if (big)
      b.insert(b.end(), {uint8_t(v >> 8), uint8_t(v)});
    else
      b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)});
  }
  void Put32(Bytes& b, uint32_t v) const {
    if (big)
      b.insert(b.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
    else
      b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
  }
  // The length includes the closing zero: "system" is stored as 7, followed by seven bytes.
  void PutString(Bytes& b, const char* text) const {
    Put32(b, static_cast<uint32_t>(std::strlen(text) + 1));
    b.insert(b.end(), text, text + std::strlen(text) + 1);
  }
};

// A text style: the font (face, size, style), the format and the second
// value, then the colour, each component with a stray high byte.
Bytes StyleRecord(const Order& o) {
  // The whole record takes 43 bytes: 4 of header, 4 + 13 for the face name, 16 for the four 32-bit
  // values and 6 for the colour.
  Bytes b = o.header();
  o.PutString(b, "DejaVu Serif");
  o.Put32(b, 18);
  o.Put32(b, XFont::kBold | XFont::kItalic);
  // The top bit is set to show that the format survives being read as a signed value.
  o.Put32(b, 0xFFFFFFFE);
  o.Put32(b, 5);
  for (uint16_t v : {0x01FF, 0x0080, 0xAB10}) o.Put16(b, v);
  return b;
}

TEST(XStreamGraphicsTypes, ReadsTheRecordsFromEitherByteOrder) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "little-endian");
    XInHandleStream in(HandleOf(StyleRecord(Order{big})));
    const XTextStyle style = ReadTextStyle(in);
    // Only the big-endian record counts as swapped, as is the case on a little-endian machine.
    EXPECT_EQ(in.IsSwapped(), big);
    EXPECT_EQ(style.GetFont().GetFaceName(), XString("DejaVu Serif"));
    EXPECT_EQ(style.GetFont().GetSize(), 18);
    EXPECT_EQ(style.GetFont().GetStyle(), XFont::kBold | XFont::kItalic);
    EXPECT_EQ(style.GetFormat(), 0xFFFFFFFEu);
    EXPECT_EQ(style.GetSecondValue(), 5);
    EXPECT_EQ(style.GetColor(), XColor(0xFF, 0x80, 0x10));  // low bytes only
    // Reaching the end exactly shows that no field was read too short.
    EXPECT_TRUE(in.AtEnd());
  }
}

// Three records go into one stream and are compared byte by byte. The expected bytes hold one
// header at the start, which the stream writes by itself.
TEST(XStreamGraphicsTypes, WritesTheRecordsInTheWritersOrder) {
  XOutHandleStream out;
  WriteColor(out, XColor(255, 128, 0));
  WriteFont(out, XFont("system", 12, XFont::kUnderline));
  WriteTextStyle(out, XTextStyle(1, XColor::kBlue, XFont("DejaVu Serif", 20, 0), -3));

  const Order little{false};
  Bytes want = little.header();
  // Each 8-bit component is widened to 16 bits, so 255 is stored as FF 00.
  for (uint16_t v : {255, 128, 0}) little.Put16(want, v);
  little.PutString(want, "system");
  little.Put32(want, 12);
  little.Put32(want, XFont::kUnderline);
  little.PutString(want, "DejaVu Serif");
  little.Put32(want, 20);
  little.Put32(want, 0);
  little.Put32(want, 1);
  // In two's complement -3 is 0xFFFFFFFD, stored as FD FF FF FF.
  little.Put32(want, static_cast<uint32_t>(-3));
  for (uint16_t v : {0, 0, 255}) little.Put16(want, v);
  EXPECT_EQ(BytesOf(out.GetHandle()), want);
}

TEST(XStreamGraphicsTypes, RecordsRoundTrip) {
  const XTextStyle style(0x25, XColor(1, 2, 3), XFont("DejaVu Sans", 9, XFont::kItalic), 77);
  XOutHandleStream out;
  WriteTextStyle(out, style);
  WriteFont(out, XFont("", 0, 0));  // an empty face and size are kept as they are
  WriteColor(out, XColor::kWhite);

  // The records lie back to back with nothing between them, so a reader that took too few or too
  // many bytes would spoil the next one.
  XInHandleStream in(out.GetHandle());
  EXPECT_TRUE(ReadTextStyle(in) == style);
  const XFont font = ReadFont(in);
  EXPECT_EQ(font.GetFaceName(), XString(""));
  EXPECT_EQ(font.GetSize(), 0);
  EXPECT_EQ(ReadColor(in), XColor::kWhite);
  EXPECT_TRUE(in.AtEnd());
}

TEST(XStreamGraphicsTypes, ACutRecordRaisesTheStreamsEndOfData) {
  Bytes record = StyleRecord(Order{false});
  // This byte is the high half of the blue component 0xAB10. Its value would be dropped anyway,
  // but the reader still has to fetch it, so the cut must raise the exception.
  record.resize(record.size() - 1);  // the colour's last byte is missing
  XInHandleStream in(HandleOf(record));
  EXPECT_THROW(ReadTextStyle(in), XRangeException);
}

}  // namespace
