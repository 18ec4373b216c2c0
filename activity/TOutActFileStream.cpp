#include "activity/TOutActFileStream.h"

TOutActFileStream::TOutActFileStream(const XDirPath& folder, const XString& name, uint32_t type,
                                     uint32_t creator, bool noHeader)
    : XOutFileStream(folder, name, type, creator, noHeader) {}

TOutActFileStream::TOutActFileStream(XFile& file, bool noHeader) : XOutFileStream(file, noHeader) {}
