/*
 * Serves the stream interface from an XFile, either one the caller opened or one the stream opens
 * itself; m_file points at whichever it is, and the file carries the position.
 */
#include "framework/core/XInFileStream.h"

#include <string>

#include "platform/Exceptions.h"

XInFileStream::XInFileStream(XFile& file, bool noHeader) : XInStream(noHeader), m_file(&file) {}

// m_file is taken from m_owned, which works because the class declares m_owned first.
XInFileStream::XInFileStream(const XDirPath& folder, const XString& name, bool noHeader)
    : XInStream(noHeader), m_owned(std::make_unique<XFile>(folder, name)), m_file(m_owned.get()) {
  m_file->Open(XFile::modeRead);
}

XInFileStream::~XInFileStream() = default;

bool XInFileStream::AtEnd() {
  return m_file->GetPosition() >= m_file->GetLength();
}

int32_t XInFileStream::GetPosition() {
  return static_cast<int32_t>(m_file->GetPosition());
}

void XInFileStream::SetPosition(int32_t position) {
  m_file->Seek(XFile::fromStart, position);
}

void XInFileStream::ReadBytes(void* buffer, int32_t n) {
  m_file->Read(buffer, n);
}

int64_t XInFileStream::GetRemaining() {
  // A position beyond the end makes the difference negative, which counts as nothing left.
  const int64_t left = static_cast<int64_t>(m_file->GetLength()) - m_file->GetPosition();
  return left > 0 ? left : 0;
}

void XInFileStream::ThrowPastEnd() {
  const XFilePath& path = m_file->GetPath();
  throw CFileException(CFileException::endOfFile, -1, std::string(path.c_str(), path.length()));
}
