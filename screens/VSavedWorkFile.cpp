/*
 * Writes works to disk and reads them back in the same order: magic, picture, record. A save runs
 * one writer twice, first into a counting stream to learn how much to reserve, then into a
 * temporary file that Commit puts in place of the old one. The writers let exceptions out, while
 * the readers turn them into false or null.
 */
#include "screens/VSavedWorkFile.h"

#include <exception>

#include "activity/PixelMapStore.h"
#include "activity/TInActFileStream.h"
#include "activity/TOutActFileStream.h"
#include "framework/app/XUserName.h"
#include "framework/core/XAtomicFile.h"
#include "framework/core/XFileSystem.h"
#include "framework/core/XInFileStream.h"
#include "framework/graphics/XPixelMap.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"
#include "screens/VSaveFakeStream.h"
#include "screens/VSavedWorkFolders.h"
#include "screens/VWorkContent.h"

namespace {

// Magic, picture, record: the order every writer of a work keeps.
void WriteWorkTo(XOutStream& s, uint32_t magic, XPixelMap& picture, VWorkContent& work) {
  s.WriteULong(magic);
  WritePixelMap(s, picture);
  work.WriteWork(s);
}

// The folder of a work named by its folder's name, when root, folder and
// file all exist.
bool FindWork(const XString& fileName, const XString& folderName, XDirPath& dir) {
  // Both names are checked before a path is built from them, so "..\Prefs.ini" is refused without
  // a look at the disk.
  if (!IsPlainFileName(fileName) || !IsPlainFileName(folderName)) return false;
  const XDirPath root = GetSavedWorkRootOf(folderName);
  if (!XFileSystem::DirectoryExists(root)) return false;
  dir = XDirPath(root, folderName);
  return XFileSystem::DirectoryExists(dir) && XFileSystem::FileExists(XFilePath(dir, fileName));
}

}  // namespace

void WriteSavedWork(const XFilePath& path, VWorkContent& work) {
  WriteSavedWorkFile(path, work);
  // Reached only after the commit. When the write throws, the work hears nothing, and a recorded
  // sound goes on using its own temporary file.
  work.OnWorkSaved(path);
}

void WriteSavedWorkFile(const XFilePath& path, VWorkContent& work) {
  // Made before the folder or the temporary file, so a failure here leaves the disk untouched.
  // Both passes below share this one picture.
  std::unique_ptr<XPixelMap> picture = work.MakeWorkPicture();
  if (!picture) throw CFileException(CFileException::genericException, -1, std::string(path.c_str()));
  const XDirPath folder = path.GetDirectory();
  if (!XFileSystem::DirectoryExists(folder)) XFileSystem::CreateDirectory(folder);
  XAtomicFile save(path);
  {
    // The header is not counted; the reservation adds it.
    VSaveFakeStream count(save.GetFile());
    WriteWorkTo(count, kSavedWorkMagic, *picture, work);
    // With a 79 by 70 picture and 300 values the count is 6148, so 6152 bytes are reserved. False
    // means the disk cannot reserve at all, and the save goes on; too little room raises disk full
    // instead.
    if (!save.GetFile().Reserve(count.GetTotal() + 4))
      XTrace("XWarning", "The disk cannot reserve space for %s; it is written untested.\n", path.c_str());
  }
  TOutActFileStream out(save.GetFile());
  // WriteWork now runs a second time, so it must not take its first call for a finished save, and
  // it should need no more room than it was counted for.
  WriteWorkTo(out, kSavedWorkMagic, *picture, work);
  // The reservation may have been longer than what was written.
  out.Truncate();
  save.Commit();
}

bool IsSavedWorkFile(const XFilePath& path) {
  if (XAtomicFile::IsTemporaryName(path.GetFileName())) return false;
  try {
    if (!XFileSystem::FileExists(path)) return false;
    XInFileStream in(path.GetDirectory(), path.GetFileName());
    return in.ReadULong() == kSavedWorkMagic;
  } catch (const CFileException&) {
    return false;
  }
}

std::unique_ptr<XPixelMap> ReadSavedWorkPicture(const XString& fileName, const XString& folderName) {
  try {
    XDirPath dir;
    if (!FindWork(fileName, folderName, dir)) return nullptr;
    XInFileStream in(dir, fileName);
    if (in.ReadULong() != kSavedWorkMagic) return nullptr;
    // The record is left unread, so a work cut off after its picture can still show it.
    return std::unique_ptr<XPixelMap>(ReadPixelMap(in));
  } catch (const std::exception& e) {
    XTrace("XWarning", "The picture of %s cannot be read (%s).\n", fileName.c_str(), e.what());
    return nullptr;
  }
}

bool OpenSavedWork(const XString& fileName, const XString& folderName, VWorkContent& fresh) {
  // ReadSavedWork catches its own exceptions; this try is for the lookup, which throws, for one,
  // when folder 0 is asked for and no user is set.
  try {
    XDirPath dir;
    if (!FindWork(fileName, folderName, dir)) return false;
    return ReadSavedWork(XFilePath(dir, fileName), fresh);
  } catch (const std::exception& e) {
    XTrace("XWarning", "The work %s cannot be opened (%s).\n", fileName.c_str(), e.what());
    return false;
  }
}

bool ReadSavedWork(const XFilePath& path, VWorkContent& fresh) {
  try {
    if (!XFileSystem::FileExists(path)) return false;
    TInActFileStream in(path.GetDirectory(), path.GetFileName());
    if (in.ReadULong() != kSavedWorkMagic) return false;
    // The record starts right after the picture, so the picture is read and dropped to reach it. A
    // broken picture therefore fails the open as well.
    std::unique_ptr<XPixelMap>(ReadPixelMap(in)).reset();
    // A throw in here can leave `fresh` partly filled, so it is not to be used after false.
    fresh.ReadWork(in);
    return true;
  } catch (const std::exception& e) {
    // A broken work must not end the program, nor half replace the open one.
    XTrace("XWarning", "The work %s cannot be opened (%s).\n", path.c_str(), e.what());
    return false;
  }
}
