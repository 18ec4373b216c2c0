/*
 * Keeps a settings file in memory as sections of keyed entries, answers reads from there and
 * writes changes back on Save. Store and DeleteKey only mark entries and raise m_dirty; Save then
 * reads the file again, applies the marked entries through ZIniEditor and replaces the file in one
 * step. Short binary values are kept as hex text, longer ones in a side file in the document's
 * folder whose name becomes the entry's value. m_loadResult records how loading went and decides
 * what Save, ReportUnopened and MoveAside may do. The public reads and setters mostly turn
 * exceptions into a default or false.
 */
#include "framework/core/XIniDocument.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <utility>

#include "framework/core/XAtomicFile.h"
#include "framework/core/XClock.h"
#include "framework/core/XFileSystem.h"
#include "framework/core/XNumberText.h"
#include "framework/core/XRandom.h"
#include "framework/core/XStringMap.h"
#include "framework/core/ZIniEditor.h"
#include "platform/Clock.h"
#include "platform/Exceptions.h"
#include "platform/HostFile.h"
#include "platform/HostPaths.h"
#include "platform/Trace.h"

namespace {

// The longest side-file name, within what every volume allows.
constexpr int32_t kMaxSideFileName = 31;
// Waits between attempts to open: 50 x (1 + a random number below 2^n),
// with n growing by one per failed attempt up to this.
constexpr int32_t kMaxBackOffShift = 8;
constexpr int32_t kBackOffUnit = 50;

std::string Std(const XString& s) {
  return std::string(s.c_str(), s.length());
}

// Tells the two binary forms apart: hex digits after "0x", or else the name of a side file. "0x"
// alone is an inline value of no bytes.
bool IsInlineBinary(const XString& value) {
  return value.length() >= 2 && value[0] == '0' && value[1] == 'x';
}

// Answers -1 for anything but a hex digit. SetBinary writes capitals only, but small letters are
// read too.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool StartsWithNoCase(const XString& s, const XString& prefix) {
  return s.length() >= prefix.length() && ZIniSameName(s.Mid(0, prefix.length()), prefix);
}

// The length test comes first because the subtraction is unsigned and would wrap for a text
// shorter than the suffix.
bool EndsWithNoCase(const XString& s, const XString& suffix) {
  return s.length() >= suffix.length() && ZIniSameName(s.Mid(s.length() - suffix.length()), suffix);
}

XString SideFilePrefix() {
  return GetMappedString("Data ");
}

XString SideFileSuffix() {
  return GetMappedString(".bin");
}

// Reads the whole of an open file; a file too long to be settings is not read.
void ReadWhole(XFile& file, XArray<char>& text) {
  // Checked before SetCount, so an oversized file costs no allocation.
  const uint32_t length = file.GetLength();
  if (length > static_cast<uint32_t>(XIniDocument::kMaxTextSize)) {
    const XString& path = file.GetPath();
    throw CFileException(CFileException::genericException, -1, std::string(path.c_str(), path.length()),
                         "it is larger than a settings file may be");
  }
  text.SetCount(static_cast<int32_t>(length));
  file.Read(text.GetData(), static_cast<int32_t>(length));
}

// Whether the file could give the line back as it is: read with a line
// after it, the key, the value and the comment are the ones written, and
// the next line is still its own.
bool ReadsBack(const XString& section, const ZIniEntry& entry) {
  // The trial text below has no section header, so the section's name is tested by hand: a "]" or
  // a line break inside it would end the header early.
  if (section.find(']') != XString::npos || section.find('\r') != XString::npos) return false;
  const uint32_t size = section.length() + entry.key.length() + entry.value.length() + entry.comment.length();
  if (size > static_cast<uint32_t>(XIniDocument::kMaxEntrySize)) return false;
  const XString text = ZIniEntryLine(entry) + "next = 1\r\n";
  // Both entries must be counted, the one under test and "next". A value that swallows the
  // following line leaves 1, one that splits into two entries makes 3, and either is refused.
  int count = 0;
  bool same = false;
  ZIniReader reader(text.c_str(), static_cast<int32_t>(text.length()), XString(), false);
  reader.Read([&](const ZIniItem& item) {
    // The increment runs for each entry, but only the first is compared; later ones just add to
    // the count.
    if (item.kind != ZIniItemKind::entry || ++count != 1) return;
    const ZIniEntry& e = item.entry;
    same = item.section.length() == 0 && e.key == entry.key && e.value == entry.value &&
           e.comment == entry.comment;
  });
  return count == 2 && same;
}

}  // namespace

XIniDocument::XIniDocument(const XFilePath& path, int32_t budget) : m_path(path) {
  try {
    Load(budget);
  } catch (const CFileException& e) {
    // What was parsed so far stays.
    XTrace("XDebug", "Could not read '%s'.\n", m_path.c_str());
    // The cause decides whether the file may later be moved aside or has to be left alone, which
    // is why file exceptions are caught apart from the rest.
    NoteLoadFailure(e.m_cause, e.what());
  } catch (const CException&) {
    XTrace("XDebug", "Could not read '%s'.\n", m_path.c_str());
    m_loadResult = LoadResult::unreadable;
  }
  // Loaded entries are not changes: a document that was only read has nothing to save.
  m_dirty = false;
}

XIniDocument::~XIniDocument() {
  if (!m_dirty) return;
  try {
    // Nothing will save these changes later: the work is lost.
    if (!Save(kDefaultBudget)) platform::NoteLostWork();
  } catch (...) {
    // A destructor does not raise; Save has traced what it could.
    platform::NoteLostWork();
  }
}

void XIniDocument::Load(int32_t budget) {
  if (!XFileSystem::FileExists(m_path)) return;
  // The entries are views of the text, which the document keeps.
  XArray<char>& text = m_loadedText;
  {
    // The block lets go of the file before the parse, which needs only the text.
    std::unique_ptr<ZFile> file = OpenFile(m_path, XFile::modeRead, budget);
    if (!file->IsOpen()) {
      XTrace("XDebug", "Could not open '%s' to read it.\n", m_path.c_str());
      // Another opener held the file for the whole budget. Save is still allowed after this, since
      // SaveChanges reads the file anew and keeps what it finds there.
      if (file->MayOpenLater()) {
        m_loadResult = LoadResult::busy;
        return;
      }
      // Raised and caught on the spot, just to learn the cause and the reason of the failed open.
      try {
        file->ThrowOpenFailure();
      } catch (const CFileException& e) {
        NoteLoadFailure(e.m_cause, e.what());
      }
      return;
    }
    // Tested here as well as in ReadWhole, whose exception would be recorded as unreadable and
    // lose the more exact result.
    if (file->GetLength() > static_cast<uint32_t>(kMaxTextSize)) {
      XTrace("XDebug", "'%s' is too large to be read.\n", m_path.c_str());
      m_loadResult = LoadResult::tooLarge;
      return;
    }
    ReadWhole(*file, text);
  }
  m_loadResult = LoadResult::loaded;
  ZIniReader reader(text.GetData(), text.GetCount(), m_path.GetFileName());
  // The section of the last header; found once, not at every entry.
  int32_t current = FindSectionIndex(XString());
  reader.Read([&](const ZIniItem& item) {
    if (item.kind == ZIniItemKind::header) {
      // Becomes -1 for a section not met before. It is created only at its first entry, so a
      // header with nothing under it adds no section.
      current = FindSectionIndex(item.section);
      return;
    }
    if (item.kind != ZIniItemKind::entry) return;
    if (current < 0) current = static_cast<int32_t>(&FindOrAddSection(item.section) - m_sections.data());
    // The first occurrence of a section and key wins; later ones stay in
    // the file untouched.
    m_sections[static_cast<size_t>(current)].AddIfNew(std::move(item.entry));
  });
}

// ---- lookups ----

int32_t XIniDocument::FindSectionIndex(const XString& name) const {
  // The index holds positions in m_sections and asks the lambda for the name at a position. That
  // works because sections are only appended here; saving erases entries but leaves their section
  // in place.
  return m_sectionIndex.Find(
      name, [this](int32_t i) -> const XString& { return m_sections[static_cast<size_t>(i)].name; });
}

ZIniSection* XIniDocument::FindSection(const XString& name) {
  const int32_t index = FindSectionIndex(name);
  return index < 0 ? nullptr : &m_sections[static_cast<size_t>(index)];
}

// The reference is good only until the next section is added, which may move them all.
ZIniSection& XIniDocument::FindOrAddSection(const XString& name) {
  if (ZIniSection* s = FindSection(name)) return *s;
  // The size before the append is the position the new section will get.
  m_sectionIndex.Add(name, static_cast<int32_t>(m_sections.size()));
  m_sections.emplace_back(name);
  return m_sections.back();
}

// A deleted entry stays in its section until a save has removed its line from the file. Reads must
// come through here to see it as absent, while the writers use Find directly so that they can
// revive it.
ZIniEntry* XIniDocument::FindLive(const XString& section, const XString& key) {
  ZIniSection* s = FindSection(section);
  ZIniEntry* e = s ? s->Find(key) : nullptr;
  return e && !e->deleted ? e : nullptr;
}

// ---- reads ----

XString XIniDocument::GetString(const XString& section, const XString& key, const XString& def) {
  try {
    const ZIniEntry* e = FindLive(section, key);
    return e ? e->value.Str() : def;
  } catch (const CException&) {
    return def;
  }
}

// Takes off one quote at each end and leaves inner ones alone; a missing quote is traced but does
// no harm to the result. A value of a single quote is emptied by the first step, so the second
// finds nothing to remove and the answer is empty.
XString XIniDocument::GetQuotedString(const XString& section, const XString& key, const XString& def) {
  try {
    const ZIniEntry* e = FindLive(section, key);
    if (!e) return def;
    XString value = e->value;
    if (value.length() > 0 && value[0] == '"')
      value.remove(0, 1);
    else
      XTrace("XDebug", "Expected quote at start of value (section = %s, key = %s)\n", section.c_str(),
             key.c_str());
    if (value.length() > 0 && value[value.length() - 1] == '"')
      value.remove(value.length() - 1, 1);
    else
      XTrace("XDebug", "Expected quote at end of value (section = %s, key = %s)\n", section.c_str(),
             key.c_str());
    return value;
  } catch (const CException&) {
    return def;
  }
}

int32_t XIniDocument::GetLong(const XString& section, const XString& key, int32_t def) {
  try {
    ZIniEntry* e = FindLive(section, key);
    if (!e) return def;
    try {
      return XStringToLong(e->value, ' ');
    } catch (const XStrToIntException&) {
      // Later reads give the default without failing; the file keeps its text.
      e->value = XLongToString(def, -1, ' ');
      return def;
    }
  } catch (const CException&) {
    return def;
  }
}

XString XIniDocument::GetComment(const XString& section, const XString& key) {
  try {
    const ZIniEntry* e = FindLive(section, key);
    return e ? e->comment.Str() : XString();
  } catch (const CException&) {
    return XString();
  }
}

bool XIniDocument::HasKey(const XString& section, const XString& key) {
  return FindLive(section, key) != nullptr;
}

XString XIniDocument::GetSectionName(int32_t index) const {
  if (index < 0 || index >= GetSectionCount()) return XString();
  return m_sections[static_cast<size_t>(index)].name;
}

// The index counts live entries only, so deleting a key moves the later ones down. With a deleted,
// b and c live, 0 answers b and 1 answers c; an index out of range gives the empty string.
XString XIniDocument::GetKeyAt(const XString& section, int32_t index) {
  try {
    const ZIniSection* s = FindSection(section);
    if (!s) return XString();
    for (const ZIniEntry& e : s->entries)
      if (!e.deleted && index-- == 0) return e.key;
  } catch (const CException&) {
  }
  return XString();
}

XString XIniDocument::GetValueAt(const XString& section, int32_t index) {
  try {
    const ZIniSection* s = FindSection(section);
    if (!s) return XString();
    for (const ZIniEntry& e : s->entries) {
      if (e.deleted || index-- != 0) continue;
      XString value = e.value;
      // Unlike GetQuotedString this accepts both kinds of value: text without an opening quote is
      // answered as it stands, even if it ends in a quote.
      if (value.length() == 0 || value[0] != '"') return value;
      value.remove(0, 1);
      if (value.length() > 0 && value[value.length() - 1] == '"')
        value.remove(value.length() - 1, 1);
      else
        XTrace("XDebug", "Expected quote at end of value (section = %s, index = %ld)\n", section.c_str(),
               static_cast<long>(index + 1));
      return value;
    }
  } catch (const CException&) {
  }
  return XString();
}

// ---- binary values ----

bool XIniDocument::GetBinary(const XString& section, const XString& key, void* buffer, int32_t length,
                             int32_t budget) {
  try {
    const ZIniEntry* e = FindLive(section, key);
    if (!e || length < 0 || (!buffer && length > 0)) return false;
    const XString& value = e->value;
    if (!IsInlineBinary(value)) return ReadSideFile(value, buffer, length, budget);
    // Two digits make a byte: "0x0A1F" has length 6 and holds (6 - 2) / 2 = 2 bytes, so a request
    // for 3 fails and one for 1 gets the first byte. The subtraction cannot wrap, as an inline
    // value has at least two characters.
    if ((value.length() - 2) / 2 < static_cast<uint32_t>(length)) {
      XTrace("XDebug", "Attempt to read more binary data than exists (section = %s, key = %s).\n",
             section.c_str(), key.c_str());
      return false;
    }
    auto* out = static_cast<unsigned char*>(buffer);
    for (int32_t i = 0; i < length; ++i) {
      const int high = HexDigit(value[2 + 2 * i]);
      const int low = HexDigit(value[3 + 2 * i]);
      // Digits are checked as they are decoded, so after a false answer the buffer may already
      // hold the bytes before the bad one.
      if (high < 0 || low < 0) {
        XTrace("XDebug", "Malformed binary data (section = %s, key = %s).\n", section.c_str(), key.c_str());
        return false;
      }
      out[i] = static_cast<unsigned char>(high << 4 | low);
    }
    return true;
  } catch (const CException&) {
    return false;
  }
}

// Answers -1 when the key or its side file is absent, which keeps that apart from a value of
// length 0. Inline values use the same division as GetBinary, so an odd last digit is not counted:
// "0x123" has length 1.
int32_t XIniDocument::GetBinaryLength(const XString& section, const XString& key) {
  try {
    const ZIniEntry* e = FindLive(section, key);
    if (!e) return -1;
    if (IsInlineBinary(e->value)) return static_cast<int32_t>((e->value.length() - 2) / 2);
    const XFilePath path = SideFilePath(e->value);
    if (!XFileSystem::FileExists(path)) return -1;
    return static_cast<int32_t>(std::min<uint32_t>(XFileSystem::GetFileSize(path), 0x7FFFFFFF));
  } catch (const CException&) {
    return -1;
  }
}

bool XIniDocument::ReadSideFile(const XString& value, void* buffer, int32_t length, int32_t budget) {
  const XFilePath path = SideFilePath(value);
  if (!XFileSystem::FileExists(path)) return false;
  std::unique_ptr<ZFile> file = OpenFile(path, XFile::modeRead, budget);
  // Checked before the read, so a file that is too short leaves the buffer untouched. A longer
  // file is fine and gives its first bytes.
  if (!file->IsOpen() || file->GetLength() < static_cast<uint32_t>(length)) return false;
  file->Read(buffer, length);
  return true;
}

bool XIniDocument::SetBinary(const XString& section, const XString& key, const void* data, int32_t length,
                             const XString& comment, int32_t budget) {
  if (length < 0 || (!data && length > 0)) return false;
  try {
    if (length > kMaxInlineBinary) {
      WriteSideFile(section, key, data, length, comment, budget);
    } else {
      static const char kDigits[] = "0123456789ABCDEF";
      // Read as unsigned, so that the shift gives 0 to 15 for each byte. 0x1F becomes "1" and "F";
      // a negative char would index outside the digits.
      const auto* bytes = static_cast<const unsigned char*>(data);
      XString text("0x");
      for (int32_t i = 0; i < length; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
      }
      if (!Store(section, key, text, comment)) return false;
    }
    // Needed for a side file written again under its old name: the entry's value is then the same,
    // and Store sees no change.
    m_dirty = true;
    return true;
  } catch (const CException&) {
    XTrace("XWarning", "Could not store the binary value (section = %s, key = %s).\n", section.c_str(),
           key.c_str());
    return false;
  }
}

// Puts the bytes into a side file and makes its name the entry's value. The order matters: the
// name is settled and tested first, the file is put in place next, and the entry is stored last,
// so a failure on the way leaves the entry as it was.
void XIniDocument::WriteSideFile(const XString& section, const XString& key, const void* data, int32_t length,
                                 const XString& comment, int32_t budget) {
  const char drive = XGetDriveLetter(m_path);
  // Holding the document keeps other programs from reading it half-done.
  std::unique_ptr<ZFile> hold = OpenFile(m_path, XFile::modeWrite, budget);
  if (!hold->IsOpen()) hold->ThrowOpenFailure();

  // A key keeps its side file from save to save.
  const XDirPath folder = m_path.GetDirectory();
  ZIniSection* s = FindSection(section);
  // Find also answers a deleted entry, so setting a key again after DeleteKey takes up its old
  // side file.
  const ZIniEntry* existing = s ? s->Find(key) : nullptr;
  XString name;
  if (existing && IsSideFileName(existing->value)) {
    name = existing->value;
  } else {
    const XString wanted = SideFilePrefix() + section + "/" + key + SideFileSuffix();
    name = XFileSystem::MakeCopyName(folder, XFileSystem::MakeLegalFileName(wanted, drive, kMaxSideFileName),
                                     kMaxSideFileName);
  }
  // This is the test Store makes at the end. Made here, it refuses a name the document cannot hold
  // before any file is written, and Store's answer below needs no check.
  if (!ReadsBack(section, ZIniEntry{key, name, ZIniWrittenComment(comment)}))
    throw CFileException(CFileException::badPath, -1, std::string(name.c_str(), name.length()));

  const XFilePath sidePath(folder, name);
  {
    // Waits while another opener holds the side file.
    std::unique_ptr<ZFile> side = OpenFile(sidePath, XFile::modeWrite, budget);
    if (!side->IsOpen()) side->ThrowOpenFailure();
  }
  XAtomicFile out(sidePath);
  out.GetFile().Write(data, length);
  out.Commit();
  Store(section, key, name, comment);
}

// ---- writes ----

bool XIniDocument::SetString(const XString& section, const XString& key, const XString& value,
                             const XString& comment) {
  try {
    return Store(section, key, value, comment);
  } catch (const CException&) {
    return false;
  }
}

bool XIniDocument::SetQuotedString(const XString& section, const XString& key, const XString& value,
                                   const XString& comment) {
  try {
    return Store(section, key, "\"" + value + "\"", comment);
  } catch (const CException&) {
    return false;
  }
}

bool XIniDocument::SetLong(const XString& section, const XString& key, int32_t value,
                           const XString& comment) {
  try {
    return Store(section, key, XLongToString(value, -1, ' '), comment);
  } catch (const CException&) {
    return false;
  }
}

// The common end of the setters. It answers false and changes nothing when the text would not
// survive being written and read; setting what is already there is a success that leaves m_dirty
// alone, so it causes no write.
bool XIniDocument::Store(const XString& section, const XString& key, const XString& value,
                         const XString& comment) {
  // The comment as the file will give it back.
  const XString written = ZIniWrittenComment(comment);
  if (!ReadsBack(section, ZIniEntry{key, value, written})) {
    XTrace("XWarning", "A value the file cannot hold was not stored (section = %s, key = %s).\n",
           section.c_str(), key.c_str());
    return false;
  }
  ZIniSection* s = FindSection(section);
  ZIniEntry* e = s ? s->Find(key) : nullptr;
  if (!e) {
    ZIniEntry entry{key, value, written};
    entry.changed = true;
    FindOrAddSection(section).Add(std::move(entry));
    m_dirty = true;
    return true;
  }
  // The held comment may still be in the form the file had, so it is brought to the written form
  // before the two are compared.
  if (e->value != value || ZIniWrittenComment(e->comment) != written) {
    e->value = value;
    e->comment = written;
    e->changed = true;
    m_dirty = true;
  }
  // Revives a deleted key. If its value is the same it needs no changed mark: its line is still in
  // the file, and EditText writes it if it is not.
  e->deleted = false;
  return true;
}

// Only marks the entry. Its line leaves the file at the next save, and its side file goes after
// that; a key that is not there leaves the document unchanged.
void XIniDocument::DeleteKey(const XString& section, const XString& key) {
  ZIniSection* s = FindSection(section);
  ZIniEntry* e = s ? s->Find(key) : nullptr;
  if (!e) return;
  e->deleted = true;
  m_dirty = true;
}

// ---- saving ----

bool XIniDocument::Save(int32_t budget) {
  // m_dirty falls only at the end of a save that worked, so after a failure a later call, or the
  // destructor, tries again with the same changes.
  if (!m_dirty) return true;
  if (m_loadResult == LoadResult::unopened) {
    // Its settings were never read: a save would replace them with ours.
    Say("\"%s\" was not saved: it could not be opened at the start (%s).", m_path.c_str(),
        m_loadReason.c_str());
    return false;
  }
  int cause = CFileException::genericException;
  std::string reason;
  try {
    SaveChanges(budget);
    return true;
  } catch (const CFileException& e) {
    cause = e.m_cause;
    reason = e.GetReason();
  } catch (const CException& e) {
    reason = e.GetReason();
  }
  // An exception without a reason is still reported, with the number of its cause, or of the
  // generic one if it was no file exception.
  if (reason.empty()) reason = "cause " + std::to_string(cause);
  // Whatever the trace setting, a save that failed says so.
  Say("could not save \"%s\" (%s); the changes are kept in memory.", m_path.c_str(), reason.c_str());
  return false;
}

void XIniDocument::NoteLoadFailure(int cause, const char* reason) {
  // A file refused by what it holds, or a thing that is no file, goes aside;
  // a file the system would not give now may be whole, and stays.
  const bool passing = cause == CFileException::tooManyOpenFiles || cause == CFileException::accessDenied ||
                       cause == CFileException::hardIO;
  std::string host;
  const bool regular = platform::ToHostPath(Std(m_path), host) == 0 && platform::IsRegularHostFile(host);
  // Access denied to a regular file gives unopened, so Save refuses and MoveAside leaves it alone.
  // The same cause for a folder, or an end of file in a regular file, gives unreadable, which
  // MoveAside acts on.
  m_loadResult = passing && regular ? LoadResult::unopened : LoadResult::unreadable;
  m_loadReason = reason;
}

// Answers true only for a file that exists but would not open. The result is left as it is, so
// Save goes on refusing; message may be null.
bool XIniDocument::ReportUnopened(XString* message) {
  if (m_loadResult != LoadResult::unopened) return false;
  const XString said =
      Say("\"%s\" could not be opened (%s); it stays as it is, and this run's settings will not be saved "
          "over it.",
          m_path.c_str(), m_loadReason.c_str());
  if (message) *message = said;
  return true;
}

bool XIniDocument::MoveAside(XString* message) {
  if (m_loadResult != LoadResult::tooLarge && m_loadResult != LoadResult::unreadable) return false;
  const char* why = m_loadResult == LoadResult::tooLarge ? "it is too large" : "it cannot be read";
  try {
    const XString name = m_path.GetFileName();
    // Splits at the last dot to keep the extension: "my.prefs.ini" has it at 8 and asks for
    // "my.prefs (unreadable).ini". Without a dot the whole name is the base.
    const uint32_t dot = name.rfind('.');
    const XString base = dot == XString::npos ? name : name.Mid(0, dot);
    const XString extension = dot == XString::npos ? XString() : name.Mid(dot);
    const XString aside = XFileSystem::MakeCopyName(m_path.GetDirectory(), base + " (unreadable)" + extension,
                                                    kMaxSideFileName);
    XFileSystem::RenameFile(m_path, aside);
    const XString said =
        Say("\"%s\" was not used (%s); it was moved to \"%s\", and its settings start afresh.",
            m_path.c_str(), why, aside.c_str());
    if (message) *message = said;
    // The old file is out of the way, so the document now counts as new and a second call does
    // nothing. If the renaming fails, the result stays and a later call may try again.
    m_loadResult = LoadResult::missing;
    return true;
  } catch (const CException&) {
    Say("\"%s\" was not used (%s) and could not be moved aside.", m_path.c_str(), why);
    return false;
  }
}

XString XIniDocument::Say(const char* format, ...) {
  // vsnprintf cuts a longer message at 1023 characters and still ends it with a NUL.
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::fprintf(stderr, "brisko: %s\n", text);
  // The finished text goes in as an argument and not as the format, since a path in it may contain
  // a percent sign.
  XTrace("XWarning", "%s\n", text);
  return XString(text);
}

// Raises an exception on any failure, which Save turns into a message. Both refusals, of the edit
// and of its size, come before the replacement file is made, and the marks on the entries are
// dropped only after Commit, so a failed save loses none of them.
void XIniDocument::SaveChanges(int32_t budget) {
  // The file is read again, so that what another program wrote meanwhile
  // survives, and held until its replacement is ready.
  std::unique_ptr<ZFile> file = OpenFile(m_path, XFile::modeReadWrite, budget);
  if (!file->IsOpen()) file->ThrowOpenFailure();
  XArray<char> text;
  ReadWhole(*file, text);
  std::string edited;
  if (!EditText(text, edited))
    throw CFileException(CFileException::genericException, -1, Std(m_path), "its text cannot be edited");
  // The limit is the one ReadWhole applies.
  if (edited.size() > static_cast<size_t>(kMaxTextSize)) {
    // A file that could not be read again is not written.
    throw CFileException(CFileException::diskFull, -1, Std(m_path),
                         "it would grow larger than a settings file may be");
  }

  XAtomicFile out(m_path);
  out.GetFile().Write(edited.data(), static_cast<int32_t>(edited.size()));
  file->Close();  // an open file cannot be replaced
  out.Commit();
  ForgetSaved();
  m_dirty = false;
}

// Applies the document's entries to the file's present text. An unchanged key that the text still
// holds is left alone, so a value another program has given it stays in the file, as do keys this
// document has never seen.
bool XIniDocument::EditText(XArray<char>& text, std::string& edited) {
  ZIniEditor editor(text.GetData(), text.GetCount());
  for (const ZIniSection& s : m_sections) {
    bool live = false;
    for (const ZIniEntry& e : s.entries) {
      if (e.deleted) {
        editor.Delete(s.name, e.key);
        continue;
      }
      live = true;
      // A key that is not in the text is written even when unchanged: the
      // file must give back every entry the document holds.
      if (e.changed || !editor.Holds(s.name, e.key)) editor.Write(s.name, e);
    }
    // A section left without live entries loses its header too. The unnamed section at the start
    // of the file has none to drop.
    if (!live && s.name.length() > 0) editor.DropEmptyHeaders(s.name);
  }
  if (!editor.Build(edited)) return false;
  XString section, key;
  if (editor.ClosedTrailingEntry(section, key))
    if (ZIniEntry* e = FindLive(section, key)) e->value = "\"\"";
  return true;
}

// Run once the file holds the changes: live entries lose their changed mark, and deleted ones go
// for good together with their side files.
void XIniDocument::ForgetSaved() {
  for (ZIniSection& s : m_sections) {
    bool erased = false;
    for (auto it = s.entries.begin(); it != s.entries.end();) {
      if (!it->deleted) {
        it->changed = false;
        ++it;
        continue;
      }
      // Copied first, because erasing destroys the entry that holds the name.
      const XString value = it->value;
      it = s.entries.erase(it);
      DeleteSideFile(value);
      erased = true;
    }
    // Erasing moves the later entries down, so the section's key lookup has to be built again.
    if (erased) s.Reindex();
  }
}

// ---- side files ----

XFilePath XIniDocument::SideFilePath(const XString& value) const {
  // The value is turned into a legal file name and looked up in the document's own folder. If
  // nothing is left of it, the exception makes the callers answer that there is no such file.
  const XString name = XFileSystem::MakeLegalFileName(value, XGetDriveLetter(m_path), kMaxSideFileName);
  if (name.length() == 0) throw CFileException(CFileException::badPath);
  return XFilePath(m_path.GetDirectory(), name);
}

bool XIniDocument::IsSideFileName(const XString& value) const {
  // Only a name of the form SetBinary makes counts, never just any file a
  // value happens to name.
  if (value.length() == 0 || IsInlineBinary(value)) return false;
  if (!StartsWithNoCase(value, SideFilePrefix()) || !EndsWithNoCase(value, SideFileSuffix())) return false;
  // A document whose own name has this form must not be taken for a side file, or deleting a key
  // could delete the document.
  if (ZIniSameName(value, m_path.GetFileName())) return false;
  // A name that would be altered to become legal is not one that WriteSideFile stored.
  return XFileSystem::MakeLegalFileName(value, XGetDriveLetter(m_path), kMaxSideFileName) == value;
}

// Called after the save is complete, so a file that cannot be deleted is only traced and does not
// turn the save into a failure.
void XIniDocument::DeleteSideFile(const XString& value) const {
  try {
    if (!IsSideFileName(value)) return;
    for (const ZIniSection& s : m_sections)
      for (const ZIniEntry& e : s.entries)
        if (!e.deleted && ZIniSameName(e.value, value)) return;  // still in use
    const XFilePath path = SideFilePath(value);
    if (XFileSystem::FileExists(path)) XFileSystem::DeleteFile(path);
  } catch (const CException&) {
    XTrace("XWarning", "Could not delete the side file '%s'.\n", value.c_str());
  }
}

// ---- opening ----

std::unique_ptr<ZFile> XIniDocument::OpenFile(const XFilePath& path, int16_t mode, int32_t budget) {
  auto file = std::make_unique<ZFile>(path);
  const int32_t start = XGetMilliseconds();
  int32_t shift = 0;
  // The time is checked only before an attempt, so the last wait may run
  // past the budget. The budget is for other openers: a failure that
  // waiting cannot cure ends at once.
  while (XElapsed(XGetMilliseconds(), start) < budget) {
    if (file->TryOpen(mode) || !file->MayOpenLater()) break;
    // After the first failure the shift is 1 and the wait is 50 or 100; at the cap of 8 it is at
    // most 50 x 256 = 12800. The random part keeps two programs that wait for each other's file
    // from retrying in step.
    shift = std::min(shift + 1, kMaxBackOffShift);
    const int32_t wait = kBackOffUnit * (1 + XRandom(int32_t{1} << shift));
    platform::CurrentClock().SleepFor(static_cast<uint64_t>(wait));
  }
  return file;
}
