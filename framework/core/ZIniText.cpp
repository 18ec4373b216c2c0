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
  if (a.length() != b.length()) return false;
  for (uint32_t i = 0; i < a.length(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

std::string ZIniFolded(const XString& name) {
  std::string folded(name.c_str(), name.length());
  for (char& c : folded) c = Lower(c);
  return folded;
}

ZIniEntry* ZIniSection::Find(const XString& key) {
  const auto it = m_index.find(ZIniFolded(key));
  return it == m_index.end() ? nullptr : &entries[static_cast<size_t>(it->second)];
}

ZIniEntry& ZIniSection::Add(ZIniEntry&& entry) {
  m_index.emplace(ZIniFolded(entry.key), static_cast<int32_t>(entries.size()));
  entries.push_back(std::move(entry));
  return entries.back();
}

void ZIniSection::Reindex() {
  m_index.clear();
  for (size_t i = 0; i < entries.size(); ++i) m_index.emplace(ZIniFolded(entries[i].key), static_cast<int32_t>(i));
}

// ---- reading ----

ZIniReader::ZIniReader(const char* text, int32_t size, const XString& fileName, bool traceErrors)
    : m_text(text), m_size(size > 0 && text ? size : 0), m_fileName(fileName), m_traceErrors(traceErrors) {}

void ZIniReader::TraceError(const char* format) {
  if (m_traceErrors) XTrace("XDebug", format, m_fileName.c_str(), static_cast<long>(m_line));
}

void ZIniReader::SkipBlanksAndComments() {
  while (!AtEnd()) {
    const char c = Peek();
    if (c == ';') {
      SkipToEndOfLine();
      continue;
    }
    if (!ZIniIsBlank(c)) return;
    if (c == kCR) ++m_line;
    ++m_pos;
  }
}

void ZIniReader::SkipToEndOfLine() {
  while (!AtEnd() && Peek() != kCR) ++m_pos;
}

XString ZIniReader::Take(int32_t from, int32_t to) const {
  return XString(m_text + from, static_cast<uint32_t>(to - from));
}

void ZIniReader::Read(const Sink& sink) {
  XString section;
  for (;;) {
    SkipBlanksAndComments();
    if (AtEnd()) return;
    if (Peek() == '[')
      ReadHeader(section, sink);
    else
      ReadEntry(section, sink);
  }
}

void ZIniReader::ReadHeader(XString& section, const Sink& sink) {
  const int32_t item = m_pos;
  const int32_t start = ++m_pos;
  while (!AtEnd() && Peek() != ']' && Peek() != kCR) ++m_pos;
  section = Take(start, m_pos);
  if (!AtEnd() && Peek() == ']')
    ++m_pos;  // what follows on the line is the next item
  else
    TraceError("Bad section declaration in '%s' at line %ld (expected ']').\n");
  ZIniEntry none;
  sink(ZIniItem{ZIniItemKind::header, section, none, item, m_pos});
}

void ZIniReader::ReadEntry(const XString& section, const Sink& sink) {
  const int32_t start = m_pos++;  // the first character is the key's, whatever it is
  while (!AtEnd() && Peek() != '=' && Peek() != kCR) ++m_pos;
  int32_t end = m_pos;
  while (end > start && ZIniIsBlank(m_text[end - 1])) --end;
  ZIniEntry entry;
  if (AtEnd() || Peek() != '=') {
    TraceError("Bad key declaration in '%s' at line %ld (expected '=').\n");
    SkipToEndOfLine();
    sink(ZIniItem{ZIniItemKind::badLine, section, entry, start, m_pos});
    return;
  }
  ++m_pos;
  entry.key = Take(start, end);
  ReadValue(entry);
  sink(ZIniItem{ZIniItemKind::entry, section, entry, start, m_pos});
}

void ZIniReader::ReadValue(ZIniEntry& entry) {
  // A key with nothing after "=" on its line takes the next non-blank text.
  SkipBlanksAndComments();
  if (AtEnd()) {
    TraceError("Missing value in '%s' at line %ld.\n");
    return;
  }
  if (Peek() == '"') {
    const int32_t start = ++m_pos;
    while (!AtEnd() && Peek() != '"' && Peek() != kCR) ++m_pos;
    entry.value = "\"" + Take(start, m_pos) + "\"";
    if (AtEnd() || Peek() != '"') {
      TraceError("Bad value declaration in '%s' at line %ld (expected closing '\"').\n");
      return;
    }
    ++m_pos;
    ReadComment(entry);
    return;
  }
  const int32_t start = m_pos++;
  while (!AtEnd() && Peek() != ';' && Peek() != kCR) ++m_pos;
  int32_t end = m_pos;
  while (end > start && ZIniIsBlank(m_text[end - 1])) --end;
  entry.value = Take(start, end);
  ReadComment(entry);
}

void ZIniReader::ReadComment(ZIniEntry& entry) {
  if (AtEnd() || Peek() != ';') return;
  const int32_t start = ++m_pos;
  SkipToEndOfLine();
  entry.comment = Take(start, m_pos);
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
