#pragma once
// The run-length decoder of PCX-coded 8-bit pictures, and the two headers
// in front of such pixels: a PCX file (XPcxData) and the GCD form of the
// resource container (XGcdPcxData).
//
// Coding: a byte below 192 is one value; a byte of 192 or more gives a run
// of (byte & 0x3F) copies of the byte after it. Each row decodes to
// bytes-per-line values, of which the first width are pixels; a run that
// crosses the end of a row is cut there.
//
// The bytes come from outside: every header is checked when it is read and
// every code against the end of the data while it is decoded. A header that
// cannot describe a picture, or data that ends before the last row, raises
// CResourceException. Decoding never reads outside the data nor writes
// outside the destination picture.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "framework/core/XGeometry.h"
#include "framework/core/XMemHandle.h"
#include "framework/graphics/XColorTable.h"

// Where unpacking writes: the address of pixel (0, 0), the signed distance
// in bytes from one row to the next, and the picture's size.
struct XUnpackTarget {
  uint8_t* origin = nullptr;
  ptrdiff_t stride = 0;
  int32_t width = 0;
  int32_t height = 0;
};

class XPcxBits {
 public:
  // Bare coded rows; bytes per line are the width rounded up to even.
  XPcxBits(const uint8_t* data, int32_t length, int32_t width, int32_t height, int16_t depth);
  virtual ~XPcxBits() = default;
  XPcxBits(const XPcxBits&) = delete;
  XPcxBits& operator=(const XPcxBits&) = delete;

  // The resource bytes again (they may have been reloaded elsewhere): the
  // coded rows start header-size bytes in. Bytes of another length than the
  // ones the header was read with raise CResourceException.
  virtual void SetData(const uint8_t* bytes, int32_t length);
  // The row index's bytes.
  virtual int32_t GetMemorySize();
  // Walks the coded data once and records where each row begins;
  // CResourceException when the data ends before the last row.
  virtual void BuildRowIndex();

  XRect GetBounds() const { return {0, 0, m_width, m_height}; }
  XPoint GetOrigin() const { return m_origin; }
  int16_t GetDepth() const { return m_depth; }
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  int32_t GetBytesPerLine() const { return m_bytesPerLine; }
  int32_t GetHeaderSize() const { return m_headerSize; }
  int32_t GetDataLength() const { return m_length; }

  // Writes the source rectangle's pixels, each through the 256-byte remap
  // table, with the source's top-left at the destination's top-left; what
  // falls outside the image, the destination rectangle or the target is
  // left out. Only 8-bit images are decoded; others write nothing.
  void Unpack(const XUnpackTarget& target, const XRect& source, const XRect& dest, const uint8_t* remap);
  void UnpackWhole(const XUnpackTarget& target, const XRect& rect, const uint8_t* remap) {
    Unpack(target, rect, rect, remap);
  }
  // The stored (not remapped) value; 0 outside the image or below 8 bits.
  uint8_t GetPixel(XPoint p);

 protected:
  XPcxBits() = default;
  // Checks the fields a subclass has read; CResourceException unless they
  // describe a picture whose coded rows lie inside the bytes.
  void CheckHeader(int32_t resourceLength);

  const uint8_t* m_data = nullptr;
  int32_t m_length = 0;
  int32_t m_headerSize = 0;
  int32_t m_width = 0;
  int32_t m_height = 0;
  int16_t m_depth = 0;
  int32_t m_bytesPerLine = 0;
  XPoint m_origin;

 private:
  void UnpackFast(const XUnpackTarget& target, const uint8_t* remap);
  void UnpackRows(const XUnpackTarget& target, const XRect& source, XPoint dest, const uint8_t* remap);
  uint32_t RowOffset(int32_t y);

  std::optional<XMemHandle> m_rowIndex;
};

// A PCX file: a 128-byte header (little-endian), the coded rows, and for
// up to 8 bits a palette of 3 x 2^depth bytes at the very end.
class XPcxData : public XPcxBits {
 public:
  static constexpr int32_t kHeaderSize = 128;

  XPcxData(const uint8_t* bytes, int32_t length);

  // The palette's colours over the system palette, gamma-corrected; made on
  // the first request from the bytes set last. Null above 8 bits.
  const XColorTable* GetColorTable();
  int32_t GetMemorySize() override;

  // 2^depth for up to 8 bits, else 0.
  int32_t GetPaletteCount() const;

 private:
  std::optional<XColorTable> m_colors;
};

// The GCD header of an 'IMG ' resource: 68 bytes, its 16- and 32-bit
// numbers in the container's byte order; the coded rows start at 32 plus
// the u16 at 10.
class XGcdPcxData : public XPcxBits {
 public:
  static constexpr int32_t kHeaderCopySize = 68;

  // From the header copy (already in this machine's order) and the
  // resource's length.
  XGcdPcxData(const uint8_t* header, int32_t length);

  // Reverses each number of a header copy in place.
  static void SwapHeader(uint8_t* header);
  static uint32_t ReadPaletteId(const uint8_t* header);
};
