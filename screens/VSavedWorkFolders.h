#pragma once
// Where saved works lie. The names come from 'TEX ' resources, read once:
// 8000000 names the top folder (in the program's folder) and folder 0,
// 8000001 to 8000007 folders 1 to 7, 8000008 the list files and 8000025
// the folder of one sub-folder per user.
//   top folder:        program folder \ 8000000
//   user root:         top \ 8000025 \ the signed-in user's name, encoded
//   folder 0:          user root \ 8000000 (the user's own works)
//   folder n (1 - 7):  top \ (8000000 + n), shared by every user
//   list of folder 0:  user root \ 8000008
//   list of folder n:  top \ folder name + " " + 8000008
// So a list file never lies inside the folder it describes.

#include <cstdint>

#include "framework/core/XFilePath.h"

constexpr int32_t kSavedWorkFolderCount = 8;  // 0 - 6 the browser's tabs, 7 the holding folder

// The names, made plain legal file names; a missing or empty resource
// raises CResourceException.
XString GetSavedWorkRootName();
XString GetSavedWorkFolderName(int32_t n);
XString GetSavedWorkListFileName();
// Forgets the names read (tests that change the resources).
void ForgetSavedWorkNames();

// The top folder, or with perUser the signed-in user's root; with nobody
// signed in the user root raises CFileException (bad path).
XDirPath GetSavedWorkRoot(bool perUser);
XDirPath GetSavedWorkFolder(int32_t n);
// The work's file in folder n. A name that is not one plain entry of the
// folder (empty, "." or "..", a separator, a control byte) raises
// CFileException (bad path): a name from a list file never leaves it.
XFilePath GetSavedWorkPath(const XString& name, int32_t n);
// The list file of folder n (0 - 6).
XFilePath GetSavedWorkListPath(int32_t n);
// The root a folder of that name lies in: the user root for folder 0's
// name, the top folder for any other.
XDirPath GetSavedWorkRootOf(const XString& folderName);

// Moves the file into folder n under its own name; failures are swallowed
// and the file stays where it was.
void MoveSavedWork(const XFilePath& path, int32_t n);
// Renames a work of folder n within it; failures are swallowed.
void RenameSavedWork(const XString& oldName, int32_t n, const XString& newName);
// Takes the read-only attribute off the file, when it has it; a link is
// left alone.
void ClearReadOnly(const XFilePath& path);
// The name without leading and trailing blanks and full stops ("" when
// nothing else is left).
XString TrimWorkName(const XString& name);
