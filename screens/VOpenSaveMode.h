#pragma once
// The activity screen's mode while the browser of saved works stands over
// it, to open a work or to save the open one. It owns the browser, sets the
// tool bar up for it and turns the tool bar's buttons into browser
// operations. With importExport (Control held on Open or Save) there is no
// browser: the system's file dialog is shown at once, the result is
// announced (460010 / 460011 imported or not, 460020 / 460021 exported or
// not) and the screen ends the mode.

#include <cstdint>
#include <memory>

#include "activity/FMode.h"
#include "framework/core/XSafePtr.h"
#include "screens/VKestoWork.h"

class FKestoPane;
class VTabMgr;

class VOpenSaveMode : public FMode, public MSafePtrTarget {
 public:
  static constexpr uint32_t kPreviousPage = 460002;
  static constexpr uint32_t kNextPage = 460003;
  static constexpr uint32_t kOpen = 460010;
  static constexpr uint32_t kLeaveOpen = 460011;
  static constexpr uint32_t kSave = 460020;
  static constexpr uint32_t kLeaveSave = 460021;
  static constexpr uint32_t kWaitCursor = 32514;
  // What the child is told when a work cannot be opened or saved.
  static constexpr int32_t kNoRoomText = 8001005;
  static constexpr int32_t kCannotOpenText = 8001007;
  static constexpr int32_t kCannotSaveText = 8001008;

  VOpenSaveMode(FKestoPane* pane, bool save, bool importExport);
  // Lets go of the browser (nothing is written) and restores the tool bar's
  // remembered enabled states.
  ~VOpenSaveMode() override;

  void HandleActivityMessage(TActivityMessage& message, uint32_t mask) override;

  VTabMgr* GetBrowser() const { return m_browser.get(); }
  bool IsSave() const { return m_save; }
  bool IsImportExport() const { return m_importExport; }

 private:
  void SetUpToolBar();
  void Transfer();
  // Open or commit, once: a second press queued meanwhile finds it done.
  void CarryOut();
  void OpenSelected();
  void CommitSave();
  // Told to everyone; a listener may end the mode, so nothing follows it.
  void Announce(uint32_t id);
  void Tell(int32_t textId);
  // The work was not saved: told, and the screen stays on it.
  void TellNotSaved(int32_t textId);

  FKestoPane* m_kesto;
  bool m_save;
  bool m_importExport;
  bool m_carriedOut = false;
  bool m_cursorSuspended = false;
  VKestoWork m_work;
  std::unique_ptr<VTabMgr> m_browser;
};
