#pragma once
// The browser of saved works: one tab per folder of works, a page of up to
// twelve thumbnails of the current tab and, when saving, the new work's
// thumbnail with a name box. Thumbnails are dragged between cells, pages
// and tabs in the save browser; every change stays in the pages' records
// until a save is confirmed.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/appbase/XCmdTarget.h"
#include "framework/core/XFilePath.h"
#include "framework/media/XPixMapAnimation.h"
#include "screens/VWorkRecord.h"

class RTextLimitedEditableBox;
class VTab;
class VTabPage;
class VThumbnailAnim;
class VTrashCan;
class VWorkContent;
class XPixelMap;
class XSpriteAnimation;

class VTabMgr : public XCmdTarget, public XPixMapAnimation {
 public:
  static constexpr int32_t kOpenPicture = 8000001;
  static constexpr int32_t kSavePicture = 8000002;
  static constexpr int32_t kHighlightSprite = 8000003;
  static constexpr int32_t kNameBoxText = 8000100;
  static constexpr uint32_t kOpenButton = 460010;
  static constexpr uint32_t kIgnoredCommand = 200001;
  static constexpr int32_t kSelectSound = 460051;
  static constexpr int32_t kDragSound = 460052;
  static constexpr int32_t kDropSound = 460053;
  static constexpr int32_t kHighlightSound = 460056;
  static constexpr XSize kThumbnailSize{79, 70};

  // Builds the tabs and pages and reads the folders, under the wait
  // cursor. The save browser takes the new work's picture from the work,
  // which must outlive the manager; the open browser needs none.
  VTabMgr(XAnimationLayer* layer, int32_t pictureId, bool saveMode, VWorkContent* work);
  ~VTabMgr() override;

  bool HandleCommand(uint32_t id, XCmdTarget* source) override;
  bool HandleKeyDown(XEvent* event) override;
  bool HandleMouseDown(const XEvent& event) override;

  void SelectTab(int16_t n);
  void ChangePage(bool next);
  VTabPage& GetCurrentPage() const;
  void ShowCurrentPage();
  // Reads the selected work into the fresh content; false when nothing is
  // selected or the work cannot be read (the open work stays).
  bool OpenSelected(VWorkContent& fresh);

  void ReadListFiles();
  void ScanFolders();
  void ChooseStartPages();
  bool WriteListFiles();

  // The drag.
  XPoint TrackDrop(const XEvent& event, bool showHighlight);
  bool IsCellFree(int32_t column, int32_t row) const;
  bool IsOverTrashCan(const XEvent& event, VThumbnailAnim& thumbnail) const;
  bool FindTabAt(const XEvent& event, int16_t& tab) const;
  bool IsOverNewWorkArea(const XEvent& event) const;
  // These may delete the thumbnail.
  void DropOnTarget(VThumbnailAnim& thumbnail);
  void MoveToTab(VThumbnailAnim& thumbnail, int16_t tab);
  void PlaceThumbnail(VThumbnailAnim& thumbnail, XPoint slot);
  void DropOnNewWorkArea(VThumbnailAnim& thumbnail);
  void SelectTabWhileDragging(int16_t tab, bool showPage);
  void SetDragOrigin(XPoint slot) { m_dragOrigin = slot; }

  // A copy of the new work's picture; a placeholder when there is none.
  std::unique_ptr<XPixelMap> CopyNewWorkPicture() const;
  // A plain picture for a work whose own cannot be read.
  static std::unique_ptr<XPixelMap> MakePlaceholderPicture();
  static void PlaySound(int32_t id);
  static XString GetUserName();

  // The trash: works thrown in leave their page; the last one thrown can be
  // dragged out again. Files go only when the save is committed.
  static constexpr int32_t kTrashStrip = 8001004;
  static constexpr int16_t kTrashFrames = 3;
  static constexpr XPoint kTrashPoint{54, 249};
  static constexpr int32_t kThrowSound = 460054;
  // May replace the trash thumbnail; the thumbnail thrown stays alive.
  void DropOnTrash(VThumbnailAnim& thumbnail, bool showFull);
  void PushTrash(const VWorkRecord& record);
  void UpdateTrashCan();
  void MakeTrashThumbnail();
  void DragOutOfTrash(const XEvent& event);
  const std::vector<VWorkRecord>& GetTrash() const { return m_trash; }
  VThumbnailAnim* GetTrashThumbnail() const { return m_trashThumbnail.get(); }
  VTrashCan* GetTrashCan() const { return m_trashCan.get(); }

  // Committing a save: the new work is written into the holding folder,
  // the trash emptied, every rename and move carried out (a name taken
  // parks its work in the holding folder meanwhile), the new work put in
  // place, the list files written and the holding folder removed. A write
  // that fails stops the pass before anything else changes on disk; the
  // work hears of it and stays modified. True when the work was saved (or
  // thrown away) and everything is in place; once saved, everyone hears
  // that the work is saved (490001), so this manager may be gone then.
  static constexpr int32_t kHoldingFolder = 7;
  bool CommitSave(VWorkContent& work);
  // Writes the work into the folder under the record's file name; false,
  // leaving no file, when it cannot be written whole.
  bool SaveWork(const VWorkRecord& record, int32_t folder, VWorkContent& work);
  // False, with nothing deleted, when the sounds cannot leave the files.
  bool EmptyTrash(VWorkContent& work);
  // Works a pass cut short left in the holding folder go to the user's own
  // folder under free names; the holding folder goes when nothing of worth
  // is left in it.
  static void RecoverHeldWorks();

  bool IsSaveMode() const { return m_saveMode; }
  int16_t GetTabCount() const { return m_tabCount; }
  int16_t GetCurrentTab() const { return m_currentTab; }
  int16_t GetSelectedTab() const { return m_selectedTab; }
  XPoint GetTarget() const { return m_target; }
  XPoint GetDragOrigin() const { return m_dragOrigin; }
  VTab& GetTab(int32_t n) const { return *m_tabs[size_t(n)]; }
  VTabPage& GetPage(int32_t n) const { return *m_pages[size_t(n)]; }
  XSpriteAnimation& GetHighlight() const { return *m_highlight; }
  VThumbnailAnim* GetNewWorkThumbnail() const { return m_newWorkThumbnail.get(); }
  RTextLimitedEditableBox* GetNameBox() const { return m_nameBox.get(); }
  bool IsNewWorkPlaced() const { return m_newWorkPlaced; }

  // Import and export through the system's file dialogs, without a browser.
  enum class Transfer { kDone, kCancelled, kNoRoom, kNotAWork, kFailed };
  static constexpr uint32_t kExportFlags = 0x8806;
  static constexpr uint32_t kImportFlags = 6;
  // Writes the work to the file the child chooses: the disk-space test,
  // then a temporary file in the chosen folder that replaces the chosen
  // file in one step. Whatever fails, the chosen file stays as it was and
  // no temporary file is left.
  static Transfer ExportWork(VWorkContent& work);
  // Reads the saved work the child chooses, from anywhere, into the fresh
  // content; a file that is no saved work, or is broken, reads nothing.
  static Transfer ImportWork(VWorkContent& fresh);
  // "tvlnTmpFile00" when the folder has none, else the first free
  // "tvlnTmpFile%d%d" (0 and 1, 0 and 2 ...; the first counts the second's
  // wrap-arounds).
  static XString MakeExportTempName(const XDirPath& dir);

 private:
  void Recolor(int16_t tab);
  // Highlights the selected work when it is on the page shown (and, if
  // asked, on the tab shown), and enables Open with it.
  void ShowSelection(bool requireSelectedTab);
  void ShowHighlightAt(XPoint point);
  void HideHighlight();
  void EnableOpen(bool on);
  void MakeNameBox(const XString& text);
  // The name a placed work takes on the current page.
  XString NameForCurrentPage(XString name) const;
  void SwitchTab(int16_t n, bool showPage);
  // A thumbnail off every page joins the current one: a name taken there
  // gives way to a free one; the page then shows its own thumbnail.
  void PlaceDetached(std::unique_ptr<VThumbnailAnim> thumbnail, XPoint slot);
  // The top record leaves the trash list; its thumbnail is handed over.
  std::unique_ptr<VThumbnailAnim> PopTrash();
  // The new work takes a free slot of the current page and its name.
  void PlaceNewWorkForCommit();
  static void RemoveHoldingFolder();
  // The new work's file in the holding folder goes: its save failed.
  static void DeleteHeld(const XString& fileName);

  XAnimationLayer* m_layer;
  bool m_saveMode;
  XPoint m_dragOrigin = VWorkRecord::kNoSlot;
  XPoint m_target = VWorkRecord::kNoSlot;
  std::unique_ptr<XSpriteAnimation> m_highlight;
  int16_t m_selectedTab = -1;
  int16_t m_currentTab = 0;
  int16_t m_tabCount = 0;
  std::vector<std::unique_ptr<VTab>> m_tabs;
  std::vector<std::unique_ptr<VTabPage>> m_pages;
  std::unique_ptr<XPixelMap> m_newWorkPicture;
  std::unique_ptr<VThumbnailAnim> m_newWorkThumbnail;
  std::unique_ptr<RTextLimitedEditableBox> m_nameBox;
  bool m_newWorkPlaced = false;
  std::unique_ptr<VTrashCan> m_trashCan;
  std::unique_ptr<VThumbnailAnim> m_trashThumbnail;
  std::vector<VWorkRecord> m_trash;
  // The picture as loaded, in tab 0's colours: each tab is recoloured from
  // it, so colours that meet one palette entry never merge for good.
  std::unique_ptr<XPixelMap> m_pristine;
};
