#pragma once
// Writes streamed pane records for tests and fuzz seeds, byte by byte in
// either byte order, without the pane classes: the framework's stream
// header, then tagged records of panes and sliders as those classes write
// them. Four-character codes are numbers whose first character is the most
// significant byte; a bool is a 16-bit value.

#include <cstdint>
#include <functional>
#include <vector>

#include "content/kit/VrkWriter.h"
#include "framework/core/XGeometry.h"

namespace kit {

class StreamWriter {
 public:
  // With the header, the stream begins 00 01 and the 16-bit value 2.
  explicit StreamWriter(ByteOrder order = ByteOrder::little, bool header = true);

  StreamWriter& U16(uint16_t v);
  StreamWriter& U32(uint32_t v);
  StreamWriter& Code(const char (&text)[5]);
  StreamWriter& Bool(bool v) { return U16(v ? 1 : 0); }
  StreamWriter& Point(XPoint p);
  // Top, left, right, bottom.
  StreamWriter& Rect(const XRect& r);

  const Bytes& GetBytes() const { return m_bytes; }

 private:
  ByteOrder m_order;
  Bytes m_bytes;
};

constexpr uint32_t CodeOf(const char (&text)[5]) {
  return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) |
         (uint32_t(uint8_t(text[2])) << 8) | uint32_t(uint8_t(text[3]));
}

// One pane entry: its class tag, then its record.
struct PaneRecord {
  uint32_t tag = CodeOf("Pane");
  uint32_t version = 1;
  uint32_t id = 0;
  XRect frame;
  bool visible = true;
  bool opaque = false;
  std::vector<PaneRecord> children;
  // The fields a subclass appends after the children.
  std::function<void(StreamWriter&)> extra;
};

struct SliderFields {
  int32_t value = 0;
  bool enabled = true;
  int32_t minimum = 0;
  int32_t maximum = 0;
  bool horizontal = true;
  XPoint thumbOffset;
  bool notifyWhileDragging = false;
  uint32_t trackPictureId = 0;
  uint32_t thumbPictureId = 0;
};

// A slider entry ('Sldr'): the pane record, then control, range and slider fields.
PaneRecord SliderRecord(uint32_t id, const XRect& frame, const SliderFields& fields);

// The tag, then the record.
void WritePaneRecord(StreamWriter& w, const PaneRecord& record);
// The record alone, as an object's own Read takes it.
void WritePaneBody(StreamWriter& w, const PaneRecord& record);
// A whole stream holding the one entry.
Bytes PaneStream(const PaneRecord& record, ByteOrder order = ByteOrder::little);

}  // namespace kit
