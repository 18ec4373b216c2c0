#pragma once
// The caret of an editable box: a one-pixel vertical line drawn into its
// animation layer's buffer, cut to the box's text area, blinking with
// 500 ms per phase while asked to. The layer's mouse-down search skips it.

#include <cstdint>

#include "framework/appbase/XPostedCallback.h"
#include "framework/core/XSafePtr.h"
#include "framework/media/XAnimation.h"

class T_EditableBox;

class T_Cursor : public XAnimation {
 public:
  static constexpr int32_t kBlinkPhase = 500;

  // In the current pane's animation layer, at the rectangle's top-left.
  T_Cursor(const XRect& rect, uint8_t color, T_EditableBox* box);

  void Animate() override;
  void Draw(XDrawer& drawer, const XRect& clip) override;
  XRect GetBounds() override;

  void Show();
  void Hide();
  void StartBlinking();
  void StopBlinking();
  void SetColor(uint8_t color);
  // False when unchanged.
  bool SetSize(int32_t width, int32_t height);

  bool IsShown() const { return m_shown; }
  bool IsBlinking() const { return m_blinking; }
  uint8_t GetColor() const { return m_color; }
  int32_t GetHeight() const { return m_height; }

 private:
  bool m_shown = true;
  bool m_blinking = true;
  uint8_t m_color;
  int32_t m_width;
  int32_t m_height;
  T_EditableBox* m_box;
};

// Re-sorts an animation in the current module's layer later, from the
// posted-callback queue; one that left the layer meanwhile is not found.
class T_AnimationToFront : public XPostedCallback {
 public:
  // Posts itself.
  explicit T_AnimationToFront(XAnimation* animation);
  void OnCallback() override;

 private:
  XSafePtr<XAnimation> m_animation;
};
