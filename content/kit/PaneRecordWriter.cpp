#include "content/kit/PaneRecordWriter.h"

namespace kit {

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

StreamWriter& StreamWriter::U32(uint32_t v) {
  if (m_order == ByteOrder::big) {
    U16(uint16_t(v >> 16));
    return U16(uint16_t(v));
  }
  U16(uint16_t(v));
  return U16(uint16_t(v >> 16));
}

StreamWriter& StreamWriter::Code(const char (&text)[5]) {
  return U32(CodeOf(text));
}

StreamWriter& StreamWriter::Point(XPoint p) {
  U32(uint32_t(p.x));
  return U32(uint32_t(p.y));
}

StreamWriter& StreamWriter::Rect(const XRect& r) {
  U32(uint32_t(r.top));
  U32(uint32_t(r.left));
  U32(uint32_t(r.right));
  return U32(uint32_t(r.bottom));
}

PaneRecord SliderRecord(uint32_t id, const XRect& frame, const SliderFields& f) {
  PaneRecord r;
  r.tag = CodeOf("Sldr");
  r.id = id;
  r.frame = frame;
  r.extra = [f](StreamWriter& w) {
    w.U32(uint32_t(f.value)).Bool(f.enabled);
    w.U32(uint32_t(f.minimum)).U32(uint32_t(f.maximum));
    w.Bool(f.horizontal).Point(f.thumbOffset).Bool(f.notifyWhileDragging);
    w.U32(f.trackPictureId).U32(f.thumbPictureId);
  };
  return r;
}

void WritePaneRecord(StreamWriter& w, const PaneRecord& record) {
  w.U32(record.tag);
  WritePaneBody(w, record);
}

void WritePaneBody(StreamWriter& w, const PaneRecord& record) {
  w.U32(record.version).U32(record.id).Rect(record.frame);
  w.Bool(record.visible).Bool(record.opaque);
  w.U32(uint32_t(record.children.size()));
  for (const PaneRecord& child : record.children) WritePaneRecord(w, child);
  if (record.extra) record.extra(w);
}

Bytes PaneStream(const PaneRecord& record, ByteOrder order) {
  StreamWriter w(order);
  WritePaneRecord(w, record);
  return w.GetBytes();
}

}  // namespace kit
