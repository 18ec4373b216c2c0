#pragma once
// The users of the program and the one signed in. Each user has a folder of
// their own below the program's application folder, marked by the user file
// "TVLNKID.INI" whose [UserInfo] Name names the user; a new user gets the
// first free numbered folder "Kid00000", "Kid00001", ... On a network
// installation the users are the school's pupil list instead, and nobody
// adds, renames or deletes them here.
//
// What a user types becomes a file's contents and, encoded, a file name,
// never a path: no name can reach outside the application folder, and a
// deletion removes only a folder strictly inside it (or inside the pupils'
// folder) that holds no other user's folder. The scan of the folder tree
// does not follow symbolic links.
//
// Main thread only.

#include <cstdint>

#include "framework/app/SUser.h"
#include "framework/core/XSortedList.h"

// Users in name order, byte by byte.
struct SUserOrder {
  static int Compare(const SUser& a, const SUser& b) { return XItemOrder<XString>::Compare(a.name, b.name); }
};

class CKidIni;

class XKidTracker {
 public:
  // Names are stored in user files with at most this many characters; a
  // longer name is cut to it wherever it comes in (adding, renaming,
  // signing in, the stored current user).
  static constexpr uint32_t kMaxStoredName = 31;
  // Numbered folders are tried from 0 up to, not including, this number.
  static constexpr int32_t kMaxFolderNumber = 99999;

  // Reads the users: the pupil list on a network installation, else the
  // folder tree, with a Guest made when the "Current User" preference names
  // nobody listed.
  XKidTracker();
  virtual ~XKidTracker();
  XKidTracker(const XKidTracker&) = delete;
  XKidTracker& operator=(const XKidTracker&) = delete;

  virtual bool HasCurrentUser();
  // XRangeException for an index out of range, here and below.
  virtual XString GetUserName(int32_t index);
  // False on a network installation.
  virtual bool CanEditUsers();
  // Adds the user when new and signs them in; an empty name signs out.
  virtual void SetCurrentUser(const XString& name);
  virtual bool CanAddUsers();
  // The index of the user of that name, made with a new folder when the
  // name is new; -1 for a name that is not valid. CFileException when no
  // folder can be made for a new user.
  virtual int32_t AddUser(const XString& name);
  // Valid, and unlike every user's name without regard to case.
  virtual bool IsNewUserName(const XString& name);
  // Deletes the user's folder with everything in it and the user. A folder
  // outside the application folder (or the pupils' folder), a link, or one
  // that holds another user's folder is refused with CFileException
  // (access denied) and nothing changes.
  virtual void DeleteUser(int32_t index);
  // Renames the user, the user's "<name>.INI" file when there is one (never
  // the user file or the preference store, whatever the name), and the name
  // in the user file; answers the user's new index. XDomainException for a
  // name that is not valid or is another user's; on a failure nothing
  // changes, and a process stopped halfway leaves the user under the new
  // name, which the next scan completes.
  virtual int32_t RenameUser(int32_t index, const XString& newName);
  // Not empty after trimming blanks and cutting to the stored length, and
  // without control characters or double quotes, which the user file
  // cannot hold.
  virtual bool IsValidUserName(const XString& name);

  int32_t GetUserCount() const { return m_users.GetCount(); }
  XString GetDefaultUserName() const { return m_defaultUserName; }
  XString GetCurrentUserName() const { return m_currentUserName; }
  XDirPath GetUserFolder(int32_t index) const;
  // The folder of the current user, found as signing in finds a user (the
  // exact name first, else one that differs only in case), else the
  // user's private temporary folder.
  XDirPath GetCurrentUserFolder() const;

  // Finds every user folder again.
  void LoadUsers();

  // Fills the user's folder and name: makes the first free numbered folder
  // below the application folder with its user file. CFileException when
  // no number is free or the folder or its file cannot be made; nothing is
  // left behind then.
  static void CreateUserFolder(SUser& user, const XString& name);
  // For tests: numbered folders are tried below this number instead.
  static void SetFolderNumberLimit(int32_t limit);
  // For tests: called after each step of a rename (1: the user file is
  // written, 2: "<name>.INI" has moved), so that a test can stop there.
  static void SetRenameStepHook(void (*hook)(int step));

 private:
  enum class ScanPass { findDefault, findOthers };
  void ScanFolder(const XDirPath& folder, ScanPass pass, bool& done);
  static void FinishRename(const XDirPath& folder, CKidIni& ini);
  // Whether a user other than the one at except has that name in any case.
  bool IsTaken(const XString& name, int32_t except) const;
  const SUser& UserAt(int32_t index) const;
  int32_t IndexOf(ZRBNode* node) const { return m_users.FindPosition(node); }
  int32_t FindUser(const XString& name) const;
  bool MayDeleteFolder(const XDirPath& folder, const SUser& owner) const;
  void StoreCurrentUser(const XString& name);

  bool m_canAddUsers = false;
  XSortedList<SUser, SUserOrder> m_users;
  XString m_currentUserName;
  XString m_defaultUserName;
  bool m_hasCurrentUser = false;
  bool m_networkInstallation = false;
  XDirPath m_programFolder;
  XDirPath m_pupilBase;  // the pupils' folder on a network installation
};

// The one tracker of the process: made when the product opens, deleted when
// it closes. While it lives it tells the per-user preference store who is
// signed in.
XKidTracker* CreateKidTracker();
void DeleteKidTracker();
// The tracker, or null when there is none.
XKidTracker* GetKidTracker();
