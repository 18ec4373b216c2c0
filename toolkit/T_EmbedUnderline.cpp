#include "toolkit/T_EmbedUnderline.h"

#include <memory>

#include "toolkit/T_EmbedRead.h"
#include "toolkit/T_Font.h"
#include "toolkit/T_FontColorMap.h"
#include "toolkit/T_TextBox.h"

void T_EmbedUnderline::RegisterKind() {
  T_EmbedRead::SetKindFactory(kKeyword, [] { return static_cast<T_EmbedObj*>(new T_EmbedUnderline); });
}

bool T_EmbedUnderline::ApplyToBox(T_Text& text, int32_t) {
  T_TextBox* box = OwnerBox(text);
  T_Font* boxFont = box ? box->GetFont() : nullptr;
  if (!boxFont) return false;
  m_yOffset = boxFont->GetUnderlineOffset();
  return true;
}

void T_EmbedUnderline::Draw(XPixelMap&, T_Font*, XPoint, XPoint, const XRect&, T_Text& text, int32_t&,
                            int32_t) {
  T_TextBox* box = OwnerBox(text);
  T_Font* boxFont = box ? box->GetFont() : nullptr;
  T_FontColorMap* current = boxFont ? boxFont->GetColorMap() : nullptr;
  if (!current) return;
  m_yOffset = boxFont->GetUnderlineOffset();
  // Clones of a font share its map: the switch goes to a copy of the
  // running font's own, so the fonts a line starts with stay as laid out
  // and every pass draws the same underline.
  auto own = std::make_shared<T_FontColorMap>(*current);
  own->underline = current->underline ? 0 : 1;
  // Inside a link the count goes on, so the link's colours still end
  // where the link ends.
  if (!current->IsCounted()) own->remaining = own->underline ? -1 : 0;
  boxFont->SetColorMap(std::move(own));
}
