#pragma once
// The picture look of the scroll bar: arrow buttons from the pictures 128
// and 129 (vertical) or 130 and 131 (horizontal), a thumb picture 132 or
// 133 on a light track. Only streamed bars use it. Tags 'MBar' and 'MSld'.

#include <cstdint>

#include "framework/panes/XScrollBar.h"

class XMacScrollBar : public XScrollBar {
 public:
  static constexpr uint32_t kClassTag = 0x4D426172;  // 'MBar'
  static constexpr int32_t kUpPicture = 128;
  static constexpr int32_t kDownPicture = 129;
  static constexpr int32_t kLeftPicture = 130;
  static constexpr int32_t kRightPicture = 131;
  static constexpr uint32_t kVerticalThumb = 132;
  static constexpr uint32_t kHorizontalThumb = 133;

  XMacScrollBar(uint32_t id, XPane* parent, const XRect& frame, bool vertical);
  explicit XMacScrollBar(XInStream& s);

  uint32_t GetClassTag() const override { return kClassTag; }
  // White under the frame while disabled.
  void DrawContent(XDrawer& d, const XRect* update) override;
  XRepeaterButton* CreateUpButton(uint32_t id, XPoint position) override;
  XRepeaterButton* CreateDownButton(uint32_t id, XPoint position) override;
  XScrollBarSlider* CreateSlider(uint32_t id, XPoint position, XSize size) override;
};

class XMacScrollBarSlider : public XScrollBarSlider {
 public:
  static constexpr uint32_t kClassTag = 0x4D536C64;  // 'MSld'

  XMacScrollBarSlider(uint32_t id, XPane* parent, XPoint position, XSize size, uint32_t thumbPictureId,
                      bool horizontal);
  explicit XMacScrollBarSlider(XInStream& s);

  uint32_t GetClassTag() const override { return kClassTag; }
  // Nothing while disabled: the bar's white shows.
  void DrawContent(XDrawer& d, const XRect* update) override;
};

class MacScrollBarClassCreatorFunctor : public ZScrollBarCreator<XMacScrollBar> {};
class MacScrollBarSliderClassCreatorFunctor : public XClassCreator<XMacScrollBarSlider> {};
