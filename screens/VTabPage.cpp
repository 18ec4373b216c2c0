/*
 * Keeps a tab's works as records with slots, draws the shown page from them, and applies renames
 * and moves to the files on disk. ReadListFile goes first and gives listed works their stored
 * slots; ScanFolder then puts the folder's other works in free slots. ChooseStartPage picks a page
 * and ShowPage builds its thumbnails. Slot x runs on across pages, so the page and the column both
 * come from it. In a record, name is the name wanted and fileName the one on disk. When
 * committing, ApplyRenamesAndMoves must run before BringBackFromHoldingFolder, which looks for the
 * works the first step parked.
 */
#include "screens/VTabPage.h"

#include <algorithm>
#include <cstdint>
#include <cctype>
#include <string>
#include <unordered_set>
#include <utility>

#include "activity/TToolBar.h"
#include "framework/app/XUserName.h"
#include "framework/core/XFileIterator.h"
#include "framework/core/XFileSystem.h"
#include "framework/core/XStringMap.h"
#include "framework/graphics/XPixelMap.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"
#include "screens/VListFile.h"
#include "screens/VSavedWorkFile.h"
#include "screens/VSavedWorkFolders.h"
#include "screens/VTabMgr.h"
#include "screens/VThumbnailAnim.h"

namespace {

// Folds case byte by byte. The lambda takes an unsigned char because toupper is undefined for
// negative values, which a plain char above 127 can be.
std::string Upper(const XString& name) {
  std::string s(name.c_str(), name.length());
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return s;
}

// Packs a slot into one hashable number, x in the high half and y in the low: slot (5, 2) gives
// 0x0000000500000002. The inner uint32_t casts stop a negative y from spreading its sign over x.
uint64_t Key(XPoint p) { return (uint64_t(uint32_t(p.x)) << 32) | uint32_t(p.y); }

bool FitsACell(XPixelMap& picture) {
  const XSize size = picture.GetSize();
  return size.width > 0 && size.height > 0 && size.width <= VTabMgr::kThumbnailSize.width &&
         size.height <= VTabMgr::kThumbnailSize.height;
}

}  // namespace

// Column 1, row 2 starts at left 155 + 84 = 239 and top 61 + 210 = 271. The column must already be
// reduced to one page, since no wrapping happens here.
XRect VTabPage::GetCellRect(int32_t column, int32_t row) {
  const int32_t left = 155 + 84 * column, top = 61 + 105 * row;
  return XRect(left, top, left + VThumbnailAnim::kCellWidth, top + VThumbnailAnim::kCellHeight);
}

// Slot (6, 1) lies on page 1 in column 6 % 4 = 2, so its corner is (323, 166).
XPoint VTabPage::GetCellTopLeft(XPoint slot) {
  const XRect cell = GetCellRect(slot.x % kColumns, slot.y);
  return XPoint(cell.left, cell.top);
}

// No records are read here; the caller fills and shows the page afterwards. The layer and the
// manager are held as plain pointers, so they must outlive the page's use of them. The manager may
// be null, in which case MakeThumbnail falls back to a placeholder for new work.
VTabPage::VTabPage(XAnimationLayer* layer, const XString& folderName, int16_t tabIndex, VTabMgr* manager,
                   bool saveMode)
    : m_layer(layer), m_manager(manager), m_folderName(folderName), m_saveMode(saveMode), m_tabIndex(tabIndex) {
  BroadcastToolBarMessage(TToolBarMessage::kHideStored, kPreviousPageButton);
  BroadcastToolBarMessage(TToolBarMessage::kHideStored, kNextPageButton);
}

// Defaulted here and not in the header, where VThumbnailAnim is only declared: destroying the list
// of unique_ptr needs the complete type.
VTabPage::~VTabPage() = default;

bool VTabPage::IsSlotUsed(XPoint slot) const { return FindRecordAtSlot(slot) >= 0; }

int32_t VTabPage::FindRecordAtSlot(XPoint slot) const {
  // The test runs before the decrement, so index 0 is still visited and the unsigned counter stops
  // there.
  for (size_t i = m_records.size(); i-- > 0;)
    if (m_records[i].slot == slot) return int32_t(i);
  return -1;
}

int32_t VTabPage::FindRecord(const VWorkRecord& record) const {
  for (size_t i = m_records.size(); i-- > 0;)
    if (m_records[i].fileName == record.fileName && m_records[i].tab == record.tab) return int32_t(i);
  return -1;
}

const VWorkRecord* VTabPage::FindNewWork() const {
  for (const VWorkRecord& r : m_records)
    if (r.fileName.length() == 0) return &r;
  return nullptr;
}

XPoint VTabPage::FindFreeSlot() const {
  // One pass over the records, so a scan of many files stays quadratic at
  // worst.
  std::unordered_set<uint64_t> used;
  used.reserve(m_records.size() * 2);
  for (const VWorkRecord& r : m_records) used.insert(Key(r.slot));
  // The loop needs no upper bound because finitely many records cannot fill every page. With (0,
  // 0) and (1, 0) taken the answer is (2, 0); with page 0 full it is (4, 0), the first cell of
  // page 1.
  for (int32_t page = 0;; ++page)
    for (int32_t row = 0; row < kRows; ++row)
      for (int32_t column = 0; column < kColumns; ++column) {
        const XPoint slot(page * kColumns + column, row);
        if (!used.count(Key(slot))) return slot;
      }
}

// The last page only ever grows, so a page whose works were moved away can still be turned to.
void VTabPage::CoverPage(int32_t page) { m_lastPage = int16_t(std::max<int32_t>(m_lastPage, page)); }

void VTabPage::AddRecord(XPoint slot, VWorkRecord record) {
  record.slot = slot;
  record.kind = VWorkRecord::kSaved;
  m_records.push_back(std::move(record));
  if (!m_saveMode) return;
  CoverPage(PageOf(slot));
  // Must follow the push, or the slot just taken could be found as free. When a twelfth work fills
  // page 0, the free slot is (4, 0) and the last page becomes at least 1.
  CoverPage(PageOf(FindFreeSlot()));
}

bool VTabPage::IsPageFull(int32_t page) const {
  int32_t n = 0;
  for (const VWorkRecord& r : m_records) n += VWorkRecord::IsPageSlot(r.slot) && PageOf(r.slot) == page;
  return n == kSlotsPerPage;
}

bool VTabPage::IsPageEmpty(int32_t page) const {
  for (const VWorkRecord& r : m_records)
    if (VWorkRecord::IsPageSlot(r.slot) && PageOf(r.slot) == page) return false;
  return true;
}

// Saving starts at the first page with room, loading at the first page with a work. In the loading
// case the highest used page bounds the search, so a tab with no works stops at page 0.
void VTabPage::ChooseStartPage() {
  m_page = 0;
  if (m_saveMode) {
    while (IsPageFull(m_page)) ++m_page;
  } else {
    int32_t last = 0;
    for (const VWorkRecord& r : m_records)
      if (VWorkRecord::IsPageSlot(r.slot)) last = std::max(last, PageOf(r.slot));
    while (IsPageEmpty(m_page) && m_page < last) ++m_page;
  }
  CoverPage(m_page);
}

// Stays within page 0 and the last page. The page is rebuilt even when the number does not change.
void VTabPage::TurnPage(bool next) {
  if (next) {
    if (m_page < m_lastPage) ++m_page;
  } else if (m_page > 0) {
    --m_page;
  }
  ShowPage();
}

void VTabPage::DeleteThumbnails() { m_thumbnails.clear(); }

// A record without a file name is new work and takes its picture from the manager; the others are
// read from the folder of the record's own tab, which may differ from this one.
std::unique_ptr<VThumbnailAnim> VTabPage::MakeThumbnail(const VWorkRecord& record) {
  std::unique_ptr<XPixelMap> picture;
  if (record.fileName.length() == 0) {
    picture = m_manager ? m_manager->CopyNewWorkPicture() : VTabMgr::MakePlaceholderPicture();
  } else {
    try {
      picture = ReadSavedWorkPicture(record.fileName, GetSavedWorkFolderName(record.tab));
    } catch (const std::exception& e) {
      XTrace("XWarning", "The picture of %s cannot be read (%s).\n", record.fileName.c_str(), e.what());
    }
    // A broken picture never hides the work nor breaks the page.
    if (!picture || !FitsACell(*picture)) picture = VTabMgr::MakePlaceholderPicture();
  }
  return std::make_unique<VThumbnailAnim>(m_layer, std::move(picture), GetCellTopLeft(record.slot), record,
                                          m_manager, m_saveMode);
}

// Thumbnails are rebuilt from the records each time, so pointers got earlier from FindThumbnailAt
// are dead after this call. Records of a kind other than kSaved, or outside the page slots, get no
// thumbnail.
void VTabPage::ShowPage() {
  BroadcastToolBarMessage(m_page > 0 ? TToolBarMessage::kShowStored : TToolBarMessage::kHideStored,
                          kPreviousPageButton);
  BroadcastToolBarMessage(m_page != m_lastPage ? TToolBarMessage::kShowStored : TToolBarMessage::kHideStored,
                          kNextPageButton);
  DeleteThumbnails();
  for (const VWorkRecord& r : m_records) {
    if (r.kind != VWorkRecord::kSaved || !VWorkRecord::IsPageSlot(r.slot) || PageOf(r.slot) != m_page) continue;
    m_thumbnails.push_back(MakeThumbnail(r));
  }
}

VThumbnailAnim* VTabPage::FindThumbnailAt(XPoint slot) const {
  for (const auto& t : m_thumbnails)
    if (t->Record().slot == slot) return t.get();
  return nullptr;
}

// The thumbnail carries its own copy of the record, so both copies must be updated together; later
// lookups compare the thumbnail's copy with the list by file name and tab. A thumbnail with no
// record here gets one, but is not put in the thumbnail list.
void VTabPage::MoveThumbnail(VThumbnailAnim& thumbnail, XPoint slot) {
  const int32_t i = FindRecord(thumbnail.Record());
  if (i < 0) {
    AddRecord(slot, thumbnail.GetRecord());
    VWorkRecord placed = thumbnail.GetRecord();
    placed.slot = slot;
    placed.kind = VWorkRecord::kSaved;
    thumbnail.SetRecord(placed);
    return;
  }
  m_records[size_t(i)].slot = slot;
  if (m_saveMode) CoverPage(PageOf(FindFreeSlot()));
  thumbnail.SetRecord(m_records[size_t(i)]);
}

// The record goes even if the thumbnail is not in the list, and then null is returned. Erasing
// shifts the records behind it, so indexes found earlier no longer hold.
std::unique_ptr<VThumbnailAnim> VTabPage::RemoveThumbnail(VThumbnailAnim& thumbnail) {
  const int32_t i = FindRecord(thumbnail.Record());
  if (i >= 0) m_records.erase(m_records.begin() + i);
  for (auto it = m_thumbnails.begin(); it != m_thumbnails.end(); ++it) {
    if (it->get() != &thumbnail) continue;
    // Taken out before the erase, which would otherwise destroy the thumbnail.
    std::unique_ptr<VThumbnailAnim> taken = std::move(*it);
    m_thumbnails.erase(it);
    return taken;
  }
  return nullptr;
}

// Compares the wanted names, so a rename not yet applied on disk already reserves its new name.
bool VTabPage::IsNameUsed(const XString& name) const {
  const std::string wanted = Upper(name);
  for (const VWorkRecord& r : m_records)
    if (Upper(r.name) == wanted) return true;
  for (const XString& used : m_usedNames)
    if (Upper(used) == wanted) return true;
  return false;
}

// The folder gives only the drive letter, with C for an empty path; whether a name is free is
// judged by IsNameUsed and not by the disk. If "Ship" and "Ship copy" are both taken, the next try
// is "Ship copy 2".
XString VTabPage::MakeUniqueName(const XDirPath& folder, const XString& name, int32_t maxLength) const {
  if (!IsNameUsed(name)) return name;
  const XString suffix = GetMappedString(" copy");
  const char drive = folder.length() > 0 ? folder.c_str()[0] : 'C';
  XString candidate = XFileSystem::MakeLegalFileName(name + suffix, drive, maxLength);
  for (int32_t m = 2; IsNameUsed(candidate); ++m)
    candidate = XFileSystem::MakeLegalFileName(name + suffix + " " + XString(std::to_string(m).c_str()), drive,
                                               maxLength);
  return candidate;
}

XString VTabPage::MakeNewName(const XString& name) const {
  try {
    if (!XFileSystem::DirectoryExists(GetSavedWorkRoot(m_tabIndex == 0))) return XString();
    const XDirPath folder = GetSavedWorkFolder(m_tabIndex);
    if (!XFileSystem::DirectoryExists(folder)) XFileSystem::CreateDirectory(folder);
    return MakeUniqueName(folder, name.length() == 0 ? VTabMgr::GetUserName() : name, kMaxNameLength);
  } catch (const CFileException& e) {
    XTrace("XWarning", "No name can be made in folder %d (cause %d).\n", m_tabIndex, e.m_cause);
    return XString();
  }
}

void VTabPage::ReadListFile() {
  // The leading :: is needed, as the member of the same name hides the free function. Column
  // 131071 is page 32767 and is kept; column 131072 is page 32768 and is passed over.
  for (VListEntry& entry : ::ReadListFile(m_tabIndex)) {
    // Pages are counted in 16 bits; a work listed past them is left to the
    // scan, which gives it a free slot.
    if (entry.slotX / kColumns > INT16_MAX) continue;
    VWorkRecord r;
    r.name = entry.name;
    r.fileName = entry.name;
    r.slot = XPoint(entry.slotX, entry.slotY);
    r.tab = m_tabIndex;
    r.kind = VWorkRecord::kSaved;
    CoverPage(PageOf(r.slot));
    m_records.push_back(std::move(r));
  }
}

bool VTabPage::WriteListFile() const {
  std::vector<VListEntry> entries;
  entries.reserve(m_records.size());
  for (const VWorkRecord& r : m_records) entries.push_back({r.slot.x, r.slot.y, r.name});
  return ::WriteListFile(m_tabIndex, entries);
}

bool VTabPage::IsWorkFile(const XString& name) const {
  try {
    if (!XFileSystem::DirectoryExists(GetSavedWorkRoot(m_tabIndex == 0))) return false;
    const XDirPath folder = GetSavedWorkFolder(m_tabIndex);
    if (!XFileSystem::DirectoryExists(folder)) {
      XFileSystem::CreateDirectory(folder);
      return false;
    }
    return IsSavedWorkFile(GetSavedWorkPath(name, m_tabIndex));
  } catch (const CException&) {
    return false;
  }
}

// A missing root or folder is created and the scan ends, as a new folder has nothing to list.
void VTabPage::ScanFolder() {
  try {
    const XDirPath root = GetSavedWorkRoot(m_tabIndex == 0);
    if (!XFileSystem::DirectoryExists(root)) {
      XFileSystem::CreateDirectory(root);
      return;
    }
    const XDirPath folder = GetSavedWorkFolder(m_tabIndex);
    if (!XFileSystem::DirectoryExists(folder)) {
      XFileSystem::CreateDirectory(folder);
      return;
    }
    // Seeded with the names already known, so works from the list file keep their slots and are
    // not added twice. The set folds case like IsNameUsed does.
    std::unordered_set<std::string> seen;
    for (const VWorkRecord& r : m_records) seen.insert(Upper(r.name));
    for (const XString& used : m_usedNames) seen.insert(Upper(used));
    for (XFileIterator it(folder); it.IsValid(); ++it) {
      const XString name = it.GetPath().GetFileName();
      if (!seen.insert(Upper(name)).second) continue;
      try {
        if (IsPlainFileName(name) && IsWorkFile(name)) {
          VWorkRecord r;
          r.name = name;
          r.fileName = name;
          r.slot = FindFreeSlot();
          r.tab = m_tabIndex;
          r.kind = VWorkRecord::kSaved;
          CoverPage(PageOf(r.slot));
          m_records.push_back(std::move(r));
          ClearReadOnly(GetSavedWorkPath(name, m_tabIndex));
        } else {
          // Files that are not works get no slot, but their names are kept so that no new work is
          // given one of them.
          m_usedNames.push_back(name);
        }
      } catch (const CFileException& e) {
        XTrace("XWarning", "A file of folder %d is skipped (cause %d).\n", m_tabIndex, e.m_cause);
      }
    }
  } catch (const CFileException& e) {
    XTrace("XWarning", "Folder %d cannot be scanned (cause %d).\n", m_tabIndex, e.m_cause);
  } catch (const CResourceException&) {
    XTrace("XWarning", "Folder %d has no name.\n", m_tabIndex);
  }
}

namespace {

constexpr int32_t kHolding = VTabMgr::kHoldingFolder;

// A check that throws counts as not there. The steps below call this after a rename or move to see
// what really happened before they change a record.
bool FileIn(int32_t folder, const XString& name) {
  try {
    return XFileSystem::ExistsInFolder(GetSavedWorkFolder(folder), name);
  } catch (const CException&) {
    return false;
  }
}

// A name the holding folder does not have yet.
XString FreeHoldingName() {
  return XFileSystem::MakeCopyName(GetSavedWorkFolder(kHolding), GetSavedWorkFolderName(kHolding),
                                   VTabPage::kMaxNameLength);
}

}  // namespace

// The conditions must stay the same as the skips at the top of ApplyRenamesAndMoves, or the answer
// no longer matches what that method does.
bool VTabPage::HasRenamesOrMoves() const {
  for (const VWorkRecord& r : m_records)
    if (r.fileName.length() != 0 && r.tab >= 0 && (r.name != r.fileName || r.tab != m_tabIndex)) return true;
  return false;
}

// Renames in the source folder first, then moves. Suppose A wants the name B and B wants A: A
// finds B taken and is parked, B is then renamed to A, and BringBackFromHoldingFolder returns the
// parked file as B.
void VTabPage::ApplyRenamesAndMoves() {
  for (size_t i = 0; i < m_records.size(); ++i) {
    VWorkRecord& r = m_records[i];
    if (r.fileName.length() == 0 || r.tab < 0) continue;
    if (r.name == r.fileName && r.tab == m_tabIndex) continue;
    if (r.name != r.fileName) {
      if (FileIn(r.tab, r.name)) {
        ParkInHoldingFolder(i);
        continue;
      }
      RenameSavedWork(r.fileName, r.tab, r.name);
      // A rename that failed leaves the file under its old name.
      if (FileIn(r.tab, r.name)) r.fileName = r.name;
    }
    if (r.tab == m_tabIndex) continue;
    if (FileIn(m_tabIndex, r.name)) {
      ParkInHoldingFolder(i);
      continue;
    }
    try {
      MoveSavedWork(GetSavedWorkPath(r.fileName, r.tab), m_tabIndex);
    } catch (const CException& e) {
      XTrace("XWarning", "The work %s stays in folder %d (%s).\n", r.fileName.c_str(), r.tab, e.what());
    }
  }
}

void VTabPage::ParkInHoldingFolder(size_t index) {
  VWorkRecord& r = m_records[index];
  ++m_parked;
  try {
    // If the holding folder already has a file of this name, the move is left out. The work is
    // then still in its own folder, and the next check leaves the record as it is.
    if (!FileIn(kHolding, r.fileName)) MoveSavedWork(GetSavedWorkPath(r.fileName, r.tab), kHolding);
    // Only a work that reached the holding folder is renamed there.
    if (!FileIn(kHolding, r.fileName) || FileIn(r.tab, r.fileName)) return;
    // Set before the rename, so the record points to the right folder even if the rename fails.
    r.tab = int16_t(kHolding);
    const XString fresh = FreeHoldingName();
    if (FileIn(kHolding, fresh)) return;
    RenameSavedWork(r.fileName, kHolding, fresh);
    if (FileIn(kHolding, fresh)) r.fileName = fresh;
  } catch (const CException& e) {
    XTrace("XWarning", "The work %s cannot wait in the holding folder (%s).\n", r.fileName.c_str(), e.what());
  }
}

void VTabPage::BringBackFromHoldingFolder() {
  for (size_t i = 0; i < m_records.size() && m_parked > 0; ++i) {
    VWorkRecord& r = m_records[i];
    if (r.tab != kHolding || r.fileName.length() == 0) continue;
    try {
      const XDirPath folder = GetSavedWorkFolder(m_tabIndex);
      // The wanted name may have been taken meanwhile, so it is changed to a copy name before the
      // file moves.
      if (FileIn(m_tabIndex, r.name)) r.name = XFileSystem::MakeCopyName(folder, r.name, kMaxNameLength);
      // Renamed while still in the holding folder, so the file arrives under its final name. If
      // that name is taken there, the work keeps its holding name for the move.
      if (r.name != r.fileName && !FileIn(kHolding, r.name)) {
        RenameSavedWork(r.fileName, kHolding, r.name);
        if (FileIn(kHolding, r.name)) r.fileName = r.name;
      }
      MoveSavedWork(GetSavedWorkPath(r.fileName, kHolding), m_tabIndex);
      // The record returns to this tab only once the file is seen here and gone from the holding
      // folder.
      if (FileIn(m_tabIndex, r.fileName) && !FileIn(kHolding, r.fileName)) r.tab = m_tabIndex;
    } catch (const CException& e) {
      XTrace("XWarning", "The work %s cannot come back from the holding folder (%s).\n", r.name.c_str(),
             e.what());
    }
    --m_parked;
  }
}
