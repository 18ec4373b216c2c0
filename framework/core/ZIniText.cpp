#include "framework/core/ZIniText.h"

#include <cstring>
#include <utility>

#include "platform/Trace.h"

namespace {

constexpr char kCR = '\r';

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool ZIniIsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool ZIniSameName(const XString& a, const XString& b) {
  const uint32_t n = a.length();
  if (n != b.length()) return false;
  const char* pa = a.c_str();
  const char* pb = b.c_str();
  for (uint32_t i = 0; i < n; ++i)
    if (pa[i] != pb[i] && Lower(pa[i]) != Lower(pb[i])) return false;
  return true;
}

std::string ZIniFolded(const XString& name) {
  std::string folded(name.c_str(), name.length());
  for (char& c : folded) c = Lower(c);
  return folded;
}

uint32_t ZIniNameIndex::Hash(const XString& name) {
  uint32_t hash = 2166136261u;  // FNV-1a over the folded bytes
  const char* p = name.c_str();
  for (uint32_t i = 0, n = name.length(); i < n; ++i)
    hash = (hash ^ static_cast<unsigned char>(Lower(p[i]))) * 16777619u;
  return hash;
}

void ZIniNameIndex::Add(const XString& name, int32_t position) {
  if (static_cast<size_t>(m_count + 1) * 2 > m_slots.size()) Grow();
  const uint32_t hash = Hash(name);
  const size_t mask = m_slots.size() - 1;
  size_t i = hash & mask;
  while (m_slots[i].position >= 0) i = (i + 1) & mask;
  m_slots[i] = Slot{hash, position};
  ++m_count;
}

void ZIniNameIndex::Grow() {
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
  const int32_t at = m_index.Find(key, [this](int32_t i) -> const XString& { return KeyAt(i); });
  return at < 0 ? nullptr : &entries[static_cast<size_t>(at)];
}

bool ZIniSection::AddIfNew(ZIniEntry&& entry) {
  const auto position = static_cast<int32_t>(entries.size());
  if (m_index.FindOrAdd(entry.key, position, [this](int32_t i) -> const XString& { return KeyAt(i); }) >= 0)
    return false;
  entries.push_back(std::move(entry));
  return true;
}

ZIniEntry& ZIniSection::Add(ZIniEntry&& entry) {
  m_index.Add(entry.key, static_cast<int32_t>(entries.size()));
  entries.push_back(std::move(entry));
  return entries.back();
}

void ZIniSection::Reindex() {
  m_index.Clear();
  for (size_t i = 0; i < entries.size(); ++i) m_index.Add(entries[i].key, static_cast<int32_t>(i));
}

// ---- reading ----

ZIniReader::ZIniReader(const char* text, int32_t size, const XString& fileName, bool traceErrors)
    : m_text(text), m_size(size > 0 && text ? size : 0), m_fileName(fileName), m_traceErrors(traceErrors) {}

void ZIniReader::TraceError(const char* format) {
  if (m_traceErrors) XTrace("XDebug", format, m_fileName.c_str(), static_cast<long>(m_line));
}

// The scanning works on locals: the text's bytes may alias the members.

int32_t ZIniReader::LineEnd(int32_t pos) const {
  const void* cr = std::memchr(m_text + pos, kCR, static_cast<size_t>(m_size - pos));
  return cr ? static_cast<int32_t>(static_cast<const char*>(cr) - m_text) : m_size;
}

int32_t ZIniReader::Find(char c, int32_t from, int32_t to) const {
  const void* found = std::memchr(m_text + from, c, static_cast<size_t>(to - from));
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
    if (c == kCR) ++lines;
    ++pos;
  }
  m_line += lines;
  return pos;
}

void ZIniReader::Read(const Sink& sink) {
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
  entry.changed = entry.deleted = false;
  int32_t lineEnd = LineEnd(start);
  // The first character is the key's, whatever it is.
  int32_t pos = Find('=', start + 1 < lineEnd ? start + 1 : lineEnd, lineEnd);
  if (pos >= lineEnd) {
    TraceError("Bad key declaration in '%s' at line %ld (expected '=').\n");
    ZIniEntry none;
    sink(ZIniItem{ZIniItemKind::badLine, section, none, start, lineEnd});
    return lineEnd;
  }
  const int32_t keyEnd = TrimEnd(start, pos);
  entry.key.assign(m_text + start, static_cast<uint32_t>(keyEnd - start));
  entry.comment.assign("", 0);

  // A key with nothing after "=" on its line takes the next non-blank text.
  pos = SkipBlanksAndComments(pos + 1);
  if (pos >= m_size) {
    TraceError("Missing value in '%s' at line %ld.\n");
    entry.value.assign("", 0);
    sink(ZIniItem{ZIniItemKind::entry, section, entry, start, pos});
    return pos;
  }
  if (pos > lineEnd) lineEnd = LineEnd(pos);
  if (m_text[pos] == '"') {
    const int32_t close = Find('"', pos + 1, lineEnd);
    if (close >= lineEnd) {
      // The missing closing quote is supplied.
      entry.value.assign(m_text + pos, static_cast<uint32_t>(close - pos));
      entry.value += '"';
      TraceError("Bad value declaration in '%s' at line %ld (expected closing '\"').\n");
      sink(ZIniItem{ZIniItemKind::entry, section, entry, start, close});
      return close;
    }
    entry.value.assign(m_text + pos, static_cast<uint32_t>(close + 1 - pos));
    pos = close + 1;
  } else {
    const int32_t end = Find(';', pos + 1, lineEnd);
    entry.value.assign(m_text + pos, static_cast<uint32_t>(TrimEnd(pos, end) - pos));
    pos = end;
  }
  if (pos < lineEnd && m_text[pos] == ';') {
    entry.comment.assign(m_text + pos + 1, static_cast<uint32_t>(lineEnd - pos - 1));
    pos = lineEnd;
  }
  sink(ZIniItem{ZIniItemKind::entry, section, entry, start, pos});
  return pos;
}

XString ZIniWrittenComment(const XString& comment) {
  if (comment.length() == 0 || ZIniIsBlank(comment[0])) return comment;
  return " " + comment;
}

XString ZIniEntryLine(const ZIniEntry& entry) {
  XString line = entry.key + " = " + entry.value;
  if (entry.comment.length() > 0) {
    // After a quoted value the ";" must follow the closing quote at once,
    // or the reader drops the comment.
    const bool quoted = entry.value.length() > 0 && entry.value[0] == '"';
    if (!quoted) line += "\t\t";
    line += ';';
    // A comment read from a file keeps the blank it starts with; adding
    // another would make it grow at every save.
    line += ZIniWrittenComment(entry.comment);
  }
  line += "\r\n";
  return line;
}
