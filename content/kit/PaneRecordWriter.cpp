/*
 * Describes panes as PaneRecord trees and writes them to a byte stream. The record functions fill
 * in the common fields and store a closure, extra, that writes the fields of one kind of pane.
 * Nothing is written until WritePaneRecord and WritePaneBody walk the tree, calling each other for
 * the children. StreamWriter holds the bytes and the byte order, and its methods return the writer
 * so that calls chain in field order.
 */
#include "content/kit/PaneRecordWriter.h"

namespace kit {

// The first two header bytes are fixed; the 2 is written in the stream's order. Without a header
// the stream starts empty.
StreamWriter::StreamWriter(ByteOrder order, bool header) : m_order(order) {
  if (!header) return;
  m_bytes = {0x00, 0x01};
  U16(2);
}

StreamWriter& StreamWriter::U16(uint16_t v) {
  const uint8_t hi = uint8_t(v >> 8), lo = uint8_t(v);
  if (m_order == ByteOrder::big) {
    m_bytes.insert(m_bytes.end(), {hi, lo});
  } else {
    m_bytes.insert(m_bytes.end(), {lo, hi});
  }
  return *this;
}

// Splits into halves whose order also depends on the byte order: 0x11223344 gives 11 22 33 44 in
// big and 44 33 22 11 in little.
StreamWriter& StreamWriter::U32(uint32_t v) {
  if (m_order == ByteOrder::big) {
    U16(uint16_t(v >> 16));
    return U16(uint16_t(v));
  }
  U16(uint16_t(v));
  return U16(uint16_t(v >> 16));
}

// The array type takes just four characters and the ending zero, so a literal of another length
// does not compile. The code is written as a number and follows the byte order.
StreamWriter& StreamWriter::Code(const char (&text)[5]) {
  return U32(CodeOf(text));
}

StreamWriter& StreamWriter::Point(XPoint p) {
  U32(uint32_t(p.x));
  return U32(uint32_t(p.y));
}

// The order is top, left, right, bottom, unlike Point, which puts x first.
StreamWriter& StreamWriter::Rect(const XRect& r) {
  U32(uint32_t(r.top));
  U32(uint32_t(r.left));
  U32(uint32_t(r.right));
  return U32(uint32_t(r.bottom));
}

// The length counts the ending zero: "abc" gives 4 and then four bytes, and an empty text gives 1
// and a single zero.
StreamWriter& StreamWriter::String(const std::string& text) {
  U32(uint32_t(text.size() + 1));
  m_bytes.insert(m_bytes.end(), text.begin(), text.end());
  m_bytes.push_back(0);
  return *this;
}

namespace {

// Sets what the kinds of pane have in common; the version, flags and children keep the defaults of
// PaneRecord unless the caller changes them.
PaneRecord Entry(uint32_t tag, uint32_t id, const XRect& frame, std::function<void(StreamWriter&)> extra) {
  PaneRecord r;
  r.tag = tag;
  r.id = id;
  r.frame = frame;
  r.extra = std::move(extra);
  return r;
}

void WriteTextStyle(StreamWriter& w, const TextStyleFields& s) {
  w.String(s.face).U32(uint32_t(s.size)).U32(uint32_t(s.style));
  w.U32(s.format).U32(uint32_t(s.second)).U16(s.red).U16(s.green).U16(s.blue);
}

// Shared by both slider records, so a change here alters the two formats together.
void WriteSliderFields(StreamWriter& w, const SliderFields& f) {
  w.U32(uint32_t(f.value)).Bool(f.enabled);
  w.U32(uint32_t(f.minimum)).U32(uint32_t(f.maximum));
  w.Bool(f.horizontal).Point(f.thumbOffset).Bool(f.notifyWhileDragging);
  w.U32(f.trackPictureId).U32(f.thumbPictureId);
}

}  // namespace

PaneRecord SliderRecord(uint32_t id, const XRect& frame, const SliderFields& f) {
  // The closure runs later, when the pane is written, so it holds a copy of the fields and not the
  // caller's reference. The other record functions capture by value too.
  return Entry(CodeOf("Sldr"), id, frame, [f](StreamWriter& w) { WriteSliderFields(w, f); });
}

PaneRecord ScrollBarSliderRecord(uint32_t tag, uint32_t id, const XRect& frame, const SliderFields& f,
                                 uint32_t repeatInterval, uint32_t initialDelay) {
  return Entry(tag, id, frame, [=](StreamWriter& w) {
    // The plain slider fields come first and the two repeat times follow.
    WriteSliderFields(w, f);
    w.U32(repeatInterval).U32(initialDelay);
  });
}

PaneRecord ButtonRecord(uint32_t tag, uint32_t id, XPoint position, const ButtonFields& f) {
  // A button is given only a position; its frame gets a default XSize.
  return Entry(tag, id, XRect(position, XSize()), [f](StreamWriter& w) {
    w.U32(uint32_t(f.value)).Bool(f.enabled);
    w.U32(f.imageId).U16(f.cellCount).U32(f.command).Bool(f.transparentHitTest).Bool(f.tracking);
    w.U32(uint32_t(f.valueAtPress)).Bool(f.pressed);
    for (uint32_t v : f.tail) w.U32(v);
  });
}

PaneRecord StaticTextRecord(uint32_t id, const XRect& frame, const std::string& text,
                            const TextStyleFields& s) {
  PaneRecord r = Entry(CodeOf("STxt"), id, frame, [=](StreamWriter& w) {
    w.String(text);
    WriteTextStyle(w, s);
  });
  // Leaves the child count out of the record altogether, which is not the same as writing a count
  // of 0.
  r.hasChildren = false;
  return r;
}

PaneRecord PixPaneRecord(uint32_t id, const XRect& frame, uint32_t imageId, bool transparent, bool framed) {
  PaneRecord r = Entry(CodeOf("PxPn"), id, frame,
                       [=](StreamWriter& w) { w.U32(imageId).Bool(transparent).Bool(framed); });
  r.hasChildren = false;
  return r;
}

PaneRecord ScrollBarRecord(uint32_t tag, uint32_t id, const XRect& frame, const RangedFields& f,
                           bool horizontal, std::vector<PaneRecord> parts) {
  PaneRecord r = Entry(tag, id, frame, [=](StreamWriter& w) {
    w.U32(uint32_t(f.value)).Bool(f.enabled).U32(uint32_t(f.minimum)).U32(uint32_t(f.maximum));
    w.Bool(horizontal);
  });
  // The parts are written as child panes, ahead of the fields in the closure above.
  r.children = std::move(parts);
  return r;
}

PaneRecord StringListBoxRecord(uint32_t id, const XRect& frame, const ListBoxFields& list, bool typeAhead,
                               const TextStyleFields& style, uint32_t visibleCount,
                               std::vector<PaneRecord> children) {
  PaneRecord r = Entry(CodeOf("StLb"), id, frame, [=](StreamWriter& w) {
    w.Bool(list.focusFrame).Bool(list.multiple).Bool(list.hasScrollBar);
    // The border flag exists from version 2 on. The record gets the same version below, so a
    // reader can tell whether the flag is there.
    if (list.version >= 2) w.Bool(list.border);
    w.Bool(typeAhead);
    WriteTextStyle(w, style);
    w.U32(visibleCount);
  });
  r.version = list.version;
  r.children = std::move(children);
  return r;
}

void WritePaneRecord(StreamWriter& w, const PaneRecord& record) {
  w.U32(record.tag);
  WritePaneBody(w, record);
}

// Writes a record without its tag. Children come between the common fields and the extra ones. A
// record with hasChildren false must have an empty children list, because the loop does not look
// at the flag.
void WritePaneBody(StreamWriter& w, const PaneRecord& record) {
  w.U32(record.version).U32(record.id).Rect(record.frame);
  w.Bool(record.visible).Bool(record.opaque);
  if (record.hasChildren) w.U32(uint32_t(record.children.size()));
  // Recurses through WritePaneRecord, so each child starts with its own tag.
  for (const PaneRecord& child : record.children) WritePaneRecord(w, child);
  if (record.extra) record.extra(w);
}

Bytes PaneStream(const PaneRecord& record, ByteOrder order) {
  StreamWriter w(order);
  WritePaneRecord(w, record);
  return w.GetBytes();
}

}  // namespace kit
