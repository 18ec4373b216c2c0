#include "screens/FMenuPane.h"

#include "activity/ActivityStart.h"
#include "activity/CDMusic.h"
#include "activity/FSafePanePostedCmd.h"
#include "activity/KestoApplication.h"
#include "activity/RAnimButton.h"
#include "activity/RPrefs.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/app/TAnimSFXActMsgButton.h"
#include "framework/app/XApplication.h"
#include "framework/core/XCursor.h"
#include "framework/core/XFileSystem.h"
#include "framework/core/XPrefs.h"
#include "framework/core/XResourceMgr.h"
#include "framework/core/XResourceText.h"
#include "framework/media/TClAnimMediaPlayer.h"
#include "framework/media/TInstPreloadQueue.h"
#include "framework/media/TMediaCenter.h"
#include "framework/media/TMediaSeqController.h"
#include "framework/media/XInstruction.h"
#include "framework/media/TMediaSeqActMsgListener.h"
#include "platform/Exceptions.h"
#include "screens/FNamePlate.h"
#include "screens/FSignInDialog.h"
#include "screens/SignInNames.h"
#include "screens/SignInSupport.h"

bool gFirstMenuShowing = true;

namespace {

constexpr uint32_t kSequenceMask = 0x80000100u;
constexpr uint32_t kWaitCursor = 32514;
constexpr int32_t kSavedWorkRoot = 8000000;
constexpr int32_t kSavedWorkInbox = 8000025;

XDirPath AppFolder() {
  XApplication* app = XApplication::GetApplication();
  return app ? app->GetAppFolder() : XDirPath();
}

// The folder name a resource gives, made legal; empty without one.
XString FolderName(int32_t id) {
  const uint32_t type = XMakeResType("TEX ");
  if (!ResourceExists(type, id)) return XString();
  const XString name = LoadResourceText(type, id);
  return XFileSystem::MakeLegalFileName(name, 'C', 255);
}

}  // namespace

FMenuPane::FMenuPane(XPane* parent) : FPane(parent), m_firstShowing(gFirstMenuShowing) {
  MakeSavedWorkFolders();
  m_readOnlyFolder = !CanWriteFolder(AppFolder());
}

FMenuPane::~FMenuPane() {
  if (FSignInDialog* dialog = m_signInDialog.Get()) {
    dialog->SetDeleteOnClose(false);
    delete dialog;
  }
  if (m_readOnlyFolder && m_cdOpen) CloseCDMusic();
}

// Saved works are the user's: they go beside the other writable files, not
// into the data folder, which is read-only once installed.
void FMenuPane::MakeSavedWorkFolders() {
  const XDirPath app = GetApplicationDirectory();
  if (app.length() == 0) return;
  const XString root = FolderName(kSavedWorkRoot);
  if (root.length() == 0) return;
  const XDirPath rootFolder(app, root);
  if (!XFileSystem::DirectoryExists(rootFolder)) XFileSystem::CreateDirectory(rootFolder);
  const XString inbox = FolderName(kSavedWorkInbox);
  if (inbox.length() == 0) return;
  const XDirPath inboxFolder(rootFolder, inbox);
  if (!XFileSystem::DirectoryExists(inboxFolder)) XFileSystem::CreateDirectory(inboxFolder);
}

bool FMenuPane::CanWriteFolder(const XDirPath& folder) {
  if (folder.length() == 0) return false;
  try {
    const XFilePath probe = XFileSystem::MakeTempFileName(folder, "temp", "tmp");
    XFileSystem::CreateEmptyFile(probe);
    XFileSystem::DeleteFile(probe);
    return true;
  } catch (...) {
    return false;
  }
}

void FMenuPane::AttachModuleLayer() {
  FPane::AttachModuleLayer();
  XAnimationLayer* layer = GetAnimationLayer();
  if (!layer) return;
  if (m_readOnlyFolder) m_cdOpen = OpenCDMusic();
  m_titleSprite = std::make_unique<RMouseDownActMsgSpriteAnim>(layer, new TActivityMessage(kTitleClicked), kButtonMask,
                                                                kTitlePicture, 77, 18);
  BuildButtons();
  m_namePlate = std::make_unique<FNamePlate>(layer, kNamePlatePicture, XPoint(171, 431), this, kNamePlateClicked);
  m_namePlate->SetLayer(kTopLayer);
  if (m_firstShowing) {
    m_namePlate->SetVisible(false);
    EnableControls(false);
  } else {
    ShowSignedInUser();
  }
  SetBackgroundImage(kBackground);
}

void FMenuPane::BuildButtons() {
  XAnimationLayer* layer = GetAnimationLayer();
  auto make = [&](int32_t picture, int32_t sound, XPoint at, uint32_t message) {
    return std::make_unique<TAnimSFXActMsgButton>(layer, picture, 3, sound, at, new TActivityMessage(message),
                                                  kButtonMask, kButtonStopMask, kButtonOwnMask);
  };
  m_openWorkButton = make(700002, 200801, XPoint(171, 168), kOpenWork);
  m_openWorkButton->SetLayer(kOpenLayer);
  m_newActivityButton = make(700001, 200802, XPoint(330, 166), kNewActivity);
  bool allowAdult = true, allowExit = true;
  {
    RPrefs prefs;
    allowAdult = prefs.GetApp().GetBool(KestoPrefs::kVersion, KestoPrefs::kAllowAdultDialog, true);
    allowExit = prefs.GetApp().GetBool(KestoPrefs::kVersion, KestoPrefs::kAllowExit, true);
  }
  if (allowAdult) m_adultButton = make(700005, 200803, XPoint(460, 306), kAdultArea);
  if (allowExit) {
    m_exitButton = make(200001, 200800, XPoint(0, 432), kExit);
    m_exitButton->SetLayer(kTopLayer);
  }
}

void FMenuPane::EnableControls(bool on) {
  if (m_titleSprite) m_titleSprite->SetEnabled(on && !m_firstShowing);
  for (TAnimSFXActMsgButton* button :
       {m_exitButton.get(), m_newActivityButton.get(), m_openWorkButton.get(), m_adultButton.get()})
    if (button) button->SetEnabled(on);
}

void FMenuPane::OnPostAppearance() {
  if (m_firstShowing) {
    OpenSignIn();
    return;
  }
  StartMusic();
}

void FMenuPane::OpenSignIn() {
  if (m_signInDialog) return;
  EnableControls(false);
  XTempCursor wait(kWaitCursor);
  if (m_namePlate) {
    m_namePlate->SetVisible(false);
    m_namePlate->SetEnabled(false);
  }
  m_mayClose = false;
  SlideSignInPanel(false);
}

std::vector<int32_t> FMenuPane::GetSlideSteps(bool closing) {
  const int32_t from = closing ? 47 : 480;
  const int32_t to = closing ? 431 : 47;
  const int32_t direction = closing ? 1 : -1;
  std::vector<int32_t> steps;
  for (int32_t n = (to - from) * direction / kSlideStep, y = from; n > 0; --n) {
    y += direction * kSlideStep;
    steps.push_back(y);
  }
  steps.push_back(to);
  return steps;
}

void FMenuPane::SlideSignInPanel(bool closing) {
  XSafePtr<FMenuPane> self(this);
  StopScreenSequences();
  XAnimationLayer* layer = GetAnimationLayer();
  if (!self || !layer) return;
  const std::vector<int32_t> steps = GetSlideSteps(closing);
  auto* queue = new TInstPreloadQueue;
  queue->AddInstruction(new XIPlaySound(closing ? kSlideOutSound : kSlideInSound));
  int32_t y = closing ? 47 : 480;
  for (size_t i = 0; i + 1 < steps.size(); ++i) {
    queue->AddInstruction(new XIMove(0, steps[i] - y));
    queue->AddInstruction(new XIPause(kSlidePause));
    y = steps[i];
  }
  queue->AddInstruction(new XIMoveTo(kPanelX, steps.back()));
  auto* panel = new TClassicAnimation(layer, kPanelX, closing ? 47 : 480, FSignInDialog::kPicture, 0);
  panel->SetLayer(kPanelLayer);
  StartClassicAnimMediaSeq(queue, closing ? kSlidOutEnd : kSlidInEnd,
                           new TMediaSeqActMsgListener(kSequenceMask, kSequenceMask, kSequenceMask), true, nullptr,
                           panel, FSignInDialog::kPicture);
}

void FMenuPane::CreateSignInDialog() {
  XSafePtr<FMenuPane> self(this);
  auto* dialog = new FSignInDialog(this);
  m_signInDialog = dialog;
  dialog->Open();
  if (self) Update();
}

void FMenuPane::ShowSignedInUser() {
  // Now, not from the queue: its controls silence the screen's sequences as
  // they go, which would cut the panel's slide-out short.
  if (FSignInDialog* dialog = m_signInDialog.Get()) delete dialog;
  m_signInDialog = nullptr;
  m_mayClose = true;
  XCmdTarget::SetFocus(this);
  if (m_namePlate) m_namePlate->SetName(" " + GetTrimmedCurrentUserName() + " ");
}

void FMenuPane::OnSignInPanelClosed() {
  if (m_namePlate) {
    m_namePlate->SetVisible(true);
    m_namePlate->SetEnabled(true);
  }
  EnableControls(true);
  if (m_firstShowing) OnGreetingDone();
}

void FMenuPane::OnGreetingDone() {
  if (m_firstShowing) StartMusic();
  m_firstShowing = false;
  if (m_titleSprite) m_titleSprite->SetEnabled(true);
}

void FMenuPane::StartMusic() {
  if (m_readOnlyFolder) {
    if (!m_cdOpen || GetCDMusicPosition() != 0) return;
    XTempCursor wait(kWaitCursor);
    if (StopCDMusic() == 1 || PlayCDMusicTrack(kCDTrack) == 1) m_cdOpen = false;
    return;
  }
  const uint32_t type = XMakeResType("IMA ");
  if (!ResourceExists(type, kMusic)) return;
  StartSoundAnimMediaSeq(type, kMusic, kMusic, new TMediaSeqActMsgListener(kSequenceMask, kSequenceMask, kSequenceMask),
                         true, nullptr);
}

void FMenuPane::StopMusicOnClick() {
  if (!m_readOnlyFolder || !m_cdOpen || GetCDMusicPosition() == 0) return;
  CloseCDMusic();
  m_cdOpen = false;
}

void FMenuPane::OnSequenceEnded(uint32_t id) {
  switch (id) {
    case kSlidInEnd:
      CreateSignInDialog();
      return;
    case kSlidOutEnd:
      OnSignInPanelClosed();
      return;
    default:
      return;
  }
}

bool FMenuPane::OnMouseDown(const XEvent& e) {
  StopMusicOnClick();
  return FPane::OnMouseDown(e);
}

void FMenuPane::SwitchTo(uint32_t command) {
  XApplication* app = XApplication::GetApplication();
  if (!app) return;
  switch (command) {
    case kNewActivity:
      gStartNewActivity = true;
      app->PostModuleSwitch(KestoApplication::kNewActivity);
      return;
    case kOpenWork:
      gStartNewActivity = false;
      app->PostModuleSwitch(KestoApplication::kOpenActivity);
      return;
    case kAdultArea:
      gAdultAreaAllowed = false;
      if (!app->PostModuleSwitch(KestoApplication::kAdultArea)) gAdultAreaAllowed = true;
      return;
    default:
      app->RequestQuit();
  }
}

bool FMenuPane::HandleCommand(uint32_t id, XCmdTarget* source) {
  XSafePtr<FMenuPane> self(this);
  if (FSignInDialog* dialog = m_signInDialog.Get()) {
    if (dialog->HandleCommand(id, source)) return true;
    if (!self) return true;
  }
  switch (id) {
    case SignIn::kDialogClosed:
      ShowSignedInUser();
      SlideSignInPanel(true);
      return true;
    case kNamePlateClicked:
      OpenSignIn();
      return true;
    case kExit:
    case kNewActivity:
    case kOpenWork:
    case kAdultArea:
      SwitchTo(id);
      return true;
    default:
      return FPane::HandleCommand(id, source);
  }
}

void FMenuPane::HandleActivityMessage(TActivityMessage& message, uint32_t mask) {
  if (auto* ended = dynamic_cast<TMediaSeqActMessage*>(&message)) {
    OnSequenceEnded(ended->GetMessage().id);
    return;
  }
  switch (message.GetId()) {
    case kExit:
    case kNewActivity:
    case kOpenWork:
    case kAdultArea:
    {
      // Whatever plays stops before the screen goes; a listener of the stop
      // may take the screen down with it.
      XSafePtr<FMenuPane> self(this);
      StopScreenSequences();
      if (self) PostSafePaneCommand(this, message.GetId());
      return;
    }
    case kTitleClicked:
      if (ResourceExists(XMakeResType("IMA "), kTitleSound))
        StartSoundAnimMediaSeq(XMakeResType("IMA "), kTitleSound, kTitleSoundSequence,
                               new TMediaSeqActMsgListener(kSequenceMask, kSequenceMask, kSequenceMask), true,
                               nullptr);
      break;
    default:
      break;
  }
  FPane::HandleActivityMessage(message, mask);
}
