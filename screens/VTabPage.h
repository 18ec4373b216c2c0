#pragma once
// One tab of the browser of saved works: the records of its folder's works
// in file order, the names of its other files, and the thumbnails of the
// page shown. A page holds 4 columns of 3 rows; pictures are read only for
// the page shown, so a folder of many works costs no more per page.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/XFilePath.h"
#include "framework/core/XGeometry.h"
#include "framework/core/XString.h"
#include "screens/VWorkRecord.h"

class VTabMgr;
class VThumbnailAnim;
class XAnimationLayer;

class VTabPage {
 public:
  static constexpr int32_t kColumns = 4;
  static constexpr int32_t kRows = 3;
  static constexpr int32_t kSlotsPerPage = kColumns * kRows;
  static constexpr int32_t kMaxNameLength = 31;
  static constexpr uint32_t kPreviousPageButton = 460002;
  static constexpr uint32_t kNextPageButton = 460003;

  // The cell of column c, row r: (155 + 84c, 61 + 105r), 78 x 99.
  static XRect GetCellRect(int32_t column, int32_t row);
  static XPoint GetCellTopLeft(XPoint slot);
  static int32_t PageOf(XPoint slot) { return slot.x / kColumns; }

  // Hides the page buttons.
  VTabPage(XAnimationLayer* layer, const XString& folderName, int16_t tabIndex, VTabMgr* manager, bool saveMode);
  virtual ~VTabPage();
  VTabPage(const VTabPage&) = delete;
  VTabPage& operator=(const VTabPage&) = delete;

  bool IsSlotUsed(XPoint slot) const;
  // The last record with the slot, -1 when none.
  int32_t FindRecordAtSlot(XPoint slot) const;
  // The last record with the same file name and tab, -1 when none.
  int32_t FindRecord(const VWorkRecord& record) const;
  // The first record without a file name, or none.
  const VWorkRecord* FindNewWork() const;
  // The first slot no record has, in reading order from page 0.
  XPoint FindFreeSlot() const;
  // Appends the record at the slot as a saved work; in the save browser a
  // page with a free slot always exists afterwards.
  void AddRecord(XPoint slot, VWorkRecord record);
  bool IsPageFull(int32_t page) const;
  bool IsPageEmpty(int32_t page) const;
  // Of the page shown.
  bool IsPageFull() const { return IsPageFull(m_page); }
  bool IsPageEmpty() const { return IsPageEmpty(m_page); }

  void ChooseStartPage();
  // Shows the page buttons the page needs and a thumbnail for each work of
  // the page shown; a work whose picture cannot be read shows a
  // placeholder.
  void ShowPage();
  void TurnPage(bool next);
  void DeleteThumbnails();
  // The record of the thumbnail takes the slot, or joins the page there.
  void MoveThumbnail(VThumbnailAnim& thumbnail, XPoint slot);
  // The thumbnail's record leaves the page; the thumbnail leaves the page's
  // list and is handed to the caller.
  std::unique_ptr<VThumbnailAnim> RemoveThumbnail(VThumbnailAnim& thumbnail);

  // Without regard to case, against the records and the folder's other
  // files.
  bool IsNameUsed(const XString& name) const;
  // A free name for a work of this tab (the user's name for an empty one);
  // empty when the tab's root is missing.
  XString MakeNewName(const XString& name) const;
  // The name, or the first free one of name + " copy", name + " copy 2",
  // ... made legal for the folder's drive.
  XString MakeUniqueName(const XDirPath& folder, const XString& name, int32_t maxLength) const;

  // The list file's works, then the folder's other works in free slots.
  void ReadListFile();
  void ScanFolder();
  bool WriteListFile() const;
  bool IsWorkFile(const XString& name) const;

  // The steps of committing a save on this tab's records: renames and
  // moves, a work whose name is taken waiting in the holding folder, then
  // those works brought back under free names. Every failure leaves the
  // file where and as it was.
  void ApplyRenamesAndMoves();
  // Whether ApplyRenamesAndMoves would touch a file.
  bool HasRenamesOrMoves() const;
  void ParkInHoldingFolder(size_t index);
  void BringBackFromHoldingFolder();
  int16_t GetParked() const { return m_parked; }

  const std::vector<VWorkRecord>& GetRecords() const { return m_records; }
  std::vector<VWorkRecord>& GetRecords() { return m_records; }
  const std::vector<XString>& GetUsedNames() const { return m_usedNames; }
  const std::vector<std::unique_ptr<VThumbnailAnim>>& GetThumbnails() const { return m_thumbnails; }
  // The thumbnail of the page shown at the slot, or none.
  VThumbnailAnim* FindThumbnailAt(XPoint slot) const;
  int16_t GetTabIndex() const { return m_tabIndex; }
  int16_t GetPage() const { return m_page; }
  int16_t GetLastPage() const { return m_lastPage; }
  const XString& GetFolderName() const { return m_folderName; }
  bool IsSaveMode() const { return m_saveMode; }

 private:
  void CoverPage(int32_t page);
  std::unique_ptr<VThumbnailAnim> MakeThumbnail(const VWorkRecord& record);

  XAnimationLayer* m_layer;
  VTabMgr* m_manager;
  XString m_folderName;
  bool m_saveMode;
  int16_t m_tabIndex;
  std::vector<VWorkRecord> m_records;
  std::vector<XString> m_usedNames;
  std::vector<std::unique_ptr<VThumbnailAnim>> m_thumbnails;
  int16_t m_page = 0;
  int16_t m_lastPage = 0;
  int16_t m_parked = 0;
};
