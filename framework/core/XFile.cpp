/*
 * Passes blocking and background file access on to one host file, whose single position is shared
 * by reads, writes and seeks. ReadAsyncAt and ReadAsyncPosted wrap what they are given in a
 * completion and end in ReadAsync, which reads at once when there are no threads and otherwise
 * starts a ZReadStreamThread. m_open is set only after a successful Open, and GetLength uses it to
 * choose between the open file and the path.
 */
#include "framework/core/XFile.h"

#include <memory>
#include <string>

#include "framework/core/XFileSystem.h"
#include "framework/core/XSoundIdleHook.h"
#include "framework/core/ZReadStreamThread.h"
#include "platform/Exceptions.h"
#include "platform/HostFileSystem.h"
#include "platform/Trace.h"

namespace {

std::string Host(const XString& s) {
  return std::string(s.c_str(), s.length());
}

}  // namespace

XFile::XFile(const XString& path) : m_path(path) {}

XFile::XFile(const XDirPath& folder, const XString& name) : m_path(folder, name) {}

// Inside a destructor the virtual call reaches XFile::Close, so an override in a derived class
// does not run here.
XFile::~XFile() {
  Close();
}

uint32_t XFile::GetLength() {
  uint64_t length = 0;
  if (m_open) {
    length = m_file.GetLength();
  } else {
    platform::HostFileStatus status;
    if (platform::GetFileStatus(Host(m_path), status) != 0)
      throw CFileException(CFileException::fileNotFound, -1, Host(m_path));
    length = status.size;
  }
  // The size is held in 64 bits until this check: 0xFFFFFFFF still passes, one byte more raises
  // instead of wrapping to 0.
  if (length > 0xFFFFFFFFull) throw XRangeException();
  return static_cast<uint32_t>(length);
}

void XFile::SetLength(uint32_t length) {
  m_file.SetLength(length);
}

bool XFile::Reserve(uint32_t length) {
  return m_file.Reserve(length);
}

void XFile::Open(int16_t mode) {
  using Access = platform::HostFile::Access;
  using Share = platform::HostFile::Share;
  const Access access = mode == modeRead    ? Access::read
                        : mode == modeWrite ? Access::write
                                            : Access::readWrite;
  const Share share = mode == modeRead ? Share::denyWrite : Share::denyRead;
  // Cleared first, so that an Open that throws leaves the object reporting closed, even if it was
  // open before.
  m_open = false;
  m_file.Open(Host(m_path), access, share, mode != modeRead);
  m_open = true;
}

void XFile::Create(uint32_t, uint32_t, int16_t mode) {
  Open(mode);
}

void XFile::Close() {
  m_open = false;
  // A failed close is only traced: the destructor calls this, and an exception leaving a
  // destructor would end the program.
  if (int err = m_file.Close())
    XTrace("XWarning", "XFile::Close of %s failed (error %d)\n", m_path.c_str(), err);
}

uint32_t XFile::GetPosition() {
  return static_cast<uint32_t>(m_file.GetPosition());
}

void XFile::Seek(int16_t origin, int32_t offset) {
  using HostOrigin = platform::HostFile::Origin;
  XSoundIdleHook::GiveTurn();
  m_file.Seek(offset, origin == fromStart ? HostOrigin::begin
                      : origin == fromEnd ? HostOrigin::end
                                          : HostOrigin::current);
  XSoundIdleHook::GiveTurn();
}

void XFile::Read(void* buffer, int32_t n) {
  XSoundIdleHook::GiveTurn();
  // Large and ordinary reads are one call here.
  const size_t got = n > 0 ? m_file.Read(buffer, static_cast<size_t>(n)) : 0;
  XSoundIdleHook::GiveTurn();
  // Checked after the second turn, so a short read gives the sound hook both its turns before it
  // raises.
  if (n > 0 && got != static_cast<size_t>(n))
    throw CFileException(CFileException::endOfFile, -1, Host(m_path));
}

void XFile::Write(const void* data, int32_t n) {
  if (n > 0) m_file.Write(data, static_cast<size_t>(n));
}

void XFile::Flush() {
  m_file.Flush();
}

void XFile::ReadAsyncAt(void* buffer, uint32_t offset, int32_t n, XBufCompleteFn callback, void* userData) {
  // Held by a unique_ptr across the Seek, which may throw; released only when ReadAsync takes it
  // over.
  auto completion = std::make_unique<ZWinBufComplete>(callback, userData);
  Seek(fromStart, static_cast<int32_t>(offset));
  ReadAsync(buffer, n, completion.release());
}

void XFile::ReadAsync(void* buffer, int32_t n, XCompletionFunctor* completion) {
  // Takes ownership at once, so a Read that throws below still frees the completion.
  std::unique_ptr<XCompletionFunctor> owned(completion);
  if (!ZReadStreamThread::ThreadsAvailable()) {
    // Without threads the read is done before the call returns; a failed
    // read raises here and the completion is not called.
    Read(buffer, n);
    if (owned) (*owned)(buffer, n);
    return;
  }
  ZReadStreamThread::Start(*this, buffer, n, owned.release());
}

void XFile::ReadAsyncPosted(void* buffer, int32_t n, XPostedCallback* callback) {
  XMainThreadPoster* poster = XMainThreadPoster::Installed();
  if (!poster) throw CNotSupportedException();  // nothing would ever run it
  if (!callback) callback = poster->MakeFocusCommand(kReadDoneCommand);
  ReadAsync(buffer, n, new XPostedCallbackFunctor(callback));
}
