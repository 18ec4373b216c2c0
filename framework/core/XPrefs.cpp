/*
 * Reads and writes typed settings as texts in an INI document and manages the two shared stores.
 * Section and key ids are turned into texts first; the getters then convert what the document
 * holds, and the setters format a value and pass it on together with the comment already on that
 * line. Integers of every width go through the same read template and the same 32-bit write. The
 * shared stores hang on one global pointer, created on demand and deleted on request or at exit,
 * and deleting a store saves it.
 */
#include "framework/core/XPrefs.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "framework/core/XCurrentUserSource.h"
#include "framework/core/XLockable.h"
#include "framework/core/XNumberText.h"
#include "framework/core/XStringMap.h"
#include "framework/core/XStringTable.h"
#include "framework/core/XStringUtils.h"
#include "platform/Exceptions.h"
#include "platform/HostFile.h"
#include "platform/HostPaths.h"
#include "platform/Trace.h"

namespace {

constexpr const char* kAppPrefsName = "Prefs.ini";
constexpr const char* kKidPrefsName = "Kid Prefs.ini";
constexpr const char* kSizeSuffix = " Size";
// WriteNumbers puts a comma and a blank between numbers, so both must stay in this set for its
// texts to be read back.
constexpr const char* kNumberDelimiters = ", \t";

XPrefs::Notice g_notice = nullptr;

XString Text(uint32_t id) {
  return XLoadString(id);
}

// The shared stores; made on first use, deleted by DeleteSingletons.
struct Singletons {
  std::unique_ptr<XPrefs> app;
  std::unique_ptr<XPrefs> kid;
  XString kidName;  // the user the kid store belongs to; empty for none
};

// A plain pointer and not a static object, so that DeleteSingletons decides when the stores are
// saved and a later call can make them again.
Singletons* g_singletons = nullptr;
bool g_exitHandlerSet = false;

void DeleteAtExit() {
  XPrefs::DeleteSingletons();
}

Singletons& State() {
  if (!g_singletons) g_singletons = new Singletons;
  // The flag outlives DeleteSingletons, so stores made again do not register the handler twice. If
  // registration fails, the flag stays false and the next call tries again.
  if (!g_exitHandlerSet) {
    // The exit-time save needs the tables of the file layer (open files,
    // drives), the string map and the trace: make them exist now, so that
    // they are destroyed after the handler has run.
    platform::IsHostFileOpenBelow("/");
    std::string host;
    platform::ToHostPath("C:\\", host);
    GetMappedString(kAppPrefsName);
    XTrace("XDebug", "Preference stores in use.\n");
    // Exit handlers and destructors of static objects run in reverse order, so whatever was
    // constructed before this registration is still alive when the stores are saved.
    g_exitHandlerSet = std::atexit(DeleteAtExit) == 0;
  }
  return *g_singletons;
}

}  // namespace

XPrefs::XPrefs() = default;

XPrefs::XPrefs(const XFilePath& path)
    : m_document(std::make_unique<XIniDocument>(path, XIniDocument::kDefaultBudget)) {
  // A file that would never be read nor saved again goes aside; the store
  // starts afresh, and the user, whose settings are gone, is told.
  XString message;
  // The second call is made only when nothing was moved aside. The one that returns true has
  // filled in the message; when both return false there is nothing to tell.
  if (!m_document->MoveAside(&message) && !m_document->ReportUnopened(&message)) return;
  if (!g_notice) return;
  // A failing notice must not leave the constructor: the object would be lost, and GetAppPrefs
  // would fall back to the empty store although the document is usable.
  try {
    g_notice(message);
  } catch (const CException&) {
    XTrace("XWarning", "XPrefs: the user could not be told that a file was moved aside.\n");
  }
}

void XPrefs::SetNotice(Notice notice) {
  g_notice = notice;
}

XPrefs::~XPrefs() = default;

// ---- the shared stores ----

XPrefs& XPrefs::GetAppPrefs() {
  Singletons& s = State();
  if (s.app) return *s.app;
  try {
    s.app = std::make_unique<XPrefs>(XFilePath(GetApplicationDirectory(), GetMappedString(kAppPrefsName)));
  } catch (const CException&) {
    // The empty store is kept like a real one, so the file is not tried again until
    // DeleteSingletons has run.
    s.app = std::make_unique<XPrefs>();
  }
  return *s.app;
}

XPrefs& XPrefs::GetKidPrefs() {
  Singletons& s = State();
  try {
    XCurrentUserSource* user = XGetCurrentUserSource();
    if (!user || !user->HasCurrentUser()) {
      // An empty store with no name already stands for nobody signed in, and returning it keeps
      // earlier references valid.
      if (s.kid && s.kid->IsEmpty() && s.kidName.length() == 0) return *s.kid;
      s.kid.reset();  // saves the previous user's changes
      s.kidName = XString();
      s.kid = std::make_unique<XPrefs>();
      return *s.kid;
    }
    const XString name = user->GetCurrentUserName();
    // The empty name marks a store that belongs to no user, so it must not count as a match, even
    // after a failed opening.
    if (s.kid && s.kidName.length() > 0 && s.kidName == name) return *s.kid;
    // The old store goes before the new one is opened, so its changes are written first, which
    // matters when both use the same file.
    s.kid.reset();
    s.kidName = XString();
    s.kid = std::make_unique<XPrefs>(XFilePath(user->GetCurrentUserFolder(), GetMappedString(kKidPrefsName)));
    // Set only after the store has been opened. If the opening throws, the name stays empty and
    // the next call does not take the fallback for this user's store.
    s.kidName = name;
  } catch (const CException&) {
    // The next call tries again.
    s.kid = std::make_unique<XPrefs>();
    s.kidName = XString();
  }
  return *s.kid;
}

std::unique_ptr<XPrefs> XPrefs::CreateKidPrefs(const XDirPath& folder) {
  // Unlike the shared stores, a failure here reaches the caller, who also owns the store and saves
  // it by deleting it.
  return std::make_unique<XPrefs>(XFilePath(folder, GetMappedString(kKidPrefsName)));
}

void XPrefs::DeleteSingletons() {
  Singletons* s = g_singletons;
  // Cleared before the deletion, so that a call arriving while the stores are being saved does not
  // find objects half destroyed. With no stores the deletion does nothing.
  g_singletons = nullptr;
  delete s;
}

bool XPrefs::Save() {
  // An empty store has nothing to write and reports success.
  return m_document ? m_document->Save(XIniDocument::kDefaultBudget) : true;
}

// ---- reads ----

bool XPrefs::GetBool(uint32_t section, uint32_t key, bool def) {
  if (!m_document) return def;
  // Lowering the text makes "TRUE" and "True" count as true. Other texts, such as "1" or "yes",
  // give the default, as does the empty text used for a missing key.
  const XString text = XStringToLower(m_document->GetString(Text(section), Text(key), XString()));
  if (text == "true") return true;
  if (text == "false") return false;
  return def;
}

// Shared by the integer getters. The number is cut to the type before it is clamped: 300 read as
// uint8_t becomes 44 and passes a range of 0 to 255, it does not become 255. A default taken for a
// missing key is clamped as well, while an empty store returns it as given.
template <class T>
T XPrefs::GetInteger(uint32_t section, uint32_t key, T def, T minimum, T maximum) {
  if (!m_document) return def;
  const int32_t read = m_document->GetLong(Text(section), Text(key), static_cast<int32_t>(def));
  const T value = static_cast<T>(read);  // the low bits of the type's width
  return std::min(std::max(value, minimum), maximum);
}

uint8_t XPrefs::GetUChar(uint32_t section, uint32_t key, uint8_t def, uint8_t minimum, uint8_t maximum) {
  return GetInteger<uint8_t>(section, key, def, minimum, maximum);
}

int8_t XPrefs::GetChar(uint32_t section, uint32_t key, int8_t def, int8_t minimum, int8_t maximum) {
  return GetInteger<int8_t>(section, key, def, minimum, maximum);
}

int16_t XPrefs::GetShort(uint32_t section, uint32_t key, int16_t def, int16_t minimum, int16_t maximum) {
  return GetInteger<int16_t>(section, key, def, minimum, maximum);
}

uint16_t XPrefs::GetUShort(uint32_t section, uint32_t key, uint16_t def, uint16_t minimum, uint16_t maximum) {
  return GetInteger<uint16_t>(section, key, def, minimum, maximum);
}

int32_t XPrefs::GetInt(uint32_t section, uint32_t key, int32_t def, int32_t minimum, int32_t maximum) {
  return GetInteger<int32_t>(section, key, def, minimum, maximum);
}

// Undoes the signed form written by SetULong: 4000000000 is stored as -294967296, and the cast
// back to uint32_t restores it.
uint32_t XPrefs::GetULong(uint32_t section, uint32_t key, uint32_t def, uint32_t minimum, uint32_t maximum) {
  return GetInteger<uint32_t>(section, key, def, minimum, maximum);
}

char XPrefs::GetCharText(uint32_t section, uint32_t key, char def, char minimum, char maximum) {
  if (!m_document) return def;
  const XString text = m_document->GetString(Text(section), Text(key), XString());
  if (text.length() != 1) return def;
  // The signedness of char depends on the platform, so the comparison is made on int8_t. Byte 233
  // counts as -23, and a minimum of 32 turns it into 32.
  const auto value = static_cast<int8_t>(text[0]);
  return static_cast<char>(
      std::min(std::max(value, static_cast<int8_t>(minimum)), static_cast<int8_t>(maximum)));
}

XString XPrefs::GetString(uint32_t section, uint32_t key, const XString& def) {
  return GetString(section, Text(key), def);
}

XString XPrefs::GetString(uint32_t section, const XString& key, const XString& def) {
  if (!m_document) return def;
  return m_document->GetQuotedString(Text(section), key, def);
}

void XPrefs::ReadNumbers(uint32_t section, uint32_t key, int32_t* fields, int n) {
  if (!m_document) return;
  // Not const, because taking a token removes it from the front of the text.
  XString text = m_document->GetString(Text(section), Text(key), XString());
  if (text.length() == 0) return;
  for (int i = 0; i < n; ++i) {
    const XString token = XNextToken(text, kNumberDelimiters);
    try {
      fields[i] = XStringToLong(token, ' ');
    } catch (const XStrToIntException&) {
      // Stops at the first bad field instead of skipping it. With a default of 1, 2, 3, 4 the text
      // "10, x, 30, 40" gives 10, 2, 3, 4. Numbers beyond the n wanted are ignored.
      return;  // this field and the rest keep the default's values
    }
  }
}

XPoint XPrefs::GetPoint(uint32_t section, uint32_t key, const XPoint& def) {
  // Loaded with the default first, since ReadNumbers may fill none or just some of the fields. The
  // order must match the one in SetPoint.
  int32_t fields[2] = {def.x, def.y};
  ReadNumbers(section, key, fields, 2);
  return XPoint(fields[0], fields[1]);
}

XSize XPrefs::GetSize(uint32_t section, uint32_t key, const XSize& def) {
  int32_t fields[2] = {def.width, def.height};
  ReadNumbers(section, key, fields, 2);
  return XSize(fields[0], fields[1]);
}

XRect XPrefs::GetRect(uint32_t section, uint32_t key, const XRect& def) {
  // The file holds the edges in this order, not a position and a size; SetRect writes the same
  // order.
  int32_t fields[4] = {def.left, def.top, def.right, def.bottom};
  ReadNumbers(section, key, fields, 4);
  return XRect(fields[0], fields[1], fields[2], fields[3]);
}

bool XPrefs::GetBinary(uint32_t section, uint32_t key, void* buffer, int32_t length) {
  if (!m_document) return false;
  return m_document->GetBinary(Text(section), Text(key), buffer, length, XIniDocument::kDefaultBudget);
}

XMemHandle XPrefs::GetHandle(uint32_t section, uint32_t key) {
  XMemHandle handle;
  if (!m_document) return handle;
  const XString sectionText = Text(section);
  const XString keyText = Text(key);
  // SetHandle stores the count under this second key. A missing or unreadable count becomes 0,
  // which gives the empty handle.
  const int32_t size = m_document->GetLong(sectionText, keyText + kSizeSuffix, 0);
  // A count of 100 with 40 bytes stored ends here, before memory is requested.
  if (size <= 0) return handle;
  // The count is outside input: nothing is allocated for bytes that are not there.
  if (m_document->GetBinaryLength(sectionText, keyText) < size) return handle;
  try {
    handle.SetSize(size);
    bool read;
    {
      // The lock covers just the read into the handle's memory; the inner block ends it before the
      // handle may be resized below.
      XLockGuard lock(handle);
      read =
          m_document->GetBinary(sectionText, keyText, handle.GetData(), size, XIniDocument::kDefaultBudget);
    }
    // A failed read must not hand out a buffer filled in part, so the handle is emptied.
    if (!read) handle.SetSize(0);
  } catch (const CException&) {
    return XMemHandle();
  }
  return handle;
}

// ---- writes ----

void XPrefs::Store(const XString& section, const XString& key, const XString& text) {
  if (!m_document) return;
  // Setting a text replaces the comment too, so the present one is read and passed back. The
  // change stays in the document until it is saved.
  m_document->SetString(section, key, text, m_document->GetComment(section, key));
}

void XPrefs::StoreQuoted(const XString& section, const XString& key, const XString& text) {
  if (!m_document) return;
  m_document->SetQuotedString(section, key, text, m_document->GetComment(section, key));
}

void XPrefs::SetBool(uint32_t section, uint32_t key, bool value) {
  Store(Text(section), Text(key), value ? "true" : "false");
}

// Widened to 32 bits so that the value is written as a number: 200 becomes the digits, not the
// character with that code.
void XPrefs::SetUChar(uint32_t section, uint32_t key, uint8_t value) {
  SetInt(section, key, value);
}

void XPrefs::SetChar(uint32_t section, uint32_t key, int8_t value) {
  SetInt(section, key, value);
}

void XPrefs::SetShort(uint32_t section, uint32_t key, int16_t value) {
  SetInt(section, key, value);
}

void XPrefs::SetUShort(uint32_t section, uint32_t key, uint16_t value) {
  SetInt(section, key, value);
}

void XPrefs::SetInt(uint32_t section, uint32_t key, int32_t value) {
  Store(Text(section), Text(key), XLongToString(value, -1, ' '));
}

void XPrefs::SetULong(uint32_t section, uint32_t key, uint32_t value) {
  // The cast keeps all 32 bits and changes just the sign they are read with, so no value is lost
  // on the way back.
  SetInt(section, key, static_cast<int32_t>(value));
}

void XPrefs::SetCharText(uint32_t section, uint32_t key, char value) {
  // A text of exactly one byte, the form GetCharText accepts; it is stored without quotes.
  Store(Text(section), Text(key), XString(1, value));
}

void XPrefs::SetString(uint32_t section, uint32_t key, const XString& text) {
  SetString(section, Text(key), text);
}

void XPrefs::SetString(uint32_t section, const XString& key, const XString& text) {
  StoreQuoted(Text(section), key, text);
}

void XPrefs::WriteNumbers(uint32_t section, uint32_t key, const int32_t* fields, int n) {
  XString text;
  for (int i = 0; i < n; ++i) {
    // The separator goes between numbers, so the text neither starts nor ends with one.
    if (i > 0) text += ", ";
    text += XLongToString(fields[i], -1, ' ');
  }
  Store(Text(section), Text(key), text);
}

void XPrefs::SetPoint(uint32_t section, uint32_t key, const XPoint& value) {
  const int32_t fields[2] = {value.x, value.y};
  WriteNumbers(section, key, fields, 2);
}

void XPrefs::SetSize(uint32_t section, uint32_t key, const XSize& value) {
  const int32_t fields[2] = {value.width, value.height};
  WriteNumbers(section, key, fields, 2);
}

void XPrefs::SetRect(uint32_t section, uint32_t key, const XRect& value) {
  const int32_t fields[4] = {value.left, value.top, value.right, value.bottom};
  WriteNumbers(section, key, fields, 4);
}

void XPrefs::SetBinary(uint32_t section, uint32_t key, const void* data, int32_t length) {
  if (!m_document) return;
  const XString sectionText = Text(section);
  const XString keyText = Text(key);
  // The comment is looked up under the same section and key and passed along, because this write
  // does not go through Store.
  m_document->SetBinary(sectionText, keyText, data, length, m_document->GetComment(sectionText, keyText),
                        XIniDocument::kDefaultBudget);
}

void XPrefs::SetHandle(uint32_t section, uint32_t key, XMemHandle& handle) {
  if (!m_document) return;
  const XString sectionText = Text(section);
  const XString keyText = Text(key);
  const XString sizeKey = keyText + kSizeSuffix;
  // The count and the bytes belong together: GetHandle gives an empty handle when the count is
  // larger than what is stored. An empty handle writes 0, which reads back as empty.
  Store(sectionText, sizeKey, XLongToString(handle.GetSize(), -1, ' '));
  // Held to the end of the function, so the data pointer stays valid while the document takes the
  // bytes.
  XLockGuard lock(handle);
  m_document->SetBinary(sectionText, keyText, handle.GetData(), handle.GetSize(),
                        m_document->GetComment(sectionText, keyText), XIniDocument::kDefaultBudget);
}
