#pragma once
// A text settings file of sections and key-value entries. The whole file is
// read and parsed when the document is made; reads are answered from memory
// and changes are kept there until a save, which edits the file's own text so
// that comments, blank lines, unknown lines and order stay as they were. The
// edited text replaces the file in one step (a temporary file in the same
// folder, flushed and renamed), so a failed save leaves the old file.
//
// Sections and keys are found without regard to case; the first match wins.
// Every file access is retried for a time budget in milliseconds, since
// another program may hold the file. Binary values are stored inline as
// "0x" and hexadecimal digits up to 256 bytes, and in a side file next to
// the document above that. The file is outside input: no operation raises,
// reads fall back to their defaults.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/XArray.h"
#include "framework/core/XFilePath.h"
#include "framework/core/ZFile.h"
#include "framework/core/ZIniText.h"
#include "platform/Trace.h"

class XIniDocument {
 public:
  // The budget the preference store and the destructor use.
  static constexpr int32_t kDefaultBudget = 5000;
  // The largest binary value kept inline in the file.
  static constexpr int32_t kMaxInlineBinary = 256;
  // Longer files are not read, and a save does not make one.
  static constexpr int32_t kMaxTextSize = 64 * 1024 * 1024;
  // Longer entries (section, key, value and comment together) are refused.
  static constexpr int32_t kMaxEntrySize = 64 * 1024;

  // Loads the file when it exists; a file that cannot be read leaves the
  // document empty.
  XIniDocument(const XFilePath& path, int32_t budget);
  // Saves a document that holds changes (budget kDefaultBudget).
  ~XIniDocument();
  XIniDocument(const XIniDocument&) = delete;
  XIniDocument& operator=(const XIniDocument&) = delete;

  const XFilePath& GetPath() const { return m_path; }
  bool IsDirty() const { return m_dirty; }

  // How the load went: no file, read, held by another opener past the
  // budget, not readable (not a file, a read refused), too large, or a file
  // that could not be opened or read for a cause that may pass (no file
  // descriptor left, a missing right, an I/O error).
  enum class LoadResult { missing, loaded, busy, unreadable, tooLarge, unopened };
  LoadResult GetLoadResult() const { return m_loadResult; }
  // A file that was too large or not readable is renamed "<name>
  // (unreadable).<ext>" (or a free copy name of that) beside itself, with a
  // message on standard error (also given in message), so that a save
  // starts it afresh. False when the load had no such failure or the file
  // could not be moved.
  bool MoveAside(XString* message = nullptr);
  // A file that could not be opened stays where it is and is never saved
  // over: says so on standard error (also given in message). False when the
  // load had no such failure.
  bool ReportUnopened(XString* message = nullptr);

  // Writes the changes into the file. Answers false, with the changes kept,
  // the document still dirty and a line on standard error, when the file
  // could not be read or replaced; the old file then stays as it was.
  bool Save(int32_t budget);

  // The raw value text, or the default for a missing or deleted entry.
  XString GetString(const XString& section, const XString& key, const XString& def);
  // The value without its surrounding double quotes (each removed where
  // present); the default as given.
  XString GetQuotedString(const XString& section, const XString& key, const XString& def);
  // The value as a signed 32-bit integer. A value that does not read gives
  // the default, which then replaces it in memory (not in the file).
  int32_t GetLong(const XString& section, const XString& key, int32_t def);
  // The comment of the entry's line, or empty.
  XString GetComment(const XString& section, const XString& key);
  // Fills the buffer with exactly `length` bytes of a binary value.
  bool GetBinary(const XString& section, const XString& key, void* buffer, int32_t length, int32_t budget);
  // How many bytes a binary value holds (inline, or the side file's size);
  // -1 when there is no readable binary value.
  int32_t GetBinaryLength(const XString& section, const XString& key);

  // Each store answers whether the value is now in the document. A value,
  // key or comment that the file could not give back as it is (a line break
  // in it, a raw value that is empty, starts with ";" or holds a ";", a
  // quote inside a quoted value, ...) is refused with a diagnostic, and the
  // document is left as it was.
  bool SetString(const XString& section, const XString& key, const XString& value,
                 const XString& comment = XString());
  bool SetQuotedString(const XString& section, const XString& key, const XString& value,
                       const XString& comment = XString());
  bool SetLong(const XString& section, const XString& key, int32_t value, const XString& comment = XString());
  bool SetBinary(const XString& section, const XString& key, const void* data, int32_t length,
                 const XString& comment, int32_t budget);

  bool HasKey(const XString& section, const XString& key);
  // Marks the entry deleted; a missing entry is ignored.
  void DeleteKey(const XString& section, const XString& key);

  int32_t GetSectionCount() const { return static_cast<int32_t>(m_sections.size()); }
  // Empty for an index out of range.
  XString GetSectionName(int32_t index) const;
  // The key, or the value without its quotes, of the index-th entry of the
  // section that is not deleted; empty when there is none.
  XString GetKeyAt(const XString& section, int32_t index);
  XString GetValueAt(const XString& section, int32_t index);

  // Tries to open the file in the mode until it opens or the budget is
  // spent, waiting a random, growing time between attempts while another
  // opener holds it; any other failure ends the tries at once. Answers the
  // file, open or not.
  static std::unique_ptr<ZFile> OpenFile(const XFilePath& path, int16_t mode, int32_t budget);

 private:
  void Load(int32_t budget);
  void NoteLoadFailure(int cause, const char* reason);
  void SaveChanges(int32_t budget);
  // One line on standard error, whatever the trace setting, and the trace.
  static XString Say(const char* format, ...) BRISKO_PRINTF(1, 2);
  // The file's text with the document's changes; false when the edit
  // would not read back as the document holds it.
  bool EditText(XArray<char>& text, std::string& edited);
  void ForgetSaved();
  bool Store(const XString& section, const XString& key, const XString& value, const XString& comment);
  void WriteSideFile(const XString& section, const XString& key, const void* data, int32_t length,
                     const XString& comment, int32_t budget);
  bool ReadSideFile(const XString& value, void* buffer, int32_t length, int32_t budget);

  int32_t FindSectionIndex(const XString& name) const;
  ZIniSection* FindSection(const XString& name);
  ZIniSection& FindOrAddSection(const XString& name);
  // The entry when it exists and is not deleted.
  ZIniEntry* FindLive(const XString& section, const XString& key);

  // Side files, in the document's folder.
  XFilePath SideFilePath(const XString& value) const;
  bool IsSideFileName(const XString& value) const;
  void DeleteSideFile(const XString& value) const;

  XFilePath m_path;
  XArray<char> m_loadedText;  // what the loaded entries' texts are views of
  std::vector<ZIniSection> m_sections;
  ZIniNameIndex m_sectionIndex;
  bool m_dirty = false;
  LoadResult m_loadResult = LoadResult::missing;
  std::string m_loadReason;  // why an unopened file could not be opened
};
