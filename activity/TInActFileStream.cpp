#include "activity/TInActFileStream.h"

#include "activity/TBadRecordSink.h"
#include "platform/Trace.h"

TInActFileStream::TInActFileStream(const XDirPath& folder, const XString& name, bool noHeader)
    : XInFileStream(folder, name, noHeader) {}

void TInActFileStream::ReportBadRecord(XInStream& s) {
  XTrace("XWarning", "A record of the work carries an unknown version.\n");
  auto* file = dynamic_cast<TInActFileStream*>(&s);
  if (file && file->m_sink) file->m_sink->ReportBadRecord();
}
