/*
 * Decodes run-length-coded rows through a remap table into an 8-bit picture, and reads the two
 * header forms that describe such rows. A constructor fills in the sizes and calls CheckHeader,
 * which sets the data length that bounds the reads in DecodeRow. Unpack clips the request, then
 * decodes the whole picture in sequence or, for a part or a shifted picture, starts from an index
 * of row offsets. That index is built on first need and shared with GetPixel. The GCD form has no
 * pixel bytes until SetData supplies them.
 */
#include "framework/graphics/XPcxBits.h"

#include <algorithm>
#include <cstring>

#include "framework/core/XByteOrder.h"
#include "framework/graphics/XGamma.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

// A value of 192 or more cannot stand alone and needs a run, even of one: 200 is coded as 0xC1
// 0xC8.
constexpr uint8_t kRunCode = 0xC0;
constexpr uint8_t kRunMask = 0x3F;
// Sizes must fit the image's 16-bit fields.
constexpr int32_t kMaxSide = 32767;

[[noreturn]] void Corrupt(const char* why) {
  XTrace("XWarning", "Corrupt image: %s\n", why);
  throw CResourceException(std::string("the image is damaged: ") + why);
}

// Built from single bytes, so the result does not depend on the machine's byte order; the cast
// makes 0xFFF0 read as -16.
int16_t Le16(const uint8_t* p) {
  return int16_t(uint16_t(p[0] | (p[1] << 8)));
}

uint16_t Native16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

uint32_t Native32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The fewest bytes that code n values: a two-byte run gives at most 63, and
// a single last value can be one byte.
int64_t FewestCodedBytes(int64_t n) {
  // For 64 values this is one full run and one single byte, 3 bytes in all; for 38 it is one run,
  // 2 bytes.
  const int64_t rest = n % kRunMask;
  return 2 * (n / kRunMask) + (rest == 0 ? 0 : rest == 1 ? 1 : 2);
}

bool IsIdentity(const uint8_t* remap) {
  for (int i = 0; i < 256; ++i)
    if (remap[i] != i) return false;
  return true;
}

// One coded row. Values at columns [from, to) of the row's bytesPerLine
// are written through the remap table to out[0 .. to - from). With
// stopAtEnd false the whole row is consumed; with true decoding stops once
// column `to` is reached. Answers the position after what was read; the
// data ending first raises CResourceException.
size_t DecodeRow(const uint8_t* data, size_t length, size_t pos, int32_t bytesPerLine, int32_t from,
                 int32_t to, uint8_t* out, const uint8_t* remap, bool stopAtEnd, bool identity = false) {
  int32_t col = 0;
  // Stopping at `to` may leave the position inside the row, so it suits callers that look up each
  // row's start. Callers that chain rows need the whole row consumed.
  const int32_t end = stopAtEnd ? std::min(bytesPerLine, to) : bytesPerLine;
  while (col < end) {
    if (pos >= length) Corrupt("the coded rows end early");
    if (data[pos] < kRunCode) {
      // A stretch of single values, copied at once.
      const size_t most = std::min(length - pos, size_t(end - col));
      size_t n = 1;
      while (n < most && data[pos + n] < kRunCode) ++n;
      // The part of the stretch inside [from, to). A stretch over columns 2 to 7 with from 4 and
      // to 6 gives lo 4 and hi 6: reading starts two bytes in and writing at out[0].
      const int32_t lo = std::max(col, from), hi = std::min(col + int32_t(n), to);
      if (lo < hi && out) {
        const uint8_t* in = data + pos + (lo - col);
        uint8_t* at = out + (lo - from);
        if (identity) {
          std::memcpy(at, in, size_t(hi - lo));
        } else {
          for (int32_t k = 0; k < hi - lo; ++k) at[k] = remap[in[k]];
        }
      }
      pos += n;
      col += int32_t(n);
      continue;
    }
    // A count of 0 advances no column but still consumes two bytes, so the loop ends at the latest
    // with the data.
    const int32_t count = data[pos++] & kRunMask;
    if (pos >= length) Corrupt("a run lacks its value");
    const uint8_t value = data[pos++];
    const int32_t lo = std::max(col, from), hi = std::min(col + count, to);
    if (lo < hi && out) std::memset(out + (lo - from), remap[value], size_t(hi - lo));
    col += count;
  }
  return pos;
}

// The stride may be negative for bottom-up pictures, so the product is made in ptrdiff_t.
uint8_t* RowAddress(const XUnpackTarget& target, int32_t x, int32_t y) {
  return target.origin + ptrdiff_t(y) * target.stride + x;
}

}  // namespace

XPcxBits::XPcxBits(const uint8_t* data, int32_t length, int32_t width, int32_t height, int16_t depth) {
  m_width = width;
  m_height = height;
  m_depth = depth;
  // A width of 37 gives 38, and 38 stays. The sum is made in 64 bits because the width has not
  // been checked yet.
  m_bytesPerLine = int32_t((int64_t(width) + 1) & ~int64_t(1));
  CheckHeader(length);
  m_data = data;
}

void XPcxBits::CheckHeader(int32_t resourceLength) {
  if (m_width < 1 || m_height < 1) Corrupt("no width or no height");
  if (m_width > kMaxSide || m_height > kMaxSide) Corrupt("too large");
  if (m_depth < 1) Corrupt("no depth");
  if (m_bytesPerLine < 1) Corrupt("no bytes per line");
  if (m_depth == 8 && m_bytesPerLine < m_width) Corrupt("fewer bytes per line than pixels");
  if (m_headerSize < 0 || resourceLength < m_headerSize) Corrupt("the header runs past the end");
  // For a PCX file this length includes the palette at the end, so the test below is a lower bound
  // and not proof that the rows are complete. DecodeRow still checks each code.
  m_length = resourceLength - m_headerSize;
  // Before any picture is made for it: a header may claim far more rows
  // than its bytes can code.
  if (FewestCodedBytes(m_bytesPerLine) * m_height > m_length)
    Corrupt("the coded rows cannot fit in the data");
}

void XPcxBits::SetData(const uint8_t* bytes, int32_t length) {
  // The length was fixed by CheckHeader and limits later reads. A row index already built is kept,
  // so the bytes must hold the same coded rows.
  if (length != m_headerSize + m_length) Corrupt("the bytes changed length");
  m_data = bytes + m_headerSize;
}

int32_t XPcxBits::GetMemorySize() {
  return m_rowIndex ? m_rowIndex->GetSize() : 0;
}

void XPcxBits::BuildRowIndex() {
  if (m_rowIndex) return;
  XMemHandle index(m_height * int32_t(sizeof(uint32_t)));
  {
    XLockGuard lock(index);
    auto* offsets = static_cast<uint32_t*>(index.GetData());
    size_t pos = 0;
    for (int32_t y = 0; y < m_height; ++y) {
      offsets[y] = uint32_t(pos);
      // The empty column range and null output make this a pure walk: nothing is written and the
      // remap table is not touched.
      pos = DecodeRow(m_data, size_t(m_length), pos, m_bytesPerLine, 0, 0, nullptr, nullptr, false);
    }
  }
  // Stored only after the walk has succeeded, so data that raises leaves no half-filled index and
  // a later call walks again.
  m_rowIndex.emplace(index);
}

// BuildRowIndex must have run first; the index is used here without a test.
uint32_t XPcxBits::RowOffset(int32_t y) {
  XLockGuard lock(*m_rowIndex);
  return static_cast<const uint32_t*>(m_rowIndex->GetData())[y];
}

void XPcxBits::Unpack(const XUnpackTarget& target, const XRect& source, const XRect& dest,
                      const uint8_t* remap) {
  if (m_depth != 8) {
    XTrace("XDebug", "### Cannot unpack image: depth != 8\n");
    return;
  }
  if (!m_data || !target.origin) return;
  // The part of the source that lands inside the image, the destination
  // rectangle and the target at once, placed by the source's top-left.
  const XPoint shift = dest.TopLeft() - source.TopLeft();
  const XRect targetBounds(0, 0, target.width, target.height);
  XRect part = source & GetBounds();
  // The usable destination is moved back into source coordinates. With source columns -3 to 4 and
  // destination 0 to 7 the shift is 3, so image columns 0 to 4 remain and land at 3 to 7.
  part &= (dest & targetBounds) - shift;
  if (part.IsEmpty()) return;
  if (part == GetBounds() && shift == XPoint(0, 0)) {
    UnpackFast(target, remap);
    return;
  }
  XTrace("XDebug", "[slow XPcxBits unpack]\n");
  UnpackRows(target, part, part.TopLeft() + shift, remap);
}

// Each row is decoded to its end, so the position returned is where the next one starts and no
// index is needed.
void XPcxBits::UnpackFast(const XUnpackTarget& target, const uint8_t* remap) {
  const bool identity = IsIdentity(remap);
  size_t pos = 0;
  for (int32_t y = 0; y < m_height; ++y) {
    // Only the first width values are pixels; the row's padding is skipped.
    pos = DecodeRow(m_data, size_t(m_length), pos, m_bytesPerLine, 0, m_width, RowAddress(target, 0, y),
                    remap, false, identity);
  }
}

void XPcxBits::UnpackRows(const XUnpackTarget& target, const XRect& source, XPoint dest,
                          const uint8_t* remap) {
  // The first call walks all rows, so damage in a later row raises even when the rows asked for
  // are whole.
  BuildRowIndex();
  const bool identity = IsIdentity(remap);
  for (int32_t y = source.top; y < source.bottom; ++y) {
    DecodeRow(m_data, size_t(m_length), RowOffset(y), m_bytesPerLine, source.left, source.right,
              RowAddress(target, dest.x, dest.y + (y - source.top)), remap, true, identity);
  }
}

uint8_t XPcxBits::GetPixel(XPoint p) {
  if (m_depth != 8 || !m_data || !GetBounds().Contains(p)) return 0;
  BuildRowIndex();
  uint8_t identity[256];
  for (int i = 0; i < 256; ++i) identity[i] = uint8_t(i);
  uint8_t value = 0;
  // A window one column wide; the identity table makes the answer the stored value.
  DecodeRow(m_data, size_t(m_length), RowOffset(p.y), m_bytesPerLine, p.x, p.x + 1, &value, identity, true);
  return value;
}

// XPcxData

XPcxData::XPcxData(const uint8_t* bytes, int32_t length) {
  if (length < kHeaderSize) Corrupt("shorter than a PCX header");
  const int32_t bitsPerPixel = bytes[3];
  // Read as signed, so 0xFF means -1 planes and the negative depth is refused by CheckHeader.
  const int32_t planes = int8_t(bytes[65]);
  const int32_t xmin = Le16(bytes + 4);
  const int32_t ymin = Le16(bytes + 6);
  const int32_t xmax = Le16(bytes + 8);
  const int32_t ymax = Le16(bytes + 10);
  m_width = xmax - xmin + 1;
  m_height = ymax - ymin + 1;
  m_origin = XPoint(xmin, ymin);
  const int32_t depth = bitsPerPixel * planes;
  m_depth = int16_t(std::clamp(depth, -1, int32_t(INT16_MAX)));
  m_bytesPerLine = Le16(bytes + 66) * planes;
  m_headerSize = kHeaderSize;
  CheckHeader(length);
  // CheckHeader has ensured a depth of at least 1, which the shift in GetPaletteCount needs.
  if (length - kHeaderSize < 3 * GetPaletteCount()) Corrupt("too short for its palette");
  m_data = bytes + kHeaderSize;
}

int32_t XPcxData::GetPaletteCount() const {
  return m_depth <= 8 ? 1 << m_depth : 0;
}

const XColorTable* XPcxData::GetColorTable() {
  const int32_t n = GetPaletteCount();
  if (n == 0) return nullptr;
  // Colours once made are kept, even if SetData brings other bytes later.
  if (m_colors) return &*m_colors;
  XColorTable table = XColorTable::FromSystemPalette();
  table.SetCount(int16_t(n));
  // The data length runs to the end of the file, so the palette is its last 3 * n bytes: 768 for 8
  // bits.
  const uint8_t* palette = m_data + m_length - 3 * n;
  for (int32_t i = 0; i < n; ++i)
    table.SetColor(i, XColor(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]));
  table.ApplyGamma(GetGamma());
  m_colors.emplace(table);
  return &*m_colors;
}

int32_t XPcxData::GetMemorySize() {
  return XPcxBits::GetMemorySize() + (m_colors ? XColorTable::GetStorageSize() : 0);
}

// XGcdPcxData

XGcdPcxData::XGcdPcxData(const uint8_t* header, int32_t length) {
  // An offset field of 50 puts the coded rows at byte 82.
  m_headerSize = 32 + Native16(header + 10);
  m_height = Native16(header + 36);
  m_width = Native16(header + 38);
  m_origin = XPoint(int16_t(Native16(header + 40)), int16_t(Native16(header + 42)));
  m_depth = header[44];
  m_bytesPerLine = int16_t(Native16(header + 46));
  CheckHeader(length);
}

void XGcdPcxData::SwapHeader(uint8_t* header) {
  // The depth at 44 is read as a single byte and is therefore not in either list. Swapping twice
  // restores the header.
  for (int at : {0, 2, 4, 6, 8, 10, 32, 34, 36, 38, 40, 42, 46}) SwapBytes16InPlace(header + at);
  for (int at : {12, 48}) SwapBytes32InPlace(header + at);
}

uint32_t XGcdPcxData::ReadPaletteId(const uint8_t* header) {
  return Native32(header + 48);
}
