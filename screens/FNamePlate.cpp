/*
 * Lays a separate text box over a sprite's picture and keeps the two acting as one. The
 * constructor places the picture before it builds the box; later layer and visibility changes go
 * to both, and a name is shortened before it is composed.
 */
#include "screens/FNamePlate.h"

#include "framework/appbase/XPostedCmd.h"
#include "toolkit/T_TextBox.h"
#include "toolkit/T_TrueTypeFont.h"

namespace {

// The program's own palette entries, where smoothing colours are matched.
constexpr int16_t kFirstOwnEntry = 10;
constexpr int16_t kOwnEntryCount = 236;

}  // namespace

FNamePlate::FNamePlate(XAnimationLayer* layer, int32_t picture, XPoint position, XCmdTarget* target,
                       uint32_t command)
    : XSpriteAnimation(layer), m_target(target), m_command(command) {
  SetSpriteIDAndMoveTo(picture, position);
  T_TrueTypeFont font(T_Text(kFace), kPointSize, XColor::kBlack, true);
  font.MakeSmoothRamp(GetPlateColor(), 8, kFirstOwnEntry, kOwnEntryCount);
  m_textBox = new T_TextBox(GetNameRect(), T_Text(""), font, kAlignment);
  // The box takes no mouse input itself; HitTest counts its area as the plate's.
  m_textBox->SetMouseEnabled(false);
  if (layer) m_textBox->SetContainer(layer, true);
  m_textBox->SetLayer(GetLayer() + 1);
  m_textBox->Compose();
  m_textBox->SetVisible(true);
}

FNamePlate::~FNamePlate() { delete m_textBox; }

XString FNamePlate::FitName(const XString& name) const {
  if (m_textBox->FitsText(T_Text(name))) return name;
  // Index length - 4 is the last character before the dots: "Maxim..." has length 8, so index 4,
  // the second "m", goes. At length 3 only the dots remain and the loop ends, fitting or not.
  XString text = name + kEllipsis;
  while (text.length() > 3 && !m_textBox->FitsText(T_Text(text))) text.remove(text.length() - 4, 1);
  return text;
}

void FNamePlate::SetName(const XString& name) {
  m_textBox->GetText() = T_Text(FitName(name));
  m_textBox->Recompose(0, true);
}

XString FNamePlate::GetShownName() const {
  return m_textBox->GetText().ToXString();
}

bool FNamePlate::HandleMouseDown(const XEvent&) {
  if (m_target) PostCommand(m_target, m_command);
  return true;
}

bool FNamePlate::HitTest(XPoint p) { return XSpriteAnimation::HitTest(p) || m_textBox->HitTest(p); }

void FNamePlate::SetVisible(bool on) {
  XSpriteAnimation::SetVisible(on);
  m_textBox->SetVisible(on);
}

void FNamePlate::SetLayer(int32_t layer) {
  XSpriteAnimation::SetLayer(layer);
  // The box is null until the constructor has built it.
  if (m_textBox) m_textBox->SetLayer(layer + 1);
}
