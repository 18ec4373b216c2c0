/*
 * Supplies what a kind inherits when it overrides nothing: zero size, no drawing, clicks refused,
 * no animation and no effect on the owner box. Read and Write deal with the keyword alone, and pos
 * is left where a kind goes on with its own parameters.
 */
#include "toolkit/T_EmbedObj.h"

#include "toolkit/T_TextBox.h"
#include "toolkit/T_TextNumber.h"
#include "toolkit/T_TextTokenizer.h"

void T_EmbedObj::Read(T_Text& content, int32_t& pos) {
  T_TextTokenizer tokenizer(&content);
  T_TextNumber word;
  tokenizer.NextToken(pos, word, ' ', 1, true);
  m_keyword = word.ToFourCharCode();
  m_isRead = 1;
}

void T_EmbedObj::Write(T_Text& out) {
  T_TextNumber word;
  word.FromFourCharCode(m_keyword);
  out += word;
  out += ' ';
}

void T_EmbedObj::GetSize(XSize& size, T_Text&, T_Font*) {
  size = XSize(0, 0);
}

bool T_EmbedObj::HandleClick(const XEvent&) {
  return false;
}

void T_EmbedObj::Draw(XPixelMap&, T_Font*, XPoint, XPoint, const XRect&, T_Text&, int32_t&, int32_t) {}

bool T_EmbedObj::ApplyToBox(T_Text&, int32_t) {
  return false;
}

T_ColorMapRef& T_EmbedObj::GetColorMap() {
  return EmptyColorMap();
}

XAnimation* T_EmbedObj::GetAnimation() {
  return nullptr;
}

void T_EmbedObj::ResortAnimation() {}

void T_EmbedObj::SetAnimationLayer(int32_t) {}

void T_EmbedObj::SetAnimationVisible(bool) {}

bool T_EmbedObj::IsAnimation() {
  return false;
}

T_ColorMapRef& T_EmbedObj::EmptyColorMap() {
  static T_ColorMapRef empty;
  return empty;
}

T_TextBox* T_EmbedObj::OwnerBox(const T_Text& text) {
  // The cast gives null both for a text without an owner and for an owner that is no T_TextBox, so
  // a caller has to test the result.
  return dynamic_cast<T_TextBox*>(text.GetOwner());
}
