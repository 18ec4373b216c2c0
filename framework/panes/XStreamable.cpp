/*
 * Reads and writes the stream version, the one field this base class adds to a record.
 */
#include "framework/panes/XStreamable.h"

#include "framework/core/XInStream.h"
#include "framework/core/XOutStream.h"

XStreamable::XStreamable(XInStream& s) {
  XStreamable::Read(s);
}

void XStreamable::Read(XInStream& s) {
  m_streamVersion = s.ReadULong();
}

void XStreamable::Write(XOutStream& s) const {
  s.WriteULong(m_streamVersion);
}
