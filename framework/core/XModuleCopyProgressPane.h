#pragma once
// The copy-progress pane: a white box with a black frame showing the file
// being copied, the time remaining and a bar. XModuleCopyProgressPane keeps
// the figures and draws its frame; ZModuleCopyProgressPane draws the rest.
//
// The pane is a plain object of the core library, which stands below the
// pane tree: it is placed on the window's top pane through
// XCopyProgressWindow, which also hands out its drawer.

#include <cstdint>

#include "framework/core/XGeometry.h"
#include "framework/core/XProgressDrawer.h"
#include "framework/core/XString.h"

class XCopyProgressWindow;

class XModuleCopyProgressPane {
 public:
  static constexpr uint32_t kClassTag = 0x50726772;  // 'Prgr'
  static constexpr XRgbColor kWhite{255, 255, 255};
  static constexpr XRgbColor kBlack{0, 0, 0};
  static constexpr XRgbColor kLightGray{197, 197, 197};
  static constexpr XRgbColor kGray{128, 128, 128};

  // frame: the pane's rectangle in its parent.
  XModuleCopyProgressPane(XCopyProgressWindow& window, uint32_t id, const XRect& frame);
  virtual ~XModuleCopyProgressPane() = default;
  XModuleCopyProgressPane(const XModuleCopyProgressPane&) = delete;
  XModuleCopyProgressPane& operator=(const XModuleCopyProgressPane&) = delete;

  uint32_t GetId() const { return m_id; }
  const XRect& GetFrame() const { return m_frame; }
  XRect GetLocalRect() const { return XRect(0, 0, m_frame.Width(), m_frame.Height()); }

  // Stores the figures and draws them at once, straight to the window.
  void SetProgress(int32_t total, int32_t done, float rate, const XString& name);
  // The whole pane: the frame in black, white inside, then the figures.
  virtual void DrawContent(XProgressDrawer& drawer);
  virtual void DrawProgress(XProgressDrawer& drawer, const XRect& rect) = 0;

  int32_t GetTotal() const { return m_total; }
  int32_t GetDone() const { return m_done; }
  float GetRate() const { return m_rate; }
  const XString& GetName() const { return m_name; }

 protected:
  XCopyProgressWindow& m_window;
  uint32_t m_id;
  XRect m_frame;
  int32_t m_total = 0;
  int32_t m_done = 0;
  float m_rate = 0;
  XString m_name;
};

class ZModuleCopyProgressPane : public XModuleCopyProgressPane {
 public:
  using XModuleCopyProgressPane::XModuleCopyProgressPane;
  // "Copying: <name>", "Time remaining: N second(s)" when the rate is known,
  // and the bar: gray for the part done, light gray for the rest.
  void DrawProgress(XProgressDrawer& drawer, const XRect& rect) override;

  // The time line's text for the figures; empty when the rate is not above 0.
  static XString TimeRemainingText(int32_t total, int32_t done, float rate);
};
