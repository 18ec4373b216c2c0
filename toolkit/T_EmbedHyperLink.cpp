/*
 * Parses and writes a link's two colour maps, its span and its command, and hands the text drawing
 * the map that fits the current state. SetHighlighted changes that state and redraws the box, so
 * the next drawing picks up the other map through GetColorMap. The press time, set from outside,
 * makes switching off wait until the clicked colours have been visible long enough. Activate posts
 * the command and leaves the highlight alone.
 */
#include "toolkit/T_EmbedHyperLink.h"

#include <algorithm>
#include <memory>

#include "framework/appbase/XPostedCmd.h"
#include "framework/core/XClock.h"
#include "toolkit/T_EmbedRead.h"
#include "toolkit/T_FontColorMap.h"
#include "toolkit/T_TextBox.h"
#include "toolkit/T_TextNumber.h"
#include "toolkit/T_TextTokenizer.h"

namespace {

const T_Text& OpenMap() {
  static const T_Text text("(");
  return text;
}
const T_Text& CloseMap() {
  static const T_Text text(")");
  return text;
}

// The rest of an item after its first "=" (the whole item without one).
void DropName(T_TextNumber& item) {
  const char* chars = item.GetChars();
  for (int32_t i = 0; i < item.GetLength(); ++i) {
    if (chars[i] != '=') continue;
    // The remainder is built in a second object because its source is item itself. Assigning it
    // back ends the use of chars, which points into item.
    T_TextNumber rest;
    rest.AssignRange(item, i + 1, item.GetLength() - i - 1);
    item = rest;
    return;
  }
}

int32_t FindFrom(const T_Text& text, int32_t from, char ch) {
  for (int32_t i = from; i < text.GetLength(); ++i)
    if (text.GetChars()[i] == ch) return i;
  return -1;
}

}  // namespace

void T_EmbedHyperLink::RegisterKind() {
  T_EmbedRead::SetKindFactory(kKeyword, [] { return static_cast<T_EmbedObj*>(new T_EmbedHyperLink); });
}

T_EmbedHyperLink::T_EmbedHyperLink() {
  m_clickKind = 2;
  // Both maps exist from construction on, so the readers and getters dereference them without a
  // check.
  m_normalMap.map = std::make_shared<T_FontColorMap>(8);
  m_clickedMap.map = std::make_shared<T_FontColorMap>(8);
  m_normalMap.map->underline = m_underline;
  m_clickedMap.map->underline = m_underline;
}

// Entries not listed keep their value. For "5=12, 300=7,-4=9,7", entry 5 becomes 12, 300 is held
// to 255 and gets 7, -4 is held to 0 and gets 9, and the last item, having no "=", sets entry 7 to
// 0.
void T_EmbedHyperLink::ReadMap(const T_Text& text, T_FontColorMap& map) {
  T_TextNumber piece;
  for (int32_t pos = 0; pos < text.GetLength();) {
    const int32_t equals = FindFrom(text, pos, '=');
    const int32_t indexEnd = equals < 0 ? text.GetLength() : equals;
    piece.AssignRange(text, pos, indexEnd - pos);
    const int32_t index = std::clamp<int32_t>(piece.GetShort(), 0, T_FontColorMap::kEntryCount - 1);
    int16_t value = 0;
    // Without an "=" this ends the loop; otherwise pos is set again below, past the comma.
    pos = text.GetLength();
    if (equals >= 0) {
      const int32_t comma = FindFrom(text, equals + 1, ',');
      const int32_t valueEnd = comma < 0 ? text.GetLength() : comma;
      piece.AssignRange(text, equals + 1, valueEnd - equals - 1);
      value = piece.GetShort();
      pos = comma < 0 ? text.GetLength() : comma + 1;
    }
    map.entries[size_t(index)] = value;
  }
}

// Writes each entry, unchanged ones too, so reading the result restores the whole map whatever it
// held before.
void T_EmbedHyperLink::WriteMap(const T_FontColorMap& map, T_Text& out) {
  T_TextNumber number;
  out += '(';
  for (uint16_t i = 0; i < map.entryCount; ++i) {
    if (i) out += ',';
    number.SetShort(int16_t(i));
    out += number;
    out += '=';
    number.SetShort(map.entries[i]);
    out += number;
  }
  out += ')';
}

void T_EmbedHyperLink::Read(T_Text& content, int32_t& pos) {
  T_EmbedObj::Read(content, pos);
  T_TextTokenizer tokenizer(&content);
  T_Text map;
  // The first group in parentheses is the normal map and the second the clicked one. A group that
  // is not found leaves its map as it was.
  if (tokenizer.FindGroup(pos, OpenMap(), CloseMap(), map, 1, false, false, true))
    ReadMap(map, *m_normalMap.map);
  if (tokenizer.FindGroup(pos, OpenMap(), CloseMap(), map, 1, false, false, true))
    ReadMap(map, *m_clickedMap.map);
  T_TextNumber item;
  tokenizer.NextToken(pos, item, T_TextTokenizer::kSeparatorSet, 1, true);
  DropName(item);
  // -1 would colour the rest of the text.
  m_colorSpan = std::max<int32_t>(item.GetLong(), 0);
  // Cleared so that a missing command reads as 0 and not as the span.
  item.SetChars("", 0);
  tokenizer.NextToken(pos, item, T_TextTokenizer::kSeparatorSet, 1, true);
  DropName(item);
  m_commandID = item.GetUnsigned();
}

void T_EmbedHyperLink::Write(T_Text& out) {
  T_EmbedObj::Write(out);
  T_TextNumber number;
  out += "LinkMap";
  WriteMap(*m_normalMap.map, out);
  out += " ClickedOnMap";
  WriteMap(*m_clickedMap.map, out);
  out += " Chars=";
  number.SetLong(m_colorSpan);
  out += number;
  out += " XCmdID=";
  number.SetUnsigned(m_commandID);
  out += number;
}

T_ColorMapRef& T_EmbedHyperLink::GetColorMap() {
  // A font takes a count of 0 as no limit: a link over no characters
  // must not colour the rest of the text.
  if (m_colorSpan <= 0) return EmptyColorMap();
  return m_highlighted ? m_clickedMap : m_normalMap;
}

bool T_EmbedHyperLink::SetHighlighted(T_TextBox* box, bool on) {
  const bool was = m_highlighted != 0;
  if (on == was) return was;
  m_highlighted = on ? 1 : 0;
  // The wait comes before the redraw, while the clicked colours are still on screen. A press at
  // 1000 released at 1050 has shown them for 50, so it waits 83 more. Clearing the press time
  // keeps a later switch from waiting for the same press.
  if (!on && m_pressTime != -1) {
    const int32_t shown = XElapsed(XGetMilliseconds(), m_pressTime);
    if (shown < kMinHighlight) XDelay(kMinHighlight - shown);
    m_pressTime = -1;
  }
  // Without a box only the state changes.
  if (box) {
    box->DrawAll();
    box->Invalidate(true);
  }
  return was;
}

void T_EmbedHyperLink::Activate() {
  // Posted and not sent, so the command's handler runs after the caller has returned.
  PostCommand(nullptr, m_commandID);
}
