#pragma once
// Small INI files read and written a value at a time, the way the system's
// profile calls handle them: every read opens the file, every write changes
// it at once. CKidIni is the per-user file "TVLNKID.INI" of a user folder,
// whose [UserInfo] Name names the user.

#include <functional>

#include "framework/core/XFilePath.h"
#include "framework/core/XString.h"

class XIniDocument;

class CIniFile {
 public:
  explicit CIniFile(const XFilePath& path = "kid.ini") : m_path(path) {}
  // Saves when dirty; a failure is traced, not raised.
  virtual ~CIniFile();
  CIniFile(const CIniFile&) = delete;
  CIniFile& operator=(const CIniFile&) = delete;

  virtual void Load() { m_loaded = true; }
  virtual void Save() { m_dirty = false; }

  const XFilePath& GetPath() const { return m_path; }
  bool IsLoaded() const { return m_loaded; }
  bool IsDirty() const { return m_dirty; }

  // A value as the profile calls read it: a text in double quotes without
  // them; the default when the file or the value is missing.
  XString ReadString(const XString& section, const XString& key, const XString& def) const;
  // Writes the value into the file now. CFileException when the file cannot
  // hold the value or cannot be written; the file then stays as it was.
  void WriteString(const XString& section, const XString& key, const XString& value);

 protected:
  // Applies the edit to the file's document and saves it in one go, so that
  // the file holds all of the edit or none of it. CFileException as above.
  void WriteDocument(const std::function<bool(XIniDocument&)>& edit);
  void SetLoaded(bool loaded) { m_loaded = loaded; }
  void SetDirty(bool dirty) { m_dirty = dirty; }

 private:
  XFilePath m_path;
  bool m_loaded = false;
  bool m_dirty = false;
};

class CKidIni : public CIniFile {
 public:
  // The user file's name (string 30012) and its section and key.
  static XString FileName();
  static XString Section();
  static XString Key();

  explicit CKidIni(const XFilePath& path);
  ~CKidIni() override;

  // Reads the name (empty when there is none).
  void Load() override;
  // Writes the name and the previous name together; CFileException when
  // they cannot be written.
  void Save() override;

  void SetName(const XString& name);
  // Loads first when not yet loaded.
  const XString& GetName();

  // The name the user had while a rename is not finished: the user's
  // "<name>.INI" may still be under it. Empty (and not in the file) else.
  void SetPreviousName(const XString& name);
  const XString& GetPreviousName();

 private:
  XString m_name = "Guest";
  XString m_previousName;
};
