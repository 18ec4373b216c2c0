/*
 * Brings a module's files into a local cache folder. ReadModuleList turns the tagged list into
 * names, UpdateFiles splits them by comparing sizes with the source, and CopyFiles makes room and
 * then drives the copier. The names found whole travel along as the keep list, so that MakeRoom
 * does not delete a file the module needs in order to fit another. RefreshResourceList swallows
 * its framework exceptions, while a failed file copy or a full disk reaches the caller.
 */
#include "framework/core/XFileCache.h"

#include "framework/core/XFile.h"
#include "framework/core/XFileIterator.h"
#include "framework/core/XFileListCopier.h"
#include "framework/core/XFileListCopyProgress.h"
#include "framework/core/XFileSystem.h"
#include "framework/core/XInHandleStream.h"
#include "framework/core/XLockable.h"
#include "framework/core/XMemHandle.h"
#include "framework/core/XNoCase.h"
#include "framework/core/XOsError.h"
#include "framework/core/XStringMap.h"
#include "framework/core/ZFileCopier.h"
#include "framework/core/ZModuleListTagParser.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

// How long the copy loop waits for the copier between looks: short enough
// for the display's 100 ms updates, long enough not to spin.
constexpr uint32_t kCopyWaitMs = 50;

// A cached file is the module's only when it is whole: a file cut short by
// an older program, or a source that cannot be measured, means copying.
bool IsWholeCopy(const XFilePath& cached, const XFilePath& source) {
  // Only sizes are compared, so a cached file with other bytes but the same length counts as whole
  // and is not copied again.
  if (!XFileSystem::FileExists(cached)) return false;
  try {
    return XFileSystem::GetFileSize(cached) == XFileSystem::GetFileSize(source);
  } catch (const CException&) {
    return false;
  }
}

bool IsKept(const XString& name, const XPtrList<XString>& keep) {
  for (XPosition p = keep.GetHeadPosition(); p;) {
    // Case is ignored, as in the folder itself: a listed "KEEP" protects a cached "keep".
    if (XEqualNoCase(keep.GetNext(p).c_str(), name.c_str())) return true;
  }
  return false;
}

}  // namespace

XFileCache::XFileCache(const XDirPath& sourceFolder, const XDirPath& cacheFolder)
    : m_source(sourceFolder), m_cache(cacheFolder) {}

XString XFileCache::GetListFileName() {
  return GetMappedString("ModRList");
}

bool XFileCache::IsPlainListName(const XString& name) {
  if (name.length() == 0) return false;
  if (name.find_first_of("\\/:") != XString::npos) return false;
  // Two dots in a row are refused wherever they stand, so "a..b" fails as well as "..", while
  // "x.y.z" passes.
  return name.find("..") == XString::npos;
}

void XFileCache::RefreshResourceList() {
  try {
    const XString name = GetListFileName();
    const XFilePath source(m_source, name);
    // Without a list in the source, a list already in the cache stays in use.
    if (!XFileSystem::FileExists(source)) return;
    ZFileCopier copier(source, m_cache, name);
    copier.Start();
    while (copier.Step()) copier.WaitForProgress(kCopyWaitMs);
  } catch (const CException&) {
    XTrace("XWarning", "XFileCache::RefreshResourceList() - the module list was not copied\n");
  }
}

bool XFileCache::ReadListFile(const XDirPath& folder, XMemHandle& block) {
  const XFilePath path(folder, GetListFileName());
  if (!XFileSystem::FileExists(path)) return false;
  XFile file(path);
  file.Open(XFile::modeRead);
  const uint32_t length = file.GetLength();
  // Checked before the block is sized, so an oversized list costs no memory. Exactly 1048576 bytes
  // still pass, and the cap also keeps the casts to int32_t below in range.
  if (length > kMaxListFileBytes) {
    XTrace("XWarning", "XFileCache: the module list %s is too large (%u bytes)\n", path.c_str(), length);
    throw CFileException(CFileException::genericException, -1, path.c_str());
  }
  block.SetSize(static_cast<int32_t>(length));
  XLockGuard lock(block);
  file.Read(block.GetData(), static_cast<int32_t>(length));
  return true;
}

void XFileCache::ReadModuleList(const XString& moduleName, XPtrList<XString>& files, bool& progress) {
  XMemHandle block;
  // The source's list is read only when the cache has none. The two are not merged, and an
  // exception from the cached list is passed on without trying the source.
  if (!ReadListFile(m_cache, block) && !ReadListFile(m_source, block)) return;
  XInHandleStream stream(block, 0, true);
  ZModuleListTagParser parser(stream, moduleName, files);
  parser.Parse();
  // Written only after Parse returns, so a parse that throws leaves the caller's flag as it was.
  progress = parser.GetProgress();
}

void XFileCache::UpdateFiles(const XPtrList<XString>& files, bool showProgress,
                             XPtrList<XString>* cachedPaths) {
  // keep holds bare names, because MakeRoom compares file names; copy holds full source paths for
  // the copier. With a.vrk missing, b.vrk whole and c.vrk cut short, keep gets b.vrk and copy gets
  // the other two.
  XPtrList<XString> keep;
  XPtrList<XFilePath> copy;
  for (XPosition p = files.GetHeadPosition(); p;) {
    const XString& name = files.GetNext(p);
    if (!IsPlainListName(name)) {
      XTrace("XWarning", "XFileCache: the module list's name \"%s\" is not a plain file name\n",
             name.c_str());
      continue;
    }
    const XFilePath cached(m_cache, name);
    const XFilePath source(m_source, name);
    // Appended before any copying, in list order, so the caller's list already holds these paths
    // if the copy then raises.
    if (cachedPaths) cachedPaths->AddTail(cached);
    if (IsWholeCopy(cached, source)) {
      keep.AddTail(name);
    } else {
      copy.AddTail(source);
    }
  }
  if (!copy.IsEmpty()) CopyFiles(copy, keep, showProgress);
}

std::unique_ptr<XFileListCopyProgress> XFileCache::CreateCopyProgress(XFileListCopier&) {
  return nullptr;
}

void XFileCache::CopyFiles(const XPtrList<XFilePath>& sources, const XPtrList<XString>& keep,
                           bool showProgress) {
  if (sources.IsEmpty()) return;
  XFileListCopier copier(m_cache);
  for (XPosition p = sources.GetHeadPosition(); p;) copier.AddFile(sources.GetNext(p));
  // Needs the files added above, whose disk bytes it asks the copier for. Running it before the
  // display and Start means a full disk raises before anything is copied or shown.
  MakeRoom(copier, keep);

  // Declared after the copier, so that on an exception the display, which may refer to the copier,
  // is destroyed first.
  std::unique_ptr<XFileListCopyProgress> progress;
  if (showProgress) {
    try {
      progress = CreateCopyProgress(copier);
    } catch (const CException&) {
      XTrace("XWarning", "XFileCache::CopyFiles() - no progress display\n");
    }
  }
  copier.Start();
  while (copier.Step()) {
    if (progress) progress->Tick();
    copier.WaitForProgress(kCopyWaitMs);
  }
  if (progress) {
    // A last update outside the loop shows the finished state; the display is then removed before
    // a copy error is raised.
    progress->Update();
    progress.reset();
  }
  if (copier.GetError() != 0) XThrowOsError(copier.GetError());
}

uint32_t XFileCache::GetFreeBytes() {
  return XFileSystem::GetFreeSpace(m_cache.GetDriveLetter());
}

void XFileCache::MakeRoom(XFileListCopier& copier, const XPtrList<XString>& keep) {
  // Widened before adding, so the sum cannot wrap in 32 bits. A copy of 500 bytes needs 102900.
  const uint64_t needed = uint64_t(copier.GetDiskBytes()) + kSpareBytes;
  uint64_t free = GetFreeBytes();
  bool deleted = true;
  // Each pass deletes at most one file and then lists the folder afresh; a pass that deletes
  // nothing ends the loop. When 1500 bytes are missing and the files hold 1000 each, the first
  // deletion leaves 500 missing and the second is enough.
  while (deleted && needed > free) {
    deleted = false;
    for (XFileIterator it(m_cache); it.IsValid(); ++it) {
      const XFilePath path = it.GetPath();
      if (IsKept(path.GetFileName(), keep)) continue;
      try {
        XFileSystem::DeleteFile(path);
      } catch (const CException&) {
        XTrace("XWarning", "XFileCache::MakeRoom() - could not delete %s\n", path.c_str());
        continue;
      }
      free = GetFreeBytes();
      deleted = true;
      break;
    }
  }
  // Files deleted up to here are not brought back.
  if (needed > free) throw CFileException(CFileException::diskFull, -1, m_cache.c_str());
}

// The module is held by reference and must outlive this cache.
ZModuleFileCache::ZModuleFileCache(const XDirPath& sourceFolder, const XDirPath& cacheFolder,
                                   XCopyProgressMaker& module)
    : XFileCache(sourceFolder, cacheFolder), m_module(module) {}

std::unique_ptr<XFileListCopyProgress> ZModuleFileCache::CreateCopyProgress(XFileListCopier& copier) {
  return m_module.CreateCopyProgress(copier);
}
