#pragma once
// The grammar of INI text: the reader that turns a file's bytes into
// sections and entries, and the line edits with which a save changes the
// file's own text, so that comments, blank lines, unknown lines and order
// survive.
//
// Only a carriage return ends a line; a line feed is an ordinary blank. A
// blank is one of space, tab, line feed, vertical tab, form feed and
// carriage return. Lines are written with CR LF.

#include <cstdint>
#include <functional>
#include <vector>

#include "framework/core/XArray.h"
#include "framework/core/XString.h"

struct ZIniEntry {
  XString key;           // trailing blanks removed
  XString value;         // the raw text; a quoted value keeps its quotes
  XString comment;       // the text after ";" on the entry's line
  bool changed = false;  // to be written at the next save
  bool deleted = false;  // to be removed at the next save; invisible to reads
};

struct ZIniSection {
  XString name;  // as between the brackets; empty for the entries before any header
  std::vector<ZIniEntry> entries;

  // The first entry of the key (without regard to case), deleted or not.
  ZIniEntry* Find(const XString& key);
};

// ASCII letters compared without regard to case.
bool ZIniSameName(const XString& a, const XString& b);
bool ZIniIsBlank(char c);

// Reads INI text. Every entry goes to the sink with the name of its section,
// in file order, duplicates included; grammar errors are traced with the
// file name and line and the reader goes on as the grammar says.
class ZIniReader {
 public:
  using Sink = std::function<void(const XString& section, ZIniEntry&& entry)>;

  // Without `traceErrors` the grammar errors are not traced.
  ZIniReader(const char* text, int32_t size, const XString& fileName, bool traceErrors = true);
  void Read(const Sink& sink);

 private:
  bool AtEnd() const { return m_pos >= m_size; }
  char Peek() const { return m_text[m_pos]; }
  void SkipBlanksAndComments();
  void SkipToEndOfLine();
  XString Take(int32_t from, int32_t to) const;
  void ReadHeader(XString& section);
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

// Line edits on the whole text of a file during a save. Positions are byte
// offsets; the cursor of each call is in and out.
class ZIniEditor {
 public:
  explicit ZIniEditor(XArray<char>& text) : m_text(text) {}

  // Finds the first header line of the section (names compared without
  // regard to case) and puts the cursor at the end of that line. The
  // unnamed section's "header" is the first non-blank byte of the text.
  bool FindHeader(const XString& name, int32_t& cursor) const;
  // Appends CR LF "[" name "]" CR LF; the cursor goes to the new end.
  void AppendHeader(const XString& name, int32_t& cursor);
  // Finds, from a position up to the next header line, the first line whose
  // key (up to "=") is the key without regard to case; answers where it is.
  bool FindKeyLine(const XString& key, int32_t from, int32_t& at) const;
  // True when a line other than blanks and comments follows the position
  // before the next header line.
  bool HasContent(int32_t from) const;
  // Removes the line that holds the position, with its CR LF; answers the
  // count removed and puts `at` on the line's first byte.
  int32_t RemoveLine(int32_t& at);
  // Steps the cursor over line ends and inserts the line there; the cursor
  // moves past it.
  void InsertLine(int32_t& cursor, const XString& line);
  // Inserts the line at the cursor, which moves past it.
  void InsertLineAt(int32_t& cursor, const XString& line);

 private:
  int32_t Size() const { return m_text.GetCount(); }
  char At(int32_t i) const { return m_text[i]; }
  int32_t SkipBlanksAndComments(int32_t pos) const;
  int32_t EndOfLine(int32_t pos) const;
  XString Bytes(int32_t from, int32_t to) const;
  void Insert(int32_t at, const char* bytes, int32_t n);

  XArray<char>& m_text;
};
