/*
 * Reads and writes single values of an INI file, and keeps a user's name and previous name on top
 * of that. The base class opens the file afresh for each read or write and holds no text between
 * calls. The derived class caches its two values: the getters load them on first use, the setters
 * mark them dirty, and Save or the destructor writes them back in one edit.
 */
#include "framework/app/CKidIni.h"

#include <memory>

#include "framework/core/XFileSystem.h"
#include "framework/core/XIniDocument.h"
#include "framework/core/XStringTable.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

constexpr uint32_t kUserInfoSection = 30010;  // "UserInfo"
constexpr uint32_t kNameKey = 30011;          // "Name"
constexpr uint32_t kKidIniFile = 30012;       // "TVLNKID.INI"
constexpr const char kPreviousNameKey[] = "Previous Name";

std::string Std(const XString& s) {
  return std::string(s.c_str(), s.length());
}

}  // namespace

// A subclass saves its own values in its destructor; this one has none.
CIniFile::~CIniFile() = default;

XString CIniFile::ReadString(const XString& section, const XString& key, const XString& def) const {
  if (!XFileSystem::FileExists(m_path)) return def;
  XIniDocument document(m_path, XIniDocument::kDefaultBudget);
  if (!document.HasKey(section, key)) return def;
  XString value = document.GetString(section, key, def);
  // One surrounding pair of quotes goes, so "Anna" of length 6 becomes the 4 characters between
  // them. A lone quote is shorter than 2 and stays.
  if (value.length() >= 2 && value[0] == '"' && value[value.length() - 1] == '"')
    value = value.Mid(1, value.length() - 2);
  return value;
}

void CIniFile::WriteString(const XString& section, const XString& key, const XString& value) {
  // Quoted, so that blanks and ';' in the text stay part of it.
  WriteDocument([&](XIniDocument& document) { return document.SetQuotedString(section, key, value); });
}

void CIniFile::WriteDocument(const std::function<bool(XIniDocument&)>& edit) {
  XIniDocument document(m_path, XIniDocument::kDefaultBudget);
  // A refused edit skips Save, so the file on disk is not touched before the throw.
  if (!edit(document) || !document.Save(XIniDocument::kDefaultBudget))
    throw CFileException(CFileException::genericException, -1, Std(m_path));
}

XString CKidIni::FileName() {
  return XLoadString(kKidIniFile);
}

XString CKidIni::Section() {
  return XLoadString(kUserInfoSection);
}

XString CKidIni::Key() {
  return XLoadString(kNameKey);
}

CKidIni::CKidIni(const XFilePath& path) : CIniFile(path) {}

CKidIni::~CKidIni() {
  if (!IsDirty()) return;
  try {
    // During destruction this runs CKidIni's own Save. An exception leaving a destructor would end
    // the program, so a failure is traced.
    Save();
  } catch (const CException&) {
    XTrace("XWarning", "Could not write the user name into '%s'.\n", GetPath().c_str());
  }
}

void CKidIni::Load() {
  m_name = ReadString(Section(), Key(), XString());
  m_previousName = ReadString(Section(), kPreviousNameKey, XString());
  SetLoaded(true);
}

void CKidIni::Save() {
  WriteDocument([&](XIniDocument& document) {
    if (m_previousName.length() == 0) {
      // The result is ignored because a key that is already absent is as good as a deleted one.
      document.DeleteKey(Section(), kPreviousNameKey);
    } else if (!document.SetQuotedString(Section(), kPreviousNameKey, m_previousName)) {
      return false;
    }
    return document.SetQuotedString(Section(), Key(), m_name);
  });
  // Reached only when the write did not throw; after a failure the object stays dirty and the
  // destructor tries again.
  SetDirty(false);
}

void CKidIni::SetName(const XString& name) {
  m_name = name;
  SetDirty(true);
}

const XString& CKidIni::GetName() {
  if (!IsLoaded()) Load();
  return m_name;
}

void CKidIni::SetPreviousName(const XString& name) {
  m_previousName = name;
  SetDirty(true);
}

const XString& CKidIni::GetPreviousName() {
  if (!IsLoaded()) Load();
  return m_previousName;
}
