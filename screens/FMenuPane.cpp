/*
 * Runs the main menu as a chain of animation sequences, each step started by the end of the one
 * before. Ends arrive in HandleActivityMessage and are sorted by id in OnSequenceEnded; button
 * clicks are posted on and come back through HandleCommand. On the first showing the greeting's
 * end slides the sign-in panel in, the dialog takes over, its closing slides the panel out, and
 * one more sequence hands over the full menu. m_firstShowing and m_mayClose carry the state
 * between the steps. Stopping or finishing a sequence may destroy the pane, so a safe pointer is
 * tested afterwards.
 */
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
#include "framework/app/XScanMgr.h"
#include "framework/core/XCursor.h"
#include "framework/core/XFileSystem.h"
#include "framework/core/XPrefs.h"
#include "framework/core/XRandom.h"
#include "framework/core/XResourceMgr.h"
#include "framework/core/XResourceText.h"
#include "framework/media/TClAnimMediaPlayer.h"
#include "framework/media/TDoNothingMediaPlayer.h"
#include "framework/media/TMediaGroup.h"
#include "framework/media/TMediaSequence.h"
#include "framework/media/TSeqAnimMediaPlayer.h"
#include "framework/media/XSequence.h"
#include "framework/media/TInstPreloadQueue.h"
#include "framework/media/TMediaCenter.h"
#include "framework/media/TMediaSeqController.h"
#include "framework/media/XInstruction.h"
#include "framework/media/TMediaSeqActMsgListener.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"
#include "screens/FNamePlate.h"
#include "screens/FScanRefs.h"
#include "screens/FSignInDialog.h"
#include "screens/SignInNames.h"
#include "screens/SignInSupport.h"

bool gFirstMenuShowing = true;

namespace {

constexpr uint32_t kSequenceMask = 0x80000100u;
constexpr uint32_t kWaitCursor = 32514;
constexpr int32_t kSavedWorkRoot = 8000000;
constexpr int32_t kSavedWorkInbox = 8000025;

// What each character plays at rest and when idle, and where it stacks.
struct CharacterSpec {
  int32_t rest;
  int32_t idle;
  int32_t alternate;  // -1: none
  // Read only where ownLayer is true, so the 0 in D's row has no effect.
  int32_t layer;
  bool ownLayer;  // false: the default stacking value
};
// Indexed by Character, so the rows must keep the enum's order from A to E.
constexpr CharacterSpec kCharacters[FMenuPane::kCharacterCount] = {
    {200074, 200074, -1, FMenuPane::kCharacterLayer, true},
    {200076, 200076, -1, FMenuPane::kCharacterLayer, true},
    {200070, 200070, -1, FMenuPane::kCharacterLayer, true},
    {200071, 200071, 200073, 0, false},
    {200075, 200075, 200072, 10, true},
};
// Kept loaded while the menu shows, so the idle animations start at once.
constexpr int32_t kPreloaded[] = {200074, 200076, 200070, 200071, 200073, 200075, 200072};

bool HasAnim(int32_t id) { return ResourceExists(XSequence::kType, id); }

// C is 2 and gives 4; the five bits 1 + 2 + 4 + 8 + 16 make kAllCharacters, 31.
uint32_t Bit(FMenuPane::Character who) { return 1u << who; }

// An empty path, when there is no application, makes CanWriteFolder answer false.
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

// Keeps its own copy of the global flag, which the module clears after the first appearance while
// this pane still needs it.
FMenuPane::FMenuPane(XPane* parent) : FPane(parent), m_firstShowing(gFirstMenuShowing) {
  // The first showing is left only once somebody has signed in.
  m_mayClose = !m_firstShowing;
  MakeSavedWorkFolders();
  // Decides where the music comes from: a folder that cannot be written means the CD, any other
  // the sound resource.
  m_readOnlyFolder = !CanWriteFolder(AppFolder());
}

FMenuPane::~FMenuPane() {
  m_going = true;
  // The timers were given plain pointers to the characters, so they go before them.
  for (auto& timer : m_idleTimers) timer.reset();
  // The dialog would otherwise delete itself on closing, a second time under this delete.
  if (FSignInDialog* dialog = m_signInDialog.Get()) {
    dialog->SetDeleteOnClose(false);
    delete dialog;
  }
  m_titleSprite.reset();
  m_namePlate.reset();
  m_exitButton.reset();
  m_newActivityButton.reset();
  m_openWorkButton.reset();
  m_adultButton.reset();
  for (auto& character : m_characters) character.reset();
  m_preloaded.clear();
  // Also a drive given up after a failed play: it holds its tracks.
  if (m_readOnlyFolder) CloseCDMusic();
  m_cdOpen = false;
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
  // Made second because it lies inside the root folder; without a root name neither folder is
  // made.
  const XString inbox = FolderName(kSavedWorkInbox);
  if (inbox.length() == 0) return;
  const XDirPath inboxFolder(rootFolder, inbox);
  if (!XFileSystem::DirectoryExists(inboxFolder)) XFileSystem::CreateDirectory(inboxFolder);
}

bool FMenuPane::CanWriteFolder(const XDirPath& folder) {
  if (folder.length() == 0) return false;
  // An exception from any of the three calls, the delete included, counts as not writable.
  try {
    const XFilePath probe = XFileSystem::MakeTempFileName(folder, "temp", "tmp");
    XFileSystem::CreateEmptyFile(probe);
    XFileSystem::DeleteFile(probe);
    return true;
  } catch (...) {
    return false;
  }
}

// The order matters: sequences are loaded before the characters that show them, and scan targets
// are registered last because that step reads the pointers set here and passes over the null ones.
void FMenuPane::AttachModuleLayer() {
  FPane::AttachModuleLayer();
  XAnimationLayer* layer = GetAnimationLayer();
  if (!layer) return;
  PreloadSequences();
  if (m_readOnlyFolder) m_cdOpen = OpenCDMusic();
  m_titleSprite = std::make_unique<RMouseDownActMsgSpriteAnim>(layer, new TActivityMessage(kTitleClicked), kButtonMask,
                                                                kTitlePicture, 77, 18);
  BuildCharacters();
  BuildButtons();
  m_namePlate = std::make_unique<FNamePlate>(layer, kNamePlatePicture, XPoint(171, 431), this, kNamePlateClicked);
  m_namePlate->SetLayer(kTopLayer);
  // On the first showing the plate stays hidden and the controls dead until the sign-in is over.
  // Later showings have no dialog to remove, so ShowSignedInUser just names the plate, takes the
  // focus and allows closing.
  if (m_firstShowing) {
    m_namePlate->SetVisible(false);
    EnableControls(false);
  } else {
    ShowSignedInUser();
  }
  SetBackgroundImage(kBackground);
  RegisterScanTargets();
}

void FMenuPane::PreloadSequences() {
  for (int32_t id : kPreloaded) {
    // A missing animation is skipped silently, an unreadable one is traced; only those that loaded
    // are kept.
    if (!HasAnim(id)) continue;
    try {
      auto sequence = std::make_unique<XSequence>(XSequence::kType, id);
      sequence->Preload();
      m_preloaded.push_back(std::move(sequence));
    } catch (const CException&) {
      XTrace("XWarning", "FMenuPane: the animation %d cannot be read\n", id);
    }
  }
}

void FMenuPane::BuildCharacters() {
  XAnimationLayer* layer = GetAnimationLayer();
  for (int who = kA; who < kCharacterCount; ++who) {
    const CharacterSpec& spec = kCharacters[who];
    m_characters[who] = std::make_unique<ZClickableSequenceAnimation>(layer);
    if (spec.ownLayer) m_characters[who]->SetLayer(spec.layer);
    // On the first showing A waits on frame 0 of the greeting itself, so the greeting starts from
    // the picture already on screen.
    ShowAtRest(Character(who), who == kA && m_firstShowing ? kGreeting : spec.rest);
  }
}

void FMenuPane::ShowAtRest(Character who, int32_t sequence) {
  ZClickableSequenceAnimation* character = m_characters[who].get();
  // One that still ends a sequence keeps its last frame, which is its rest.
  if (!character || !character->IsIdle() || !HasAnim(sequence)) return;
  try {
    character->QueueSequenceByID(XSequence::kType, sequence, true);
    character->ShowFrame(0);
  } catch (const CException&) {
    XTrace("XWarning", "FMenuPane: the animation %d cannot be shown\n", sequence);
  }
  // Runs after a failure too, so that a sequence queued only for its first frame is not left to
  // play.
  character->FlushQueueIfIdle();
}

void FMenuPane::SetClickMessage(Character who, int32_t message) {
  if (m_characters[who]) m_characters[who]->SetClickMessage(message);
}

// One switch reaches what a click does: the buttons, the plate, the title
// and the characters that answer a click.
void FMenuPane::RegisterScanTargets() {
  XScanMgr* scan = XScanMgr::Get();
  if (!scan) return;
  // The adult and exit buttons are null when the preferences rule them out, hence the test in the
  // loop.
  for (XAnimation* target : {static_cast<XAnimation*>(m_newActivityButton.get()),
                             static_cast<XAnimation*>(m_openWorkButton.get()),
                             static_cast<XAnimation*>(m_adultButton.get()),
                             static_cast<XAnimation*>(m_exitButton.get()),
                             static_cast<XAnimation*>(m_namePlate.get()),
                             static_cast<XAnimation*>(m_titleSprite.get())})
    if (target) scan->AddTarget(XScanRef(new XScanAnimationRef(target)));
  // D and E are left out because they are never given a click message.
  for (Character who : {kA, kB, kC})
    if (m_characters[who]) scan->AddTarget(XScanRef(new FCharacterScanRef(m_characters[who].get())));
}

// Wraps the animation in a media sequence of one group, with a do-nothing player in front when
// there is a delay. For C's typing instruction that is 750 of delay, then 200051, whose end
// returns to OnSequenceEnded under the given endId.
void FMenuPane::PlayAnimSequence(Character who, int32_t sequence, uint32_t endId, int32_t delay) {
  if (!m_characters[who]) return;
  XSafePtr<FMenuPane> self(this);
  // Its end is reported, and its handler may take the screen down.
  m_characters[who]->Finish();
  // The pane is tested first, since m_characters is part of it.
  if (!self || !m_characters[who]) return;
  auto player = std::make_unique<TSeqAnimMediaPlayer>(m_characters[who].get(), false, false);
  player->AddANIM(sequence);
  auto group = std::make_unique<TMediaGroup>();
  if (delay > 0) group->AppendPlayer(new TDoNothingMediaPlayer(delay));
  group->AppendPlayer(player.release());
  auto media = std::make_unique<TMediaSequence>(0);
  media->AddGroup(group.release());
  auto listener = std::make_unique<TMediaSeqActMsgListener>(kSequenceMask, kSequenceMask, kSequenceMask);
  // An 'ANIM' that cannot be read ends the sequence at once: nobody waits.
  StartMediaSequence(media.release(), endId, listener.release(), true, true);
}

// The period is drawn at random once, when the timer is made, and later starts reuse that timer. A
// mask of 24, D and E, leaves the other three as they are.
void FMenuPane::StartIdleTimers(uint32_t mask) {
  for (int who = kA; who < kCharacterCount; ++who) {
    if (!(mask & Bit(Character(who))) || !m_characters[who]) continue;
    if (!m_idleTimers[who]) {
      const CharacterSpec& spec = kCharacters[who];
      m_idleTimers[who] = std::make_unique<ZIdleTimer>(XRandomRange(ZIdleTimer::kMinPeriod, ZIdleTimer::kMaxPeriod),
                                                       m_characters[who].get(), spec.idle, spec.alternate);
    }
    m_idleTimers[who]->Start();
  }
}

// Stops but keeps the timers, so the next start finds the same period; one never started is passed
// over.
void FMenuPane::StopIdleTimers(uint32_t mask) {
  for (int who = kA; who < kCharacterCount; ++who)
    if ((mask & Bit(Character(who))) && m_idleTimers[who]) m_idleTimers[who]->Stop();
}

void FMenuPane::BuildButtons() {
  XAnimationLayer* layer = GetAnimationLayer();
  // The message id given here is also the command id that HandleCommand later receives.
  auto make = [&](int32_t picture, int32_t sound, XPoint at, uint32_t message) {
    return std::make_unique<TAnimSFXActMsgButton>(layer, picture, 3, sound, at, new TActivityMessage(message),
                                                  kButtonMask, kButtonStopMask, kButtonOwnMask);
  };
  m_openWorkButton = make(700002, 200801, XPoint(171, 168), kOpenWork);
  m_openWorkButton->SetLayer(kOpenLayer);
  m_newActivityButton = make(700001, 200802, XPoint(330, 166), kNewActivity);
  // Both default to true, so a missing preference allows the button. The inner block closes the
  // preferences before any further button is made.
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
  // The title stays off during the first showing even when the rest is switched on; OnGreetingDone
  // enables it.
  if (m_titleSprite) m_titleSprite->SetEnabled(on && !m_firstShowing);
  for (TAnimSFXActMsgButton* button :
       {m_exitButton.get(), m_newActivityButton.get(), m_openWorkButton.get(), m_adultButton.get()})
    if (button) button->SetEnabled(on);
}

void FMenuPane::OnPostAppearance() {
  if (m_firstShowing) {
    // A's timer is left out because A is about to play the greeting; the greeting's end starts it.
    StartIdleTimers(Bit(kB) | Bit(kC) | Bit(kD) | Bit(kE));
    PlayAnimSequence(kA, kGreeting, kGreetingEnd, 0);
    return;
  }
  SetClickMessage(kB, kBClicked);
  SetClickMessage(kA, kAClicked);
  StartIdleTimers(kAllCharacters);
  StartMusic();
}

// Takes the menu out of use in one go: clicks on A and B, the buttons, the plate and closing.
// ShowSignedInUser allows closing again; the rest returns from OnSignInPanelClosed on, with the
// clicks on A and B waiting for OnGreetingDone on the first showing.
void FMenuPane::OpenSignIn() {
  if (m_signInDialog) return;
  StopIdleTimers(Bit(kD) | Bit(kE));
  SetClickMessage(kA, ZClickableSequenceAnimation::kNoMessage);
  SetClickMessage(kB, ZClickableSequenceAnimation::kNoMessage);
  EnableControls(false);
  XTempCursor wait(kWaitCursor);
  if (m_namePlate) {
    m_namePlate->SetVisible(false);
    m_namePlate->SetEnabled(false);
  }
  m_mayClose = false;
  SlideSignInPanel(false);
}

// Opening covers 480 - 47 = 433, so seven whole steps of 60 give 420, 360 and so on to 60, and
// then 47 is added. Closing covers 384: six steps from 107 to 407, then 431. The target is always
// appended, so the uneven remainder ends up in the last step.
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
  // Stopping the sequences reports their ends, and a handler may have destroyed the pane.
  if (!self || !layer) return;
  const std::vector<int32_t> steps = GetSlideSteps(closing);
  auto* queue = new TInstPreloadQueue;
  queue->AddInstruction(new XIPlaySound(closing ? kSlideOutSound : kSlideInSound));
  int32_t y = closing ? 47 : 480;
  // Stops one short of the list. These moves are relative, the first one when opening being 420 -
  // 480 = -60; the last height is set absolutely below, with no pause after it.
  for (size_t i = 0; i + 1 < steps.size(); ++i) {
    queue->AddInstruction(new XIMove(0, steps[i] - y));
    queue->AddInstruction(new XIPause(kSlidePause));
    y = steps[i];
  }
  queue->AddInstruction(new XIMoveTo(kPanelX, steps.back()));
  // A moving picture stands in for the dialog, using the dialog's own picture. The real one is
  // created only when kSlidInEnd arrives.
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
  if (!self) return;
  Update();
  StopIdleTimers(Bit(kC));
  // Opening may already have closed the dialog, so the pointer is compared with the safe one
  // before it is used. If it is gone, C says the picking text.
  const bool typing = dialog == m_signInDialog.Get() && dialog->CanAddUsers();
  // The sequence id doubles as the end id, which lets OnSequenceEnded tell which instruction was
  // spoken.
  PlayAnimSequence(kC, typing ? kSayTypeName : kSayPickName, typing ? kSayTypeName : kSayPickName,
                   kInstructionDelay);
}

void FMenuPane::ShowSignedInUser() {
  // Now, not from the queue: its controls silence the screen's sequences as
  // they go, which would cut the panel's slide-out short.
  SetClickMessage(kC, ZClickableSequenceAnimation::kNoMessage);
  if (FSignInDialog* dialog = m_signInDialog.Get()) delete dialog;
  m_signInDialog = nullptr;
  // Somebody is signed in from here on, so the module may close even while the panel still slides
  // out.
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
  StartIdleTimers(kAllCharacters);
  // On later showings the menu is complete here. On the first one B still has its sequence to
  // play, and A and B answer clicks only after it.
  if (!m_firstShowing) {
    SetClickMessage(kB, kBClicked);
    SetClickMessage(kA, kAClicked);
    return;
  }
  // Undoes for B what the start of all timers just did, so that no idle animation cuts into its
  // sequence.
  StopIdleTimers(Bit(kB));
  if (m_characters[kB]) m_characters[kB]->SetLayer(0);
  PlayAnimSequence(kB, kAfterSignIn, kAfterSignIn, kAfterSignInDelay);
}

// Also reached when a click on B replays its sequence. The music therefore depends on
// m_firstShowing, which is tested before it is cleared; the other steps do no harm when repeated.
void FMenuPane::OnGreetingDone() {
  if (m_firstShowing) StartMusic();
  m_firstShowing = false;
  if (m_titleSprite) m_titleSprite->SetEnabled(true);
  ShowAtRest(kB, kCharacters[kB].rest);
  if (m_characters[kB]) m_characters[kB]->SetLayer(kCharacterLayer);
  StartIdleTimers(Bit(kB));
  SetClickMessage(kB, kBClicked);
  SetClickMessage(kA, kAClicked);
}

void FMenuPane::StartMusic() {
  if (m_readOnlyFolder) {
    // A position other than 0 means the disc is already in use, so it is left alone.
    if (!m_cdOpen || GetCDMusicPosition() != 0) return;
    XTempCursor wait(kWaitCursor);
    // A result of 1 from either call gives the drive up for this pane; if the stop returns it, the
    // play is not tried.
    if (StopCDMusic() == 1 || PlayCDMusicTrack(kCDTrack) == 1) m_cdOpen = false;
    return;
  }
  const uint32_t type = XMakeResType("IMA ");
  if (!ResourceExists(type, kMusic)) return;
  StartSoundAnimMediaSeq(type, kMusic, kMusic, new TMediaSeqActMsgListener(kSequenceMask, kSequenceMask, kSequenceMask),
                         true, nullptr);
}

// Concerns only the CD; music from the resource plays on. m_cdOpen is set just once, when the
// layer is attached, so the disc stays silent until a new menu pane is built.
void FMenuPane::StopMusicOnClick() {
  if (!m_readOnlyFolder || !m_cdOpen || GetCDMusicPosition() == 0) return;
  CloseCDMusic();
  m_cdOpen = false;
}

void FMenuPane::OnSequenceEnded(uint32_t id) {
  switch (id) {
    case kGreetingEnd:
    {
      XSafePtr<FMenuPane> self(this);
      StartIdleTimers(Bit(kA));
      // Reached only from the first greeting: A's replay ends under another id and merely restarts
      // the timer.
      if (self) OpenSignIn();
      return;
    }
    case kSlidInEnd:
      CreateSignInDialog();
      return;
    case kSlidOutEnd:
      OnSignInPanelClosed();
      return;
    case kSayTypeName:
    case kSayPickName:
      StartIdleTimers(Bit(kC));
      // C repeats its instruction on a click only while the dialog exists. When the closing dialog
      // cuts the instruction short, m_signInDialog is already null and C stays without a click
      // message.
      if (m_signInDialog) SetClickMessage(kC, id == kSayTypeName ? kCClickedTyping : kCClickedPicking);
      return;
    case kAfterSignIn:
      OnGreetingDone();
      return;
    case kReplayEnd:
      StartIdleTimers(Bit(kA));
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
      // Cleared before the switch is asked for and set back if the switch is refused.
      gAdultAreaAllowed = false;
      if (!app->PostModuleSwitch(KestoApplication::kAdultArea)) gAdultAreaAllowed = true;
      return;
    default:
      app->RequestQuit();
  }
}

bool FMenuPane::HandleCommand(uint32_t id, XCmdTarget* source) {
  XSafePtr<FMenuPane> self(this);
  // The dialog sees every command first. If handling it destroyed the pane, the command counts as
  // handled, because no member may be touched any more.
  if (FSignInDialog* dialog = m_signInDialog.Get()) {
    if (dialog->HandleCommand(id, source)) return true;
    if (!self) return true;
  }
  switch (id) {
    case SignIn::kDialogClosed:
      // Must come before Finish: it clears m_signInDialog, and the end reported by Finish would
      // otherwise make C clickable again.
      ShowSignedInUser();
      // The instruction ends with the panel, its end reported.
      if (m_characters[kC]) m_characters[kC]->Finish();
      if (self) SlideSignInPanel(true);
      return true;
    case kBClickedQuiet:
      return true;
    case kBClicked:
      StopIdleTimers(Bit(kB));
      // B leaves its usual layer for the length of the sequence; OnGreetingDone puts it back at
      // kCharacterLayer.
      if (m_characters[kB]) m_characters[kB]->SetLayer(0);
      PlayAnimSequence(kB, kAfterSignIn, kAfterSignIn, 0);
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
  if (m_going) return;
  XSafePtr<FMenuPane> self(this);
  // Ends of sequences stop here and are not passed on to the base class.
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
      StopScreenSequences();
      // Posted rather than carried out, so the module switch starts after this message has been
      // delivered. The early return skips the base class.
      if (self) PostSafePaneCommand(this, message.GetId());
      return;
    }
    case kTitleClicked:
      if (ResourceExists(XMakeResType("IMA "), kTitleSound))
        StartSoundAnimMediaSeq(XMakeResType("IMA "), kTitleSound, kTitleSoundSequence,
                               new TMediaSeqActMsgListener(kSequenceMask, kSequenceMask, kSequenceMask), true,
                               nullptr);
      break;
    case kCClickedTyping:
    case kCClickedPicking:
    {
      const int32_t said = message.GetId() == kCClickedTyping ? kSayTypeName : kSayPickName;
      // C's idle timer pauses while it speaks; the end of the sequence, reported under the same
      // id, starts it again.
      StopIdleTimers(Bit(kC));
      PlayAnimSequence(kC, said, uint32_t(said), 0);
      break;
    }
    case kBClickedQuiet:
    case kBClicked:
      PostSafePaneCommand(this, message.GetId());
      break;
    case kAClicked:
      StopIdleTimers(Bit(kA));
      // Uses kReplayEnd instead of kGreetingEnd, or each click on A would open the sign-in when
      // the greeting ends.
      PlayAnimSequence(kA, kGreeting, kReplayEnd, 0);
      break;
    default:
      break;
  }
  // Playing a sequence first finishes the character's old one, which may have destroyed the pane.
  if (self) FPane::HandleActivityMessage(message, mask);
}
