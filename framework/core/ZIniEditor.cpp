/*
 * Collects edits as byte spans of the unchanged text and splices them together in one pass. The
 * constructor indexes the items by folded name and fills m_planned with the first value of each
 * key; Write and Delete then update that plan along with the edits. Offsets refer to the original
 * text until Build, so earlier edits do not shift later ones. Deletions are first kept as bare
 * spans, which Build widens to whole lines, merges and turns into edits. Build adds to the edit
 * list itself, so it comes last and once.
 */
#include "framework/core/ZIniEditor.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <utility>

#include "platform/Trace.h"

namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';

std::string Std(const XString& s) {
  return std::string(s.c_str(), s.length());
}

}  // namespace

// "Main" and "Size" become "main\rsize". Without a separator, "a" with "bc" and "ab" with "c"
// would give the same key.
std::string ZIniEditor::KeyOf(const XString& section, const XString& key) {
  // No CR stands in a section name or a key.
  return ZIniFolded(section) + kCR + ZIniFolded(key);
}

void ZIniEditor::ReadBack(const char* text, int32_t size, State& state) {
  ZIniReader reader(text, size, XString(), false);
  reader.Read([&](const ZIniItem& item) {
    if (item.kind != ZIniItemKind::entry) return;
    // emplace ignores a key that is already there, so the first of several duplicates counts, as
    // it does in the constructor.
    state.emplace(KeyOf(item.section, item.entry.key), Value{item.entry.value, item.entry.comment});
  });
}

ZIniEditor::ZIniEditor(const char* text, int32_t size) : m_text(text), m_size(text && size > 0 ? size : 0) {
  ZIniReader reader(m_text, m_size, XString(), false);
  reader.Read([&](const ZIniItem& item) {
    const auto index = static_cast<int32_t>(m_items.size());
    if (item.kind == ZIniItemKind::header) m_headers[ZIniFolded(item.section)].push_back(index);
    if (item.kind != ZIniItemKind::entry) {
      m_items.push_back(Item{item.kind, item.start, item.end, std::string(), false, false});
      return;
    }
    std::string key = KeyOf(item.section, item.entry.key);
    // A later duplicate is indexed and can be deleted, but does not change the plan, because reads
    // stop at the first one.
    const bool first = m_planned.emplace(key, Value{item.entry.value, item.entry.comment}).second;
    const bool noValue = item.entry.value.length() == 0;
    if (noValue) {
      // Only the last entry can lack a value.
      m_closedSection = item.section;
      m_closedKey = item.entry.key;
    }
    // This must come before the key is moved into the item below.
    m_keys[key].push_back(index);
    m_items.push_back(Item{item.kind, item.start, item.end, std::move(key), first, noValue});
  });
}

bool ZIniEditor::Holds(const XString& section, const XString& key) const {
  // Answers from the text as it was loaded: earlier calls of Write or Delete do not change the
  // result.
  return m_keys.count(KeyOf(section, key)) > 0;
}

// ---- where lines go ----

int32_t ZIniEditor::NextLineEnd(int32_t pos) const {
  while (pos < m_size && m_text[pos] != kCR) ++pos;
  // The position of the CR itself, or the end of the text. A lone LF does not end a line here,
  // just as in the reader.
  return pos;
}

int32_t ZIniEditor::InsertionAfter(size_t item) const {
  // After the line that holds the item, and after what else starts on that
  // line, unless that is a header: then right before it, still in the
  // item's section.
  int32_t end = NextLineEnd(m_items[item].end);
  // In "[a] x=1\r\ny=2" the header ends at 3 and its line at 7. The entry at 4 starts on that
  // line, so the line end is taken again from the entry's end, which lies further down if its
  // value stood on a later line. The result is 9, the start of "y=2".
  for (size_t next = item + 1; next < m_items.size() && m_items[next].start < end; ++next) {
    if (m_items[next].kind == ZIniItemKind::header) return m_items[next].start;
    end = NextLineEnd(m_items[next].end);
  }
  if (end >= m_size) return m_size;
  // Passes the line end and the empty lines after it, so the new line lands below them.
  int32_t at = end + 1;
  while (at < m_size && (m_text[at] == kCR || m_text[at] == kLF)) ++at;
  return at;
}

int32_t ZIniEditor::CursorFor(const XString& section) {
  const std::string name = ZIniFolded(section);
  // The remembered offset is reused as it is: several lines added to one section share it, and
  // their order number keeps them in the order written.
  if (const auto it = m_cursors.find(name); it != m_cursors.end()) return it->second;
  int32_t at = -1;
  if (name.empty()) {
    // Before everything: only blanks stand before the first item.
    at = 0;
    while (at < m_size && ZIniIsBlank(m_text[at])) ++at;
  } else if (const auto h = m_headers.find(name); h != m_headers.end()) {
    // With repeated headers, lines go under the first one unless a Write of an existing key has
    // moved the cursor.
    at = InsertionAfter(static_cast<size_t>(h->second.front()));
  }
  // A section without a header stays at -1 and is not remembered; Write then puts it in a new
  // section.
  if (at >= 0) m_cursors[name] = at;
  return at;
}

// ---- edits ----

void ZIniEditor::Insert(int32_t at, const std::string& line) {
  m_edits.push_back(Edit{at, 0, line, m_order++});
}

void ZIniEditor::Write(const XString& section, const ZIniEntry& entry) {
  const std::string key = KeyOf(section, entry.key);
  std::string line = Std(ZIniEntryLine(entry));
  // The plan holds the comment as it will read back: "x" is written as "; x" and read as " x".
  m_planned[key] = Value{entry.value, ZIniWrittenComment(entry.comment)};

  if (const auto it = m_keys.find(key); it != m_keys.end()) {
    const auto first = static_cast<size_t>(it->second.front());
    Item& item = m_items[first];
    if (item.edited) return;
    item.edited = true;
    // The old line's end stays; what else follows on it moves to a line of
    // its own, or it would join the new value.
    line.resize(line.size() - 2);
    // Blanks left before the line end would join a new comment.
    int32_t rest = item.end;
    while (rest < m_size && m_text[rest] != kCR && ZIniIsBlank(m_text[rest])) ++rest;
    // In `a="1" b=2` the item for a ends at the closing quote. The new line for a gets its own
    // line end, and " b=2" follows on the next line. Where nothing follows, the trailing blanks
    // are replaced along with the item.
    const bool restOfLine = rest < m_size && m_text[rest] != kCR;
    if (restOfLine) line += "\r\n";
    const int32_t end = restOfLine ? item.end : rest;
    m_edits.push_back(Edit{item.start, end - item.start, std::move(line), m_order++});
    // Later new keys of this section go below the line just rewritten, even if it stands under a
    // repeated header.
    m_cursors[ZIniFolded(section)] = InsertionAfter(first);
    return;
  }

  const int32_t at = CursorFor(section);
  if (at >= 0) {
    Insert(at, line);
    return;
  }
  const std::string name = ZIniFolded(section);
  auto added = m_newSectionIndex.find(name);
  if (added == m_newSectionIndex.end()) {
    added = m_newSectionIndex.emplace(name, m_newSections.size()).first;
    // The leading line end closes a last line that has none, or leaves an empty line. The header
    // keeps the spelling of the first Write; other spellings find it through the folded name.
    m_newSections.push_back("\r\n[" + Std(section) + "]\r\n");
  }
  m_newSections[added->second] += line;
}

void ZIniEditor::RemoveItem(size_t index) {
  Item& item = m_items[index];
  if (item.edited) return;
  item.edited = true;
  // Only the item's own span is noted. How much of its line goes is decided in PlanRemovals, when
  // the other removals are known.
  m_removals.emplace_back(item.start, item.end);
}

void ZIniEditor::PlanRemovals() {
  // A line goes whole when nothing but blanks, a comment and removed items
  // stand on it.
  std::unordered_map<int32_t, int32_t> byEnd, byStart;
  // The two maps let the widening below step over a neighbouring removed item, so that two removed
  // items on one line are seen as leaving it empty.
  for (const auto& [start, end] : m_removals) {
    byEnd[end] = start;
    byStart[start] = end;
  }
  std::vector<std::pair<int32_t, int32_t>> ranges;
  for (const auto& [start, end] : m_removals) {
    int32_t from = start;
    for (;;) {
      // LF counts as a blank, so this walks back over the LF of the line above and stops right
      // after its CR, which is what the test for a whole line looks for.
      if (from > 0 && m_text[from - 1] != kCR && ZIniIsBlank(m_text[from - 1])) {
        --from;
      } else if (const auto it = byEnd.find(from); it != byEnd.end() && it->second < from) {
        from = it->second;
      } else {
        break;
      }
    }
    int32_t to = end;
    for (;;) {
      if (to < m_size && m_text[to] != kCR && ZIniIsBlank(m_text[to])) {
        ++to;
      } else if (const auto it = byStart.find(to); it != byStart.end() && it->second > to) {
        to = it->second;
      } else {
        break;
      }
    }
    if (to < m_size && m_text[to] == ';') to = NextLineEnd(to);
    // In "a=1\r\nb=2\r\nc=3" removing b starts with 5 to 8 and widens to 4 to 8. Both sides touch
    // a CR, so the line goes whole: the LF at 4 is given back, the line end is taken, and the
    // range becomes 5 to 10.
    const bool alone = (from == 0 || m_text[from - 1] == kCR) && (to >= m_size || m_text[to] == kCR);
    if (!alone) {
      ranges.emplace_back(start, end);
      continue;
    }
    while (from < start && m_text[from] == kLF) ++from;  // the line before keeps its CR LF
    if (to < m_size) ++to;
    if (to < m_size && m_text[to] == kLF) ++to;
    ranges.emplace_back(from, to);
  }
  std::sort(ranges.begin(), ranges.end());
  std::vector<std::pair<int32_t, int32_t>> merged;
  for (const auto& range : ranges) {
    // Items removed from the same line each produce that line's range; merged, they become one
    // edit and cannot overlap in Build.
    if (!merged.empty() && range.first <= merged.back().second)
      merged.back().second = std::max(merged.back().second, range.second);
    else
      merged.push_back(range);
  }
  // A line meant to go inside a removed line goes where that line was.
  for (Edit& e : m_edits) {
    if (e.remove > 0) continue;
    // Finds the last range that starts at or before the insertion. With a range of 5 to 10, an
    // insertion at 7 moves to 5, while one at 10 stays.
    auto it = std::upper_bound(merged.begin(), merged.end(), std::make_pair(e.at, INT32_MAX));
    if (it != merged.begin() && e.at < std::prev(it)->second) e.at = std::prev(it)->first;
  }
  for (const auto& [from, to] : merged) m_edits.push_back(Edit{from, to - from, std::string(), m_order++});
}

void ZIniEditor::Delete(const XString& section, const XString& key) {
  const std::string name = KeyOf(section, key);
  m_planned.erase(name);
  const auto it = m_keys.find(name);
  if (it == m_keys.end()) return;
  for (const int32_t item : it->second) RemoveItem(static_cast<size_t>(item));
}

void ZIniEditor::DropEmptyHeaders(const XString& section) {
  const auto it = m_headers.find(ZIniFolded(section));
  if (it == m_headers.end()) return;
  for (const int32_t header : it->second) {
    // Lines the reader skips keep their header, so they do not join the
    // section above.
    bool empty = true;
    for (size_t i = static_cast<size_t>(header) + 1; i < m_items.size(); ++i) {
      if (m_items[i].kind == ZIniItemKind::header) break;
      // A rewritten entry is also marked as edited, but it is still planned; an edited entry
      // missing from the plan is a deleted one. So this has to run after the deletions it should
      // take into account.
      const bool gone =
          m_items[i].kind == ZIniItemKind::entry && m_items[i].edited && !m_planned.count(m_items[i].key);
      if (!gone) {
        empty = false;
        break;
      }
    }
    if (empty) RemoveItem(static_cast<size_t>(header));
  }
}

void ZIniEditor::CloseTrailingEntry() {
  if (m_items.empty()) return;
  const size_t last = m_items.size() - 1;
  Item& item = m_items[last];
  if (!item.noValue || item.edited) return;
  // Anything written after "key =" would become its value.
  item.edited = true;
  m_closed = static_cast<int32_t>(last);
  ZIniEntry closed{m_closedKey, "\"\"", XString()};
  std::string line = Std(ZIniEntryLine(closed));
  line.resize(line.size() - 2);
  m_edits.push_back(Edit{item.start, item.end - item.start, std::move(line), m_order++});
  // A later duplicate is closed in the text too, but the plan holds the first occurrence and stays
  // as it is.
  if (item.first) m_planned[item.key] = Value{closed.value, XString()};
}

bool ZIniEditor::ClosedTrailingEntry(XString& section, XString& key) const {
  if (m_closed < 0 || !m_items[static_cast<size_t>(m_closed)].first) return false;
  section = m_closedSection;
  key = m_closedKey;
  return true;
}

// ---- the result ----

void ZIniEditor::EndOpenLine(std::string& out) {
  // A line that holds more than blanks is ended before a new line starts.
  for (size_t i = out.size(); i > 0; --i) {
    const char c = out[i - 1];
    // CR is a blank as well, so without this test the scan would run on into the line above.
    if (c == kCR) return;
    if (!ZIniIsBlank(c)) {
      out += "\r\n";
      return;
    }
  }
}

bool ZIniEditor::Build(std::string& out) {
  // Text will follow the last entry if a section is appended or an edit lies at the end. Otherwise
  // an entry without a value can stay as it is.
  const bool atEnd = !m_newSections.empty() || std::any_of(m_edits.begin(), m_edits.end(),
                                                           [&](const Edit& e) { return e.at >= m_size; });
  if (atEnd) CloseTrailingEntry();
  PlanRemovals();
  // By position; at one position new lines before what replaces or removes.
  std::sort(m_edits.begin(), m_edits.end(), [](const Edit& a, const Edit& b) {
    if (a.at != b.at) return a.at < b.at;
    if ((a.remove > 0) != (b.remove > 0)) return a.remove == 0;
    // std::sort does not keep equal elements in order, so the running number does it for lines
    // added at one position.
    return a.order < b.order;
  });

  out.clear();
  out.reserve(static_cast<size_t>(m_size) + 256);
  int32_t copied = 0;
  for (const Edit& e : m_edits) {
    if (e.at < copied) {
      XTrace("XWarning", "INI edits overlap at byte %ld; nothing is written.\n", static_cast<long>(e.at));
      return false;
    }
    out.append(m_text + copied, static_cast<size_t>(e.at - copied));
    // A replacement starts where its old item stood and needs no new line; an added line does.
    if (e.remove == 0) EndOpenLine(out);
    out += e.text;
    copied = e.at + e.remove;
  }
  out.append(m_text + copied, static_cast<size_t>(m_size - copied));
  for (const std::string& section : m_newSections) out += section;

  State reread;
  ReadBack(out.data(), static_cast<int32_t>(out.size()), reread);
  // Keys, values and comments must all match. A new value "a\rb" is caught here, for example,
  // because it reads back as "a". On false, out still holds the rejected text, so the caller must
  // go by the result.
  if (reread != m_planned) {
    XTrace("XWarning", "An edited INI text would not read back as planned; nothing is written.\n");
    return false;
  }
  return true;
}
