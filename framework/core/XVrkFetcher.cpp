#include "framework/core/XVrkFetcher.h"

#include <algorithm>

#include "framework/core/XFileSystem.h"
#include "framework/core/XResourceHooks.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

char DriveLetterOf(const XString& path) {
  const bool lettered = path.length() >= 2 && path[1] == ':';
  return lettered ? char(path[0]) : 0;
}

}  // namespace

ZVrkContainer::ZVrkContainer(std::unique_ptr<ZResourceFile> file, char driveLetter)
    : m_file(std::move(file)), m_driveLetter(driveLetter) {}

void ZVrkContainer::CheckDrive() const {
  if (!m_driveLetter) return;
  const char root[4] = {m_driveLetter, ':', '\\', 0};
  if (!XFileSystem::DirectoryExists(XDirPath(root)))
    throw CFileException(CFileException::hardIO, -1, m_file->GetPath().c_str());
}

void ZVrkContainer::Read(uint32_t p, void* buffer, uint32_t n) {
  if (!m_file->IsOpen()) throw CFileException(CFileException::fileNotFound, -1, m_file->GetPath().c_str());
  CheckDrive();
  m_file->ReadAt(p, buffer, n);
}

void ZVrkContainer::ReadAsync(uint32_t p, void* buffer, uint32_t n, ZResourceFile::Done done) {
  if (!m_file->IsOpen()) throw CFileException(CFileException::fileNotFound, -1, m_file->GetPath().c_str());
  CheckDrive();
  m_file->ReadAtAsync(p, buffer, n, std::move(done));
}

XVrkFetcher* XVrkFetcher::Create(const XFilePath& path, uint32_t tag) {
  return new XVrkFetcher(std::make_unique<ZHostResourceFile>(path), DriveLetterOf(path), tag);
}

XVrkFetcher* XVrkFetcher::Create(std::unique_ptr<ZResourceFile> file, uint32_t tag) {
  return new XVrkFetcher(std::move(file), 0, tag);
}

XVrkFetcher::XVrkFetcher(std::unique_ptr<ZResourceFile> file, char driveLetter, uint32_t tag)
    : XResourceFetcher(tag ? tag : kDefaultTag),
      m_container(std::make_shared<ZVrkContainer>(std::move(file), driveLetter)) {
  // A failure from here on frees the container, which closes the file.
  m_container->CheckDrive();
  ZResourceFile& f = m_container->File();
  f.Open();
  const uint32_t length = f.GetLength();
  uint8_t header[kVrkHeaderSize];
  f.ReadAt(0, header, kVrkHeaderSize);
  m_header = ZParseVrkHeader(header);
  // The count and offset are checked against the file before anything is
  // allocated for them.
  ZCheckVrkDirectoryBounds(m_header, length);
  std::vector<uint8_t> directory(size_t(m_header.entryCount) * kVrkEntrySize);
  f.ReadAt(m_header.directoryOffset, directory.data(), uint32_t(directory.size()));
  m_directory = ZParseVrkDirectory(directory.data(), m_header.entryCount, m_header.bigEndian, length);
  m_container->SetBigEndian(m_header.bigEndian);
  m_container->SetOwner(this);
}

XVrkFetcher::~XVrkFetcher() {
  // Refs that outlive the fetcher keep the container, not the fetcher.
  m_container->SetOwner(nullptr);
}

const ZVrkEntry* XVrkFetcher::Lookup(XResType type, XResId id) {
  if (m_lastEntry && type == m_lastType && id == m_lastId) return m_lastEntry;
  ++m_searches;
  const ZVrkEntry* entry = ZFindVrkEntry(m_directory, type, id);
  if (!entry) return nullptr;
  m_lastType = type;
  m_lastId = id;
  m_lastEntry = entry;
  return entry;
}

const ZVrkEntry& XVrkFetcher::Entry(XResType type, XResId id) {
  const ZVrkEntry* entry = Lookup(type, id);
  if (!entry)
    throw CResourceException("the resource '" + XResTypeChars(type) + "' " + std::to_string(id) +
                             " is not in the container");
  // A damaged entry refuses itself as reading its bytes would, whatever size
  // it claims; sizes are signed in the rest of the system.
  ZCheckVrkEntry(*entry);
  ZCheckVrkWholeRead(*entry);
  return *entry;
}

bool XVrkFetcher::Has(XResType type, XResId id) {
  return Lookup(type, id) != nullptr;
}

int32_t XVrkFetcher::GetSize(XResType type, XResId id) {
  // A size the file cannot hold is not handed out for a caller to allocate.
  return int32_t(Entry(type, id).size);
}

void XVrkFetcher::Read(XResType type, XResId id, void* buffer) {
  const ZVrkEntry& entry = Entry(type, id);
  if (XIsSoundStreaming())
    XTrace("XWarning", "WARNING - Resouce <%d> read during sound streaming.  Static may result.\n", id);
  m_container->Read(entry.offset, buffer, entry.size);
}

XResourceRef* XVrkFetcher::Load(XResType type, XResId id) {
  // A damaged entry still gets its ref: it refuses itself when restored.
  const ZVrkEntry* entry = Lookup(type, id);
  if (!entry || (entry->inFile && entry->size > uint32_t(INT32_MAX))) throw CResourceException();
  return new XVrkResourceRef(m_container, *entry);
}

XVrkResourceRef::XVrkResourceRef(std::shared_ptr<ZVrkContainer> container, const ZVrkEntry& entry)
    : m_container(std::move(container)), m_entry(entry) {
  m_size = int32_t(entry.size);
}

XResourceFetcher* XVrkResourceRef::GetFetcher() {
  return m_container->GetOwner();
}

void XVrkResourceRef::Restore() {
  WaitForPendingLoad();
  XMemHandleResourceRef::Restore();
  if (HasBlock()) return;
  // Before the block: a damaged entry may claim any size.
  ZCheckVrkEntry(m_entry);
  ZCheckVrkWholeRead(m_entry);
  void* buffer = MakeBlock();
  try {
    if (XIsSoundStreaming())
      XTrace("XWarning", "WARNING - Resouce <%d> read during sound streaming.  Static may result.\n",
             m_entry.id);
    m_container->Read(m_entry.offset, buffer, uint32_t(m_size));
  } catch (...) {
    DeleteBlock();
    throw;
  }
}

bool XVrkResourceRef::LoadAsync(XPostedCallback* completion) {
  // A damaged entry is left to the synchronous load, which raises its error.
  if (!m_entry.inFile) return XResourceRef::LoadAsync(completion);
  return LoadInBackground(completion, [this](void* buffer, LoadDone done) {
    m_container->ReadAsync(m_entry.offset, buffer, uint32_t(m_size), std::move(done));
  });
}

int32_t XVrkResourceRef::ReadPartialAsync(void* buffer, int32_t offset, int32_t length,
                                          XPartialReadProc routine, void* userData) {
  return ReadPartialInBackground(buffer, offset, length, routine, userData,
                                 [this, buffer](uint32_t start, uint32_t n, LoadDone done) {
                                   ZCheckVrkEntry(m_entry);
                                   m_container->ReadAsync(m_entry.offset + start, buffer, n, std::move(done));
                                 });
}
