/*
 * Builds the paths of saved works, their folders and their lists, and moves, renames and unlocks
 * the files. Folder names come from text resources, loaded on first use and cached until
 * ForgetSavedWorkNames. Folder 0 lies under the current user's root, the others under the shared
 * top folder. The path builders throw on a bad name or number, while moving and renaming only
 * trace a file exception.
 */
#include "screens/VSavedWorkFolders.h"

#include <array>
#include <optional>

#include "framework/app/XKidTracker.h"
#include "framework/app/XUserName.h"
#include "framework/core/XFileSystem.h"
#include "framework/core/XResType.h"
#include "framework/core/XResourceText.h"
#include "platform/Exceptions.h"
#include "platform/HostFileAttributes.h"
#include "platform/PathContainment.h"
#include "platform/Trace.h"

namespace {

constexpr XResType kText = XMakeResType("TEX ");
// Folder n is named by text 8000000 + n, so folder 2 uses 8000002. The folders 0 to 7 end just
// below the list file's id.
constexpr int32_t kRootText = 8000000;
constexpr int32_t kListFileText = 8000008;
constexpr int32_t kUsersText = 8000025;

struct Names {
  std::array<std::optional<XString>, kSavedWorkFolderCount> folders;
  std::optional<XString> listFile, users;
};

Names& Cache() {
  static Names names;
  return names;
}

// A resource names a folder or file: it is made one plain entry, so that no
// text can lead outside the top folder.
XString LoadName(int32_t id) {
  const XString name = XFileSystem::MakeLegalFileName(LoadResourceText(kText, id), 'C', 255);
  if (!IsPlainFileName(name)) throw CResourceException();
  return name;
}

// If LoadName throws, the slot stays empty and the next call tries again. The reference points
// into the cache and ends with ForgetSavedWorkNames, so the public functions return copies.
const XString& Cached(std::optional<XString>& slot, int32_t id) {
  if (!slot) slot = LoadName(id);
  return *slot;
}

std::string Host(const XString& s) {
  return std::string(s.c_str(), s.length());
}

}  // namespace

// The top folder shares folder 0's name, hence a path such as Works\Users\Guest\Works.
XString GetSavedWorkRootName() {
  return GetSavedWorkFolderName(0);
}

XString GetSavedWorkFolderName(int32_t n) {
  if (n < 0 || n >= kSavedWorkFolderCount) throw XRangeException();
  return Cached(Cache().folders[size_t(n)], kRootText + n);
}

XString GetSavedWorkListFileName() {
  return Cached(Cache().listFile, kListFileText);
}

void ForgetSavedWorkNames() {
  Cache() = Names();
}

XDirPath GetSavedWorkRoot(bool perUser) {
  const XDirPath top(GetApplicationDirectory(), GetSavedWorkRootName());
  if (!perUser) return top;
  XKidTracker* tracker = GetKidTracker();
  XString user = tracker ? tracker->GetCurrentUserName() : XString();
  // With no tracker or no user name, folder 0 has no place to lie.
  if (user.length() == 0) throw CFileException(CFileException::badPath);
  // A typed name: encoded, it is one plain entry of the users' folder.
  EncodeUserName(user);
  // The user "../Bo", for example, is encoded to "..#2fBo" and stays below Works\Users.
  return XDirPath(XDirPath(top, Cached(Cache().users, kUsersText)), user);
}

XDirPath GetSavedWorkFolder(int32_t n) {
  return XDirPath(GetSavedWorkRoot(n == 0), GetSavedWorkFolderName(n));
}

XFilePath GetSavedWorkPath(const XString& name, int32_t n) {
  if (!IsPlainFileName(name)) throw CFileException(CFileException::badPath, -1, Host(name));
  return XFilePath(GetSavedWorkFolder(n), name);
}

XFilePath GetSavedWorkListPath(int32_t n) {
  if (n == 0) return XFilePath(GetSavedWorkRoot(true), GetSavedWorkListFileName());
  // Folder 3 has its list in "Works\Shelf 3 List", beside the folder, so the list does not turn up
  // among the works.
  return XFilePath(GetSavedWorkRoot(false), GetSavedWorkFolderName(n) + " " + GetSavedWorkListFileName());
}

XDirPath GetSavedWorkRootOf(const XString& folderName) {
  // Any name but folder 0's gives the top folder, even one that names no folder; the caller has to
  // check that it exists.
  return GetSavedWorkRoot(folderName == GetSavedWorkFolderName(0));
}

void MoveSavedWork(const XFilePath& path, int32_t n) {
  try {
    XFileSystem::MoveFile(path, GetSavedWorkFolder(n));
  } catch (const CFileException& e) {
    XTrace("XWarning", "The work %s was not moved to folder %d (cause %d).\n", path.c_str(), n, e.m_cause);
  }
}

void RenameSavedWork(const XString& oldName, int32_t n, const XString& newName) {
  try {
    // The old name is checked by GetSavedWorkPath, the new one here. Either failure ends in the
    // trace below, with the file left as it was.
    if (!IsPlainFileName(newName)) throw CFileException(CFileException::badPath, -1, Host(newName));
    XFileSystem::RenameFile(GetSavedWorkPath(oldName, n), newName);
  } catch (const CFileException& e) {
    XTrace("XWarning", "The work %s was not renamed (cause %d).\n", oldName.c_str(), e.m_cause);
  }
}

void ClearReadOnly(const XFilePath& path) {
  // Through a link the rights would change on a file outside the folders.
  if (platform::IsSymbolicLink(Host(path))) return;
  uint32_t attributes = 0;
  // A missing file is passed over silently.
  if (platform::GetFileAttributes(Host(path), attributes) != 0) return;
  if (!(attributes & platform::kFileAttributeReadOnly)) return;
  if (int err =
          platform::SetFileAttributes(Host(path), attributes & ~uint32_t(platform::kFileAttributeReadOnly)))
    XTrace("XWarning", "%s stays read-only (errno %d).\n", path.c_str(), err);
}

XString TrimWorkName(const XString& name) {
  // In " ..My cat. " first is 3 and last is 8, so Mid takes 6 characters, "My cat". Blanks and
  // full stops inside the name stay. A name made of nothing else finds no first character and
  // comes back empty, which IsPlainFileName refuses.
  const uint32_t first = name.find_first_not_of(" .");
  if (first == XString::npos) return XString();
  const uint32_t last = name.find_last_not_of(" .");
  return name.Mid(first, last - first + 1);
}
