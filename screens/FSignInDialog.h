#pragma once
// The sign-in panel of the main menu: the list of names, a box to type a
// new one (when new users may be added), OK, and arrows and a slider when
// the list is longer than its rows. It decides who becomes the signed-in
// user and, when it closes, tells the menu pane (command 81004).

#include <cstdint>
#include <memory>

#include "framework/activitymsg/TActivityMsgListener.h"
#include "framework/app/XAnimDialog.h"
#include "framework/app/XScanMgr.h"
#include "framework/core/XSafePtr.h"
#include "screens/FSignInSlider.h"
#include "screens/FSignInUserEdit.h"
#include "screens/FSignInUserList.h"

class FPane;
class TAnimSFXActMsgButton;
class TAnimSFXActMsgInteruptBtn;
class XSpriteAnimation;

class FSignInDialog : public XAnimDialog, public TActivityMsgListener {
 public:
  static constexpr int32_t kPicture = 210000;
  static constexpr int32_t kNameFieldPicture = 210001;
  static constexpr int32_t kOKPicture = 210002;
  static constexpr int32_t kUpPicture = 210003;
  static constexpr int32_t kDownPicture = 210004;
  static constexpr int32_t kThumbPicture = 210006;
  static constexpr int32_t kTrackPicture = 210012;
  static constexpr int32_t kOKSound = 460020;
  static constexpr int32_t kArrowSound = 210055;
  static constexpr uint32_t kSliderID = 210005;
  // Messages of the buttons, heard with the listener mask.
  static constexpr uint32_t kUpMessage = 210000;
  static constexpr uint32_t kDownMessage = 210001;
  static constexpr uint32_t kOKMessage = 210003;
  static constexpr uint32_t kListenerMask = 2;
  static constexpr int32_t kMaxUsers = 100;
  static constexpr int32_t kMaxNameLength = 20;

  static XPoint GetPosition() { return XPoint(171, 47); }

  // On the menu pane's animation layer, modal; the menu pane gets its
  // commands. Needs somebody signed in.
  explicit FSignInDialog(FPane* menuPane);
  ~FSignInDialog() override;

  void OnOpen() override;
  void OnClose() override;
  bool HandleMouseDown(const XEvent& e) override;
  bool HandleCommand(uint32_t id, XCmdTarget* source) override;
  void HandleActivityMessage(TActivityMessage& message, uint32_t mask) override;

  // Chooses, adds and signs in the user the child picked or typed.
  void CommitUser();
  void UpdateScrollControls(bool moveSlider);

  bool CanAddUsers() const { return m_canAddUsers; }
  FSignInUserList* GetList() const { return m_list.Get(); }
  FSignInUserEdit* GetNameEntry() const { return m_nameEntry.Get(); }
  FSignInSlider* GetSlider() const { return m_slider.Get(); }
  TAnimSFXActMsgButton* GetOKButton() const { return m_okButton; }
  TAnimSFXActMsgInteruptBtn* GetUpArrow() const { return m_upArrow; }
  TAnimSFXActMsgInteruptBtn* GetDownArrow() const { return m_downArrow; }
  XSpriteAnimation* GetSliderTrack() const { return m_sliderTrack.get(); }

 private:
  void AddTeacher();
  void ChooseUser();
  void BuildControls();
  void FillList();
  void ShowScrollControls(bool shown);
  // Commits and closes with the OK code, later.
  void Confirm();
  XSpriteAnimation* MakeSprite(int32_t picture, XPoint at, int32_t above);
  void DropControls();
  // The rows, the name box, OK and the arrows, for one switch.
  void RegisterScanTargets();
  void DropScanTargets();

  XSafePtr<FSignInUserList> m_list;
  XSafePtr<FSignInUserEdit> m_nameEntry;
  TAnimSFXActMsgButton* m_okButton = nullptr;  // controls of the dialog: it deletes them
  TAnimSFXActMsgInteruptBtn* m_upArrow = nullptr;
  TAnimSFXActMsgInteruptBtn* m_downArrow = nullptr;
  XSafePtr<FSignInSlider> m_slider;
  std::unique_ptr<XSpriteAnimation> m_nameField;
  std::unique_ptr<XSpriteAnimation> m_sliderTrack;
  bool m_canAddUsers = false;
  bool m_building = false;
  FPane* m_menuPane;
  XScanRefList m_scanTargets;
};
