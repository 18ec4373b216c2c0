#pragma once
// Picture buttons: a control whose value picks the cell of a three-cell
// strip that is shown (0 normal, 1 pressed or on, 2 disabled). A press is
// tracked on the button; a release inside activates it, which sends its
// command id along the command chain. The kinds differ in the value they
// show while pressed and keep afterwards: the plain button stays on, the
// push button springs back, the check box toggles, the radio button turns
// on and turns the others of its group off, and the repeater button sends
// its command while held.

#include <cstdint>
#include <memory>

#include "framework/core/XSortedList.h"
#include "framework/graphics/XImageGroup.h"
#include "framework/panes/XControl.h"

class XButton : public XControl {
 public:
  static constexpr uint32_t kClassTag = 0x4275746E;  // 'Butn'

  // The strip of cellCount cells from the image; the pane takes one cell's
  // size. CResourceException when the image cannot be made.
  XButton(uint32_t id, XPane* parent, XPoint position, int32_t imageId, int32_t cellCount,
          bool transparentHitTest);
  // A ready strip, owned from here on.
  XButton(uint32_t id, XPane* parent, XPoint position, XImageGroup* pictures, bool transparentHitTest);
  // The strip is rebuilt from the record's image id and cell count.
  explicit XButton(XInStream& s);

  uint32_t GetClassTag() const override { return kClassTag; }
  void Read(XInStream& s) override;
  void Write(XOutStream& s) const override;

  void DrawContent(XDrawer& d, const XRect* update) override;
  bool HitTest(XPoint local, XPaneHitTestFilter* filter) override;
  bool OnMouseDown(const XEvent& e) override;
  void OnTrackBegin(XTracker& tracker, const XEvent& e) override;
  void OnTrack(XTracker& tracker, const XEvent& e) override;
  void OnTrackEnd(XTracker& tracker, const XEvent& e) override;

  virtual void SetCommand(uint32_t id) { m_command = id; }
  // As if pressed and released inside.
  virtual void Click();
  virtual void Activate();
  virtual void SendButtonCommand(uint32_t id);
  // Shows the value the kind has for the flag, at once.
  virtual void SetPressed(bool pressed);
  virtual int32_t GetPressedValue();
  // The value when enabled, else the disabled cell.
  virtual int32_t GetImageIndex();

  uint32_t GetCommand() const { return m_command; }
  int32_t GetImageId() const { return m_imageId; }
  XImageGroup& GetPictures() const { return *m_pictures; }
  bool IsTracking() const { return m_tracking; }
  bool IsPressed() const { return m_pressed; }
  int32_t GetValueAtPress() const { return m_valueAtPress; }
  bool HasTransparentHitTest() const { return m_transparentHitTest; }
  void SetTransparentHitTest(bool on);

 protected:
  // Whether a press is tracked with unmoved events too.
  virtual bool TracksUnmoved() const { return false; }
  // Presses or releases as the point is inside the button or not.
  void TrackPoint(XPoint local);
  // The transparency test, whatever the flag.
  bool IsOpaqueAt(XPoint local);
  // The press is over.
  void EndTracking() { m_tracking = false; }

 private:
  XButton(uint32_t id, XPane* parent, XPoint position, std::unique_ptr<XImageGroup> pictures, int32_t imageId,
          bool transparentHitTest);
  void ReadFields(XInStream& s);

  std::unique_ptr<XImageGroup> m_pictures;
  int32_t m_imageId = 0;
  uint32_t m_command = 0;
  bool m_transparentHitTest = false;
  bool m_tracking = false;
  int32_t m_valueAtPress = 0;
  bool m_pressed = false;
};

// Springs back to 0 when activated: a momentary button.
class XPushButton : public XButton {
 public:
  static constexpr uint32_t kClassTag = 0x5062746E;  // 'Pbtn'

  // The transparency test is on.
  XPushButton(uint32_t id, XPane* parent, XPoint position, int32_t imageId, int32_t cellCount);
  XPushButton(uint32_t id, XPane* parent, XPoint position, XImageGroup* pictures);
  explicit XPushButton(XInStream& s) : XButton(s) {}

  uint32_t GetClassTag() const override { return kClassTag; }
  // Always with the transparency test.
  bool HitTest(XPoint local, XPaneHitTestFilter* filter) override;
  void Activate() override;
  // Shows the pressed cell for that long (a busy wait), then the normal one.
  void Flash(int32_t milliseconds);
};

// Toggles at a release inside.
class XCheckbox : public XButton {
 public:
  static constexpr uint32_t kClassTag = 0x436B4278;  // 'CkBx'

  XCheckbox(uint32_t id, XPane* parent, XPoint position, int32_t imageId, int32_t cellCount);
  XCheckbox(uint32_t id, XPane* parent, XPoint position, XImageGroup* pictures);
  explicit XCheckbox(XInStream& s);

  uint32_t GetClassTag() const override { return kClassTag; }
  void Read(XInStream& s) override;
  void Write(XOutStream& s) const override;
  int32_t GetPressedValue() override;

 private:
  // Carried by the record only.
  uint32_t m_extra = 0;
};

// Turns on at a release inside and turns off the other radio buttons of its
// group; every live radio button is in one program-wide list.
class XRadioButton : public XButton {
 public:
  static constexpr uint32_t kClassTag = 0x5262746E;  // 'Rbtn'

  XRadioButton(uint32_t id, XPane* parent, XPoint position, int32_t imageId, int32_t cellCount,
               int32_t group);
  XRadioButton(uint32_t id, XPane* parent, XPoint position, XImageGroup* pictures, int32_t group);
  explicit XRadioButton(XInStream& s);
  ~XRadioButton() override;

  uint32_t GetClassTag() const override { return kClassTag; }
  void Read(XInStream& s) override;
  void Write(XOutStream& s) const override;
  void StoreValue(int32_t value, bool redraw) override;
  void Activate() override;
  int32_t GetPressedValue() override;

  int32_t GetGroup() const { return m_group; }
  // Every other radio button of the group to 0.
  void ClearGroup();
  // The program's radio buttons; none before the first is made.
  static const XSortedByPtrList<XRadioButton*>* GetList();

 private:
  void Enlist();

  int32_t m_group = 0;
};

// Sends its command at the press, again after the initial delay and the
// interval, and then every interval while held inside; it repeats only
// when a tracking event comes, and sends nothing at the release.
class XRepeaterButton : public XButton {
 public:
  static constexpr uint32_t kClassTag = 0x52707442;  // 'RptB'

  XRepeaterButton(uint32_t id, XPane* parent, XPoint position, int32_t imageId, int32_t cellCount,
                  bool transparentHitTest, int32_t repeatInterval, int32_t initialDelay);
  // The transparency test is off after reading.
  explicit XRepeaterButton(XInStream& s);

  uint32_t GetClassTag() const override { return kClassTag; }
  void Read(XInStream& s) override;
  void Write(XOutStream& s) const override;
  void OnTrackBegin(XTracker& tracker, const XEvent& e) override;
  void OnTrack(XTracker& tracker, const XEvent& e) override;
  void OnTrackEnd(XTracker& tracker, const XEvent& e) override;

  int32_t GetRepeatInterval() const { return m_repeatInterval; }
  int32_t GetInitialDelay() const { return m_initialDelay; }

 protected:
  bool TracksUnmoved() const override { return true; }

 private:
  void ReadFields(XInStream& s);

  int32_t m_repeatInterval = 0;
  int32_t m_initialDelay = 0;
  int32_t m_nextRepeatBase = 0;
};

class ButtonClassCreatorFunctor : public XClassCreator<XButton> {};
class PushButtonClassCreatorFunctor : public XClassCreator<XPushButton> {};
class CheckBoxClassCreatorFunctor : public XClassCreator<XCheckbox> {};
class RadioButtonClassCreatorFunctor : public XClassCreator<XRadioButton> {};
class XRepeaterButtonClassCreatorFunctor : public XClassCreator<XRepeaterButton> {};
