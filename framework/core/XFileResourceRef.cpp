/*
 * Backs a resource's memory block with a file or a range of one. PreventPurge opens the file and
 * AllowPurge closes it; Restore reads the block when it is needed, and the two background reads
 * pass their file access to the base class as a function. Reads add m_offset, which is 0 for a
 * whole file.
 */
#include "framework/core/XFileResourceRef.h"

#include <algorithm>

#include "platform/Exceptions.h"
#include "platform/Trace.h"

XFileResourceRef::XFileResourceRef(const XFilePath& path)
    : XFileResourceRef(std::make_unique<ZHostResourceFile>(path)) {}

XFileResourceRef::XFileResourceRef(std::unique_ptr<ZResourceFile> file) : m_file(std::move(file)) {
  const uint32_t length = m_file->GetLength();
  // Sizes are signed 32-bit, so a longer file is refused instead of turning negative.
  if (length > uint32_t(INT32_MAX))
    throw CFileException(CFileException::invalidFile, -1, m_file->GetPath().c_str());
  m_size = int32_t(length);
}

XFileResourceRef::XFileResourceRef(const XFilePath& path, uint32_t offset, int32_t size)
    : XFileResourceRef(std::make_unique<ZHostResourceFile>(path), offset, size) {}

XFileResourceRef::XFileResourceRef(std::unique_ptr<ZResourceFile> file, uint32_t offset, int32_t size)
    : m_file(std::move(file)), m_offset(offset) {
  // The range comes from a saved work: it must lie inside the file.
  const uint64_t length = m_file->GetLength();
  // In 32 bits, offset 0xFFFFFFF0 plus size 0x20 would wrap to 0x10 and pass. A negative size is
  // refused first, because its conversion to unsigned could wrap the sum as well. An empty range
  // at the very end is accepted.
  if (size < 0 || uint64_t(offset) + uint64_t(size) > length)
    throw CFileException(CFileException::endOfFile, -1, m_file->GetPath().c_str());
  m_size = size;
}

XFileResourceRef::~XFileResourceRef() {
  // A background load writes into the block: let it end before the file goes.
  try {
    // An exception must not leave a destructor, so a failed load is dropped here and the file is
    // still closed.
    WaitForPendingLoad();
  } catch (const CException&) {
  }
  m_file->Close();
}

void XFileResourceRef::PreventPurge() {
  if (m_closeWhenIdle && !m_file->IsOpen()) {
    // A file that cannot be opened now is reported by the read that needs it.
    try {
      m_file->Open();
    } catch (const CFileException& e) {
      XTrace("XDebug", "XFileResourceRef could not open %s (cause %d).\n", m_file->GetPath().c_str(),
             e.m_cause);
    }
  }
  XMemHandleResourceRef::PreventPurge();
}

void XFileResourceRef::AllowPurge() {
  // Later reads open the file again themselves.
  if (m_file->IsOpen()) m_file->Close();
  XMemHandleResourceRef::AllowPurge();
}

void XFileResourceRef::Restore() {
  // A load under way may be filling the block; after the wait, the check below finds it and spares
  // a second read.
  WaitForPendingLoad();
  XMemHandleResourceRef::Restore();
  if (HasBlock()) return;
  void* buffer = MakeBlock();
  try {
    // PreventPurge may have opened the file already, so Open has to accept an open file.
    m_file->Open();
    m_file->ReadAt(m_offset, buffer, uint32_t(m_size));
  } catch (...) {
    // Without this a later Restore would find a block and take its unread bytes for the resource.
    DeleteBlock();
    throw;
  }
  // Without a holder beyond the cache the file is not kept open.
  if (GetReferenceCount() < 2) m_file->Close();
}

bool XFileResourceRef::LoadAsync(XPostedCallback* completion) {
  return LoadInBackground(completion, [this](void* buffer, LoadDone done) {
    m_file->Open();
    m_file->ReadAtAsync(m_offset, buffer, uint32_t(m_size), std::move(done));
  });
}

int32_t XFileResourceRef::ReadPartialAsync(void* buffer, int32_t offset, int32_t length,
                                           XPartialReadProc routine, void* userData) {
  return ReadPartialInBackground(buffer, offset, length, routine, userData,
                                 [this, buffer](uint32_t start, uint32_t n, LoadDone done) {
                                   m_file->Open();
                                   // The start counts from the resource's first byte: with
                                   // m_offset 1000, start 50 reads at 1050 of the file.
                                   m_file->ReadAtAsync(m_offset + start, buffer, n, std::move(done));
                                 });
}
