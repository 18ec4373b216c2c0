#pragma once
// A coloured tab of the browser of saved works: the tab picture recoloured
// from tab 0's colours to its own, its icon and its caption (the user's
// name on tab 0, the folder's name on the others). A click asks the
// manager for the tab.

#include <cstdint>
#include <memory>

#include "framework/graphics/XColor.h"
#include "framework/media/XPixMapAnimation.h"

class T_TextBox;
class VTabMgr;
class XPixelMap;

class VTab : public XPixMapAnimation {
 public:
  static constexpr int32_t kTabCount = 7;
  static constexpr int32_t kRaisedPicture = 8000004;
  static constexpr int32_t kLoweredPicture = 8000005;
  static constexpr int32_t kFirstIcon = 8000050;
  static constexpr int32_t kClickSound = 460050;
  static constexpr uint32_t kFirstTabCommand = 800000;

  struct Colors {
    XColor main;
    XColor shade;
    int32_t icon;
    XPoint point;
  };
  // Tabs 0 to 6.
  static const Colors& GetColors(int32_t index);
  // The pixels of the entries nearest to tab 0's two colours take the
  // entries nearest to the tab's.
  static void Recolor(XPixelMap& map, int32_t index);

  VTab(XAnimationLayer* layer, VTabMgr* manager, int16_t index);
  ~VTab() override;

  void SetPicture(int32_t id);
  void Raise();
  void Lower();
  bool HandleMouseDown(const XEvent& event) override;
  void SetVisible(bool on) override;

  bool IsRaised() const { return m_raised; }
  int16_t GetIndex() const { return m_index; }
  T_TextBox* GetCaption() const { return m_caption.get(); }

 private:
  void Dress();
  void MakeCaption();

  XAnimationLayer* m_layer;
  VTabMgr* m_target;
  int16_t m_index;
  bool m_raised = false;
  std::unique_ptr<T_TextBox> m_caption;
};
