#include "framework/app/XKidTracker.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/CKidIni.h"
#include "framework/app/XInstallSettings.h"
#include "framework/app/XUserName.h"
#include "framework/core/XCurrentUserSource.h"
#include "framework/core/XFileSystem.h"
#include "framework/core/XPrefs.h"
#include "framework/core/XStringMap.h"
#include "framework/core/XStringTable.h"
#include "framework/core/XStringUtils.h"
#include "platform/Exceptions.h"
#include "platform/HostFileSystem.h"
#include "platform/PathContainment.h"
#include "platform/Trace.h"
#include "platform/UserTempFolder.h"

namespace {

// Preference section and keys, by string-table id.
constexpr uint32_t kGeneral = 30015;
constexpr uint32_t kHollin = 30014;
constexpr uint32_t kCurrentUser = 30016;
constexpr uint32_t kGuest = 30017;
constexpr uint32_t kCanAddUsers = 30018;

int32_t g_folderNumberLimit = XKidTracker::kMaxFolderNumber;

std::string Std(const XString& s) {
  return std::string(s.c_str(), s.length());
}

XString Program(const std::string& s) {
  return XString(s.c_str(), static_cast<uint32_t>(s.size()));
}

bool SameIgnoringCase(const XString& a, const XString& b) {
  return XStringToUpper(a) == XStringToUpper(b);
}

XString Stored(const XString& name) {
  return name.Mid(0, XKidTracker::kMaxStoredName);
}

// A name as the user file will keep it: without the blanks around it and
// cut to the stored length, so that the name a child types and the name
// found after a restart are one name.
XString AtTheDoor(const XString& name) {
  return TrimUserName(Stored(TrimUserName(name)));
}

void (*g_renameStepHook)(int step) = nullptr;

void RenameStepDone(int step) {
  if (g_renameStepHook) g_renameStepHook(step);
}

// The user's own "<name>.INI" under the old and the new name, when it is a
// file that may move: a plain name, and none of the files the folder holds
// for itself (the user file, the user's preference store), whatever the
// user is called.
bool OwnFileNames(const XString& oldName, const XString& newName, XString& from, XString& to) {
  from = oldName + ".INI";
  to = newName + ".INI";
  EncodeUserFileName(from);
  EncodeUserFileName(to);
  if (!IsPlainFileName(from) || !IsPlainFileName(to) || from == to) return false;
  const XString reserved[] = {CKidIni::FileName(), GetMappedString("Kid Prefs.ini")};
  for (const XString& own : reserved)
    if (SameIgnoringCase(from, own) || SameIgnoringCase(to, own)) return false;
  return true;
}

// Writes the user file of the folder; a previous name marks a rename whose
// file move may not have happened yet.
void WriteUserFile(const XDirPath& folder, const XString& name, const XString& previousName) {
  CKidIni ini(XFilePath(folder, CKidIni::FileName()));
  ini.SetName(Stored(name));
  ini.SetPreviousName(previousName);
  ini.Save();
}

// Tells the preference store who is signed in.
class ZTrackerUserSource final : public XCurrentUserSource {
 public:
  explicit ZTrackerUserSource(XKidTracker& tracker) : m_tracker(tracker) {}
  bool HasCurrentUser() override { return m_tracker.HasCurrentUser(); }
  XString GetCurrentUserName() override { return m_tracker.GetCurrentUserName(); }
  XDirPath GetCurrentUserFolder() override { return m_tracker.GetCurrentUserFolder(); }

 private:
  XKidTracker& m_tracker;
};

struct ZTrackerSingleton {
  std::unique_ptr<XKidTracker> tracker;
  std::unique_ptr<ZTrackerUserSource> source;
  XCurrentUserSource* previousSource = nullptr;
};

ZTrackerSingleton g_singleton;

}  // namespace

XKidTracker::XKidTracker()
    : m_currentUserName(XLoadString(kGuest)),
      m_defaultUserName(XLoadString(kGuest)),
      m_hasCurrentUser(true),
      m_programFolder(GetApplicationDirectory()) {
  XInstallSettingsRef settings;
  if (settings.IsNetworkInstallation()) {
    m_networkInstallation = true;
    m_currentUserName = settings.GetNetworkUserName();
    m_canAddUsers = false;
    m_pupilBase = settings.GetPrefsFolder().GetParent();
    std::vector<SUser> pupils;
    LoadPupilList(pupils);
    for (const SUser& pupil : pupils) m_users.Insert(pupil);
    return;
  }

  XPrefs& prefs = XPrefs::GetAppPrefs();
  prefs.SetBool(kGeneral, kHollin, false);
  // An administrator's "Can Add Users" = false stays: the default is written
  // only where there is no value yet.
  XIniDocument* document = prefs.GetDocument();
  if (document && !document->HasKey(XLoadString(kGeneral), XLoadString(kCanAddUsers)))
    prefs.SetBool(kGeneral, kCanAddUsers, true);
  m_canAddUsers = prefs.GetBool(kGeneral, kCanAddUsers, true) && !prefs.GetBool(kGeneral, kHollin, false);

  LoadUsers();

  // Matched as signing in matches, and signed in under the listed
  // spelling, so that the user's folder is found by that name.
  const XString wanted = AtTheDoor(prefs.GetString(kGeneral, kCurrentUser, XString()));
  const int32_t current = wanted.length() > 0 ? FindUser(wanted) : -1;
  if (current >= 0) {
    m_currentUserName = UserAt(current).name;
    return;
  }
  StoreCurrentUser(m_defaultUserName);
  m_currentUserName = m_defaultUserName;
  AddUser(m_defaultUserName);
  LoadUsers();
}

XKidTracker::~XKidTracker() = default;

// ---- the scan ----

void XKidTracker::LoadUsers() {
  m_users.RemoveAll();
  bool done = false;
  ScanFolder(m_programFolder, ScanPass::findDefault, done);
  done = false;
  ScanFolder(m_programFolder, ScanPass::findOthers, done);
}

void XKidTracker::ScanFolder(const XDirPath& folder, ScanPass pass, bool& done) {
  std::vector<platform::HostDirEntry> entries;
  if (platform::ListDirectory(Std(folder), entries) != 0) return;
  const XString userFile = CKidIni::FileName();
  for (const platform::HostDirEntry& entry : entries) {
    if (done) return;
    // Links are never followed: a loop would never end, and a link to
    // another place would make its files a user's to delete.
    if (entry.isLink || !XFileSystem::IsPlainHostName(entry.name)) continue;
    const XString name = Program(entry.name);
    const uint32_t separator = folder.length() > 0 && folder[folder.length() - 1] != '\\' ? 1 : 0;
    if (folder.length() + separator + name.length() > XDirPath::kMaxPath) continue;
    if (entry.isDirectory) {
      if (name[0] == '.') continue;
      ScanFolder(XDirPath(folder, name), pass, done);
      continue;
    }
    if (name != userFile) continue;
    CKidIni ini(XFilePath(folder, name));
    const XString userName = ini.GetName();
    if (ini.GetPreviousName().length() > 0) FinishRename(folder, ini);
    const bool isDefault = SameIgnoringCase(userName, m_defaultUserName);
    if (pass == ScanPass::findDefault && isDefault) {
      m_users.Insert(SUser{userName, folder});
      done = true;
    } else if (pass == ScanPass::findOthers && !isDefault && TrimUserName(userName).length() > 0) {
      m_users.Insert(SUser{Stored(userName), folder});
    }
  }
}

// ---- queries ----

bool XKidTracker::HasCurrentUser() {
  return m_hasCurrentUser;
}

const SUser& XKidTracker::UserAt(int32_t index) const {
  const SUser* user = m_users.ItemAt(index);
  if (!user) throw XRangeException();
  return *user;
}

XString XKidTracker::GetUserName(int32_t index) {
  return UserAt(index).name;
}

XDirPath XKidTracker::GetUserFolder(int32_t index) const {
  return UserAt(index).folder;
}

XDirPath XKidTracker::GetCurrentUserFolder() const {
  const int32_t current = m_currentUserName.length() > 0 ? FindUser(m_currentUserName) : -1;
  if (current >= 0) return UserAt(current).folder;
  const std::string temp = platform::UserTempFolder();
  return temp.empty() ? m_programFolder : XDirPath(temp.c_str());
}

bool XKidTracker::CanEditUsers() {
  return !m_networkInstallation;
}

bool XKidTracker::CanAddUsers() {
  return m_canAddUsers;
}

bool XKidTracker::IsValidUserName(const XString& name) {
  const XString kept = AtTheDoor(name);
  if (kept.length() == 0) return false;
  for (uint32_t i = 0; i < kept.length(); ++i) {
    const unsigned char c = static_cast<unsigned char>(kept[i]);
    if (c < 0x20 || c == 0x7F || c == '"') return false;
  }
  return true;
}

bool XKidTracker::IsNewUserName(const XString& name) {
  return IsValidUserName(name) && !IsTaken(AtTheDoor(name), -1);
}

bool XKidTracker::IsTaken(const XString& name, int32_t except) const {
  for (int32_t i = 0; i < m_users.GetCount(); ++i)
    if (i != except && SameIgnoringCase(m_users.ItemAt(i)->name, name)) return true;
  return false;
}

// The user of exactly that name, else one that differs only in case; -1.
int32_t XKidTracker::FindUser(const XString& name) const {
  int32_t found = -1;
  for (int32_t i = 0; i < m_users.GetCount(); ++i) {
    const XString& listed = m_users.ItemAt(i)->name;
    if (listed == name) return i;
    if (found < 0 && SameIgnoringCase(listed, name)) found = i;
  }
  return found;
}

// ---- changes ----

int32_t XKidTracker::AddUser(const XString& name) {
  const XString kept = AtTheDoor(name);
  if (!IsNewUserName(kept)) return IsValidUserName(kept) ? FindUser(kept) : -1;
  SUser user;
  CreateUserFolder(user, kept);
  return IndexOf(m_users.Insert(user));
}

void XKidTracker::SetCurrentUser(const XString& name) {
  const int32_t index = AddUser(name);
  // The listed spelling, so that the user's folder is found by name.
  const XString current = index >= 0 ? UserAt(index).name : AtTheDoor(name);
  m_currentUserName = current;
  StoreCurrentUser(current);
  m_hasCurrentUser = current.length() > 0;
}

void XKidTracker::StoreCurrentUser(const XString& name) {
  XPrefs::GetAppPrefs().SetString(kGeneral, kCurrentUser, name);
}

bool XKidTracker::MayDeleteFolder(const XDirPath& folder, const SUser& owner) const {
  const XDirPath root = m_networkInstallation ? m_pupilBase : m_programFolder;
  if (platform::IsSymbolicLink(Std(folder)) || !platform::IsStrictlyInside(Std(folder), Std(root)))
    return false;
  for (int32_t i = 0; i < m_users.GetCount(); ++i) {
    const SUser& other = *m_users.ItemAt(i);
    if (&other != &owner && platform::IsStrictlyInside(Std(other.folder), Std(folder))) return false;
  }
  return true;
}

void XKidTracker::DeleteUser(int32_t index) {
  const SUser& user = UserAt(index);
  const bool folderThere = XFileSystem::DirectoryExists(user.folder);
  if (folderThere && !MayDeleteFolder(user.folder, user)) {
    XTrace("XWarning", "The folder '%s' of the user was not deleted: it is not the user's own.\n",
           user.folder.c_str());
    throw CFileException(CFileException::accessDenied, platform::kErrorAccessDenied, Std(user.folder));
  }
  if (user.name == m_currentUserName) {
    m_currentUserName = XString();
    m_hasCurrentUser = false;
    // The signed-in user's preference store lets go of the user (saving
    // into the folder while it is still there), so that nothing writes into
    // the folder once it is gone.
    XPrefs::GetKidPrefs();
  }
  if (folderThere) XFileSystem::DeleteDirectoryTree(user.folder);
  m_users.RemoveNode(m_users.NodeAt(index));
}

// The user file names the new user first, remembering the old name until
// "<name>.INI" has moved; a stop anywhere in between leaves a folder that
// the next scan reads as the new name and whose move it finishes.
int32_t XKidTracker::RenameUser(int32_t index, const XString& newName) {
  const SUser user = UserAt(index);
  const XString name = AtTheDoor(newName);
  if (!IsValidUserName(name) || IsTaken(name, index)) throw XDomainException();

  XString from, to;
  const bool move = OwnFileNames(user.name, name, from, to) && XFileSystem::ExistsInFolder(user.folder, from);
  // Only a change of case may move onto the file's own name.
  if (move && !SameIgnoringCase(from, to) && XFileSystem::ExistsInFolder(user.folder, to))
    CFileException::ThrowErrno(EEXIST, Std(XFilePath(user.folder, to)));
  WriteUserFile(user.folder, name, move ? user.name : XString());
  RenameStepDone(1);
  if (move) {
    try {
      XFileSystem::RenameFile(XFilePath(user.folder, from), to);
    } catch (const CException&) {
      try {
        WriteUserFile(user.folder, user.name, XString());
      } catch (const CException&) {
        XTrace("XWarning", "Could not give the user file in '%s' its old name back.\n", user.folder.c_str());
      }
      throw;
    }
    RenameStepDone(2);
    try {
      WriteUserFile(user.folder, name, XString());
    } catch (const CException&) {
      // The mark left behind is harmless: the file it names has moved.
      XTrace("XWarning", "Could not finish the rename in '%s'.\n", user.folder.c_str());
    }
  }

  m_users.RemoveNode(m_users.NodeAt(index));
  const int32_t newIndex = IndexOf(m_users.Insert(SUser{name, user.folder}));
  // The signed-in user keeps their folder under the new name.
  if (user.name == m_currentUserName) {
    m_currentUserName = name;
    StoreCurrentUser(name);
  }
  return newIndex;
}

// A rename stopped before its file move: the file moves now, unless the
// new name's file is there already, and the mark goes.
void XKidTracker::FinishRename(const XDirPath& folder, CKidIni& ini) {
  XString from, to;
  if (OwnFileNames(ini.GetPreviousName(), ini.GetName(), from, to) &&
      XFileSystem::ExistsInFolder(folder, from) &&
      (SameIgnoringCase(from, to) || !XFileSystem::ExistsInFolder(folder, to))) {
    try {
      XFileSystem::RenameFile(XFilePath(folder, from), to);
    } catch (const CException&) {
      XTrace("XWarning", "Could not finish the rename of '%s' in '%s'.\n", from.c_str(), folder.c_str());
      return;
    }
  }
  try {
    WriteUserFile(folder, ini.GetName(), XString());
  } catch (const CException&) {
    XTrace("XWarning", "Could not finish the rename in '%s'.\n", folder.c_str());
  }
}

void XKidTracker::SetRenameStepHook(void (*hook)(int step)) {
  g_renameStepHook = hook;
}

void XKidTracker::CreateUserFolder(SUser& user, const XString& name) {
  const XDirPath programFolder = GetApplicationDirectory();
  XDirPath folder;
  for (int32_t i = 0; i < g_folderNumberLimit; ++i) {
    char number[16];
    std::snprintf(number, sizeof number, "Kid%05d", static_cast<int>(i));
    if (XFileSystem::ExistsInFolder(programFolder, number)) continue;
    folder = XDirPath(programFolder, number);
    break;
  }
  if (folder.length() == 0) {
    XTrace("XWarning", "Every numbered user folder is taken.\n");
    throw CFileException(CFileException::directoryFull, -1, Std(programFolder));
  }
  XFileSystem::CreateDirectory(folder);
  if (!XFileSystem::DirectoryExists(folder))
    throw CFileException(CFileException::genericException, -1, Std(folder));
  try {
    CKidIni ini(XFilePath(folder, CKidIni::FileName()));
    ini.SetName(Stored(name));
    ini.Save();
  } catch (const CException&) {
    try {
      XFileSystem::DeleteDirectoryTree(folder);
    } catch (const CException&) {
      XTrace("XWarning", "Could not remove '%s' again.\n", folder.c_str());
    }
    throw;
  }
  user.name = Stored(name);
  user.folder = folder;
}

void XKidTracker::SetFolderNumberLimit(int32_t limit) {
  g_folderNumberLimit = limit;
}

// ---- the process's tracker ----

XKidTracker* CreateKidTracker() {
  DeleteKidTracker();
  g_singleton.tracker = std::make_unique<XKidTracker>();
  g_singleton.source = std::make_unique<ZTrackerUserSource>(*g_singleton.tracker);
  g_singleton.previousSource = XSetCurrentUserSource(g_singleton.source.get());
  return g_singleton.tracker.get();
}

void DeleteKidTracker() {
  if (!g_singleton.tracker) return;
  XSetCurrentUserSource(g_singleton.previousSource);
  g_singleton.previousSource = nullptr;
  g_singleton.source.reset();
  g_singleton.tracker.reset();
}

XKidTracker* GetKidTracker() {
  return g_singleton.tracker.get();
}
