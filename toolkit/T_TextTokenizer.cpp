/*
 * Cuts a formatted text into tokens, lines, numbers and delimited groups, and carries out the text
 * parameters and tab stops of mark-up. The caller keeps the position and passes it in again for
 * the next piece. NextToken lies under the line, number and tab-stop readers, and hands over to
 * RestRule when no further separator or token is found; Find lies under replacing and groups. The
 * number readers share m_work, so each overwrites the token of the one before. Replacing, and
 * groups read with removal, edit the source itself, which shifts any index the caller kept behind
 * the change.
 */
#include "toolkit/T_TextTokenizer.h"

#include <algorithm>
#include <cstring>

#include "toolkit/T_TextOwner.h"

namespace {

constexpr uint32_t kTabKeyword = 0x74616220;  // 'tab '
constexpr uint32_t kRight = 0x72697465;       // 'rite'
constexpr uint32_t kCentered = 0x63656E74;    // 'cent'
constexpr uint32_t kCenteredOn = 0x20206F6E;  // '  on'

// Just the letters A to Z are folded; accented and other bytes compare as they are.
char Fold(char c) {
  return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool SameChar(char a, char b, bool caseSensitive) {
  return caseSensitive ? a == b : Fold(a) == Fold(b);
}

const T_Text& OpenBrace() {
  static const T_Text text("{");
  return text;
}
const T_Text& CloseBrace() {
  static const T_Text text("}");
  return text;
}

}  // namespace

const char T_TextTokenizer::kDefaultSeparators[6] = {'\t', '\n', '\r', ' ', ',', '\0'};

T_TextTokenizer::T_TextTokenizer(T_Text* source, const char* separators, int32_t count) : m_source(source) {
  m_work.Reserve();
  if (separators)
    SetSeparators(separators, count);
  else
    SetSeparators(kDefaultSeparators, 6);
}

void T_TextTokenizer::SetSeparators(const char* bytes, int32_t count) {
  // Stored with its length, not as a C string, so the 0 byte of the default set counts as a
  // separator too.
  m_separators.assign(bytes, size_t(std::max(count, 0)));
}

bool T_TextTokenizer::IsSeparator(char ch) const {
  return m_separators.find(ch) != std::string::npos;
}

// Running off the text leaves pos at the length or, going backwards, at -1, so look at the result
// before using pos as an index.
bool T_TextTokenizer::SkipSeparators(int32_t& pos, int32_t step) const {
  int32_t n = Length();
  while (pos >= 0 && pos < n && IsSeparator(m_source->GetChars()[pos])) pos += step;
  return pos >= 0 && pos < n;
}

bool T_TextTokenizer::SkipToSeparator(int32_t& pos, int32_t step) const {
  int32_t n = Length();
  while (pos >= 0 && pos < n && !IsSeparator(m_source->GetChars()[pos])) pos += step;
  return pos >= 0 && pos < n;
}

bool T_TextTokenizer::FindChar(int32_t& pos, char ch, int32_t occurrence, bool caseSensitive) const {
  int32_t n = Length();
  int32_t left = std::max(occurrence, 1);
  for (int32_t i = std::max(pos, 0); i < n; ++i) {
    // The count goes down only on a match, because || stops at the first true operand.
    if (!SameChar(m_source->GetChars()[i], ch, caseSensitive) || --left > 0) continue;
    pos = i;
    return true;
  }
  return false;
}

int32_t T_TextTokenizer::CountChar(char ch, int32_t start, int32_t count, bool caseSensitive) const {
  int32_t n = Length();
  // Added in 64 bits so that a huge count cannot overflow, and taken from the start before it is
  // clamped: start -3 with count 4 covers index 0 alone.
  int32_t end = int32_t(std::clamp<int64_t>(int64_t(start) + std::max(count, 0), 0, n));
  start = std::clamp(start, 0, n);
  int32_t found = 0;
  for (int32_t i = start; i < end; ++i) found += SameChar(m_source->GetChars()[i], ch, caseSensitive) ? 1 : 0;
  return found;
}

// Gives what is left when no separator follows, without the line ends that close the text, and
// moves pos to the end. In "ab\r\n" from 1 the answer is "b" and pos becomes 4. With nothing left
// the token is empty, and allowRest alone decides whether that counts as a success.
bool T_TextTokenizer::RestRule(int32_t& pos, T_Text& out, bool allowRest) {
  int32_t n = Length();
  if (!allowRest && pos >= n) return false;
  int32_t end = n;
  while (end > 0 && (m_source->GetChars()[end - 1] == '\r' || m_source->GetChars()[end - 1] == '\n')) --end;
  int32_t start = std::clamp(pos, 0, n);
  pos = n;
  if (start < end) {
    out.AssignRange(*m_source, start, end - start);
    return true;
  }
  out = "";
  return allowRest;
}

// With a single separator, two in a row enclose an empty token; with the separator set, a run of
// them is skipped as one.
bool T_TextTokenizer::NextToken(int32_t& pos, T_Text& out, int16_t separator, int32_t occurrence,
                                bool allowRest) {
  int32_t n = Length();
  pos = std::clamp(pos, 0, n);
  if (separator != kSeparatorSet) {
    char sep = char(separator);
    // Later occurrences are reached by passing occurrence - 1 separators: in "a b c" from 0, the
    // second token starts at 2, is "b" and leaves pos at 4.
    if (occurrence > 1) {
      int32_t at = pos;
      if (!FindChar(at, sep, occurrence - 1, true)) return RestRule(pos, out, allowRest);
      pos = at + 1;
    }
    int32_t at = pos;
    if (!FindChar(at, sep, 1, true)) return RestRule(pos, out, allowRest);
    out.AssignRange(*m_source, pos, at - pos);
    pos = at + 1;
    return true;
  }
  // A copy is moved over the separators, so that RestRule still starts from the caller's position
  // if nothing else follows.
  int32_t start = pos;
  if (!SkipSeparators(start, 1)) return RestRule(pos, out, allowRest);
  int32_t end = start;
  SkipToSeparator(end, 1);
  out.AssignRange(*m_source, start, end - start);
  // Steps over the separator that ended the token, or stays at the length when the text ended it.
  pos = std::min(end + 1, n);
  return true;
}

bool T_TextTokenizer::NextLine(int32_t& pos, T_Text& out, int32_t occurrence, bool allowRest) {
  // Without this a loop with allowRest set would never end, since NextToken goes on giving empty
  // tokens there.
  if (pos >= Length()) return false;
  bool got = NextToken(pos, out, '\r', occurrence, allowRest);
  // The token stopped at the carriage return; a line feed right behind it is part of the same line
  // end. Any other line feed is taken out of the line below.
  if (pos < Length() && m_source->GetChars()[pos] == '\n') ++pos;
  out.RemoveChar('\n');
  return got;
}

bool T_TextTokenizer::NextChar(int32_t& pos, char& out, int16_t separator, int32_t occurrence,
                               bool allowRest) {
  bool got = NextToken(pos, m_work, separator, occurrence, allowRest);
  out = m_work.GetCharCode();
  return got;
}

bool T_TextTokenizer::NextShort(int32_t& pos, int16_t& out, int16_t separator, int32_t occurrence,
                                bool allowRest) {
  bool got = NextToken(pos, m_work, separator, occurrence, allowRest);
  out = m_work.GetShort();
  return got;
}

bool T_TextTokenizer::NextLong(int32_t& pos, int32_t& out, int16_t separator, int32_t occurrence,
                               bool allowRest) {
  bool got = NextToken(pos, m_work, separator, occurrence, allowRest);
  out = m_work.GetLong();
  return got;
}

// Does not check the range: the caller must see to it that the whole pattern fits from at on, as
// Find does with its loop bound.
bool T_TextTokenizer::MatchAt(int32_t at, const T_Text& pattern, bool caseSensitive) const {
  for (int32_t k = 0; k < pattern.GetLength(); ++k) {
    char c = m_source->GetChars()[at + k];
    if (uint8_t(c) == T_Text::kObjectMark) {
      if (!m_source->SameObjectAt(pattern, at + k, k)) return false;
    } else if (!SameChar(c, pattern.GetChars()[k], caseSensitive)) {
      return false;
    }
  }
  return true;
}

bool T_TextTokenizer::Find(int32_t& pos, const T_Text& pattern, int32_t occurrence,
                           bool caseSensitive) const {
  int32_t n = Length();
  int32_t m = pattern.GetLength();
  int32_t left = std::max(occurrence, 1);
  if (m > 0) {
    for (int32_t i = std::max(pos, 0); i <= n - m; ++i) {
      if (!MatchAt(i, pattern, caseSensitive)) continue;
      if (--left == 0) {
        pos = i;
        return true;
      }
      // Together with the loop's own step this passes the whole match, so matches never overlap:
      // "aa" is found in "aaaa" at 0 and 2.
      i += m - 1;
    }
  }
  pos = n;
  return false;
}

int32_t T_TextTokenizer::ReplaceAll(int32_t pos, const T_Text& pattern, const T_Text& replacement,
                                    bool caseSensitive) {
  if (!m_source || pattern.IsEmpty()) return 0;
  int32_t count = 0;
  while (Find(pos, pattern, 1, caseSensitive)) {
    m_source->Delete(pos, pattern.GetLength());
    m_source->Insert(replacement, pos);
    // Going on behind the inserted text keeps a replacement that contains the pattern from being
    // found again without end.
    pos += replacement.GetLength();
    ++count;
  }
  return count;
}

// Finds the left delimiter, then the right one that closes it. When nesting, the left delimiters
// met before a closing one tell how many more closing ones are needed. For "x<<a<<b>>c>>y" the
// content starts at 3, the first ">>" is at 7, one "<<" lies before it, and the next ">>" at 10
// closes the group.
bool T_TextTokenizer::FindGroup(int32_t& pos, const T_Text& left, const T_Text& right, T_Text& out,
                                int32_t occurrence, bool removeDelimiters, bool removeContent, bool nest) {
  if (!m_source || left.IsEmpty() || right.IsEmpty()) return false;
  int32_t from = pos;
  for (int32_t wanted = std::max(occurrence, 1);; --wanted) {
    int32_t start = from;
    if (!Find(start, left, 1, true)) return false;
    int32_t contentStart = start + left.GetLength();
    int32_t segment = contentStart;
    int32_t searchFrom = contentStart;
    int32_t closing = -1;
    for (int32_t need = 1; need > 0;) {
      for (int32_t k = 0; k < need; ++k) {
        closing = searchFrom;
        if (!Find(closing, right, 1, true)) return false;
        searchFrom = closing + right.GetLength();
      }
      need = 0;
      if (!nest) break;
      // Left delimiters lying wholly before the last closing one found.
      for (int32_t at = segment; Find(at, left, 1, true) && at + left.GetLength() <= closing;
           at += left.GetLength())
        ++need;
      // The next count starts behind the last closing delimiter, so that no left one is counted
      // twice.
      segment = searchFrom;
    }
    int32_t end = closing + right.GetLength();
    if (wanted > 1) {
      // The search goes on after the whole group, so groups nested in it are not counted as
      // occurrences.
      from = end;
      continue;
    }
    // The content has to be copied before the deletions below disturb its indexes.
    out.AssignRange(*m_source, contentStart, closing - contentStart);
    if (removeDelimiters && removeContent) {
      m_source->Delete(start, end - start);
      pos = start;
    } else if (removeDelimiters) {
      // The closing delimiter goes first, as deleting the left one would shift its index. That
      // shift is why pos ends one left delimiter before closing.
      m_source->Delete(closing, right.GetLength());
      m_source->Delete(start, left.GetLength());
      pos = closing - left.GetLength();
    } else if (removeContent) {
      m_source->Delete(contentStart, closing - contentStart);
      pos = contentStart + right.GetLength();
    } else {
      pos = end;
    }
    return true;
  }
}

bool T_TextTokenizer::ReadGroup(int32_t& pos, T_Text& out) {
  out = "";
  int32_t at = pos;
  if (!FindGroup(at, OpenBrace(), CloseBrace(), out, 1, false, false, true)) {
    // No "}" for a "{": reading goes on after the "{"; no "{": at the end.
    at = pos;
    pos = Find(at, OpenBrace(), 1, true) ? at + 1 : Length();
    out = "";
    return false;
  }
  pos = at;
  ReplaceAll(0, T_Text("\\r"), T_Text("\r"), true);
  if (out.CompareAt(0, "XResID", 0, 6, true) == T_Text::kEqual && out.GetLength() >= 6) {
    // Leaves the number alone: "XResID:12" loses seven characters and "XResID12" six, both giving
    // "12".
    out.Delete(0, out.GetChar(6) == ':' ? 7 : 6);
    T_TextNumber number;
    number = out;
    XResId id = number.GetLong();
    // A resource that includes itself, however indirectly, is left out.
    if (T_Text::IsLoadingResource(id))
      out = "";
    else
      out.LoadTextResource(id, true);
    return true;
  }
  out.ParseMarkup();
  return true;
}

bool T_TextTokenizer::ReadTabStopCommand(T_Text& text, T_Text& content, int32_t& pos, uint32_t keyword) {
  T_TextOwner* owner = text.GetOwner();
  if (!owner) return false;
  // The caller's source comes back at whichever return is taken.
  SourceSwitch onContent(*this, &content);
  // Passes over the command word itself. What follows is decided by the keyword argument, not by
  // this token.
  NextToken(pos, m_work, kSeparatorSet, 1, true);
  if (keyword != kTabKeyword) return false;
  T_TabStop stop;
  NextShort(pos, stop.position, ' ', 1, true);
  T_TextNumber word;
  NextToken(pos, word, ' ', 1, true);
  // A word that matches none of the three leaves the stop at its left default.
  if (word.Compare("kRight") == T_Text::kEqual)
    stop.alignment = kRight;
  else if (word.Compare("kCentered") == T_Text::kEqual)
    stop.alignment = kCentered;
  else if (word.Compare("kCenteredOn") == T_Text::kEqual)
    stop.alignment = kCenteredOn;
  char fill = 0;
  NextChar(pos, fill, ' ', 1, true);
  // A missing fill arrives as 0; like a tab it is stored as 255, meaning none.
  stop.fill = (fill == 0 || fill == '\t') ? 255 : uint8_t(fill);
  owner->GetTabStops().Add(stop);
  return true;
}
