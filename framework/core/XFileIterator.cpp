/*
 * Walks the files or the directories of one folder as full paths. XFindFileHandle takes the whole
 * listing at once, and ZFindIterator filters it and counts its matches. Copies of an iterator
 * share one reference-counted handle, and with it the listing and the next entry to read, while
 * each has its own current path, position and validity.
 */
#include "framework/core/XFileIterator.h"

#include <algorithm>
#include <utility>

#include "framework/core/XFileSystem.h"
#include "platform/Exceptions.h"

namespace {

std::string Host(const XString& s) {
  return std::string(s.c_str(), s.length());
}

}  // namespace

int XFindFileHandle::Restart(const XDirPath& folder) {
  m_next = 0;
  return platform::ListDirectory(Host(folder), m_entries);
}

bool XFindFileHandle::Next(platform::HostDirEntry& entry) {
  if (m_next >= m_entries.size()) return false;
  entry = m_entries[m_next++];
  return true;
}

void XFindFileHandle::Close() {
  m_entries.clear();
  m_next = 0;
}

void XFindFileHandle::OnLastReference() {
  Close();
  XReferenceCounted::OnLastReference();
}

ZFindIterator::ZFindIterator(const XDirPath& folder, bool directories)
    : m_handle(new XFindFileHandle), m_folder(folder), m_directories(directories) {
  // The destructor does not run for a constructor that throws, so the handle's reference has to be
  // dropped here.
  try {
    Restart();
  } catch (...) {
    m_handle->RemoveReference();
    throw;
  }
  m_valid = true;
  Step(1);
}

ZFindIterator::ZFindIterator(const ZFindIterator& other)
    : m_current(other.m_current),
      m_valid(other.m_valid),
      m_position(other.m_position),
      m_handle(other.m_handle),
      m_folder(other.m_folder),
      m_directories(other.m_directories) {
  m_handle->AddReference();
}

ZFindIterator& ZFindIterator::operator=(const ZFindIterator& other) {
  if (this == &other) return *this;
  // Added before the old reference is dropped: when both iterators share a handle, its count
  // cannot reach zero in between.
  other.m_handle->AddReference();
  m_handle->RemoveReference();
  m_current = other.m_current;
  m_valid = other.m_valid;
  m_position = other.m_position;
  m_handle = other.m_handle;
  m_folder = other.m_folder;
  m_directories = other.m_directories;
  return *this;
}

ZFindIterator::~ZFindIterator() {
  m_handle->RemoveReference();
}

void ZFindIterator::Restart() {
  if (int err = m_handle->Restart(m_folder))
    throw CFileException(CFileException::genericException, platform::WinErrorFromErrno(err), Host(m_folder));
}

bool ZFindIterator::NextMatch() {
  platform::HostDirEntry entry;
  while (m_handle->Next(entry)) {
    if (entry.isDirectory != m_directories) continue;
    // "." and ".." stay: callers count them as the listing gives them.
    if ((entry.name != "." && entry.name != "..") && !XFileSystem::IsPlainHostName(entry.name)) continue;
    const XString name(entry.name.c_str(), static_cast<uint32_t>(entry.name.size()));
    m_current = m_directories ? XString(XDirPath(m_folder, name)) : XString(XFilePath(m_folder, name));
    // Counts matches only, from 1, so skipped entries do not shift the positions Step works with.
    ++m_position;
    return true;
  }
  return false;
}

void ZFindIterator::Step(int32_t n) {
  if (n > 0) {
    for (; n > 0; --n) {
      if (NextMatch()) continue;
      m_valid = false;
      return;
    }
    m_valid = true;
    return;
  }
  // The handle only moves forward, so a step of zero or less lists the folder again and counts up
  // to the target. From position 5, a step of -2 stops at 3; from 1, a step of -3 is held at 1.
  const int32_t target = std::max(1, m_position + n);
  m_position = 0;
  Restart();
  while (m_position < target && NextMatch()) {
  }
  // False when the new listing has fewer matches than the target, as in a folder emptied since.
  m_valid = m_position == target;
}
