#pragma once
// The question asked before the current work, which has changes, is
// replaced: save it, do not save it, or go back. The choice is announced
// as an activity message once the prompt is gone: 100002 save, 100001 do
// not save, 100003 go back (nothing when it went without a choice). Enter
// saves and Escape goes back, the choice that loses nothing.

#include <cstdint>
#include <memory>

#include "framework/activitymsg/TActivityMsgListener.h"
#include "framework/app/XAnimDialog.h"
#include "framework/appbase/XCmdTarget.h"

class TAnimSFXActMsgButton;
class XPixMapAnimation;

class VSavePromptDlg : public XAnimDialog, public TActivityMsgListener {
 public:
  static constexpr int32_t kPicture = 8000010;
  static constexpr int32_t kBackdropPicture = 8888888;
  static constexpr int32_t kSavePicture = 8000012;
  static constexpr int32_t kDontSavePicture = 8000011;
  static constexpr int32_t kBackPicture = 460021;
  static constexpr int32_t kSaveSound = 460080;
  static constexpr int32_t kDontSaveSound = 460081;
  static constexpr int32_t kBackSound = 460011;
  static constexpr int32_t kQuestionSound = 8000001;  // 'IMA ', optional
  static constexpr int32_t kQuestionPauseMs = 300;
  static constexpr int32_t kQuestionPollMs = 200;
  static constexpr uint32_t kQuestionSequenceID = 430026;
  static constexpr uint32_t kQuestionMask = 0x80000100;
  static constexpr int32_t kBackdropLayer = 2147473646;
  static constexpr int32_t kDialogLayer = 2147473647;
  static constexpr int32_t kButtonLayer = 2147473648;
  static constexpr uint32_t kListenerMask = 2;
  static constexpr uint32_t kButtonMask = 0x40000000;
  static constexpr uint32_t kBack = 0x41425254;  // 'ABRT'
  // What the prompt announces.
  static constexpr uint32_t kDontSaveMessage = 100001;
  static constexpr uint32_t kSaveMessage = 100002;
  static constexpr uint32_t kBackMessage = 100003;

  static XPoint GetPosition() { return XPoint(157, 115); }

  // Modal, closed; the owner opens it. CResourceException when its picture
  // is missing; a backdrop that cannot be made is left out.
  explicit VSavePromptDlg(XAnimationLayer* layer);
  // Announces the choice (posted, so that no listener meets the prompt
  // half gone).
  ~VSavePromptDlg() override;

  void OnOpen() override;
  void OnClose() override;
  bool HandleCommand(uint32_t id, XCmdTarget* source) override;
  bool HandleKeyDown(XEvent* event) override;
  void HandleActivityMessage(TActivityMessage& message, uint32_t mask) override;
  // It takes the keys while open, and gives them back when it closes.
  bool CanTakeFocus() override { return !IsInFocusChain(); }

  // 0 (none), kOK (save), kCancel (do not save) or kBack.
  uint32_t GetChoice() const { return m_choice; }
  XPixMapAnimation* GetBackdrop() const { return m_backdrop.get(); }
  TAnimSFXActMsgButton* GetSaveButton() const { return m_saveButton; }
  TAnimSFXActMsgButton* GetDontSaveButton() const { return m_dontSaveButton; }
  TAnimSFXActMsgButton* GetBackButton() const { return m_backButton; }

 private:
  void MakeButtons();
  void DeleteButtons();
  void StartQuestion();
  void ResumeCursor();

  // Held by the dialog's control list while open.
  TAnimSFXActMsgButton* m_saveButton = nullptr;
  TAnimSFXActMsgButton* m_dontSaveButton = nullptr;
  TAnimSFXActMsgButton* m_backButton = nullptr;
  std::unique_ptr<XPixMapAnimation> m_backdrop;
  uint32_t m_choice = 0;
  bool m_cursorSuspended = false;
  XCmdTargetWatch m_previousFocus;
};
