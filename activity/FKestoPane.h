#pragma once
// The activity screen's pane and switchboard. It owns the child's activity,
// the mode the screen is in (the activity mode, the page manager or the
// browser of saved works) and the four tool sets, and drives the one tool
// bar. Tool-bar buttons, tools, dialogs and media sequences send it
// activity messages; it turns them into commands posted to itself, so that
// they run after the broadcast that caused them. Before a step that would
// lose a changed work it offers to save (the action waits for the prompt's
// answer). It writes and reads the activity-pane record of a saved work:
// u16 version 1, the activity's record body, the sticker palette's u16
// group and u16 page.

#include <cstdint>
#include <memory>

#include "activity/FPane.h"
#include "activity/TActivityScreen.h"
#include "activity/TBadRecordSink.h"
#include "framework/core/XSafePtr.h"
#include "framework/media/XSpriteAnimation.h"

class FKestoModule;
class FMode;
class FToolSet;
class TActivity;
class TActivityMessage;
class TBackgroundMsg;
class TScene;
class XInStream;
class XOutStream;
class XPaletteTransition;

// The picture under the tour: it takes every click, so that nothing under
// it answers while the tour plays.
class FTourBackground : public XSpriteAnimation {
 public:
  FTourBackground(XAnimationLayer* layer, int32_t picture);
  bool HandleMouseDown(const XEvent&) override { return true; }
};

class FKestoPane : public FPane, public TActivityScreen, public TBadRecordSink {
 public:
  static constexpr uint16_t kRecordVersion = 1;
  static constexpr int32_t kNewPageBackground = 1900133;
  static constexpr int32_t kMaxPages = 36;
  static constexpr XRect kSceneArea{114, 0, 640, 407};
  static constexpr uint32_t kEveryone = 0xFFFFFFFFu;

  // pendingAction: what waits for the save prompt's answer.
  enum PendingAction : int32_t { kNone = 0, kAdultArea = 1, kMainMenu = 2, kOpenWork = 3, kNewWork = 4 };

  // Activity messages and commands.
  static constexpr uint32_t kMediaReport = 77777;
  static constexpr uint32_t kGoToMenu = 100000;
  static constexpr uint32_t kDoNotSave = 100001;
  static constexpr uint32_t kSaveFirst = 100002;
  static constexpr uint32_t kAbortSave = 100003;
  static constexpr uint32_t kSave = 410013;
  static constexpr uint32_t kSaveOpened = 430013;
  static constexpr uint32_t kOpen = 410014;
  static constexpr uint32_t kOpenOpened = 430014;
  static constexpr uint32_t kMenu = 410011;
  static constexpr uint32_t kMenuOpened = 430011;
  static constexpr uint32_t kPrint = 410012;
  static constexpr uint32_t kPrintOpened = 430012;
  static constexpr uint32_t kRecord = 410009;
  static constexpr uint32_t kRecordOpened = 430009;
  static constexpr uint32_t kNewPage = 410017;
  static constexpr uint32_t kNewPageInManager = 440002;
  static constexpr uint32_t kTextTool = 410019;
  static constexpr uint32_t kPageManager = 410020;
  static constexpr uint32_t kShapesTool = 410022;
  static constexpr uint32_t kBackgroundTool = 410023;
  static constexpr uint32_t kStickerTool = 410024;
  static constexpr uint32_t kNewActivity = 410025;
  static constexpr uint32_t kAdultChord = 410099;
  static constexpr uint32_t kTour = 430022;
  static constexpr uint32_t kLeavePageManager = 440001;
  static constexpr uint32_t kCopyPage = 440003;
  static constexpr uint32_t kDeletePage = 440004;
  // The browser's done buttons: open, leave the open browser, save, leave
  // the save browser (also the answer of an export not made).
  static constexpr uint32_t kBrowserOpen = 460010;
  static constexpr uint32_t kBrowserLeaveOpen = 460011;
  static constexpr uint32_t kBrowserSave = 460020;
  static constexpr uint32_t kBrowserLeaveSave = 460021;
  static constexpr uint32_t kDeactivatePage = 490002;
  static constexpr uint32_t kToolSetClosed = 708001;
  static constexpr uint32_t kEmptySceneClick = 1600010;
  static constexpr uint32_t kTourSequence = 6200002;
  static constexpr int32_t kTourLastAnim = 6200007;
  static constexpr int32_t kTourPicture = 6200010;
  static constexpr int32_t kTourBackgroundLayer = 1099;
  static constexpr int32_t kTourAnimLayer = 1100;
  static constexpr int32_t kTourPause = 500;
  static constexpr uint32_t kTourFade = 500;
  static constexpr int32_t kCopyFailed = 8001002;
  static constexpr int32_t kCopyFailedFull = 8001003;
  static constexpr int32_t kNoRoomToSave = 8001005;
  static constexpr uint32_t kWaitCursor = 32514;

  // Reads "Allow Printing" and "Allow Recording".
  explicit FKestoPane(XPane* parent);
  // Empties the tool bar, then lets go of the tool sets, the mode, the
  // activity and the tour.
  ~FKestoPane() override;

  void AttachModuleLayer() override;
  bool OnMouseDown(const XEvent& e) override;
  bool HandleCommand(uint32_t id, XCmdTarget* source) override;
  void HandleActivityMessage(TActivityMessage& message, uint32_t mask) override;

  // A whole activity-pane record, read apart from any pane.
  struct PaneRecord {
    std::unique_ptr<TActivity> activity;
    uint16_t group = 0;
    uint16_t page = 0;
  };
  // The sink hears of records of another version; a record that cannot be
  // read raises.
  static PaneRecord ReadPaneRecord(XInStream& s, TBadRecordSink* sink);
  static void WritePaneRecord(XOutStream& s, const TActivity& activity, uint16_t group, uint16_t page);

  // The activity-pane record.
  void Write(XOutStream& s) const;
  // Into a fresh activity that replaces the open one only when the whole
  // record was read; a failure raises and leaves the open work alone.
  void Read(XInStream& s);
  // A record read whole elsewhere (from a saved work) replaces the open
  // work; badRecord tells whether it held a record of another version.
  void TakeWork(PaneRecord record, bool badRecord);
  void ReportBadRecord() override { m_badRecord = true; }

  // TActivityScreen.
  uint32_t GetCurrentModeID() override;
  XAnimationLayer* GetLowerAnimationLayer() override;
  XAnimationLayer* GetTopAnimationLayer() override { return GetAnimationLayer(); }
  bool IsRecordingAllowed() override { return m_recordingAllowed; }
  bool NoMediaSequenceRunning() override;
  void UpdateNow() override;
  void OpenPrintOptions() override;
  void PrintScene(TScene& scene) override;
  void PrintActivity(TActivity& activity) override;

  // Answers whether the action now waits for the prompt.
  bool OfferSave(PendingAction action);
  void AddPage();
  void CopyPage();
  void StartTour();
  void UpdateToolBarPermissions();
  // The screen's message dialog with the text; it goes with the pane when
  // still open.
  void ShowMessage(int32_t textId);
  // A save that did not reach the disk: the child is told with the text,
  // and what waited for the save (leaving, another work) does not happen.
  void SaveFailed(int32_t textId);

  TActivity* GetActivity() const { return m_activity.get(); }
  FMode* GetMode() const { return m_mode.get(); }
  FToolSet* GetCurrentToolSet() const { return m_currentToolSet; }
  FToolSet* GetStickerTools() const { return m_stickerTools.get(); }
  FToolSet* GetShapeTools() const { return m_shapeTools.get(); }
  FToolSet* GetBackgroundTools() const { return m_backgroundTools.get(); }
  FToolSet* GetTextTools() const { return m_textTools.get(); }
  int32_t GetPendingAction() const { return m_pendingAction; }
  bool IsControlHeld() const { return m_controlHeld; }
  bool IsPrintingAllowed() const { return m_printingAllowed; }
  bool HasBadRecord() const { return m_badRecord; }
  bool IsTourRunning() const { return m_tourBackground != nullptr; }
  XAnimation* GetMessageDialog() const { return m_messageDialog.Get(); }
  FKestoModule* GetKestoModule() const;

 private:
  void BuildNewActivity();
  void BuildOpenOnBrowser();
  void DeleteModeAndTools();
  void ReplaceMode(FMode* mode);
  void LeaveToMainMenu();
  void SwitchToAdultArea();
  void StartNewActivity();
  void CloseBrowser(uint32_t command);
  void SaveOrOpen(uint32_t command, bool save);
  void SwitchTool(uint32_t button, FToolSet* tools);
  void ReopenToolSet();
  void CarryOutAfterBrowser(uint32_t command);
  void AnswerDoNotSave();
  void SetBackground(TBackgroundMsg& message, bool applyToPage);
  // The copy that failed leaves the work; the page it was made of is
  // shown again.
  void DropFailedCopy(TScene* copy, TScene* original, int32_t from);
  void EndTour();
  void RedrawAll();
  // Whether the pane is still there after the broadcast.
  bool Tell(uint32_t id, uint32_t mask);
  static bool IsControlDownNow();

  std::unique_ptr<FMode> m_mode;
  FToolSet* m_currentToolSet = nullptr;
  std::unique_ptr<FToolSet> m_stickerTools;
  std::unique_ptr<FToolSet> m_shapeTools;
  std::unique_ptr<FToolSet> m_backgroundTools;
  std::unique_ptr<FToolSet> m_textTools;
  std::unique_ptr<TActivity> m_activity;
  bool m_controlHeld = false;
  bool m_recordingAllowed = true;
  bool m_printingAllowed = true;
  bool m_badRecord = false;
  int32_t m_pendingAction = kNone;
  std::unique_ptr<FTourBackground> m_tourBackground;
  std::unique_ptr<XPaletteTransition> m_paletteTransition;
  XSafePtr<XAnimation> m_messageDialog;
};
