#pragma once
// The program's dialogs: a picture in an animation layer with animated
// controls on it, and a command target, so that its controls' commands
// reach it and, through it, the screen behind. Controls added to a dialog
// follow it (move, show, scale, re-stack directly in front of it) and get
// their clicks from it, not from the layer. A modal dialog disables every
// animation of its layer beneath it while it is open. A closed dialog is
// deleted later, from the posted-callback queue, unless told otherwise.

#include <climits>
#include <cstdint>
#include <vector>

#include "framework/appbase/XCmdTarget.h"
#include "framework/media/XAnimation.h"
#include "framework/media/XSprite.h"

class XAnimControl;

class XAnimDialog : public XAnimation, public XCmdTarget {
 public:
  static constexpr int32_t kModalLayer = INT_MAX - 10000;
  static constexpr int32_t kModelessLayer = INT_MAX - 20000;
  static constexpr uint32_t kOK = 0x4F4B2020;           // 'OK  '
  static constexpr uint32_t kCancel = 0x434E434C;       // 'CNCL'
  static constexpr uint32_t kDeleteMe = 0x7E4D6520;     // '~Me '
  static constexpr uint32_t kMoveToFront = 0x7E4D3246;  // '~M2F'
  static constexpr int32_t kEnter = 13;
  static constexpr int32_t kEscape = 27;

  // Hidden and closed. Without a parent the command parent is the layer's
  // pane; a position of (0, 0) in a layer centres the picture in its pane.
  // CResourceException when the picture cannot be had.
  XAnimDialog(int32_t pictureId, XAnimationLayer* container, XCmdTarget* parent, XPoint position, bool modal);
  // Erases the dialog, undoes its freeze when still open, and deletes its
  // controls.
  ~XAnimDialog() override;

  void Draw(XDrawer& drawer, const XRect& clip) override;
  void SetVisible(bool on) override;
  void SetScale(XFixed h, XFixed v) override;
  void MoveBy(int32_t dx, int32_t dy) override;
  XRect GetBounds() override;
  void SetLayer(int32_t layer) override;
  // Visible, and the picture's pixel at p or any control hit there.
  bool HitTest(XPoint p) override;
  // A modeless dialog comes to the front; the control hit takes the click.
  // Always true: a click on a dialog never reaches what lies beneath.
  bool HandleMouseDown(const XEvent& e) override;
  void SetContainer(XAnimationLayer* layer, bool attach) override;
  // Every control directly in front of the dialog.
  void UpdateChildLayers(XLayerAnimation* neighbour) override;

  // OnOpen, shown, and for a modal dialog the freeze. Nothing when open.
  // A failure closes the dialog again and is raised on.
  virtual void Open();
  // OnClose when open (its failures are dropped), the freeze undone,
  // hidden, and the deletion posted once, open or not.
  virtual void Close();
  // Not attached, so the layer's own search skips it; placed at the
  // offset from the dialog, shown as the dialog, on the dialog's layer.
  virtual void AddControl(XAnimControl* control, XPoint offset);
  // Attached again, its position relative to the dialog again.
  virtual void RemoveControl(XAnimControl* control);
  virtual void OnOpen() {}
  virtual void OnClose() {}
  virtual void SendDialogCommand(uint32_t code) { SendCommand(code); }

  bool HandleCommand(uint32_t id, XCmdTarget* source) override;
  // Enter sends the OK code, Escape the cancel code, when they are set.
  bool HandleKeyDown(XEvent* event) override;

  bool IsOpen() const { return m_open; }
  bool IsModal() const { return m_modal; }
  uint32_t GetResult() const { return m_result; }
  void SetOKCode(uint32_t code) { m_okCode = code; }
  void SetCancelCode(uint32_t code) { m_cancelCode = code; }
  void SetDeleteOnClose(bool on) { m_deleteOnClose = on; }
  void SetCopyMode(int32_t mode) { m_copyMode = mode; }
  const std::vector<XAnimControl*>& GetControls() const { return m_controls; }
  XSprite& GetPicture() { return m_picture; }

 protected:
  void SetResult(uint32_t code) { m_result = code; }

 private:
  void Freeze();
  void Thaw();

  XSprite m_picture;
  int32_t m_copyMode = 1;
  uint32_t m_okCode = kOK;
  uint32_t m_cancelCode = kCancel;
  uint32_t m_result = 0;
  std::vector<XAnimControl*> m_controls;
  // The layer this dialog froze; none while it freezes nothing.
  XAnimationLayer* m_frozen = nullptr;
  bool m_deleteOnClose = true;
  bool m_deletePosted = false;
  bool m_open = false;
  bool m_modal;
};
