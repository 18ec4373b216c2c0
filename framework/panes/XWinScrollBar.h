#pragma once
// The grey bevelled look of the scroll bar, drawn in code: arrow buttons
// from the pictures 200 and 201 (vertical) or 202 and 203 (horizontal), a
// slider whose thumb length follows the visible share of the content.
// Tags 'WBar' and 'WSld'.

#include <cstdint>

#include "framework/panes/XScrollBar.h"

class XWinScrollBar : public XScrollBar {
 public:
  static constexpr uint32_t kClassTag = 0x57426172;  // 'WBar'
  static constexpr int32_t kUpPicture = 200;
  static constexpr int32_t kDownPicture = 201;
  static constexpr int32_t kLeftPicture = 202;
  static constexpr int32_t kRightPicture = 203;

  XWinScrollBar(uint32_t id, XPane* parent, const XRect& frame, bool vertical);
  explicit XWinScrollBar(XInStream& s);

  uint32_t GetClassTag() const override { return kClassTag; }
  XRepeaterButton* CreateUpButton(uint32_t id, XPoint position) override;
  XRepeaterButton* CreateDownButton(uint32_t id, XPoint position) override;
  XScrollBarSlider* CreateSlider(uint32_t id, XPoint position, XSize size) override;
};

class XWinScrollBarSlider : public XScrollBarSlider {
 public:
  static constexpr uint32_t kClassTag = 0x57536C64;  // 'WSld'
  static constexpr int32_t kInitialDelay = 300;

  // Initial delay 300 and automatic thumb length.
  XWinScrollBarSlider(uint32_t id, XPane* parent, XPoint position, XSize size, uint32_t thumbPictureId,
                      bool horizontal);
  explicit XWinScrollBarSlider(XInStream& s);

  uint32_t GetClassTag() const override { return kClassTag; }
  void DrawContent(XDrawer& d, const XRect* update) override;
  // The held track is drawn dark, so it is redrawn at the press and the
  // release.
  void OnTrackBegin(XTracker& tracker, const XEvent& e) override;
  void OnTrackEnd(XTracker& tracker, const XEvent& e) override;

 private:
  void DrawTrack(XDrawer& d, const XRect& part, bool held);
  void DrawThumb(XDrawer& d);
};

class WinScrollBarClassCreatorFunctor : public ZScrollBarCreator<XWinScrollBar> {};
class WinScrollBarSliderClassCreatorFunctor : public XClassCreator<XWinScrollBarSlider> {};
