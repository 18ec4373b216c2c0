#pragma once
// Copies the files a module needs from a slow or shared source folder into a
// local cache folder before the module opens them, deleting other cache
// files when the disk runs short. The module list ("ModRList" through the
// logical-name map) says which files each module needs; it lies in the
// source folder and, after a refresh, in the cache.
//
// The list comes from outside: a name that is not a plain file name (empty,
// with a separator or a drive, or with "..") is refused, so that nothing
// outside the two folders is read, written or opened in their name.

#include <cstdint>
#include <memory>

#include "framework/core/XDirPath.h"
#include "framework/core/XFilePath.h"
#include "framework/core/XPtrList.h"
#include "framework/core/XString.h"

class XFileListCopier;
class XFileListCopyProgress;
class XMemHandle;

class XFileCache {
 public:
  // The room a copy needs beyond its files.
  static constexpr uint32_t kSpareBytes = 102400;
  // A module list is a few lines per module; a longer file is refused
  // before anything is read.
  static constexpr uint32_t kMaxListFileBytes = 1u << 20;

  XFileCache(const XDirPath& sourceFolder, const XDirPath& cacheFolder);
  virtual ~XFileCache() = default;
  XFileCache(const XFileCache&) = delete;
  XFileCache& operator=(const XFileCache&) = delete;

  // Copies the list from the source into the cache when the source has
  // one. Never fails visibly: the cache keeps its old copy or none.
  virtual void RefreshResourceList();
  // Appends the module's files, from the cache's list or else the source's,
  // and sets the flag from the list. Without a list anywhere the file list
  // stays as it is and the flag is not written.
  virtual void ReadModuleList(const XString& moduleName, XPtrList<XString>& files, bool& progress);
  // Sorts the names into those the cache has whole (its file and the
  // source's have the same size) and those to copy, then copies the others.
  // The cached path of every accepted name is appended to cachedPaths when
  // given.
  virtual void UpdateFiles(const XPtrList<XString>& files, bool showProgress, XPtrList<XString>* cachedPaths);
  // The progress display for a copy, or none (the base has none).
  virtual std::unique_ptr<XFileListCopyProgress> CreateCopyProgress(XFileListCopier& copier);
  // The whole list file of the folder into the block; false without one.
  // A file over kMaxListFileBytes raises CFileException (generic).
  virtual bool ReadListFile(const XDirPath& folder, XMemHandle& block);
  // Makes room, then copies the source paths into the cache; a failed copy
  // raises the exception of its error code (XThrowOsError).
  virtual void CopyFiles(const XPtrList<XFilePath>& sources, const XPtrList<XString>& keep,
                         bool showProgress);
  // Deletes cache files that are not kept, one at a time, until the copy
  // fits with kSpareBytes to spare; CFileException disk full (13) when it
  // cannot. A file that cannot be deleted (one open in this process among
  // them) is passed over.
  virtual void MakeRoom(XFileListCopier& copier, const XPtrList<XString>& keep);

  const XDirPath& GetSourceFolder() const { return m_source; }
  const XDirPath& GetCacheFolder() const { return m_cache; }

  // The module list's file name.
  static XString GetListFileName();
  // A plain file name: not empty, no separator, no drive, no "..".
  static bool IsPlainListName(const XString& name);

 protected:
  // The free bytes of the cache folder's drive.
  virtual uint32_t GetFreeBytes();

 private:
  XDirPath m_source;
  XDirPath m_cache;
};

// Whatever can make the copy-progress display of a module: the module
// itself (XModule::CreateCopyProgress).
class XCopyProgressMaker {
 public:
  virtual ~XCopyProgressMaker() = default;
  // The progress display, opened; or none.
  virtual std::unique_ptr<XFileListCopyProgress> CreateCopyProgress(XFileListCopier& copier) = 0;
};

// The cache of one module: its progress display is the module's.
class ZModuleFileCache : public XFileCache {
 public:
  ZModuleFileCache(const XDirPath& sourceFolder, const XDirPath& cacheFolder, XCopyProgressMaker& module);
  std::unique_ptr<XFileListCopyProgress> CreateCopyProgress(XFileListCopier& copier) override;

 private:
  XCopyProgressMaker& m_module;
};
