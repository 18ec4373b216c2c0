#pragma once
// Animated controls drawn from a strip of equally wide pictures: the button
// (normal, highlighted, disabled), the check box a click toggles, and the
// radio button that clears the others of its group when it is checked.
//
// Check box and radio cells: 2 (off, on), 3 (+ disabled), 4 (off, on, and
// the same highlighted) or 6 (+ disabled off, disabled on). A box with
// fewer than 4 cells has no highlight: while pressed it shows the value a
// release there would give.

#include <cstdint>
#include <memory>

#include "framework/app/XAnimControl.h"

class XImageGroup;

class XAnimButton : public XAnimControl {
 public:
  // Takes over the group.
  XAnimButton(XImageGroup* pictures, XPoint position, XAnimationLayer* container);
  // CResourceException when the strip cannot be made.
  XAnimButton(int32_t imageId, int32_t cellCount, XPoint position, XAnimationLayer* container);
  // Erases the button.
  ~XAnimButton() override;

  void Draw(XDrawer& drawer, const XRect& clip) override;
  // The position with one cell's size.
  XRect GetBounds() override;
  // Also a solid pixel of the current cell.
  bool HitTest(XPoint p) override;
  // Highlighted while inside; the press is shown, then a pause of 66 ms.
  void OnPressBegin(const XEvent& e, bool inside) override;
  void OnPressMove(const XEvent& e, bool inside) override;
  void OnPressEnd(const XEvent& e, bool inside) override;
  virtual void SetPictures(int32_t imageId, int32_t cellCount);
  // Takes over the group; none is ignored. The cell count stays.
  virtual void SetImageGroup(XImageGroup* pictures);
  // Flashes for 133 ms, then activates.
  virtual void Click();
  virtual void Flash(int32_t ms);
  virtual int32_t GetPictureIndex();

  static constexpr int32_t kPressPause = 66;
  static constexpr int32_t kClickFlash = 133;

  int32_t GetPictureCount() const { return m_pictureCount; }
  bool IsPressed() const { return m_pressed; }
  XImageGroup* GetImageGroup() const { return m_pictures.get(); }

 protected:
  void SetPressed(bool on) { m_pressed = on; }

 private:
  std::unique_ptr<XImageGroup> m_pictures;
  int32_t m_pictureCount;
  bool m_pressed = false;
};

class XAnimCheckbox : public XAnimButton {
 public:
  XAnimCheckbox(XImageGroup* pictures, XPoint position, XAnimationLayer* container);
  XAnimCheckbox(int32_t imageId, int32_t cellCount, XPoint position, XAnimationLayer* container);

  void OnPressBegin(const XEvent& e, bool inside) override;
  void OnPressMove(const XEvent& e, bool inside) override;
  // A check box ends inverted when released inside; a radio button ends on.
  void OnPressEnd(const XEvent& e, bool inside) override;
  int32_t GetPictureIndex() override;

 protected:
  void SetToggles(bool on) { m_toggles = on; }

 private:
  bool HasHighlight() const { return GetPictureCount() >= 4; }
  // What a release here gives.
  int32_t ReleaseValue(bool inside) const;

  int32_t m_valueAtPress = 0;
  bool m_toggles = true;
};

// Every radio button of the program is in one list, newest first.
class XAnimRadioButton : public XAnimCheckbox {
 public:
  XAnimRadioButton(XImageGroup* pictures, XPoint position, int32_t group, XAnimationLayer* container);
  XAnimRadioButton(int32_t imageId, int32_t cellCount, XPoint position, int32_t group,
                   XAnimationLayer* container);
  ~XAnimRadioButton() override;

  // Set to exactly 1 outside a press: the others of the group are cleared.
  void SetValue(int32_t value) override;
  virtual void ClearGroup();

  int32_t GetGroup() const { return m_group; }
  // The newest radio button; none when there is none.
  static XAnimRadioButton* GetFirst();
  XAnimRadioButton* GetNext() const { return m_next; }

 private:
  void Link();

  XAnimRadioButton* m_next = nullptr;
  XAnimRadioButton* m_previous = nullptr;
  int32_t m_group;
};
