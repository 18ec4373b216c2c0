#include "toolkit/T_EmbedFontChange.h"

#include <optional>

#include "toolkit/T_BitMapFont.h"
#include "toolkit/T_EmbedRead.h"
#include "toolkit/T_FontColorChanger.h"
#include "toolkit/T_LayerPane.h"
#include "toolkit/T_TTFontData.h"
#include "toolkit/T_TextBox.h"
#include "toolkit/T_TextTokenizer.h"
#include "toolkit/T_TrueTypeFont.h"

namespace {

// The rest of a run, left to the font a change put in place.
struct Takeover {
  XPoint pen;  // x and baseline
  int32_t index = 0;
  int32_t count = 0;
  std::unique_ptr<T_TabEntries> tabs;
};

// While a change draws the rest of its run, a change met in that rest
// leaves its takeover to it: a line of many changes is drawn in one loop,
// not one nested run per change, which a hostile text could make deep
// enough to overflow the stack.
struct TakeoverPass {
  T_Text* text;
  std::optional<Takeover> next;
};
TakeoverPass* g_pass = nullptr;

}  // namespace

void T_EmbedFontChange::RegisterKind() {
  T_EmbedRead::SetKindFactory(kKeyword, [] { return static_cast<T_EmbedObj*>(new T_EmbedFontChange); });
}

T_EmbedFontChange::T_EmbedFontChange() : m_colorName("black") {}

T_EmbedFontChange::~T_EmbedFontChange() = default;

void T_EmbedFontChange::Read(T_Text& content, int32_t& pos) {
  T_EmbedObj::Read(content, pos);
  T_TextTokenizer tokenizer(&content);
  tokenizer.NextToken(pos, m_fontName, ' ', 1, true);
  tokenizer.NextShort(pos, m_size, ' ', 1, true);
  tokenizer.NextToken(pos, m_colorName, ' ', 1, true);
  LookUpColorName(m_colorName, m_color);
  MakeFont();
}

void T_EmbedFontChange::MakeFont() {
  m_font.reset();
  if (m_fontName.IsNumber()) {
    m_font = std::make_unique<T_BitMapFont>(m_fontName.GetLong(), m_color, 1);
    return;
  }
  try {
    m_font = std::make_unique<T_TrueTypeFont>(m_fontName, m_size, m_color, false);
    return;
  } catch (const T_FontOpenException&) {
  }
  T_LayerPane* pane = gCurrentPane.Get();
  T_Font* fallback = pane ? pane->GetDefaultFont() : gDefaultFont;
  if (!fallback) return;
  m_font.reset(fallback->Clone());
  m_font->SetColor(m_color, 8);
}

void T_EmbedFontChange::Write(T_Text& out) {
  T_EmbedObj::Write(out);
  T_TextNumber number;
  number.SetShort(m_size);
  out += m_fontName;
  out += ' ';
  out += number;
  out += ' ';
  out += m_colorName;
}

bool T_EmbedFontChange::SwitchBoxFont(T_Text& text) {
  T_TextBox* box = OwnerBox(text);
  if (!box || !m_font || !box->GetFont()) return false;
  // The box keeps the font it replaces alive while a pass draws with it.
  box->SetFont(m_font.get(), false);
  // The same data in another colour leaves the box's font in place.
  if (box->GetFont()->GetColor() != m_color) box->GetFont()->SetColor(m_color, 8);
  return true;
}

bool T_EmbedFontChange::ApplyToBox(T_Text& text, int32_t) {
  return SwitchBoxFont(text);
}

void T_EmbedFontChange::Draw(XPixelMap& map, T_Font* drawing, XPoint position, XPoint, const XRect& clip,
                             T_Text& text, int32_t& charIndex, int32_t charCount) {
  // Taken before the switch: the drawing font may be the one replaced.
  auto rest = std::make_unique<T_TabEntries>();
  if (!drawing || !drawing->GetRemainingRunTabs(*rest)) rest.reset();
  if (!SwitchBoxFont(text)) return;
  // The rest of the run is drawn once, by the new font, on the same
  // baseline and with the line's remaining tab stops; the drawing font
  // then ends its run.
  ++charIndex;
  Takeover takeover{XPoint(position.x, position.y - 1 - GetYOffset()), charIndex, charCount - 1,
                    std::move(rest)};
  if (g_pass && g_pass->text == &text) {
    g_pass->next.emplace(std::move(takeover));
    return;
  }
  TakeoverPass pass{&text, std::move(takeover)};
  TakeoverPass* const outer = g_pass;
  g_pass = &pass;
  struct Restore {
    TakeoverPass* outer;
    ~Restore() { g_pass = outer; }
  } restore{outer};
  while (pass.next) {
    Takeover now = std::move(*pass.next);
    pass.next.reset();
    OwnerBox(text)->GetFont()->DrawRun(map, now.pen.x, now.pen.y, text, now.index, now.count, &clip,
                                       now.tabs.get());
  }
}
