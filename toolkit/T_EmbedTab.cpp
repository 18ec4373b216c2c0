/*
 * Carries one tab stop from the mark-up to the owner of the text. Read takes the tab number,
 * alignment word, position and fill in that order, and Write gives them back in the same order.
 * Nothing reaches the owner until ApplyToBox runs with a text that has one.
 */
#include "toolkit/T_EmbedTab.h"

#include <cstring>

#include "toolkit/T_EmbedRead.h"
#include "toolkit/T_Text.h"
#include "toolkit/T_TextNumber.h"
#include "toolkit/T_TextTokenizer.h"

namespace {

constexpr uint32_t kLeft = 0x6C656674;       // 'left'
constexpr uint32_t kRight = 0x72697465;      // 'rite'
constexpr uint32_t kCentred = 0x63656E74;    // 'cent'
constexpr uint32_t kCentredOn = 0x20206F6E;  // '  on'

struct AlignmentWord {
  const char* word;
  uint32_t alignment;
};

// "left" has no entry: AlignmentOf falls back to kLeft and WordOf to "left", so an unknown word is
// read as left and written back as "left".
constexpr AlignmentWord kWords[] = {{"right", kRight}, {"centered", kCentred}, {"centeredOn", kCentredOn}};

uint32_t AlignmentOf(const T_Text& word) {
  const size_t length = size_t(word.GetLength());
  // The lengths are compared first, which keeps memcmp inside both strings and keeps "centered"
  // from matching the start of "centeredOn".
  for (const AlignmentWord& w : kWords)
    if (std::strlen(w.word) == length && std::memcmp(w.word, word.GetChars(), length) == 0)
      return w.alignment;
  return kLeft;
}

const char* WordOf(uint32_t alignment) {
  for (const AlignmentWord& w : kWords)
    if (w.alignment == alignment) return w.word;
  return "left";
}

}  // namespace

void T_EmbedTab::RegisterKind() {
  T_EmbedRead::SetKindFactory(kKeyword, [] { return static_cast<T_EmbedObj*>(new T_EmbedTab); });
}

void T_EmbedTab::Read(T_Text& content, int32_t& pos) {
  T_EmbedObj::Read(content, pos);
  T_TextTokenizer tokenizer(&content);
  tokenizer.NextShort(pos, m_tabNumber, ' ', 1, true);
  T_TextNumber word;
  tokenizer.NextToken(pos, word, ' ', 1, true);
  m_tabStop.alignment = AlignmentOf(word);
  tokenizer.NextShort(pos, m_tabStop.position, ' ', 1, true);
  char fill = 0;
  tokenizer.NextChar(pos, fill, ' ', 1, true);
  // 255 means no fill; a missing parameter, which leaves the 0 set above, and a tab character both
  // end up as that.
  m_tabStop.fill = (fill == 0 || fill == '\t') ? 255 : uint8_t(fill);
}

void T_EmbedTab::Write(T_Text& out) {
  T_EmbedObj::Write(out);
  T_TextNumber number;
  number.SetShort(m_tabNumber);
  out += number;
  out += ' ';
  out += WordOf(m_tabStop.alignment);
  out += ' ';
  number.SetShort(m_tabStop.position);
  out += number;
  out += ' ';
  // No fill writes nothing, which reads back as none; a 255 would be an
  // object mark in the text.
  if (m_tabStop.fill != 255) out += char(m_tabStop.fill);
}

bool T_EmbedTab::ApplyToBox(T_Text& text, int32_t) {
  T_TextOwner* owner = text.GetOwner();
  // Tab numbers count from 1, and a command without a number leaves 0, so it changes nothing.
  if (!owner || m_tabNumber < 1) return false;
  XArray<T_TabStop>& stops = owner->GetTabStops();
  // With tab number 3, an owner with one stop gets the new one appended as its second, while an
  // owner with three has the one at index 2 replaced.
  if (stops.GetCount() < m_tabNumber)
    stops.Add(m_tabStop);
  else
    stops[m_tabNumber - 1] = m_tabStop;
  // The result tells whether the font was changed, so it is false even after a stop was set.
  return false;
}
