#pragma once
// The grammar of INI text: the reader that turns a file's bytes into
// sections and entries, and the form of the lines a save writes.
//
// Only a carriage return ends a line; a line feed is an ordinary blank. A
// blank is one of space, tab, line feed, vertical tab, form feed and
// carriage return. Lines are written with CR LF.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/XString.h"

// The text of an entry: a view of bytes that its owner keeps alive (the
// text a document loaded), or a string of its own once it is set, so that
// loading a file allocates nothing per entry.
class ZIniString {
 public:
  ZIniString() = default;
  ZIniString(const XString& s) { Own(s.c_str(), s.length()); }  // NOLINT: a set value is a string
  ZIniString(const char* s) : ZIniString(XString(s)) {}         // NOLINT
  ZIniString(const ZIniString& other) { *this = other; }
  ZIniString& operator=(const ZIniString& other);
  ZIniString(ZIniString&& other) noexcept
      : m_own(std::move(other.m_own)), m_data(other.m_data), m_length(other.m_length) {
    other.m_data = "";
    other.m_length = 0;
  }
  ZIniString& operator=(ZIniString&& other) noexcept {
    m_own = std::move(other.m_own);
    m_data = other.m_data;
    m_length = other.m_length;
    other.m_data = "";
    other.m_length = 0;
    return *this;
  }

  // Bytes that stay where they are while the view is in use.
  static ZIniString View(const char* data, uint32_t length);

  const char* data() const { return m_data; }
  uint32_t length() const { return m_length; }
  char operator[](uint32_t i) const { return m_data[i]; }
  XString Str() const { return XString(m_data, m_length); }
  operator XString() const { return Str(); }  // NOLINT: reads hand out strings

  bool operator==(const ZIniString& other) const;
  bool operator==(const XString& other) const { return *this == View(other.c_str(), other.length()); }

 private:
  void Own(const char* data, uint32_t length);

  std::unique_ptr<char[]> m_own;  // null for a view
  const char* m_data = "";
  uint32_t m_length = 0;
};

struct ZIniEntry {
  ZIniString key;        // trailing blanks removed
  ZIniString value;      // the raw text; a quoted value keeps its quotes
  ZIniString comment;    // the text after ";" on the entry's line
  bool changed = false;  // to be written at the next save
  bool deleted = false;  // to be removed at the next save; invisible to reads
};

// A name with its ASCII letters lower-cased.
std::string ZIniFolded(const XString& name);
std::string ZIniFolded(const char* name, uint32_t length);
// ASCII letters compared without regard to case.
bool ZIniSameName(const char* a, uint32_t aLength, const char* b, uint32_t bLength);
bool ZIniSameName(const XString& a, const XString& b);
bool ZIniSameName(const ZIniString& a, const XString& b);
bool ZIniIsBlank(char c);

// Positions in a list of named things, found by name without regard to
// case. The list is the caller's: the index holds only positions.
class ZIniNameIndex {
 public:
  // The position of the name, or -1; nameAt(position) gives a listed name.
  template <class Name, class NameAt>
  int32_t Find(const Name& name, const NameAt& nameAt) const;
  // Adds a name that is not in the index yet.
  template <class Name>
  void Add(const Name& name, int32_t position) {
    Place(Hash(Data(name), name.length()), position);
  }
  // Adds the name at the position unless it is there already; answers the
  // position it had, or -1 when it was added.
  template <class Name, class NameAt>
  int32_t FindOrAdd(const Name& name, int32_t position, const NameAt& nameAt);
  void Clear();

 private:
  struct Slot {
    uint32_t hash;
    int32_t position;  // -1 for a free slot
  };
  static uint32_t Hash(const char* name, uint32_t length);
  static const char* Data(const XString& s) { return s.c_str(); }
  static const char* Data(const ZIniString& s) { return s.data(); }
  template <class A, class B>
  static bool Same(const A& a, const B& b) {
    return ZIniSameName(Data(a), a.length(), Data(b), b.length());
  }
  void Place(uint32_t hash, int32_t position);
  void Grow();

  std::vector<Slot> m_slots;
  int32_t m_count = 0;
};

template <class Name, class NameAt>
int32_t ZIniNameIndex::FindOrAdd(const Name& name, int32_t position, const NameAt& nameAt) {
  if (static_cast<size_t>(m_count + 1) * 2 > m_slots.size()) Grow();
  const uint32_t hash = Hash(Data(name), name.length());
  const size_t mask = m_slots.size() - 1;
  size_t i = hash & mask;
  for (; m_slots[i].position >= 0; i = (i + 1) & mask) {
    const Slot& slot = m_slots[i];
    if (slot.hash == hash && Same(nameAt(slot.position), name)) return slot.position;
  }
  m_slots[i] = Slot{hash, position};
  ++m_count;
  return -1;
}

template <class Name, class NameAt>
int32_t ZIniNameIndex::Find(const Name& name, const NameAt& nameAt) const {
  if (m_slots.empty()) return -1;
  const uint32_t hash = Hash(Data(name), name.length());
  const size_t mask = m_slots.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = m_slots[i];
    if (slot.position < 0) return -1;
    if (slot.hash == hash && Same(nameAt(slot.position), name)) return slot.position;
  }
}

struct ZIniSection {
  explicit ZIniSection(const XString& sectionName) : name(sectionName) {}

  XString name;  // as between the brackets; empty for the entries before any header
  std::vector<ZIniEntry> entries;

  // The entry of the key (without regard to case), deleted or not.
  ZIniEntry* Find(const XString& key);
  ZIniEntry* Find(const ZIniString& key);
  // Appends an entry whose key the section does not hold yet.
  ZIniEntry& Add(ZIniEntry&& entry);
  // Appends the entry unless the section holds its key; false then.
  bool AddIfNew(ZIniEntry&& entry);
  // Rebuilds the key index after entries were removed.
  void Reindex();

 private:
  const ZIniString& KeyAt(int32_t i) const { return entries[static_cast<size_t>(i)].key; }

  ZIniNameIndex m_index;
};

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
  // The entry's texts are views of the reader's text: a sink that keeps
  // them keeps the text alive.
  using Sink = std::function<void(const ZIniItem& item)>;

  // Without `traceErrors` the grammar errors are not traced.
  ZIniReader(const char* text, int32_t size, const XString& fileName, bool traceErrors = true);
  void Read(const Sink& sink);

 private:
  // Each step takes a position and answers the position after it.
  int32_t SkipBlanksAndComments(int32_t pos);
  int32_t ReadHeader(int32_t start, XString& section, const Sink& sink);
  int32_t ReadEntry(int32_t start, const XString& section, ZIniEntry& entry, const Sink& sink);
  // The next CR at or after the position, or the end.
  int32_t LineEnd(int32_t pos) const;
  // The first c in [from, to), or to.
  int32_t Find(char c, int32_t from, int32_t to) const;
  // `to` moved back over blanks, not below `from`.
  int32_t TrimEnd(int32_t from, int32_t to) const;
  void TraceError(const char* format);

  const char* m_text;
  int32_t m_size;
  int32_t m_line = 0;  // carriage returns passed, for diagnostics
  XString m_fileName;
  bool m_traceErrors;
};

// The text of an entry's line with its CR LF: key " = " value, and a
// comment after ";" when there is one.
XString ZIniEntryLine(const ZIniEntry& entry);
// A comment as the file gives it back once written: with a leading blank.
XString ZIniWrittenComment(const XString& comment);
