/*
 * Runs the sign-in panel: it builds the controls, fills the list of names, keeps list, slider and
 * arrows in step, and turns the picked or typed name into the current user. OnOpen posts the
 * command that fills the list, so the list exists only once the queue has run. Enter, a double
 * click and the OK button all end in Confirm, which commits the user before it posts the OK
 * command. Closing hands the panes to the queue for deletion. Calls made from a handler may end
 * the panel, so handlers keep a safe pointer to it and test that before going on.
 */
#include "screens/FSignInDialog.h"

#include "activity/FPane.h"
#include "activity/RPrefs.h"
#include "activity/TActMsgControls.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/app/TAnimSFXActMsgButton.h"
#include "framework/app/XKidTracker.h"
#include "framework/appbase/XPostedCmd.h"
#include "framework/core/XCursor.h"
#include "framework/core/XPrefs.h"
#include "framework/media/TMediaSeqController.h"
#include "framework/media/XSpriteAnimation.h"
#include "screens/FScanRefs.h"
#include "screens/FSignInSlider.h"
#include "screens/FSignInUserEdit.h"
#include "screens/FSignInUserList.h"
#include "screens/SignInNames.h"
#include "screens/SignInSupport.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"
#include "toolkit/T_LayerPane.h"

using namespace KestoPrefs;

namespace {

constexpr uint32_t kWaitCursor = 32514;
constexpr uint32_t kEveryListener = 0xFFFFFFFFu;
const XColor kFieldColor(232, 208, 152);
const XColor kSelectionColor(0, 0, 127);
const XColor kSelectedTextColor(255, 255, 255);

XRect ListRect() { return XRect(227, 133, 377, 303); }
XRect NameRect() { return XRect(227, 351, 416, 371); }

XAnimationLayer* LayerOf(FPane* pane) { return pane ? pane->GetAnimationLayer() : nullptr; }

bool ComputeCanAddUsers() {
  XKidTracker* tracker = GetKidTracker();
  RPrefs prefs;
  // The setting counts as on when nothing is stored. With kMaxUsers at 100, 99 users still leave
  // room for one more and 100 do not.
  return prefs.GetApp().GetBool(kGeneral, kAdultAddsUsers, true) && tracker &&
         tracker->GetUserCount() < FSignInDialog::kMaxUsers;
}

bool IsTeacherRemoved() {
  RPrefs prefs;
  return prefs.GetApp().GetBool(kVersion, kTeacherNameRemoved, false);
}

// A pane of the panel goes later: the panel may close from one of its
// own handlers.
template <class T>
void DeleteLater(XSafePtr<T>& pane) {
  if (T* p = pane.Get()) {
    p->Hide(true);
    // The focus must leave the pane now, or keys would still go to a hidden pane that is waiting
    // to be deleted.
    if (XCmdTarget::GetFocus() == p) XCmdTarget::SetFocus(nullptr);
    (new XPostedObjDeleter<XBasicPane>(p))->Post();
  }
  // Forgotten here, so that the destructor cannot delete a pane whose deletion is already queued.
  pane = nullptr;
}

}  // namespace

FSignInDialog::FSignInDialog(FPane* menuPane)
    : XAnimDialog(kPicture, LayerOf(menuPane), menuPane, GetPosition(), true),
      TActivityMsgListener(kListenerMask, 0),
      m_menuPane(menuPane) {
  XSetCursor(kWaitCursor);
  // Settled once for the life of the panel: BuildControls makes the name box by it and ChooseUser
  // accepts typed text by it.
  m_canAddUsers = ComputeCanAddUsers();
  TActivityMsgDispatcher::Instance().AddListener(this);
}

FSignInDialog::~FSignInDialog() {
  DropScanTargets();
  if (auto* dispatcher = TActivityMsgDispatcher::Existing()) dispatcher->RemoveListener(this);
  // After a normal close these pointers are null and the deletes do nothing; they take the panes
  // still held when OnClose has not given them up.
  delete m_list.Get();
  delete m_nameEntry.Get();
  delete m_slider.Get();
}

void FSignInDialog::OnOpen() {
  XAnimDialog::OnOpen();
  MoveTo(GetPosition());
  // The teacher has to be in the tracker before the list is filled, or the first opening would not
  // show the name.
  AddTeacher();
  BuildControls();
  // Hidden until FillList knows whether the entries outnumber the visible rows.
  ShowScrollControls(false);
  SetVisible(true);
  PostCommand(this, SignIn::kFillList);
  XSetCursor(kDefaultCursorID);
}

void FSignInDialog::AddTeacher() {
  XKidTracker* tracker = GetKidTracker();
  if (!tracker || IsTeacherRemoved()) return;
  const XString teacher = GetTeacherName();
  // A teacher the tracker already knows is left alone, so the right to all folders is set only
  // when the teacher is first added.
  if (!tracker->IsNewUserName(teacher)) return;
  // Without the teacher's folder the children still sign in.
  try {
    tracker->AddUser(teacher);
  } catch (const CFileException& e) {
    XReportFailure("the teacher's folder cannot be made (cause %d)", e.m_cause);
    return;
  }
  // The teacher may save into and throw away from every folder.
  RPrefs::RUserPrefs prefs(FindUserIndex(teacher));
  prefs.GetStore().SetBool(kUserInfo, kAllFolders, true);
}

// The sprite belongs to the caller, and both callers put it in a unique_ptr. The last argument is
// added to the dialog's own layer number.
XSpriteAnimation* FSignInDialog::MakeSprite(int32_t picture, XPoint at, int32_t above) {
  auto* sprite = new XSpriteAnimation(GetContainer());
  sprite->SetSpriteIDAndMoveTo(picture, at);
  sprite->SetLayer(GetLayer() + above);
  return sprite;
}

void FSignInDialog::BuildControls() {
  XAnimationLayer* layer = GetContainer();
  const XPoint origin = GetPosition();
  if (m_canAddUsers) {
    m_nameEntry = new FSignInUserEdit(this, FSignInUserEdit::kPaneID, m_menuPane, NameRect(), kSelectionColor,
                                      kSelectedTextColor, kMaxNameLength, GetSignInFont(), XColor::kBlack,
                                      kFieldColor);
    m_nameField.reset(MakeSprite(kNameFieldPicture, XPoint(218, 346), 1));
  }
  m_sliderTrack.reset(MakeSprite(kTrackPicture, XPoint(414, 154), 1));
  m_okButton = new TAnimSFXActMsgButton(layer, kOKPicture, 4, kOKSound, XPoint(282, 425),
                                        new TActivityMessage(kOKMessage), kEveryListener,
                                        SignIn::kSequenceMask, SignIn::kSequenceMask);
  // The button itself takes a point on the layer, AddControl one relative to the panel: (282, 425)
  // less (171, 47) is (111, 378). Both must change together when a button moves.
  AddControl(m_okButton, XPoint(282, 425) - origin);
  m_upArrow = new TAnimSFXActMsgInteruptBtn(layer, kUpPicture, 4, kArrowSound, XPoint(408, 123),
                                            new TActivityMessage(kUpMessage), kEveryListener,
                                            SignIn::kSequenceMask);
  AddControl(m_upArrow, XPoint(408, 123) - origin);
  m_downArrow = new TAnimSFXActMsgInteruptBtn(layer, kDownPicture, 4, kArrowSound, XPoint(408, 300),
                                              new TActivityMessage(kDownMessage), kEveryListener,
                                              SignIn::kSequenceMask);
  AddControl(m_downArrow, XPoint(408, 300) - origin);
  m_slider = new FSignInSlider(kSliderID, m_menuPane, XPoint(414, 155), XSize(20, 145), kThumbPicture,
                               XPoint(0, 0), false);
}

void FSignInDialog::ShowScrollControls(bool shown) {
  if (m_sliderTrack) m_sliderTrack->SetVisible(shown);
  if (FSignInSlider* slider = m_slider.Get()) slider->Show(shown, true);
  if (m_upArrow) m_upArrow->SetVisible(shown);
  if (m_downArrow) m_downArrow->SetVisible(shown);
}

void FSignInDialog::FillList() {
  // While this is set, HandleCommand swallows selection changes, so the selection made by filling
  // the list does not stop the screen's sequences.
  m_building = true;
  const bool removed = IsTeacherRemoved();
  DeleteLater(m_list);
  m_list = new FSignInUserList(this, m_menuPane, ListRect(), kSelectionColor, kSelectedTextColor, true, false,
                               false, !removed, false);
  XSafePtr<FSignInDialog> self(this);
  m_list->Populate();
  // Filling the list can reach handlers that close the panel, which clears m_list or deletes the
  // panel itself.
  if (!self || !m_list) return;
  FSignInUserList* list = m_list.Get();
  const bool scrolls = list->GetCount() > list->GetVisibleCount();
  ShowScrollControls(scrolls);
  if (scrolls && m_slider) {
    // The slider's value is the entry shown in the top row: 32 entries in 10 rows give a range of
    // 0 to 22.
    m_slider->SetRange(0, list->GetCount() - list->GetVisibleCount(), true);
    UpdateScrollControls(true);
  }
  if (m_nameEntry) {
    XCmdTarget::SetFocus(m_nameEntry.Get());
  } else if (m_list) {
    XCmdTarget::SetFocus(m_list.Get());
  }
  // Moving the focus runs handlers too, so members are touched only if the panel is still there.
  if (!self) return;
  m_building = false;
  RegisterScanTargets();
}

void FSignInDialog::RegisterScanTargets() {
  DropScanTargets();
  XScanMgr* scan = XScanMgr::Get();
  FSignInUserList* list = m_list.Get();
  if (!scan || !list) return;
  // One reference for each visible place, not for each entry, so scrolling needs no new
  // registration; a place without an entry refuses in CanScan.
  for (int32_t row = 0; row < list->GetVisibleCount(); ++row)
    m_scanTargets.AddTail(XScanRef(new FListRowScanRef(list, row)));
  if (FSignInUserEdit* entry = m_nameEntry.Get()) m_scanTargets.AddTail(XScanRef(new XScanPaneRef(entry)));
  for (XAnimation* button : {static_cast<XAnimation*>(m_okButton), static_cast<XAnimation*>(m_upArrow),
                             static_cast<XAnimation*>(m_downArrow)})
    if (button) m_scanTargets.AddTail(XScanRef(new XScanAnimationRef(button)));
  scan->AddTargets(m_scanTargets);
}

void FSignInDialog::DropScanTargets() {
  // An empty list means nothing is registered, so OnClose and the destructor can both call this.
  if (m_scanTargets.IsEmpty()) return;
  if (XScanMgr* scan = XScanMgr::Get()) scan->RemoveTargets(m_scanTargets);
  m_scanTargets.RemoveAll();
}

// Pass false when the slider itself caused the scroll, so that its value is not written back to
// it.
void FSignInDialog::UpdateScrollControls(bool moveSlider) {
  FSignInUserList* list = m_list.Get();
  if (!list) return;
  const int32_t top = list->GetTop();
  if (moveSlider && m_slider) m_slider->SetValue(top, true);
  if (m_upArrow) m_upArrow->SetEnabled(top != 0);
  // The last top row is the count less the visible rows: with 32 entries in 10 rows the down arrow
  // goes off at 22.
  if (m_downArrow) m_downArrow->SetEnabled(top != list->GetCount() - list->GetVisibleCount());
}

void FSignInDialog::OnClose() {
  // The targets go first, since they refer to the list and name box dropped next.
  DropScanTargets();
  DeleteLater(m_list);
  DeleteLater(m_nameEntry);
  DeleteLater(m_slider);
  // The buttons are the dialog's controls and go with it; hidden now.
  for (XAnimation* button : {static_cast<XAnimation*>(m_okButton), static_cast<XAnimation*>(m_upArrow),
                             static_cast<XAnimation*>(m_downArrow)})
    if (button) button->SetVisible(false);
  m_nameField.reset();
  m_sliderTrack.reset();
  if (m_menuPane) PostCommand(m_menuPane, SignIn::kDialogClosed);
  XSetCursor(kDefaultCursorID);
}

bool FSignInDialog::HandleMouseDown(const XEvent& e) {
  XSafePtr<FSignInDialog> self(this);
  StopScreenSequences();
  // Stopping the sequences may have ended the panel; the press then counts as handled and no
  // member is used.
  if (!self) return true;
  return XAnimDialog::HandleMouseDown(e);
}

void FSignInDialog::Confirm() {
  XSafePtr<FSignInDialog> self(this);
  CommitUser();
  // The command is posted even when CommitUser could not make the new user's folder, because that
  // failure is caught there and the panel still closes.
  if (self) PostCommand(this, kOK);
}

bool FSignInDialog::HandleCommand(uint32_t id, XCmdTarget* source) {
  XSafePtr<FSignInDialog> self(this);
  switch (id) {
    case SignIn::kDoubleClicked:
    case SignIn::kEnterPressed:
      if (m_okButton) m_okButton->Flash(XAnimButton::kClickFlash);
      if (!self) return true;
      StopScreenSequences();
      if (self) Confirm();
      return true;
    case SignIn::kListTookFocus:
      // With a name box the list never keeps the focus, so typing goes on in the box after a click
      // on a name.
      if (m_nameEntry) XCmdTarget::SetFocus(m_nameEntry.Get());
      return true;
    case SignIn::kFillList:
      FillList();
      return true;
    case kSliderID:
      // The slider has already moved, so the list follows it and only the arrows are brought up to
      // date.
      if (m_list && m_slider) m_list->ScrollToRow(m_slider->GetValue());
      if (self) UpdateScrollControls(false);
      return true;
    case SignIn::kSelectNext:
    case SignIn::kSelectPrevious:
      if (FSignInUserList* list = m_list.Get()) {
        if (id == SignIn::kSelectNext) list->SelectNext(); else list->SelectPrevious();
      }
      if (self) UpdateScrollControls(true);
      return true;
    case XListBox::kSelectionChanged:
      if (m_building) return true;
      StopScreenSequences();
      if (self) UpdateScrollControls(true);
      return true;
    case XTextBox::kTextChanged:
      StopScreenSequences();
      return true;
    default:
      return XAnimDialog::HandleCommand(id, source);
  }
}

void FSignInDialog::HandleActivityMessage(TActivityMessage& message, uint32_t mask) {
  XSafePtr<FSignInDialog> self(this);
  FSignInUserList* list = m_list.Get();
  switch (message.GetId()) {
    case kUpMessage:
    case kDownMessage:
      // The arrows and slider are refreshed only when the list reports that it scrolled.
      if (list && list->ScrollToRow(list->GetTop() + (message.GetId() == kUpMessage ? -1 : 1)))
        UpdateScrollControls(true);
      break;
    case kOKMessage:
      // Confirm only posts the closing, so the name box and slider are switched off for the time
      // until it arrives.
      if (m_nameEntry) m_nameEntry->SetEnabled(false, true);
      if (m_slider) m_slider->SetEnabled(false, true);
      Confirm();
      break;
    default:
      break;
  }
  if (self) TActivityMsgListener::HandleActivityMessage(message, mask);
}

void FSignInDialog::CommitUser() {
  // A new user whose folder cannot be made stays out; whoever was signed in
  // stays signed in.
  try {
    ChooseUser();
  } catch (const CFileException& e) {
    XReportFailure("the new user's folder cannot be made (cause %d)", e.m_cause);
  }
}

void FSignInDialog::ChooseUser() {
  XKidTracker* tracker = GetKidTracker();
  if (!tracker) return;
  // The default user is the fallback. Typed text comes before a selected entry, and a selected
  // entry before the user already signed in.
  XString choice = tracker->GetDefaultUserName();
  const XString current = tracker->GetCurrentUserName();
  FSignInUserList* list = m_list.Get();
  const XString typed = m_nameEntry ? m_nameEntry->GetText() : XString();
  if (m_canAddUsers && typed.length() > 0) {
    // Blanks and periods around a name are not part of it: " .bob. " is Bob.
    const XString name = TrimSignInName(typed);
    const int32_t found = list ? list->FindName(name) : -1;
    // Text such as "..." holds no name and picks the first entry, or the default user when the
    // list is empty.
    if (!HasNameText(typed)) {
      if (list && list->GetCount() > 0) choice = list->GetItem(0).text;
    } else if (found >= 0) {
      // The list's own spelling is taken, so typing "bob" signs in the listed "Bob" and adds
      // nobody.
      choice = list->GetItem(found).text;
    } else if (!tracker->IsValidUserName(name)) {
      // No user may have that name: nobody else is signed in.
      XReportFailure("the typed name cannot be a user's name");
      choice = current;
    } else {
      choice = name;
      if (choice == GetTeacherName()) {
        RPrefs prefs;
        if (prefs.GetApp().GetBool(kVersion, kTeacherNameRemoved, false))
          prefs.GetApp().SetBool(kVersion, kTeacherNameRemoved, false);
      }
      // AddUser may throw. SetCurrentUser has not run by then, so the user signed in before stays.
      if (tracker->IsNewUserName(choice)) tracker->AddUser(choice);
    }
  } else if (list && list->HasSelection()) {
    choice = list->GetSelectedName();
  } else if (current.length() > 0) {
    choice = current;
  }
  // The list shows names trimmed of periods: the user is signed in under
  // the name the tracker keeps, or a new user of the shown name is made.
  const int32_t listed = FindUserIndex(choice);
  // For a user kept as "BOB." and listed as "BOB", this turns the shown name back into the kept
  // one.
  if (listed >= 0) choice = tracker->GetUserName(listed);
  if (choice == current) return;
  tracker->SetCurrentUser(choice);
  RPrefs prefs;
  // The index is looked up afresh, since listed is -1 for a name the tracker did not yet know.
  prefs.SetUserPrefs(std::make_unique<RPrefs::RUserPrefs>(FindUserIndex(choice)));
}
