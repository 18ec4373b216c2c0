#pragma once
// The grammar of INI text: the reader that turns a file's bytes into
// sections and entries, and the form of the lines a save writes.
//
// Only a carriage return ends a line; a line feed is an ordinary blank. A
// blank is one of space, tab, line feed, vertical tab, form feed and
// carriage return. Lines are written with CR LF.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/core/XString.h"

struct ZIniEntry {
  XString key;           // trailing blanks removed
  XString value;         // the raw text; a quoted value keeps its quotes
  XString comment;       // the text after ";" on the entry's line
  bool changed = false;  // to be written at the next save
  bool deleted = false;  // to be removed at the next save; invisible to reads
};

// A name with its ASCII letters lower-cased: the form names are indexed by.
std::string ZIniFolded(const XString& name);

struct ZIniSection {
  explicit ZIniSection(const XString& sectionName) : name(sectionName) {}

  XString name;  // as between the brackets; empty for the entries before any header
  std::vector<ZIniEntry> entries;

  // The entry of the key (without regard to case), deleted or not.
  ZIniEntry* Find(const XString& key);
  // Appends an entry whose key the section does not hold yet.
  ZIniEntry& Add(ZIniEntry&& entry);
  // Rebuilds the key index after entries were removed.
  void Reindex();

 private:
  std::unordered_map<std::string, int32_t> m_index;  // folded key -> entry
};

// ASCII letters compared without regard to case.
bool ZIniSameName(const XString& a, const XString& b);
bool ZIniIsBlank(char c);

enum class ZIniItemKind : uint8_t { header, entry, badLine };

// One item of the text as the reader meets it, with the bytes it spans.
struct ZIniItem {
  ZIniItemKind kind;
  const XString& section;  // a header's own name; else the section the item is in
  ZIniEntry& entry;        // entries only; the sink may move from it
  int32_t start;           // the item's first byte
  int32_t end;             // one past its last byte
};

// Reads INI text. Every item goes to the sink in file order, duplicates
// included; grammar errors are traced with the file name and line and the
// reader goes on as the grammar says.
class ZIniReader {
 public:
  using Sink = std::function<void(const ZIniItem& item)>;

  // Without `traceErrors` the grammar errors are not traced.
  ZIniReader(const char* text, int32_t size, const XString& fileName, bool traceErrors = true);
  void Read(const Sink& sink);

 private:
  bool AtEnd() const { return m_pos >= m_size; }
  char Peek() const { return m_text[m_pos]; }
  void SkipBlanksAndComments();
  void SkipToEndOfLine();
  XString Take(int32_t from, int32_t to) const;
  void ReadHeader(XString& section, const Sink& sink);
  void ReadEntry(const XString& section, const Sink& sink);
  void ReadValue(ZIniEntry& entry);
  void ReadComment(ZIniEntry& entry);
  void TraceError(const char* format);

  const char* m_text;
  int32_t m_size;
  int32_t m_pos = 0;
  int32_t m_line = 0;  // carriage returns passed, for diagnostics
  XString m_fileName;
  bool m_traceErrors;
};

// The text of an entry's line with its CR LF: key " = " value, and a
// comment after ";" when there is one.
XString ZIniEntryLine(const ZIniEntry& entry);
// A comment as the file gives it back once written: with a leading blank.
XString ZIniWrittenComment(const XString& comment);
