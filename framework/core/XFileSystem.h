#pragma once
// The file-system services of the framework, on program paths (XDirPath,
// XFilePath). Nothing here changes the process's current folder: every call
// works on the paths it is given.

#include <cstdint>
#include <string>

#include "framework/core/XFilePath.h"

class XFileSystem {
 public:
  XFileSystem() = delete;

  // Trailing backslashes are ignored.
  static bool DirectoryExists(const XDirPath& folder);
  static bool FileExists(const XFilePath& file);
  // folder + name is an existing file or folder.
  static bool ExistsInFolder(const XDirPath& folder, const XString& name);

  // Makes the folder and every missing level above it. A level that cannot
  // be made is traced, not raised: the caller finds out when it uses it.
  static void CreateDirectory(const XDirPath& folder);
  // Deletes the folder with everything in it, dot-files included. A symbolic
  // link is removed, never followed.
  static void DeleteDirectoryTree(const XDirPath& folder);

  // Creates the file, or empties an existing one. The codes are ignored here.
  static void CreateEmptyFile(const XFilePath& file, uint32_t type = 0, uint32_t creator = 0);
  static void DeleteFile(const XFilePath& file);
  // Renames within the file's folder; failure raises generic (1).
  static void RenameFile(const XFilePath& file, const XString& newName);
  // Renames the folder within its parent; failure raises generic (1).
  static void RenameDirectory(const XDirPath& folder, const XString& newName);
  // Moves the file into the folder under its own name; an existing file of
  // that name makes it fail with generic (1).
  static void MoveFile(const XFilePath& file, const XDirPath& folder);

  // A path in the folder for a new temporary file: prefix, hexadecimal
  // digits, a dot and the extension (given without its dot).
  static XFilePath MakeTempFileName(const XDirPath& folder, const XString& prefix, const XString& extension);
  // A legal name for a copy of `name` that does not exist in the folder yet:
  // "a.txt" gives "a copy.txt", then "a copy 2.txt", "a copy 3.txt" ...
  static XString MakeCopyName(const XDirPath& folder, const XString& name, int32_t maxLength);
  static bool IsLegalFileName(const XString& name, char driveLetter);
  // Replaces illegal characters and extra dots with '-' and cuts an overlong
  // name in the middle of its part before the dot, marking the cut with '_'.
  static XString MakeLegalFileName(const XString& name, char driveLetter, int32_t maxLength);

  static int32_t GetMaxComponentLength(char driveLetter);
  // XRangeException for a file of 4 GB or more.
  static uint32_t GetFileSize(const XFilePath& file);
  // Free bytes for this user, at most 0x7FFFFFFF.
  static uint32_t GetFreeSpace(char driveLetter);
  // The size rounded up to whole units of allocation of the drive.
  static uint32_t GetSizeOnDisk(char driveLetter, uint32_t size);

  // Raises what a failed call's host error stands for: the file exception of
  // its cause, CMemoryException for lack of memory; an error without a file
  // cause gives the generic cause (1).
  static void ThrowLastErrorIf(bool failed, int hostError, const XString& fileName = XString());
  // When the lookup found nothing, the exception of system error 6 (an
  // invalid handle).
  static void ThrowIfInvalidHandle(bool invalid);

  // The legal characters of a file name (besides the space and the dot).
  static bool IsLegalChar(char c);
  // Whether a host entry's name can be joined to its folder's program path
  // and name that entry alone: not empty, not "." or "..", without a
  // backslash, a colon or a control byte. Walks skip other names, and
  // deletions remove them by their host name.
  static bool IsPlainHostName(const std::string& name);
};
