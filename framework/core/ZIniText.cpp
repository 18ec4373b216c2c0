#include "framework/core/ZIniText.h"

#include <cstring>
#include <utility>

#include "platform/Trace.h"

namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsLineEnd(char c) {
  return c == kCR || c == kLF;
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

ZIniEntry* ZIniSection::Find(const XString& key) {
  for (ZIniEntry& e : entries)
    if (ZIniSameName(e.key, key)) return &e;
  return nullptr;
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
      ReadHeader(section);
    else
      ReadEntry(section, sink);
  }
}

void ZIniReader::ReadHeader(XString& section) {
  const int32_t start = ++m_pos;
  while (!AtEnd() && Peek() != ']' && Peek() != kCR) ++m_pos;
  section = Take(start, m_pos);
  if (!AtEnd() && Peek() == ']') {
    ++m_pos;  // what follows on the line is the next item
    return;
  }
  TraceError("Bad section declaration in '%s' at line %ld (expected ']').\n");
}

void ZIniReader::ReadEntry(const XString& section, const Sink& sink) {
  const int32_t start = m_pos++;  // the first character is the key's, whatever it is
  while (!AtEnd() && Peek() != '=' && Peek() != kCR) ++m_pos;
  int32_t end = m_pos;
  while (end > start && ZIniIsBlank(m_text[end - 1])) --end;
  if (AtEnd() || Peek() != '=') {
    TraceError("Bad key declaration in '%s' at line %ld (expected '=').\n");
    SkipToEndOfLine();
    return;
  }
  ++m_pos;
  ZIniEntry entry;
  entry.key = Take(start, end);
  ReadValue(entry);
  sink(section, std::move(entry));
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
    if (!ZIniIsBlank(entry.comment[0])) line += ' ';
    line += entry.comment;
  }
  line += "\r\n";
  return line;
}

// ---- editing ----

int32_t ZIniEditor::SkipBlanksAndComments(int32_t pos) const {
  const int32_t size = Size();
  while (pos < size) {
    const char c = At(pos);
    if (c == ';')
      pos = EndOfLine(pos);
    else if (ZIniIsBlank(c))
      ++pos;
    else
      break;
  }
  return pos;
}

XString ZIniEditor::Bytes(int32_t from, int32_t to) const {
  return XString(m_text.GetData() + from, static_cast<uint32_t>(to - from));
}

int32_t ZIniEditor::EndOfLine(int32_t pos) const {
  const int32_t size = Size();
  while (pos < size && At(pos) != kCR) ++pos;
  return pos;
}

bool ZIniEditor::FindHeader(const XString& name, int32_t& cursor) const {
  const int32_t size = Size();
  if (name.length() == 0) {
    int32_t p = 0;
    while (p < size && ZIniIsBlank(At(p))) ++p;
    cursor = p;
    return true;
  }
  for (int32_t p = 0;;) {
    p = SkipBlanksAndComments(p);
    if (p >= size) return false;
    if (At(p) == '[') {
      int32_t e = p + 1;
      while (e < size && At(e) != ']' && At(e) != kCR) ++e;
      if (ZIniSameName(Bytes(p + 1, e), name)) {
        cursor = EndOfLine(e);
        return true;
      }
    }
    p = EndOfLine(p + 1);
  }
}

void ZIniEditor::AppendHeader(const XString& name, int32_t& cursor) {
  const XString header = "\r\n[" + name + "]\r\n";
  Insert(Size(), header.c_str(), static_cast<int32_t>(header.length()));
  cursor = Size();
}

bool ZIniEditor::FindKeyLine(const XString& key, int32_t from, int32_t& at) const {
  const int32_t size = Size();
  for (int32_t p = from;;) {
    p = SkipBlanksAndComments(p);
    if (p >= size || At(p) == '[') return false;
    // As the reader takes it: the first byte, then up to "=" or the line end.
    int32_t e = p + 1;
    while (e < size && At(e) != '=' && At(e) != kCR) ++e;
    int32_t k = e;
    while (k > p && ZIniIsBlank(At(k - 1))) --k;
    if (ZIniSameName(Bytes(p, k), key)) {
      at = p;
      return true;
    }
    p = EndOfLine(e);
  }
}

bool ZIniEditor::HasContent(int32_t from) const {
  const int32_t p = SkipBlanksAndComments(from);
  return p < Size() && At(p) != '[';
}

int32_t ZIniEditor::RemoveLine(int32_t& at) {
  const int32_t size = Size();
  if (size == 0) {
    at = 0;
    return 0;
  }
  int32_t p = at < size ? at : size - 1;
  if (p == at && At(p) == kCR && p > 0) --p;  // at most one CR at the position
  while (p > 0 && At(p) != kCR) --p;
  while (p < size && IsLineEnd(At(p))) ++p;
  const int32_t first = p;
  at = first;
  if (first >= size) return 0;
  int32_t last = EndOfLine(first);
  if (last >= size)
    last = size - 1;
  else if (last + 1 < size && At(last + 1) == kLF)
    ++last;
  const int32_t count = last - first + 1;
  m_text.RemoveAt(first, count);
  return count;
}

void ZIniEditor::InsertLine(int32_t& cursor, const XString& line) {
  int32_t p = cursor;
  while (p < Size() && IsLineEnd(At(p))) ++p;
  // A last line without a line end gets one, so the entry starts a line.
  const bool endsLine = p > 0 && (At(p - 1) == kCR || (At(p - 1) == kLF && p > 1 && At(p - 2) == kCR));
  if (p == Size() && p > 0 && !endsLine) {
    Insert(p, "\r\n", 2);
    p += 2;
  }
  cursor = p;
  InsertLineAt(cursor, line);
}

void ZIniEditor::InsertLineAt(int32_t& cursor, const XString& line) {
  Insert(cursor, line.c_str(), static_cast<int32_t>(line.length()));
  cursor += static_cast<int32_t>(line.length());
}

void ZIniEditor::Insert(int32_t at, const char* bytes, int32_t n) {
  if (n <= 0) return;
  m_text.InsertAt(at, '\0', n);
  std::memcpy(m_text.GetData() + at, bytes, static_cast<size_t>(n));
}
