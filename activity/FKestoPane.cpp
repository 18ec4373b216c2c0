/*
 * Runs the activity screen. Messages from the tool bar, dialogs and media sequences reach
 * HandleActivityMessage, which acts at once or posts a command to this pane that HandleCommand
 * carries out. The pane owns the open work, the current mode and the tool sets, and swaps modes
 * between page editing, page manager and browser. When modified work is about to be left,
 * m_pendingAction holds the intended step until the save question is answered. A broadcast can end
 * the pane, so methods keep a safe pointer to themselves and stop once it is null.
 */
#include "activity/FKestoPane.h"

#include <exception>

#include "activity/FKestoModule.h"
#include "activity/FKestoParts.h"
#include "activity/FMessageDialog.h"
#include "activity/FMode.h"
#include "activity/FSafePanePostedCmd.h"
#include "activity/FToolBar.h"
#include "activity/FToolSet.h"
#include "activity/ActivityStart.h"
#include "activity/KestoApplication.h"
#include "activity/PSceneCopyMessage.h"
#include "activity/RPrefs.h"
#include "activity/TActivity.h"
#include "activity/TActivityMode.h"
#include "activity/TAnimationCursor.h"
#include "activity/TBackground.h"
#include "activity/TInActFileStream.h"
#include "activity/TScene.h"
#include "activity/TSceneArray.h"
#include "activity/TToolBar.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/app/XApplication.h"
#include "framework/app/XPaletteTransition.h"
#include "framework/core/XCursor.h"
#include "framework/core/XInStream.h"
#include "framework/core/XOutStream.h"
#include "framework/core/XPrefs.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/media/TDoNothingMediaPlayer.h"
#include "framework/media/TMediaCenter.h"
#include "framework/media/TMediaGroup.h"
#include "framework/media/TMediaSeqActMsgListener.h"
#include "framework/media/TMediaSeqOptions.h"
#include "framework/media/TMediaSequence.h"
#include "framework/media/TSeqAnimMediaPlayer.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

constexpr uint32_t kTourListenerMask = 0x80000100u;
constexpr uint32_t kTourRelayMask = 1;
constexpr uint32_t kModifiedMessage = 490000;
constexpr uint32_t kDocumentMask = 4;
constexpr uint32_t kPaneMask = 1;

// Chooses between paired ids by how the screen was started: with gStartNewActivity set,
// ByStart(kSave, kSaveOpened) gives kSave, otherwise kSaveOpened.
uint32_t ByStart(uint32_t newWork, uint32_t openedWork) { return gStartNewActivity ? newWork : openedWork; }

// Decides which text CopyPage shows: these three causes give kCopyFailedFull, other file errors
// kCopyFailed.
bool IsFullDiskCause(int cause) {
  return cause == CFileException::directoryFull || cause == CFileException::diskFull ||
         cause == CFileException::endOfFile;
}

void BroadcastToolBar(uint32_t operation, uint32_t button) {
  TToolBarMessage message(operation, button);
  TActivityMsgDispatcher::Instance().Broadcast(message, TToolBarMessage::kToolBarMask);
}

}  // namespace

FTourBackground::FTourBackground(XAnimationLayer* layer, int32_t picture) : XSpriteAnimation(layer) {
  SetSpriteIDAndMoveTo(picture, XPoint(0, 0));
}

FKestoPane::FKestoPane(XPane* parent) : FPane(parent) {
  // The application's store: the screen opens with nobody signed in too.
  XPrefs& prefs = XPrefs::GetAppPrefs();
  // UpdateToolBarPermissions works from these two copies, not from the store.
  m_printingAllowed = prefs.GetBool(KestoPrefs::kVersion, KestoPrefs::kAllowPrinting, true);
  m_recordingAllowed = prefs.GetBool(KestoPrefs::kVersion, KestoPrefs::kAllowRecording, true);
}

FKestoPane::~FKestoPane() {
  // There may be no dispatcher any more; the pane is then torn down without the two messages.
  if (auto* dispatcher = TActivityMsgDispatcher::Existing()) {
    // The bar outlives the screen; the buttons in this screen's layer go.
    TToolBarMessage empty(TToolBarMessage::kDeleteAll, 0);
    dispatcher->Broadcast(empty, kEveryone);
    TActivityMessage noSet(FToolBar::kSelectNoSet);
    dispatcher->Broadcast(noSet, kEveryone);
  }
  // This only borrows one of the four sets below, so it is cleared before they go.
  m_currentToolSet = nullptr;
  m_stickerTools.reset();
  m_shapeTools.reset();
  m_backgroundTools.reset();
  m_textTools.reset();
  m_mode.reset();
  m_activity.reset();
  m_tourBackground.reset();
  m_paletteTransition.reset();
  // Before the layers: its controls live in the same layer.
  delete m_messageDialog.Get();
}

FKestoModule* FKestoPane::GetKestoModule() const { return dynamic_cast<FKestoModule*>(GetModule()); }

// Returns false when a listener has destroyed this pane during the broadcast; the caller must then
// return without touching a member. The safe pointer is a local, so it can still be asked when the
// object is gone.
bool FKestoPane::Tell(uint32_t id, uint32_t mask) {
  XSafePtr<FKestoPane> self(this);
  TActivityMessage message(id);
  TActivityMsgDispatcher::Instance().Broadcast(message, mask);
  return self.Get() != nullptr;
}

bool FKestoPane::IsControlDownNow() { return FKestoParts::Get().controlDown(); }

void FKestoPane::AttachModuleLayer() {
  MakeGlobalToolBar();
  FPane::AttachModuleLayer();
  // Needed before either branch: BuildNewActivity adds the first page to it, while the browser
  // start adds none, which CloseBrowser later takes to mean that there is no work to return to.
  m_activity = std::make_unique<TActivity>();
  if (gStartNewActivity)
    BuildNewActivity();
  else
    BuildOpenOnBrowser();
}

void FKestoPane::DeleteModeAndTools() {
  m_currentToolSet = nullptr;
  m_mode.reset();
  m_stickerTools.reset();
  m_shapeTools.reset();
  m_backgroundTools.reset();
  m_textTools.reset();
}

void FKestoPane::BuildNewActivity() {
  DeleteModeAndTools();
  const FKestoParts& parts = FKestoParts::Get();
  m_mode.reset(new TActivityMode(this, FMode::kNewActivityMode));
  m_stickerTools.reset(parts.stickers(this));
  m_shapeTools.reset(parts.shapes(this));
  m_backgroundTools.reset(parts.backgrounds(this));
  m_textTools.reset(parts.text(this));
  if (!Tell(FToolBar::kSelectFirstSet, kEveryone)) return;
  m_activity->NewScene(kNewPageBackground, true, true);
  // Recorded as current so that choosing another tool closes this set first.
  m_currentToolSet = m_backgroundTools.get();
  UpdateToolBarPermissions();
}

void FKestoPane::BuildOpenOnBrowser() {
  DeleteModeAndTools();
  if (!Tell(FToolBar::kSelectFirstSet + 3, kEveryone)) return;
  XSafePtr<FKestoPane> self(this);
  FMode* browser = FKestoParts::Get().browser(this, false, false);
  if (!self) return;
  m_mode.reset(browser);
  // The other three sets stay null after this start. SwitchTool and ReopenToolSet accept a null
  // set, and Write and TakeWork need only this one for the palette position.
  m_stickerTools.reset(FKestoParts::Get().stickers(this));
  m_currentToolSet = m_stickerTools.get();
}

void FKestoPane::ReplaceMode(FMode* mode) { m_mode.reset(mode); }

void FKestoPane::UpdateToolBarPermissions() {
  XSafePtr<FKestoPane> self(this);
  // Each refused permission disables a pair of button ids. This method does not enable them again;
  // only the new-page button below goes both ways.
  if (!m_printingAllowed) {
    BroadcastToolBar(TToolBarMessage::kDisableStored, kPrint);
    BroadcastToolBar(TToolBarMessage::kDisableStored, kPrintOpened);
    if (!self) return;
  }
  if (!m_recordingAllowed) {
    BroadcastToolBar(TToolBarMessage::kDisableStored, kRecord);
    BroadcastToolBar(TToolBarMessage::kDisableStored, kRecordOpened);
    if (!self) return;
  }
  if (!m_activity) return;
  // One page below kMaxPages still enables the button; at kMaxPages it is disabled.
  const bool room = m_activity->GetSceneCount() < kMaxPages;
  BroadcastToolBar(room ? TToolBarMessage::kEnableStored : TToolBarMessage::kDisableStored, kNewPage);
}

// Gives 0 while there is no mode, as between deleting one mode and setting the next.
uint32_t FKestoPane::GetCurrentModeID() { return m_mode ? m_mode->GetModeID() : 0; }

XAnimationLayer* FKestoPane::GetLowerAnimationLayer() {
  FKestoModule* module = GetKestoModule();
  return module ? module->GetLowerAnimationLayer() : nullptr;
}

// Keeps no flag: a sequence counts as running while the visitor finds a listener under this mask.
// StartTour makes its listener with the same mask, so the tour counts as well.
bool FKestoPane::NoMediaSequenceRunning() {
  TActivityMsgListenerVisitor visitor(kTourListenerMask);
  return visitor.VisitAll() == 0;
}

void FKestoPane::UpdateNow() { T_LayerPane::UpdateNow(); }

void FKestoPane::OpenPrintOptions() { XReportFailure("the print options are not built yet."); }
void FKestoPane::PrintScene(TScene&) { XReportFailure("printing is not built yet."); }
void FKestoPane::PrintActivity(TActivity&) { XReportFailure("printing is not built yet."); }

void FKestoPane::ShowMessage(int32_t textId) {
  XAnimationLayer* layer = GetAnimationLayer();
  if (!layer) return;
  // One at a time: a second message takes the place of the first.
  delete m_messageDialog.Get();
  try {
    auto* dialog = new FMessageDialog(layer, textId, false, 0);
    // Kept before Open, so a dialog whose Open throws can still be found and deleted by the next
    // message or by the destructor.
    m_messageDialog = dialog;
    dialog->Open();
  } catch (const std::exception& e) {
    XReportFailure("message %d cannot be shown: %s", textId, e.what());
  }
}

// Forgets the waiting step, so that a failed save is not followed by leaving or replacing the
// work.
void FKestoPane::SaveFailed(int32_t textId) {
  m_pendingAction = kNone;
  ShowMessage(textId);
}

bool FKestoPane::OnMouseDown(const XEvent& e) {
  XSafePtr<FKestoPane> self(this);
  // Counted before the base stops them: a click that ends a sequence is no
  // click on the scene.
  const bool sequenceRunning = !NoMediaSequenceRunning();
  const bool taken = FPane::OnMouseDown(e);
  if (!self || taken || sequenceRunning) return taken;
  // No sequence runs but the tour picture is still up: the click is taken so that it does not
  // count as one on the scene.
  if (m_tourBackground) return true;
  const XPoint p = e.GetWhere();
  // The left and top edges belong to the scene, the right and bottom ones do not, so a click at x
  // equal to kSceneArea.right is outside.
  if (p.x < kSceneArea.left || p.x >= kSceneArea.right || p.y < kSceneArea.top || p.y >= kSceneArea.bottom)
    return taken;
  Tell(kEmptySceneClick, kEveryone);
  return taken;
}

// True means that the question has been put and the caller must stop; AnswerDoNotSave or
// CarryOutAfterBrowser carries the action out later. False means that there is nothing to save and
// the caller goes on at once.
bool FKestoPane::OfferSave(PendingAction action) {
  if (!m_activity || !m_activity->IsModified()) return false;
  XTempCursor wait(kWaitCursor);
  // Set before the prompt is made, because its answers do nothing while the action is kNone.
  m_pendingAction = action;
  FKestoParts::Get().savePrompt(this);
  return true;
}

void FKestoPane::LeaveToMainMenu() {
  XSafePtr<FKestoPane> self(this);
  TMediaSeqStopMessage stop(false, false, false, false, 0);
  TActivityMsgDispatcher::Instance().Broadcast(stop, kEveryone);
  if (!self || !Tell(FToolBar::kSelectNoSet, kEveryone)) return;
  if (XApplication* app = XApplication::GetApplication()) app->PostModuleSwitch(KestoApplication::kMainMenu);
}

void FKestoPane::SwitchToAdultArea() {
  if (gKestoApplication) gKestoApplication->SwitchToAdultArea();
}

// Discards the open work without asking, so the save question must be settled before this is
// called.
void FKestoPane::StartNewActivity() {
  XSafePtr<FKestoPane> self(this);
  m_activity.reset();
  m_activity = std::make_unique<TActivity>();
  m_activity->NewScene(kNewPageBackground, true, true);
  if (!self || !Tell(kBackgroundTool, kPaneMask)) return;
  if (TAnimationCursor* cursor = FindAnimationCursor()) {
    cursor->Suspend(false);
    cursor->Resume();
  }
  UpdateToolBarPermissions();
}

void FKestoPane::CloseBrowser(uint32_t command) {
  // The browser was left with no work open and no page to go back to, so the screen gives way to
  // the main menu.
  if (!m_activity || m_activity->GetSceneCount() == 0) {
    if (!Tell(FToolBar::kSelectNoSet, kEveryone)) return;
    if (XApplication* app = XApplication::GetApplication()) app->PostModuleSwitch(KestoApplication::kMainMenu);
    return;
  }
  XSafePtr<FKestoPane> self(this);
  // A separate reset, because reset(new ...) alone would construct the new mode while the old one
  // still exists.
  m_mode.reset();
  m_mode.reset(new TActivityMode(this, ByStart(FMode::kNewActivityMode, FMode::kOpenedWorkMode)));
  if (!Tell(ByStart(FToolBar::kSelectFirstSet, FToolBar::kSelectFirstSet + 1), kEveryone)) return;
  m_activity->ReselectCurrentScene();
  if (!self) return;
  UpdateToolBarPermissions();
  // kNewActivity comes from CarryOutAfterBrowser once the browser has ended with new work waiting;
  // the browser's own commands just return to the page.
  if (command == kNewActivity) StartNewActivity();
  if (!self) return;
  UpdateToolBarPermissions();
}

void FKestoPane::SaveOrOpen(uint32_t command, bool save) {
  XSafePtr<FKestoPane> self(this);
  // The space test applies to saving only, and a held control key skips it. The key's state was
  // noted when the button message came, since this command runs later.
  if (save && !m_controlHeld && !FKestoParts::Get().saveSpaceTest(this)) {
    if (!self) return;
    m_pendingAction = kNone;
    ShowMessage(kNoRoomToSave);
    return;
  }
  if (!self || !Tell(kDeactivatePage, kDocumentMask) || !Tell(FToolBar::kSelectFirstSet + 3, kEveryone)) return;
  m_mode.reset();
  FMode* browser = FKestoParts::Get().browser(this, save, m_controlHeld);
  // The pane that would have owned the browser is gone, so it is deleted here.
  if (!self) {
    delete browser;
    return;
  }
  m_mode.reset(browser);
}

// Moves the choice to another tool set. The new set is not opened here but through the old one's
// closing message, which leads to ReopenToolSet.
void FKestoPane::SwitchTool(uint32_t button, FToolSet* tools) {
  XSafePtr<FKestoPane> self(this);
  BroadcastToolBar(TToolBarMessage::kValueOn, button);
  if (!self) return;
  FToolSet* previous = m_currentToolSet;
  // Must precede the Close below: ReopenToolSet opens whatever is current, and would otherwise
  // open the old set again. Choosing the same set twice closes nothing.
  m_currentToolSet = tools;
  // Its close makes this pane open the new one (708001).
  if (previous && previous != tools) previous->Close();
}

void FKestoPane::ReopenToolSet() {
  uint32_t chosen = FToolBar::kNoToolChosen;
  FToolSet* tools = m_currentToolSet;
  // The test for null matters: with no current set and no sticker set built, the two null pointers
  // would be equal and stickers would be announced as chosen.
  if (tools && tools == m_stickerTools.get())
    chosen = FToolBar::kStickerToolChosen;
  else if (tools && tools == m_shapeTools.get())
    chosen = FToolBar::kShapesToolChosen;
  else if (tools && tools == m_backgroundTools.get())
    chosen = FToolBar::kBackgroundToolChosen;
  else if (tools && tools == m_textTools.get())
    chosen = FToolBar::kTextToolChosen;
  if (!Tell(chosen, kEveryone)) return;
  if (m_currentToolSet) m_currentToolSet->Open();
}

void FKestoPane::CarryOutAfterBrowser(uint32_t command) {
  // The browser may announce twice (a failed open says so besides its
  // button): the first ends it, a later one finds it gone.
  if (GetCurrentModeID() != FMode::kOpenSaveMode) return;
  XSafePtr<FKestoPane> self(this);
  // The browser goes before the follow-up, since most paths below set up another mode or leave the
  // screen.
  m_mode.reset();
  if (!self) return;
  // The child asked to save first and the work was not saved: leaving now
  // would throw it away, so the screen stays on it.
  if (command == kBrowserLeaveSave) m_pendingAction = kNone;
  switch (m_pendingAction) {
    // The two ways off the screen leave the action set, so an adult chord that comes while the
    // screen is closing is ignored.
    case kMainMenu:
      LeaveToMainMenu();
      return;
    case kAdultArea:
      SwitchToAdultArea();
      return;
    case kNewWork:
      // The screen stays up for new and open work, so the action is used up here; left set, it
      // would be carried out again when the next browser ends.
      m_pendingAction = kNone;
      CloseBrowser(kNewActivity);
      return;
    case kOpenWork:
      m_pendingAction = kNone;
      // There is no mode until this command arrives; HandleCommand then makes a second browser,
      // this time for opening.
      PostSafePaneCommand(this, ByStart(kOpen, kOpenOpened));
      return;
    default:
      CloseBrowser(command);
  }
}

// Carries out the waiting action with the work given up. It mirrors CarryOutAfterBrowser, but
// there is no browser to close, so new work starts directly.
void FKestoPane::AnswerDoNotSave() {
  switch (m_pendingAction) {
    case kMainMenu:
      LeaveToMainMenu();
      return;
    case kAdultArea:
      SwitchToAdultArea();
      return;
    case kNewWork:
      m_pendingAction = kNone;
      StartNewActivity();
      return;
    case kOpenWork:
      m_pendingAction = kNone;
      PostSafePaneCommand(this, ByStart(kOpen, kOpenOpened));
      return;
    default:
      return;
  }
}

void FKestoPane::SetBackground(TBackgroundMsg& message, bool applyToPage) {
  TBackground* background = message.GetBackground();
  if (!background) return;
  SetBackgroundImage(background->GetPictureId());
  // A background that is only shown stops here with the layer's picture changed; a picked one goes
  // on to the current page.
  if (!applyToPage || !m_activity) return;
  TScene* page = m_activity->GetCurrentScene();
  if (!page) return;
  // Only a message that owns its background gives it away; the page takes
  // a copy of one that another keeps.
  std::unique_ptr<TBackground> owned = message.TakeBackground();
  page->SetBackground(owned ? owned.release() : new TBackground(*background));
}

void FKestoPane::AddPage() {
  if (!m_activity) return;
  // Counted before adding: at kMaxPages - 1 one more page fits and the buttons are disabled
  // afterwards, at kMaxPages nothing happens.
  const int32_t count = m_activity->GetSceneCount();
  if (count > kMaxPages - 1) return;
  XSafePtr<FKestoPane> self(this);
  // The page manager is told of the new page by a message and stays up; in the other modes the
  // background tool is chosen for the new page instead.
  if (GetCurrentModeID() == FMode::kPageManagerMode) {
    if (TScene* page = m_activity->NewScene(kNewPageBackground, true, false)) {
      PSceneCopyMessage made(PSceneCopyMessage::kNewId, page);
      TActivityMsgDispatcher::Instance().Broadcast(made, PSceneCopyMessage::kMask);
      if (!self) return;
    }
  } else {
    m_activity->NewScene(kNewPageBackground, true, true);
    if (!self || !Tell(kBackgroundTool, kPaneMask)) return;
  }
  if (!Tell(kModifiedMessage, kDocumentMask)) return;
  if (count == kMaxPages - 1) {
    BroadcastToolBar(TToolBarMessage::kDisableStored, kCopyPage);
    BroadcastToolBar(TToolBarMessage::kDisableStored, kNewPage);
  }
}

void FKestoPane::CopyPage() {
  if (!m_activity) return;
  const int32_t count = m_activity->GetSceneCount();
  if (count > kMaxPages - 1) return;
  const int32_t from = m_activity->GetCurrentIndex();
  // Safe pointers, because what runs during the copy may delete either page, and both are used
  // again after a failure.
  XSafePtr<TScene> original(m_activity->GetScene(from));
  XSafePtr<TScene> copy;
  int32_t textId = 0;
  XSafePtr<FKestoPane> self(this);
  try {
    // Declared outside the try: if the announcement throws, the finished copy can still be
    // dropped. If CopyScene itself throws, this stays null and DropFailedCopy has nothing to do.
    copy = m_activity->CopyScene(original.Get());
    if (copy) {
      PSceneCopyMessage copied(PSceneCopyMessage::kCopiedId, copy.Get());
      TActivityMsgDispatcher::Instance().Broadcast(copied, PSceneCopyMessage::kMask);
      if (!self) return;
    }
    if (count == kMaxPages - 1) BroadcastToolBar(TToolBarMessage::kDisableStored, kCopyPage);
    return;
  } catch (const CFileException& e) {
    textId = IsFullDiskCause(e.m_cause) ? kCopyFailedFull : kCopyFailed;
  } catch (const std::exception&) {
    textId = kCopyFailed;
  }
  if (!self) return;
  DropFailedCopy(copy.Get(), original.Get(), from);
  if (!self) return;
  ShowMessage(textId);
}

// Undoes a copy that was made but could not be announced: lets go of it as current page, removes
// and deletes it, then selects the original again.
void FKestoPane::DropFailedCopy(TScene* copy, TScene* original, int32_t from) {
  if (!copy || !m_activity) return;
  XSafePtr<FKestoPane> self(this);
  XSafePtr<TScene> made(copy);
  // The current page is deactivated before it is deleted. That may end the pane, the work or the
  // copy, so all three are tested before going on.
  if (m_activity->GetCurrentScene() == copy) {
    m_activity->DeactivateCurrentScene();
    if (!self || !m_activity || !made) return;
  }
  // Taken out unannounced: the page manager failed before it showed it.
  TSceneArray* pages = m_activity->GetSceneArray();
  for (int32_t i = 0; pages && i < pages->GetCount(); ++i)
    if (m_activity->GetScene(i) == copy) {
      // Taken out of the array before the delete, so that the array does not hold a deleted page.
      pages->RemoveAt(i);
      delete copy;
      break;
    }
  // The original is compared by address only, and selected only if it still stands at its old
  // index.
  if (original && m_activity->GetScene(from) == original) m_activity->SelectScene(from);
}

void FKestoPane::RedrawAll() {
  InvalidateLayers();
  T_LayerPane::UpdateNow();
}

void FKestoPane::StartTour() {
  XAnimationLayer* layer = GetAnimationLayer();
  if (!layer || m_tourBackground) return;
  if (TAnimationCursor* cursor = GetAnimationCursor()) cursor->SuspendAndHide();
  XSafePtr<FKestoPane> self(this);
  FKestoModule* module = GetKestoModule();
  // Lives until the method returns, so the fade is still held while RedrawAll draws the tour
  // picture.
  std::unique_ptr<XPaletteTransition> fade;
  try {
    if (module && module->GetWindow()) fade = std::make_unique<XPaletteTransition>(module->GetWindow(), kTourFade);
    m_tourBackground = std::make_unique<FTourBackground>(layer, kTourPicture);
    m_tourBackground->SetLayer(kTourBackgroundLayer);
    auto sequence = std::make_unique<TMediaSequence>(0);
    // One group for each animation id, kTourLastAnim included. Only the last group also gets the
    // player that does nothing for kTourPause.
    for (int32_t id = int32_t(kTourSequence); id <= kTourLastAnim; ++id) {
      auto player =
          std::make_unique<TSeqAnimMediaPlayer>(layer, TMediaSeqOptions::kDefaultTrackCount, id != kTourLastAnim, 0);
      player->AddANIM(id);
      player->SetAnimLayer(kTourAnimLayer);
      auto group = std::make_unique<TMediaGroup>();
      if (id == kTourLastAnim) group->AppendPlayer(new TDoNothingMediaPlayer(kTourPause));
      group->AppendPlayer(player.release());
      sequence->AddGroup(group.release());
    }
    // The mask is the one that NoMediaSequenceRunning looks for. The end comes back to this pane
    // as kMediaReport, which calls EndTour.
    auto listener = std::make_unique<TMediaSeqActMsgListener>(kTourListenerMask, kTourListenerMask, kTourRelayMask);
    // Only the end is reported: a step's report would end the tour at once.
    StartMediaSequence(sequence.release(), kTourSequence, listener.release(), true, true);
  } catch (...) {
    // No end will come: a tour left up would eat every click.
    if (self) {
      m_tourBackground.reset();
      if (TAnimationCursor* cursor = FindAnimationCursor()) cursor->Resume();
    }
    // Only the tour's own state is put back here; the failure itself goes on to the caller.
    throw;
  }
  if (!self) return;
  RedrawAll();
}

// Takes the tour down under a new fade, which stays held until the command posted below has
// redrawn the screen.
void FKestoPane::EndTour() {
  FKestoModule* module = GetKestoModule();
  // The old fade is released first, so that two are not held at once.
  m_paletteTransition.reset();
  if (module && module->GetWindow())
    m_paletteTransition = std::make_unique<XPaletteTransition>(module->GetWindow(), kTourFade);
  m_tourBackground.reset();
  PostSafePaneCommand(this, kTourSequence);
  if (TAnimationCursor* cursor = FindAnimationCursor()) cursor->Resume();
}

void FKestoPane::HandleActivityMessage(TActivityMessage& message, uint32_t mask) {
  const uint32_t id = message.GetId();
  switch (id) {
    case kMediaReport: {
      auto* report = dynamic_cast<TMediaSeqActMessage*>(&message);
      // Only an ending report of the tour's own sequence counts. EndTour clears m_tourBackground,
      // so a second ending report does nothing.
      if (report && report->GetMessage().id == kTourSequence && m_tourBackground &&
          TMediaSeqMessage::IsEnding(report->GetMessage().kind))
        EndTour();
      return;
    }
    case kGoToMenu:
    case kMenu:
    case kMenuOpened:
      // Forgets the key state of an earlier save or open. If the child now chooses to save first,
      // the kSave case keeps this value instead of reading the key.
      m_controlHeld = false;
      if (!OfferSave(kMainMenu)) LeaveToMainMenu();
      return;
    case kDoNotSave:
      AnswerDoNotSave();
      return;
    case kSaveFirst:
      // Without a waiting action the answer is stale and ignored. Otherwise this broadcast comes
      // back to this pane as an ordinary press of the save button.
      if (m_pendingAction != kNone) Tell(ByStart(kSave, kSaveOpened), kEveryone);
      return;
    case kAbortSave:
      m_pendingAction = kNone;
      return;
    case kSave:
    case kSaveOpened:
      if (!NoMediaSequenceRunning()) return;
      // While an action waits, the save comes from the prompt and not from a button press, so the
      // noted key state stands.
      if (m_pendingAction == kNone) m_controlHeld = IsControlDownNow();
      PostSafePaneCommand(this, id);
      return;
    case kOpen:
    case kOpenOpened:
      if (!NoMediaSequenceRunning()) return;
      m_controlHeld = IsControlDownNow();
      if (!OfferSave(kOpenWork)) PostSafePaneCommand(this, id);
      return;
    case kNewPage:
    case kNewPageInManager:
      AddPage();
      return;
    case kTextTool:
    case kPageManager:
    case kShapesTool:
    case kBackgroundTool:
    case kStickerTool:
    case kLeavePageManager:
    case kBrowserOpen:
    case kBrowserLeaveOpen:
    case kBrowserSave:
    case kBrowserLeaveSave:
      // Posted because the handlers delete or replace the mode, and the browser that announces its
      // end is itself the mode.
      PostSafePaneCommand(this, id);
      return;
    case kNewActivity:
      if (!OfferSave(kNewWork)) StartNewActivity();
      return;
    case kAdultChord:
      m_controlHeld = false;
      // OfferSave stands last because it opens the prompt, which must not happen unless the other
      // conditions hold. Requiring kNone keeps the chord from overwriting an action that already
      // waits.
      if (gAdultAreaAllowed && gKestoApplication && gKestoApplication->CanQuit() && m_pendingAction == kNone &&
          !OfferSave(kAdultArea))
        SwitchToAdultArea();
      return;
    case kTour:
      StartTour();
      return;
    case kCopyPage:
      CopyPage();
      return;
    case kDeletePage:
      if (m_activity) m_activity->DeleteCurrentScene();
      return;
    case FToolSet::kClosed:
      ReopenToolSet();
      return;
    case TBackgroundMsg::kShownId:
    case TBackgroundMsg::kPickedId:
      // The cast is tested, so a message with one of these ids but another type is ignored.
      if (auto* picked = dynamic_cast<TBackgroundMsg*>(&message)) SetBackground(*picked, id == TBackgroundMsg::kPickedId);
      return;
    default:
      return;
  }
}

bool FKestoPane::HandleCommand(uint32_t id, XCmdTarget* source) {
  XSafePtr<FKestoPane> self(this);
  switch (id) {
    case kSave:
    case kSaveOpened:
      SaveOrOpen(id, true);
      return true;
    case kOpen:
    case kOpenOpened:
      SaveOrOpen(id, false);
      return true;
    case kTextTool:
      SwitchTool(id, m_textTools.get());
      return true;
    case kShapesTool:
      SwitchTool(id, m_shapeTools.get());
      return true;
    case kBackgroundTool:
      SwitchTool(id, m_backgroundTools.get());
      return true;
    case kStickerTool:
      SwitchTool(id, m_stickerTools.get());
      return true;
    case kPageManager: {
      if (!Tell(FToolBar::kSelectFirstSet + 2, kEveryone)) return true;
      m_mode.reset();
      FMode* manager = FKestoParts::Get().pageManager(this);
      // As in SaveOrOpen, a mode whose pane has gone is deleted here.
      if (!self) {
        delete manager;
        return true;
      }
      m_mode.reset(manager);
      return true;
    }
    case kLeavePageManager:
      if (!Tell(FToolBar::kSelectFirstSet, kEveryone)) return true;
      // The page manager is destroyed before the editing mode is constructed, as in CloseBrowser.
      m_mode.reset();
      m_mode.reset(new TActivityMode(this, FMode::kNewActivityMode));
      if (m_activity) m_activity->ReselectCurrentScene();
      if (self) UpdateToolBarPermissions();
      return true;
    case kBrowserOpen:
    case kBrowserLeaveOpen:
    case kBrowserSave:
    case kBrowserLeaveSave:
      CarryOutAfterBrowser(id);
      return true;
    case kNewActivity:
      // New work is started straight from the message, so the command is taken with nothing left
      // to do.
      return true;
    case kTourSequence:
      // Posted by EndTour. The redraw comes first, while the fade is still held; releasing it
      // earlier would end the fade before the screen is drawn without the tour.
      RedrawAll();
      m_paletteTransition.reset();
      return true;
    default:
      return FPane::HandleCommand(id, source);
  }
}

// ReadPaneRecord reads these fields in the same order: version, work, palette group, palette page.
// A change to one needs the same change in the other.
void FKestoPane::WritePaneRecord(XOutStream& s, const TActivity& activity, uint16_t group, uint16_t page) {
  s.WriteUShort(kRecordVersion);
  activity.Write(s);
  s.WriteUShort(group);
  s.WriteUShort(page);
}

// Reads one record without touching the pane. While it runs, bad-record reports of an activity
// file stream go to the given sink, and the earlier sink is put back even when a read throws.
// Other streams have no sink to swap, but a wrong version is still reported directly.
FKestoPane::PaneRecord FKestoPane::ReadPaneRecord(XInStream& s, TBadRecordSink* sink) {
  auto* file = dynamic_cast<TInActFileStream*>(&s);
  TBadRecordSink* previousSink = file ? file->GetBadRecordSink() : nullptr;
  if (file) file->SetBadRecordSink(sink);
  struct SinkBack {
    TInActFileStream* file;
    TBadRecordSink* sink;
    ~SinkBack() {
      if (file) file->SetBadRecordSink(sink);
    }
  } back{file, previousSink};
  // A different version is only reported; reading goes on with the same layout.
  if (s.ReadUShort() != kRecordVersion && sink) sink->ReportBadRecord();
  PaneRecord record;
  record.activity = std::make_unique<TActivity>();
  record.activity->Read(s);
  record.group = s.ReadUShort();
  record.page = s.ReadUShort();
  return record;
}

void FKestoPane::Write(XOutStream& s) const {
  const auto* palette = dynamic_cast<const FStickerPalettePosition*>(m_stickerTools.get());
  const uint16_t group = palette ? palette->GetPaletteGroup() : 0;
  const uint16_t page = palette ? palette->GetPalettePage() : 0;
  // Without open work an empty one is written, so the record has the same fields either way.
  // Likewise the palette position is 0 and 0 when the sticker set has none.
  if (m_activity)
    WritePaneRecord(s, *m_activity, group, page);
  else
    WritePaneRecord(s, TActivity(), group, page);
}

void FKestoPane::Read(XInStream& s) {
  // Cleared first, because the pane itself is the sink for this read.
  m_badRecord = false;
  // Read whole before the open work goes.
  PaneRecord record = ReadPaneRecord(s, this);
  TakeWork(std::move(record), m_badRecord);
}

// Replaces the open work with a record that was read before. A record without work changes
// nothing, not even the bad-record flag.
void FKestoPane::TakeWork(PaneRecord record, bool badRecord) {
  if (!record.activity) return;
  m_badRecord = badRecord;
  // The old work's page is deactivated while that work still exists; the assignment below destroys
  // it.
  if (m_activity) m_activity->DeactivateCurrentScene();
  m_activity = std::move(record.activity);
  if (auto* palette = dynamic_cast<FStickerPalettePosition*>(m_stickerTools.get()))
    palette->SetPalettePosition(record.group, record.page);
}
