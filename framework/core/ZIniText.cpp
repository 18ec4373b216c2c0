/*
 * Scans INI text into headers, entries and bad lines, stores entries for lookup without regard to
 * case, and formats an entry as a line the reader understands. ZIniReader walks the text once and
 * passes each item to the sink with the bytes it spans; most strings it hands out are views into
 * that text. ZIniSection keeps entries in order and finds them through ZIniNameIndex, which stores
 * positions, not pointers. Comparing, folding and hashing share Lower, so names that compare equal
 * also hash equally.
 */
#include "framework/core/ZIniText.h"

#include <cstring>
#include <utility>

#include "platform/Trace.h"

namespace {

constexpr char kCR = '\r';

// Folds ASCII letters whatever the locale; other bytes stay as they are and must match exactly.
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

// Both line-end characters count as blanks, so code that must stay on one line has to test for CR
// itself.
bool ZIniIsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool ZIniSameName(const char* a, uint32_t aLength, const char* b, uint32_t bLength) {
  if (aLength != bLength) return false;
  for (uint32_t i = 0; i < aLength; ++i)
    if (a[i] != b[i] && Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool ZIniSameName(const XString& a, const XString& b) {
  return ZIniSameName(a.c_str(), a.length(), b.c_str(), b.length());
}

bool ZIniSameName(const ZIniString& a, const XString& b) {
  return ZIniSameName(a.data(), a.length(), b.c_str(), b.length());
}

ZIniString& ZIniString::operator=(const ZIniString& other) {
  if (&other == this) return *this;
  // An owner is copied with its bytes, whereas a view shares the pointer, and the text behind it
  // must then outlive this string too.
  if (other.m_own) {
    Own(other.m_data, other.m_length);
    return *this;
  }
  m_own.reset();
  m_data = other.m_data;
  m_length = other.m_length;
  return *this;
}

void ZIniString::Own(const char* data, uint32_t length) {
  // The copy is complete before the old buffer is released, so data may point into this string's
  // own bytes. The extra byte is zero from make_unique and ends the string.
  auto own = std::make_unique<char[]>(size_t{length} + 1);
  std::memcpy(own.get(), data, length);
  m_own = std::move(own);
  m_data = m_own.get();
  m_length = length;
}

// Borrows the bytes without copying them: they need not end in a NUL, and they must stay valid as
// long as the view is used.
ZIniString ZIniString::View(const char* data, uint32_t length) {
  ZIniString view;
  view.m_data = length > 0 ? data : "";
  view.m_length = length;
  return view;
}

// Compares exact bytes, case included, unlike ZIniSameName.
bool ZIniString::operator==(const ZIniString& other) const {
  return m_length == other.m_length && std::memcmp(m_data, other.m_data, m_length) == 0;
}

std::string ZIniFolded(const XString& name) {
  return ZIniFolded(name.c_str(), name.length());
}

std::string ZIniFolded(const char* name, uint32_t length) {
  std::string folded(name, length);
  for (char& c : folded) c = Lower(c);
  return folded;
}

// Bytes are folded before hashing, so "Key" and "KEY" start at the same slot. The cast keeps bytes
// above 127 from being sign-extended.
uint32_t ZIniNameIndex::Hash(const char* name, uint32_t length) {
  uint32_t hash = 2166136261u;  // FNV-1a over the folded bytes
  for (uint32_t i = 0; i < length; ++i)
    hash = (hash ^ static_cast<unsigned char>(Lower(name[i]))) * 16777619u;
  return hash;
}

void ZIniNameIndex::Place(uint32_t hash, int32_t position) {
  // At least half the slots stay free, so the probing below comes to an end. With 16 slots the
  // eighth name still fits, and the ninth (18 > 16) doubles the table first.
  if (static_cast<size_t>(m_count + 1) * 2 > m_slots.size()) Grow();
  // The mask works as a remainder because the size is a power of two: 16, then doubled.
  const size_t mask = m_slots.size() - 1;
  size_t i = hash & mask;
  while (m_slots[i].position >= 0) i = (i + 1) & mask;
  m_slots[i] = Slot{hash, position};
  ++m_count;
}

void ZIniNameIndex::Grow() {
  // Built at the new size and then swapped, so from here old holds the previous slots. They are
  // placed again by their stored hash, without reading the names.
  std::vector<Slot> old(m_slots.empty() ? 16 : m_slots.size() * 2, Slot{0, -1});
  old.swap(m_slots);
  const size_t mask = m_slots.size() - 1;
  for (const Slot& slot : old) {
    if (slot.position < 0) continue;
    size_t i = slot.hash & mask;
    while (m_slots[i].position >= 0) i = (i + 1) & mask;
    m_slots[i] = slot;
  }
}

void ZIniNameIndex::Clear() {
  m_slots.clear();
  m_count = 0;
}

ZIniEntry* ZIniSection::Find(const XString& key) {
  const int32_t at = m_index.Find(key, [this](int32_t i) -> const ZIniString& { return KeyAt(i); });
  // The pointer leads into the entries vector, so adding an entry may invalidate it.
  return at < 0 ? nullptr : &entries[static_cast<size_t>(at)];
}

ZIniEntry* ZIniSection::Find(const ZIniString& key) {
  const int32_t at = m_index.Find(key, [this](int32_t i) -> const ZIniString& { return KeyAt(i); });
  return at < 0 ? nullptr : &entries[static_cast<size_t>(at)];
}

bool ZIniSection::AddIfNew(ZIniEntry&& entry) {
  const auto position = static_cast<int32_t>(entries.size());
  // The index takes the position the entry is about to get, so the push_back must follow. If the
  // key is there already, the entry is not moved from and the first one stays.
  if (m_index.FindOrAdd(entry.key, position, [this](int32_t i) -> const ZIniString& { return KeyAt(i); }) >=
      0)
    return false;
  entries.push_back(std::move(entry));
  return true;
}

ZIniEntry& ZIniSection::Add(ZIniEntry&& entry) {
  // Indexed before the move, while the key is still in the argument. Nothing here looks for an
  // entry with the same key.
  m_index.Add(entry.key, static_cast<int32_t>(entries.size()));
  entries.push_back(std::move(entry));
  return entries.back();
}

// Needed once entries have been erased or reordered, because the index would still hold their old
// positions.
void ZIniSection::Reindex() {
  m_index.Clear();
  for (size_t i = 0; i < entries.size(); ++i) m_index.Add(entries[i].key, static_cast<int32_t>(i));
}

// ---- reading ----

ZIniReader::ZIniReader(const char* text, int32_t size, const XString& fileName, bool traceErrors)
    : m_text(text), m_size(size > 0 && text ? size : 0), m_fileName(fileName), m_traceErrors(traceErrors) {}

void ZIniReader::TraceError(const char* format) {
  // The format must take the file name as a string and then the line as a long, in that order.
  if (m_traceErrors) XTrace("XDebug", format, m_fileName.c_str(), static_cast<long>(m_line));
}

// The scanning works on locals: the text's bytes may alias the members.

int32_t ZIniReader::LineEnd(int32_t pos) const {
  // Returns the CR's own position, not the one after it, so that SkipBlanksAndComments passes the
  // CR later and counts the line.
  const void* cr = std::memchr(m_text + pos, kCR, static_cast<size_t>(m_size - pos));
  return cr ? static_cast<int32_t>(static_cast<const char*>(cr) - m_text) : m_size;
}

int32_t ZIniReader::Find(char c, int32_t from, int32_t to) const {
  const void* found = std::memchr(m_text + from, c, static_cast<size_t>(to - from));
  // Not found gives the end of the range, so callers compare the result with the limit they passed
  // in.
  return found ? static_cast<int32_t>(static_cast<const char*>(found) - m_text) : to;
}

int32_t ZIniReader::TrimEnd(int32_t from, int32_t to) const {
  while (to > from && ZIniIsBlank(m_text[to - 1])) --to;
  return to;
}

int32_t ZIniReader::SkipBlanksAndComments(int32_t pos) {
  const char* text = m_text;
  const int32_t size = m_size;
  int32_t lines = 0;
  while (pos < size) {
    const char c = text[pos];
    if (c == ';') {
      pos = LineEnd(pos);
      continue;
    }
    if (!ZIniIsBlank(c)) break;
    // Counting CRs alone makes a CR LF pair one line.
    if (c == kCR) ++lines;
    ++pos;
  }
  m_line += lines;
  return pos;
}

void ZIniReader::Read(const Sink& sink) {
  // Stays empty until the first header, so entries above it belong to the section without a name.
  XString section;
  ZIniEntry entry;  // reused: the sink may move from it
  int32_t pos = 0;
  for (;;) {
    pos = SkipBlanksAndComments(pos);
    if (pos >= m_size) return;
    pos = m_text[pos] == '[' ? ReadHeader(pos, section, sink) : ReadEntry(pos, section, entry, sink);
  }
}

int32_t ZIniReader::ReadHeader(int32_t start, XString& section, const Sink& sink) {
  const int32_t lineEnd = LineEnd(start);
  // Without a "]" the rest of the line becomes the name. With one, the item ends right behind it,
  // so "[a] x=1" gives a header and then an entry.
  int32_t pos = Find(']', start + 1, lineEnd);
  section.assign(m_text + start + 1, static_cast<uint32_t>(pos - start - 1));
  if (pos < lineEnd)
    ++pos;  // what follows "]" on the line is the next item
  else
    TraceError("Bad section declaration in '%s' at line %ld (expected ']').\n");
  ZIniEntry none;
  sink(ZIniItem{ZIniItemKind::header, section, none, start, pos});
  return pos;
}

int32_t ZIniReader::ReadEntry(int32_t start, const XString& section, ZIniEntry& entry, const Sink& sink) {
  // The entry is reused from one item to the next, so marks set on it earlier are cleared.
  entry.changed = entry.deleted = false;
  int32_t lineEnd = LineEnd(start);
  // The first character is the key's, whatever it is.
  int32_t pos = Find('=', start + 1 < lineEnd ? start + 1 : lineEnd, lineEnd);
  // In "==5" the search starts behind the first character, so the key is "=" and the value 5. A
  // line with no later "=" is passed to the sink as a bad line, which keeps its span known.
  if (pos >= lineEnd) {
    TraceError("Bad key declaration in '%s' at line %ld (expected '=').\n");
    ZIniEntry none;
    sink(ZIniItem{ZIniItemKind::badLine, section, none, start, lineEnd});
    return lineEnd;
  }
  const int32_t keyEnd = TrimEnd(start, pos);
  entry.key = ZIniString::View(m_text + start, static_cast<uint32_t>(keyEnd - start));
  entry.comment = ZIniString();

  // A key with nothing after "=" on its line takes the next non-blank text.
  pos = SkipBlanksAndComments(pos + 1);
  if (pos >= m_size) {
    TraceError("Missing value in '%s' at line %ld.\n");
    entry.value = ZIniString();
    sink(ZIniItem{ZIniItemKind::entry, section, entry, start, pos});
    return pos;
  }
  // The value was found on a later line, so its own line end applies. In "k =\r\n[b]" this makes
  // "[b]" the value of k, not a header.
  if (pos > lineEnd) lineEnd = LineEnd(pos);
  if (m_text[pos] == '"') {
    const int32_t close = Find('"', pos + 1, lineEnd);
    if (close >= lineEnd) {
      // The missing closing quote is supplied.
      entry.value = XString(m_text + pos, static_cast<uint32_t>(close - pos)) + "\"";
      TraceError("Bad value declaration in '%s' at line %ld (expected closing '\"').\n");
      sink(ZIniItem{ZIniItemKind::entry, section, entry, start, close});
      return close;
    }
    // The value keeps both quotes, and a ";" between them is part of it.
    entry.value = ZIniString::View(m_text + pos, static_cast<uint32_t>(close + 1 - pos));
    pos = close + 1;
  } else {
    const int32_t end = Find(';', pos + 1, lineEnd);
    // In "k = a b ;c" the value is "a b", with its inner blank kept, and the comment is "c".
    entry.value = ZIniString::View(m_text + pos, static_cast<uint32_t>(TrimEnd(pos, end) - pos));
    pos = end;
  }
  // After a quoted value the ";" must follow directly. Behind a blank it is skipped as a separate
  // comment, and other text there becomes the next item.
  if (pos < lineEnd && m_text[pos] == ';') {
    entry.comment = ZIniString::View(m_text + pos + 1, static_cast<uint32_t>(lineEnd - pos - 1));
    pos = lineEnd;
  }
  sink(ZIniItem{ZIniItemKind::entry, section, entry, start, pos});
  return pos;
}

XString ZIniWrittenComment(const XString& comment) {
  // "x" becomes " x", and " x" stays the same, so applying this twice changes nothing more.
  if (comment.length() == 0 || ZIniIsBlank(comment[0])) return comment;
  return " " + comment;
}

XString ZIniEntryLine(const ZIniEntry& entry) {
  XString line = entry.key.Str() + " = " + entry.value.Str();
  if (entry.comment.length() > 0) {
    // After a quoted value the ";" must follow the closing quote at once,
    // or the reader drops the comment.
    const bool quoted = entry.value.length() > 0 && entry.value[0] == '"';
    // The reader trims these tabs from an unquoted value, so they do not become part of it. The
    // result is "a = 1\t\t; x", or `a = "1"; x` for a quoted value.
    if (!quoted) line += "\t\t";
    line += ';';
    // A comment read from a file keeps the blank it starts with; adding
    // another would make it grow at every save.
    line += ZIniWrittenComment(entry.comment.Str());
  }
  // ZIniEditor cuts exactly these two characters when it replaces an item inside a line, so the
  // ending must stay two bytes long.
  line += "\r\n";
  return line;
}
