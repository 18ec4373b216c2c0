#pragma once
// A scroll bar: a ranged control made of three child panes, a line-up and
// a line-down repeater button and a slider between them. The parts send
// their commands to the bar ('ScUp', 'ScDn' from the buttons; 'ScTb' while
// the thumb is dragged, 'PgUp' and 'PgDn' while the track is held); the bar
// turns each into a new value inside its range and tells its listeners.
// The looks derive from the bar and the slider and make the parts.

#include <cstdint>
#include <memory>

#include "framework/core/XBroadcaster.h"
#include "framework/core/XSafePtr.h"
#include "framework/panes/XButton.h"
#include "framework/panes/XRangedControl.h"
#include "framework/panes/XSlider.h"

class XScrollBar;
class XScrollBarSlider;

struct SScrollBarMesg {
  enum Part : int32_t { kLineUp = 0, kLineDown = 1, kPageUp = 2, kPageDown = 3, kThumb = 4 };

  XScrollBar* scrollBar = nullptr;
  int32_t part = 0;
  int32_t value = 0;
};

class XScrollBar : public XRangedControl, public XMsgBroadcaster<SScrollBarMesg> {
 public:
  static constexpr uint32_t kUpId = 0x53635570;        // 'ScUp'
  static constexpr uint32_t kDownId = 0x5363446E;      // 'ScDn'
  static constexpr uint32_t kThumbId = 0x53635462;     // 'ScTb'
  static constexpr uint32_t kPageUpId = 0x50675570;    // 'PgUp'
  static constexpr uint32_t kPageDownId = 0x5067446E;  // 'PgDn'

  // Range 0..0 and no parts until CreateParts.
  XScrollBar(uint32_t id, XPane* parent, const XRect& frame, bool vertical);
  // The parts are found among the children read.
  explicit XScrollBar(XInStream& s);

  void Read(XInStream& s) override;
  void Write(XOutStream& s) const override;

  // The scroll commands; any other goes to the base.
  bool HandleCommand(uint32_t id, XCmdTarget* source) override;
  void DrawContent(XDrawer& d, const XRect* update) override;
  void SetFrame(const XRect& frame, bool redraw) override;
  // An empty range counts as disabled.
  bool IsEnabled() override;
  using XControl::SetEnabled;
  void StoreEnabled(bool enabled, bool redraw) override;
  void StoreValue(int32_t value, bool redraw) override;
  void StoreRange(int32_t minimum, int32_t maximum, bool redraw) override;

  // Makes the parts of a bar built in code, fits the bar's thickness to the
  // buttons and lays the parts out; in every case brings them up to date.
  virtual void CreateParts();
  virtual XRepeaterButton* CreateUpButton(uint32_t id, XPoint position) = 0;
  virtual XRepeaterButton* CreateDownButton(uint32_t id, XPoint position) = 0;
  virtual XScrollBarSlider* CreateSlider(uint32_t id, XPoint position, XSize size) = 0;

  // The slider's range and value become the bar's; every part is enabled
  // as the bar is.
  void UpdateParts(bool redraw);
  void LayOutParts(bool redraw);
  // Forwarded to the slider; nothing without one.
  void SetTotalSize(int32_t n);
  void SetVisibleSize(int32_t n);
  void SetLiveTracking(bool live);
  bool IsHorizontal() const { return m_horizontal; }

  XRepeaterButton* GetUpButton() const { return m_up.Get(); }
  XRepeaterButton* GetDownButton() const { return m_down.Get(); }
  XScrollBarSlider* GetSlider() const;

 protected:
  // An arrow button as every look makes it: three cells, repeating every
  // 100 ms after 300 ms.
  XRepeaterButton* MakeArrowButton(uint32_t id, XPoint position, int32_t imageId);

 private:
  void FindParts();
  // The value a command asks for, unclamped, and its part.
  bool CommandTarget(uint32_t id, int64_t& value, int32_t& part);

  // Safe: the pane tree owns the parts.
  XSafePtr<XRepeaterButton> m_up;
  XSafePtr<XRepeaterButton> m_down;
  XSafePtr<XScrollBarSlider> m_slider;
  bool m_horizontal = false;
};

// The slider of a scroll bar. Its thumb reports every change while dragged;
// holding the track beside the thumb pages toward the pointer, at the press
// and then, while tracking events come, after the initial delay and the
// repeat interval and then every repeat interval, until the thumb reaches
// the pointer. With automatic thumb length the thumb shows the visible
// share of the total size.
class XScrollBarSlider : public XSlider {
 public:
  static constexpr int32_t kMinThumbLength = 8;

  // A thumb offset of (0, 0); repeat interval 150, no initial delay.
  XScrollBarSlider(uint32_t id, XPane* parent, XPoint position, XSize size, uint32_t thumbPictureId,
                   bool horizontal);
  // The record adds the repeat interval and the initial delay.
  explicit XScrollBarSlider(XInStream& s);

  void Read(XInStream& s) override;
  void Write(XOutStream& s) const override;
  bool OnMouseDown(const XEvent& e) override;
  void OnTrackBegin(XTracker& tracker, const XEvent& e) override;
  void OnTrack(XTracker& tracker, const XEvent& e) override;
  void OnTrackEnd(XTracker& tracker, const XEvent& e) override;
  void SetFrame(const XRect& frame, bool redraw) override;

  // Sends a page command when the point lies beyond the thumb in the
  // press's direction; false when the thumb has reached the point.
  virtual bool PageAt(XPoint local);
  virtual void UpdateThumbLength();

  void SetTotalSize(int32_t n);
  void SetVisibleSize(int32_t n);
  int32_t GetTotalSize() const { return m_totalSize; }
  int32_t GetVisibleSize() const { return m_visibleSize; }
  bool IsPaging() const { return m_paging; }
  bool IsPagingUp() const { return m_pageUp; }
  int32_t GetRepeatInterval() const { return m_repeatInterval; }
  int32_t GetInitialDelay() const { return m_initialDelay; }

 protected:
  XScrollBarSlider(uint32_t id, XPane* parent, XPoint position, XSize size, uint32_t thumbPictureId,
                   bool horizontal, int32_t initialDelay, bool automaticThumbLength);
  XScrollBarSlider(XInStream& s, bool automaticThumbLength);

 private:
  void ReadFields(XInStream& s);

  int32_t m_totalSize = 0;
  int32_t m_visibleSize = 0;
  bool m_pageUp = false;
  int32_t m_nextPageTime = 0;
  bool m_paging = false;
  int32_t m_repeatInterval = 150;
  int32_t m_initialDelay = 0;
  bool m_automaticThumbLength = false;
};

// Builds a bar of a look from a stream and makes the parts it lacks.
template <class Bar>
class ZScrollBarCreator : public ClassCreatorFunctor {
 public:
  XStreamable* Create(XInStream& s) override {
    auto bar = std::make_unique<Bar>(s);
    bar->CreateParts();
    return bar.release();
  }
};
