/*
 * Handles the "colr" object, which changes the text colour from its place in the text on. Read
 * takes the colour name from the markup and looks it up once, Write gives the name back, and Draw
 * sets the colour on the owner box's font instead of the font passed in.
 */
#include "toolkit/T_FontColorChanger.h"

#include <cstring>

#include "toolkit/T_EmbedRead.h"
#include "toolkit/T_Font.h"
#include "toolkit/T_FontColorMap.h"
#include "toolkit/T_TextBox.h"
#include "toolkit/T_TextTokenizer.h"

namespace {

struct NamedColor {
  const char* name;
  XColor color;
};

constexpr NamedColor kColorNames[] = {
    {"black", XColor(0, 0, 0)},           {"white", XColor(255, 255, 255)},    {"red", XColor(255, 0, 0)},
    {"yellow", XColor(255, 255, 0)},      {"blue", XColor(0, 0, 255)},         {"green", XColor(0, 255, 0)},
    {"lightgray", XColor(197, 197, 197)}, {"darkgray", XColor(128, 128, 128)},
};

}  // namespace

bool LookUpColorName(const T_Text& name, XColor& color) {
  const size_t length = size_t(name.GetLength());
  for (const NamedColor& entry : kColorNames) {
    // The lengths are compared first, so "redd" does not match on its first three letters.
    if (std::strlen(entry.name) == length && std::memcmp(entry.name, name.GetChars(), length) == 0) {
      color = entry.color;
      return true;
    }
  }
  color = XColor::kBlack;
  return false;
}

void T_FontColorChanger::RegisterKind() {
  T_EmbedRead::SetKindFactory(kKeyword, [] { return static_cast<T_EmbedObj*>(new T_FontColorChanger); });
}

void T_FontColorChanger::Read(T_Text& content, int32_t& pos) {
  T_EmbedObj::Read(content, pos);
  T_TextTokenizer tokenizer(&content);
  tokenizer.NextToken(pos, m_colorName, ' ', 1, true);
  // The result can be ignored: an unknown name has set black, and m_colorName still holds the text
  // for Write.
  LookUpColorName(m_colorName, m_color);
}

void T_FontColorChanger::Write(T_Text& out) {
  T_EmbedObj::Write(out);
  out += m_colorName;
}

void T_FontColorChanger::Draw(XPixelMap&, T_Font*, XPoint, XPoint, const XRect&, T_Text& text, int32_t&,
                              int32_t) {
  T_TextBox* box = OwnerBox(text);
  T_Font* boxFont = box ? box->GetFont() : nullptr;
  T_FontColorMap* current = boxFont ? boxFont->GetColorMap() : nullptr;
  if (!current) return;
  // A new colour does not end an underline that is in force.
  const uint8_t underline = current->underline;
  // Both values are read before SetColor, which may replace the map that current points to.
  const int32_t remaining = current->remaining;
  boxFont->SetColor(m_color, current->depth);
  if (T_FontColorMap* fresh = boxFont->GetColorMap(); fresh && underline) {
    fresh->underline = underline;
    // The count goes along with the underline: -1 from an underline switch, or what is left of a
    // link's span.
    fresh->remaining = remaining;
  }
}
