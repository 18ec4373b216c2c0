#pragma once
// The plate at the foot of the main menu that shows who is signed in; a
// click on it (or on the name) asks its target to open the sign-in.

#include <cstdint>
#include <memory>

#include "framework/core/XString.h"
#include "framework/graphics/XColor.h"
#include "framework/media/XSpriteAnimation.h"

class T_TextBox;
class XCmdTarget;

class FNamePlate : public XSpriteAnimation {
 public:
  static constexpr const char* kFace = "SwissB";
  static constexpr int16_t kPointSize = 12;
  static constexpr uint8_t kAlignment = 0x44;  // centred both ways
  static constexpr const char* kEllipsis = "...";

  // The name box's rectangle on the screen and the plate's colour, which
  // the name's smoothing blends into.
  static XRect GetNameRect() { return XRect(230, 456, 419, 472); }
  static XColor GetPlateColor() { return XColor(215, 190, 123); }

  // T_FontOpenException when the face cannot be opened.
  FNamePlate(XAnimationLayer* layer, int32_t picture, XPoint position, XCmdTarget* target, uint32_t command);
  ~FNamePlate() override;

  // A name too long for the box ends in "..." after as many of its first
  // characters as fit.
  void SetName(const XString& name);
  XString GetShownName() const;

  bool HandleMouseDown(const XEvent& event) override;
  bool HitTest(XPoint p) override;
  void SetVisible(bool on) override;
  void SetLayer(int32_t layer) override;

  T_TextBox& GetNameBox() const { return *m_textBox; }

 private:
  XString FitName(const XString& name) const;

  T_TextBox* m_textBox = nullptr;  // owned
  XCmdTarget* m_target;
  uint32_t m_command;
};
