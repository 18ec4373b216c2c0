/*
 * Passes a stream's bytes on to a file, through m_file in every case; m_owned is set only when the
 * stream made the file object itself.
 */
#include "framework/core/XOutFileStream.h"

// m_owned stays null, so destroying the stream leaves the caller's file object alone.
XOutFileStream::XOutFileStream(XFile& file, bool noHeader) : XOutStream(noHeader), m_file(&file) {}

// m_owned must be initialised before m_file, which takes its pointer.
XOutFileStream::XOutFileStream(const XDirPath& folder, const XString& name, bool noHeader)
    : XOutStream(noHeader), m_owned(std::make_unique<XFile>(folder, name)), m_file(m_owned.get()) {
  m_file->Open(XFile::modeWrite);
}

XOutFileStream::XOutFileStream(const XDirPath& folder, const XString& name, uint32_t type, uint32_t creator,
                               bool noHeader)
    : XOutStream(noHeader), m_owned(std::make_unique<XFile>(folder, name)), m_file(m_owned.get()) {
  m_file->Create(type, creator, XFile::modeWrite);
  // A created file holds only what this stream writes: no old tail stays.
  m_file->SetLength(0);
}

XOutFileStream::~XOutFileStream() = default;

void XOutFileStream::WriteBytes(const void* data, int32_t n) {
  m_file->Write(data, n);
}

void XOutFileStream::Truncate() {
  m_file->SetLength(m_file->GetPosition());
}
