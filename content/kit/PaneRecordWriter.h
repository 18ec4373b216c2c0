#pragma once
// Writes streamed pane records for tests and fuzz seeds, byte by byte in
// either byte order, without the pane classes: the framework's stream
// header, then tagged records of panes and sliders as those classes write
// them. Four-character codes are numbers whose first character is the most
// significant byte; a bool is a 16-bit value.

#include <cstdint>
#include <functional>
#include <string>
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
  // The count with the NUL, the bytes, a NUL.
  StreamWriter& String(const std::string& text);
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
  // Plain panes (static texts, picture panes) have no child count.
  bool hasChildren = true;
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

// A slider of a scroll bar ('WSld' or 'MSld'): the slider record, then the
// repeat interval and the initial delay.
PaneRecord ScrollBarSliderRecord(uint32_t tag, uint32_t id, const XRect& frame, const SliderFields& fields,
                                 uint32_t repeatInterval, uint32_t initialDelay);

struct ButtonFields {
  int32_t value = 0;
  bool enabled = true;
  uint32_t imageId = 0;
  uint16_t cellCount = 3;
  uint32_t command = 0;
  bool transparentHitTest = false;
  bool tracking = false;
  int32_t valueAtPress = 0;
  bool pressed = false;
  // What the kind adds: the check box's extra value, the radio button's
  // group, the repeater's interval and delay.
  std::vector<uint32_t> tail;
};

// A button entry ('Butn', 'Pbtn', 'CkBx', 'Rbtn' or 'RptB').
PaneRecord ButtonRecord(uint32_t tag, uint32_t id, XPoint position, const ButtonFields& fields);

struct TextStyleFields {
  std::string face = "system";
  int32_t size = 12;
  int32_t style = 0;
  uint32_t format = 4;
  int32_t second = 0;
  uint8_t red = 0, green = 0, blue = 0;
};

// A static text entry ('STxt').
PaneRecord StaticTextRecord(uint32_t id, const XRect& frame, const std::string& text,
                            const TextStyleFields& style);
// A picture pane entry ('PxPn').
PaneRecord PixPaneRecord(uint32_t id, const XRect& frame, uint32_t imageId, bool transparent, bool framed);

struct RangedFields {
  int32_t value = 0;
  bool enabled = true;
  int32_t minimum = 0;
  int32_t maximum = 0;
};
// A scroll bar entry ('WBar' or 'MBar'); its parts are ordinary children.
PaneRecord ScrollBarRecord(uint32_t tag, uint32_t id, const XRect& frame, const RangedFields& fields,
                           bool horizontal, std::vector<PaneRecord> parts);

struct ListBoxFields {
  // Version 1 ends before the border flag.
  uint32_t version = 2;
  bool focusFrame = true;
  bool multiple = false;
  bool hasScrollBar = false;
  bool border = true;
};
// A string list box entry ('StLb'): the pane record and its children (a
// scroll bar 'SCRL' among them when it has one), the list fields, then the
// type-ahead flag, the text style and the visible row count.
PaneRecord StringListBoxRecord(uint32_t id, const XRect& frame, const ListBoxFields& list, bool typeAhead,
                               const TextStyleFields& style, uint32_t visibleCount,
                               std::vector<PaneRecord> children = {});

// The tag, then the record.
void WritePaneRecord(StreamWriter& w, const PaneRecord& record);
// The record alone, as an object's own Read takes it.
void WritePaneBody(StreamWriter& w, const PaneRecord& record);
// A whole stream holding the one entry.
Bytes PaneStream(const PaneRecord& record, ByteOrder order = ByteOrder::little);

}  // namespace kit
