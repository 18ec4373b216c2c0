/*
 * Runs the browser of saved works, both for opening a work and for saving the current one, and
 * also exports and imports single files. The constructor brings back works left in the holding
 * folder before the pages read their list files and scan their folders. Clicks and drags then work
 * on records: m_target holds the chosen slot, m_trash the records thrown away with
 * m_trashThumbnail standing for the last of them, and m_newWorkPlaced tells whether the new work
 * has left its area. The drop methods here touch no file themselves; CommitSave carries the
 * changes out on disk, in an order that writes the new work before anything is deleted or renamed.
 */
#include "screens/VTabMgr.h"

#include <cstdio>
#include <strings.h>
#include <utility>

#include "activity/PixelMapRecolor.h"
#include "activity/RPrefs.h"
#include "activity/RTextLimitedEditableBox.h"
#include "activity/TActivity.h"
#include "activity/TSoundStarter.h"
#include "activity/TToolBar.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/app/XKidTracker.h"
#include "framework/core/XCursor.h"
#include "framework/core/XFileIterator.h"
#include "framework/core/XFileSystem.h"
#include "framework/core/XPrefs.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/media/XSpriteAnimation.h"
#include "activity/PixelMapStore.h"
#include "activity/TOutActFileStream.h"
#include "framework/core/XFile.h"
#include "platform/Exceptions.h"
#include "platform/FileDialog.h"
#include "platform/HostFileSystem.h"
#include "platform/MessageBox.h"
#include "platform/PathContainment.h"
#include "platform/Trace.h"
#include "screens/VSaveSizeTest.h"
#include "screens/VSavedWorkFile.h"
#include "screens/VSavedWorkFolders.h"
#include "screens/VTab.h"
#include "screens/VTabPage.h"
#include "screens/VThumbnailAnim.h"
#include "screens/VTrashCan.h"
#include "screens/VWorkContent.h"
#include "toolkit/T_Palette.h"
#include "toolkit/T_TrueTypeFont.h"

namespace {

constexpr uint32_t kWaitCursor = 32514;
constexpr uint32_t kAnyListener = 0xFFFFFFFFu;
constexpr XPoint kHidden{640, 480};
constexpr XRect kNameBoxRect{32, 115, 108, 143};
constexpr XRect kNewWorkArea{5, 8, 108, 115};
constexpr uint8_t kNameBoxAlignment = 0x44;
constexpr const char* kFace = "Swiss";
constexpr int16_t kNameSize = 10;
constexpr uint8_t kPlaceholderIndex = 7;  // light grey of the static colours

// The top folder comes first because the user root lies below it. With nobody signed in the user
// root raises an exception, which ends here as a trace, so the browser can still open.
void MakeFolders() {
  try {
    const XDirPath top = GetSavedWorkRoot(false);
    if (!XFileSystem::DirectoryExists(top)) XFileSystem::CreateDirectory(top);
    const XDirPath userRoot = GetSavedWorkRoot(true);
    if (!XFileSystem::DirectoryExists(userRoot)) XFileSystem::CreateDirectory(userRoot);
  } catch (const CException& e) {
    XTrace("XWarning", "The folders of saved works cannot be made (%s).\n", e.what());
  }
}

// Opening offers all seven tabs. Saving offers only the user's own folder unless the preference
// allows the others, and preferences that cannot be read count as not allowing them.
int16_t TabCountFor(bool saveMode) {
  if (!saveMode) return VTab::kTabCount;
  try {
    RPrefs prefs;
    return prefs.GetUser().GetBool(KestoPrefs::kUserInfo, KestoPrefs::kAllFolders, false) ? VTab::kTabCount : 1;
  } catch (const std::exception&) {
    return 1;
  }
}

// A link standing where the holding folder belongs would lead the pass, and
// the deletion of the folder, into whatever it points at: only the link
// goes. True when the holding folder is free to be made or used.
bool DropHoldingLink(const XDirPath& holding) {
  if (!platform::IsSymbolicLink(std::string(holding.c_str()))) return true;
  try {
    XFileSystem::DeleteFile(XFilePath(XString(holding.c_str())));
    return true;
  } catch (const CException& e) {
    XTrace("XWarning", "The link %s in place of the holding folder stays (%s).\n", holding.c_str(), e.what());
    return false;
  }
}

// The lengths are compared first because strncasecmp looks at a's length only: without that test
// "Cat" would match "Catalog".
bool SameName(const XString& a, const XString& b) {
  return a.length() == b.length() && ::strncasecmp(a.c_str(), b.c_str(), a.length()) == 0;
}

// A work parked in the holding folder under the name the new work is to
// take there gets another free name first.
void MakeWayInHolding(std::vector<std::unique_ptr<VTabPage>>& pages, const XDirPath& holding, const XString& name) {
  // A parked work can belong to any tab, so the records of every page are searched.
  for (auto& page : pages)
    for (VWorkRecord& r : page->GetRecords()) {
      if (r.tab != VTabMgr::kHoldingFolder || !SameName(r.fileName, name)) continue;
      try {
        const XString fresh = XFileSystem::MakeCopyName(holding, GetSavedWorkFolderName(VTabMgr::kHoldingFolder),
                                                        VTabPage::kMaxNameLength);
        RenameSavedWork(r.fileName, VTabMgr::kHoldingFolder, fresh);
        // RenameSavedWork swallows failures, so the record takes the new name only when a file of
        // that name is really there. Otherwise it would point at nothing when the page brings its
        // work back.
        if (XFileSystem::ExistsInFolder(holding, fresh)) r.fileName = fresh;
      } catch (const CException& e) {
        XTrace("XWarning", "The work %s keeps its name in the holding folder (%s).\n", r.fileName.c_str(), e.what());
      }
    }
}

// The highlight starts 3 pixels above and to the left of its cell: a cell at (100, 50) gives (97,
// 47).
XPoint HighlightPointOf(int32_t column, int32_t row) {
  const XRect cell = VTabPage::GetCellRect(column, row);
  return XPoint(cell.left - 3, cell.top - 3);
}

}  // namespace

VTabMgr::VTabMgr(XAnimationLayer* layer, int32_t pictureId, bool saveMode, VWorkContent* work)
    : XCmdTarget(nullptr), XPixMapAnimation(layer, pictureId), m_layer(layer), m_saveMode(saveMode) {
  // Kept in tab 0's colours, before any recolouring, because Recolor starts from this copy each
  // time.
  if (XPixelMap* map = GetPixMap()) m_pristine.reset(map->Clone());
  MakeFolders();
  // Has to run before ScanFolders, so that works moved back into folder 0 are found there.
  RecoverHeldWorks();
  XTempCursor wait(kWaitCursor);
  m_tabCount = TabCountFor(saveMode);
  for (int16_t i = 0; i < m_tabCount; ++i) m_tabs.push_back(std::make_unique<VTab>(layer, this, i));
  m_tabs[0]->Raise();
  m_highlight = std::make_unique<XSpriteAnimation>(layer);
  HideHighlight();
  if (saveMode) {
    try {
      m_trashCan = std::make_unique<VTrashCan>(layer, kTrashPoint, kTrashStrip, kTrashFrames, this);
    } catch (const CException& e) {
      XTrace("XWarning", "The trash can cannot be made (%s); nothing can be thrown away.\n", e.what());
    }
    // Made before the thumbnail, whose picture is a copy of this one. Without a work,
    // CopyNewWorkPicture falls back to the placeholder.
    if (work) m_newWorkPicture = work->MakeWorkPicture();
    VWorkRecord record;
    record.slot = VWorkRecord::kNewWorkSlot;
    record.kind = VWorkRecord::kNewWork;
    m_newWorkThumbnail = std::make_unique<VThumbnailAnim>(layer, CopyNewWorkPicture(), VThumbnailAnim::kNewWorkPoint,
                                                          record, this, true);
    MakeNameBox(XString());
  }
  for (int16_t i = 0; i < m_tabCount; ++i)
    m_pages.push_back(std::make_unique<VTabPage>(layer, GetSavedWorkFolderName(i), i, this, saveMode));
  ReadListFiles();
  ScanFolders();
  ChooseStartPages();
  if (saveMode) return;
  EnableOpen(false);
  // Opens on the first tab that has a work: with tabs 0 and 1 empty and a work in folder 2, tab 2
  // is selected. When all are empty, tab 0 stays as it was raised above.
  for (int16_t i = 0; i < m_tabCount; ++i) {
    if (m_pages[size_t(i)]->GetRecords().empty()) continue;
    if (i != 0) SelectTab(i);
    break;
  }
}

VTabMgr::~VTabMgr() {
  // Thumbnails go before the pages and tabs they stand on.
  m_nameBox.reset();
  m_newWorkThumbnail.reset();
  m_trashThumbnail.reset();
  m_trashCan.reset();
  m_pages.clear();
  m_tabs.clear();
  m_highlight.reset();
}

// Empty when there is no tracker. NameForCurrentPage also uses this name for a work left without
// one.
XString VTabMgr::GetUserName() {
  XKidTracker* tracker = GetKidTracker();
  return tracker ? tracker->GetCurrentUserName() : XString();
}

void VTabMgr::PlaySound(int32_t id) { StartActivitySound(XMakeResType("IMA "), id, 0, 0); }

std::unique_ptr<XPixelMap> VTabMgr::MakePlaceholderPicture() {
  auto map = std::make_unique<XPixelMap>(kThumbnailSize);
  {
    // The lock lasts only for the fill; the block ends it before CheckerPixelMap works on the same
    // map.
    XLockGuard lock(*map);
    for (int32_t y = 0; y < kThumbnailSize.height; ++y)
      for (int32_t x = 0; x < kThumbnailSize.width; ++x) *map->GetPixelAddress(x, y) = kPlaceholderIndex;
  }
  CheckerPixelMap(*map);
  return map;
}

std::unique_ptr<XPixelMap> VTabMgr::CopyNewWorkPicture() const {
  if (!m_newWorkPicture) return MakePlaceholderPicture();
  // A thumbnail owns its picture, so each gets a clone, and the original stays for the thumbnail
  // MakeTrashThumbnail may need later.
  return std::unique_ptr<XPixelMap>(m_newWorkPicture->Clone());
}

void VTabMgr::MakeNameBox(const XString& text) {
  // The old box goes before the new one is made. If that fails, m_nameBox stays null, which is why
  // its users test it and take an empty text instead.
  m_nameBox.reset();
  try {
    T_TrueTypeFont font(T_Text(kFace), kNameSize, XColor::kBlack, true);
    m_nameBox = std::make_unique<RTextLimitedEditableBox>(kNameBoxRect, kNameBoxText, T_Text(text), font,
                                                          kNameBoxAlignment, m_layer);
    m_nameBox->SetCursorColor(FindNearestPaletteIndex(XColor::kBlack, 10, 236));
    m_nameBox->Compose();
    m_nameBox->SetVisible(true);
    m_nameBox->Activate();
    XCmdTarget::SetFocus(m_nameBox.get());
  } catch (const std::exception& e) {
    // Without a box the work takes the user's name.
    XTrace("XWarning", "The name box cannot be made (%s).\n", e.what());
    m_nameBox.reset();
  }
}

bool VTabMgr::HandleCommand(uint32_t id, XCmdTarget*) {
  if (id == kIgnoredCommand) return true;
  // The upper limit follows the tabs that exist: with one tab only 800000 is accepted, and 800001
  // is left for others to handle. Asking for the tab already shown counts as handled but does
  // nothing.
  if (id < VTab::kFirstTabCommand || id >= VTab::kFirstTabCommand + uint32_t(m_tabCount)) return false;
  const int16_t n = int16_t(id - VTab::kFirstTabCommand);
  if (n != m_currentTab) SelectTab(n);
  return true;
}

bool VTabMgr::HandleKeyDown(XEvent* event) { return m_nameBox ? m_nameBox->HandleKeyDown(event) : false; }

bool VTabMgr::HandleMouseDown(const XEvent& event) {
  // A click on the page selects only when opening; when saving it is passed on.
  if (m_saveMode) return false;
  const XPoint p = event.GetWhere();
  VTabPage& page = GetCurrentPage();
  bool hit = false;
  XPoint highlight = kHidden;
  for (int32_t row = 0; row < VTabPage::kRows; ++row)
    for (int32_t column = 0; column < VTabPage::kColumns; ++column) {
      // A slot's x counts columns across all pages of the tab, not those on the screen. If a page
      // had 4 columns, column 1 of page 2 would be x = 9.
      const XPoint slot(page.GetPage() * VTabPage::kColumns + column, row);
      if (!VTabPage::GetCellRect(column, row).Contains(p) || !page.IsSlotUsed(slot)) continue;
      PlaySound(kSelectSound);
      m_target = slot;
      // The slot alone is not enough, since each tab has the same slots; OpenSelected and
      // ShowSelection need the tab as well.
      m_selectedTab = m_currentTab;
      highlight = HighlightPointOf(column, row);
      hit = true;
    }
  // A click on an empty cell or beside the cells ends the selection, so the open button goes off
  // with it.
  if (!hit || m_target == VWorkRecord::kNoSlot) {
    HideHighlight();
    m_target = VWorkRecord::kNoSlot;
    EnableOpen(false);
    return true;
  }
  ShowHighlightAt(highlight);
  EnableOpen(true);
  // The first click of a double click has already selected the work, so the message can ask for it
  // to be opened.
  if (event.GetClickCount() > 1) PostActivityMessage(new TActivityMessage(kOpenButton), kAnyListener);
  return true;
}

// Needs the pages to be built and m_currentTab to be a valid index; neither is checked here.
VTabPage& VTabMgr::GetCurrentPage() const { return *m_pages[size_t(m_currentTab)]; }

void VTabMgr::ShowCurrentPage() { GetCurrentPage().ShowPage(); }

void VTabMgr::Recolor(int16_t tab) {
  if (!m_pristine) return;
  // Each change starts from the pristine copy. Once the map wears tab 3's colours, the entries of
  // tab 0 that VTab::Recolor looks for are gone, and a second pass over it would miss them.
  SetPixMap(m_pristine->Clone(), true);
  VTab::Recolor(*GetPixMap(), tab);
  Invalidate(true);
}

void VTabMgr::SwitchTab(int16_t n, bool showPage) {
  const int16_t old = m_currentTab;
  // Set before the rest, because ShowCurrentPage finds its page through it.
  m_currentTab = n;
  Recolor(n);
  for (auto& tab : m_tabs) {
    if (tab->GetIndex() == n) {
      tab->Raise();
    } else {
      tab->Lower();
    }
  }
  // Only the page left behind loses its thumbnails. A caller that is moving one of them must have
  // taken it off that page before.
  if (old >= 0 && old < m_tabCount && old != n) m_pages[size_t(old)]->DeleteThumbnails();
  // MoveToTab passes false because placing the work on the new tab shows the page anyway.
  if (showPage) ShowCurrentPage();
}

void VTabMgr::SelectTab(int16_t n) {
  if (n < 0 || n >= m_tabCount) return;
  SwitchTab(n, true);
  ShowSelection(true);
}

void VTabMgr::SelectTabWhileDragging(int16_t tab, bool showPage) {
  // Hovering over the tab already shown changes nothing, whereas SelectTab would build its page
  // again.
  if (tab == m_currentTab || tab < 0 || tab >= m_tabCount) return;
  SwitchTab(tab, showPage);
  ShowSelection(true);
}

void VTabMgr::ChangePage(bool next) {
  GetCurrentPage().TurnPage(next);
  // The selection belongs to its own tab: another tab's page never shows it.
  ShowSelection(true);
}

void VTabMgr::ShowSelection(bool requireSelectedTab) {
  // Slot (2, 0) exists on every tab, so a selection made on tab 1 must not light the same cell on
  // tab 3. With requireSelectedTab false only the slot and its page count.
  const bool mine = !requireSelectedTab || m_selectedTab == m_currentTab;
  if (mine && VWorkRecord::IsPageSlot(m_target) && VTabPage::PageOf(m_target) == GetCurrentPage().GetPage()) {
    // The remainder turns the column counted over all pages back into one on the screen: with 4
    // columns to a page, x = 9 is column 1.
    ShowHighlightAt(HighlightPointOf(m_target.x % VTabPage::kColumns, m_target.y));
    if (!m_saveMode) EnableOpen(true);
    return;
  }
  HideHighlight();
  if (!m_saveMode) EnableOpen(false);
}

void VTabMgr::ShowHighlightAt(XPoint point) {
  m_highlight->SetVisible(true);
  m_highlight->SetSpriteIDAndMoveTo(kHighlightSprite, point);
}

// Takes only the sprite out of sight, to the corner just past the 640 by 480 screen. m_target
// stays, so a selection can be shown again; a caller that ends the selection clears m_target
// itself.
void VTabMgr::HideHighlight() { m_highlight->SetSpriteIDAndMoveTo(0, kHidden); }

void VTabMgr::EnableOpen(bool on) {
  BroadcastToolBarMessage(on ? TToolBarMessage::kEnableStored : TToolBarMessage::kDisableStored, kOpenButton);
}

bool VTabMgr::OpenSelected(VWorkContent& fresh) {
  // Nothing has been selected, or the tab remembered is not among those that exist.
  if (m_target == VWorkRecord::kNoSlot || m_selectedTab < 0 || m_selectedTab >= m_tabCount) return false;
  VTabPage& page = *m_pages[size_t(m_selectedTab)];
  // False from here on means that the slot holds no record or that the work could not be read.
  const int32_t index = page.FindRecordAtSlot(m_target);
  if (index < 0) return false;
  const VWorkRecord record = page.GetRecords()[size_t(index)];
  try {
    return OpenSavedWork(record.fileName, GetSavedWorkFolderName(m_selectedTab), fresh);
  } catch (const CException& e) {
    XTrace("XWarning", "The work %s cannot be opened (%s).\n", record.fileName.c_str(), e.what());
    return false;
  }
}

void VTabMgr::ReadListFiles() {
  for (auto& page : m_pages) page->ReadListFile();
}

void VTabMgr::ScanFolders() {
  for (auto& page : m_pages) page->ScanFolder();
}

void VTabMgr::ChooseStartPages() {
  for (auto& page : m_pages) page->ChooseStartPage();
}

bool VTabMgr::WriteListFiles() {
  bool all = true;
  // WriteListFile stands to the left of && so that it runs for every page, even after an earlier
  // one has failed.
  for (auto& page : m_pages) all = page->WriteListFile() && all;
  return all;
}

// Finds the cell under the pointer during a drag. A free cell is highlighted and becomes m_target;
// the cell the drag began in is highlighted too but gives no target, and another used cell gives
// neither. The slot returned is the one DropOnTarget will use.
XPoint VTabMgr::TrackDrop(const XEvent& event, bool showHighlight) {
  m_target = VWorkRecord::kNoSlot;
  XPoint point = kHidden;
  const XPoint p = event.GetWhere();
  const VTabPage& page = GetCurrentPage();
  for (int32_t row = 0; row < VTabPage::kRows; ++row)
    for (int32_t column = 0; column < VTabPage::kColumns; ++column) {
      if (!VTabPage::GetCellRect(column, row).Contains(p)) continue;
      const XPoint slot(page.GetPage() * VTabPage::kColumns + column, row);
      if (!page.IsSlotUsed(slot)) {
        point = HighlightPointOf(column, row);
        m_target = slot;
      } else if (slot == m_dragOrigin) {
        point = HighlightPointOf(column, row);
      }
    }
  if (point == kHidden && m_target == VWorkRecord::kNoSlot) {
    HideHighlight();
    if (!m_saveMode) EnableOpen(false);
    return VWorkRecord::kNoSlot;
  }
  // Compared before the highlight moves, so the sound comes once on entering a cell and not at
  // each step of the pointer within it.
  if (m_saveMode && m_highlight->GetPosition() != point) PlaySound(kHighlightSound);
  m_highlight->SetSpriteIDAndMoveTo(kHighlightSprite, point);
  m_highlight->SetVisible(showHighlight);
  // Copied before the call below, after which this object may no longer exist and its members may
  // not be read.
  const XPoint target = m_target;
  // A listener of the tool bar may end the browser.
  if (!m_saveMode) EnableOpen(showHighlight);
  return target;
}

bool VTabMgr::IsCellFree(int32_t column, int32_t row) const {
  const VTabPage& page = GetCurrentPage();
  return !page.IsSlotUsed(XPoint(page.GetPage() * VTabPage::kColumns + column, row));
}

// Counts as a hit when the pointer or one of nine points of the thumbnail touches the can: the
// corners, the centre and the points a quarter of the way in from each side. Between left 100 and
// right 180 the points lie at x 100, 120, 140, 160 and 179; right and bottom are lessened by 1
// because they lie just outside the picture.
bool VTabMgr::IsOverTrashCan(const XEvent& event, VThumbnailAnim& thumbnail) const {
  if (!m_trashCan) return false;
  const XRect r = thumbnail.GetBounds();
  const int32_t midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
  const int32_t w = r.right - r.left, h = r.bottom - r.top;
  const XPoint points[] = {event.GetWhere(),
                           XPoint(r.left, r.top),
                           XPoint(r.right - 1, r.top),
                           XPoint(r.right - 1, r.bottom - 1),
                           XPoint(r.left, r.bottom - 1),
                           XPoint(midX, midY),
                           XPoint(r.left + w / 4, midY),
                           XPoint(r.left + 3 * w / 4, midY),
                           XPoint(midX, r.top + h / 4),
                           XPoint(midX, r.top + 3 * h / 4)};
  for (const XPoint& p : points)
    if (m_trashCan->HitTest(p)) return true;
  return false;
}

// The tab on show is passed over, since a work is already there. The argument is written only on a
// hit, and where tabs overlap the last one in the list wins.
bool VTabMgr::FindTabAt(const XEvent& event, int16_t& tab) const {
  bool found = false;
  for (const auto& t : m_tabs) {
    if (t->GetIndex() == m_currentTab || !t->HitTest(event.GetWhere())) continue;
    tab = t->GetIndex();
    found = true;
  }
  return found;
}

bool VTabMgr::IsOverNewWorkArea(const XEvent& event) const {
  // The area takes a work only after the new work has left it, so it never holds two.
  return m_newWorkPlaced && kNewWorkArea.Contains(event.GetWhere());
}

// Relies on the slot TrackDrop left in m_target, which was judged for the page shown then; no
// change of page or tab may come between the two.
void VTabMgr::DropOnTarget(VThumbnailAnim& thumbnail) { PlaceThumbnail(thumbnail, m_target); }

XString VTabMgr::NameForCurrentPage(XString name) const {
  // An empty name becomes the user's, and a name taken on the page becomes a fresh one. The answer
  // depends on the page on show, so a move to another tab must switch before asking.
  if (name.length() == 0) name = GetUserName();
  const VTabPage& page = GetCurrentPage();
  if (page.IsNameUsed(name)) name = page.MakeNewName(name);
  return name;
}

// The thumbnail is held only until the end of this method and then dies; what lasts is the record
// handed to the page. The name is settled first, because it came from another page or the trash
// and may be taken here.
void VTabMgr::PlaceDetached(std::unique_ptr<VThumbnailAnim> thumbnail, XPoint slot) {
  VWorkRecord record = thumbnail->GetRecord();
  record.name = NameForCurrentPage(record.name);
  thumbnail->SetRecord(record);
  GetCurrentPage().MoveThumbnail(*thumbnail, slot);
  // The page shows a thumbnail of its own for the record.
  ShowCurrentPage();
}

void VTabMgr::PlaceThumbnail(VThumbnailAnim& thumbnail, XPoint slot) {
  switch (thumbnail.Record().kind) {
    case VWorkRecord::kNewWork: {
      VWorkRecord record = thumbnail.GetRecord();
      record.name = NameForCurrentPage(TrimWorkName(m_nameBox ? m_nameBox->GetText().ToXString() : XString()));
      thumbnail.SetRecord(record);
      GetCurrentPage().MoveThumbnail(thumbnail, slot);
      // The reset destroys the object that the parameter refers to, so nothing after it may touch
      // thumbnail. The box goes too, as the name is now in the record.
      if (&thumbnail == m_newWorkThumbnail.get()) {
        m_newWorkThumbnail.reset();
        m_nameBox.reset();
      }
      m_newWorkPlaced = true;
      ShowCurrentPage();
      return;
    }
    // The work stays on its own page, so its name cannot clash anew and is left alone.
    case VWorkRecord::kSaved:
      GetCurrentPage().MoveThumbnail(thumbnail, slot);
      return;
    default: {
      // Only the thumbnail on top of the trash can be taken out; any other goes back to where it
      // was.
      if (&thumbnail != m_trashThumbnail.get()) return thumbnail.RestoreView();
      std::unique_ptr<VThumbnailAnim> owned = PopTrash();
      PlaceDetached(std::move(owned), slot);
      return;
    }
  }
}

void VTabMgr::MoveToTab(VThumbnailAnim& thumbnail, int16_t tab) {
  if (tab < 0 || tab >= m_tabCount || tab == m_currentTab) return thumbnail.RestoreView();
  switch (thumbnail.Record().kind) {
    case VWorkRecord::kNewWork:
      // The switch comes first because PlaceThumbnail and FindFreeSlot both work on the page on
      // show.
      SelectTabWhileDragging(tab, false);
      PlaceThumbnail(thumbnail, GetCurrentPage().FindFreeSlot());
      return;
    case VWorkRecord::kSaved: {
      // Taken off the old page before the switch, which makes that page delete its thumbnails and
      // would destroy this one in the middle of its move.
      std::unique_ptr<VThumbnailAnim> owned = GetCurrentPage().RemoveThumbnail(thumbnail);
      if (!owned) return thumbnail.RestoreView();
      SelectTabWhileDragging(tab, false);
      PlaceDetached(std::move(owned), GetCurrentPage().FindFreeSlot());
      return;
    }
    default: {
      if (&thumbnail != m_trashThumbnail.get()) return thumbnail.RestoreView();
      // The manager owns this thumbnail and not a page, so switching tabs does not endanger it.
      SelectTabWhileDragging(tab, false);
      std::unique_ptr<VThumbnailAnim> owned = PopTrash();
      PlaceDetached(std::move(owned), GetCurrentPage().FindFreeSlot());
      return;
    }
  }
}

void VTabMgr::DropOnNewWorkArea(VThumbnailAnim& thumbnail) {
  std::unique_ptr<VThumbnailAnim> owned;
  if (thumbnail.Record().kind == VWorkRecord::kSaved) {
    owned = GetCurrentPage().RemoveThumbnail(thumbnail);
  } else if (thumbnail.Record().kind == VWorkRecord::kTrashed && &thumbnail == m_trashThumbnail.get()) {
    owned = PopTrash();
  }
  // Nothing was taken, either because the kind does not fit or because the page did not give it
  // up, so the thumbnail returns to its place.
  if (!owned) return thumbnail.RestoreView();
  // The file and its folder stay with the record: at the commit that file
  // takes the box's name, and the activity is saved through the record the
  // new work left on its page.
  VWorkRecord record = owned->GetRecord();
  record.slot = VWorkRecord::kNewWorkSlot;
  record.kind = VWorkRecord::kNewWork;
  owned->SetRecord(record);
  m_newWorkThumbnail = std::move(owned);
  // Starts with the work's present name, which the user may edit; PlaceThumbnail, DropOnTrash and
  // PlaceNewWorkForCommit read the box again.
  MakeNameBox(record.name);
  // Closes the area to further works and makes the commit place this one if it is still here.
  m_newWorkPlaced = false;
}

std::unique_ptr<VThumbnailAnim> VTabMgr::PopTrash() {
  if (!m_trash.empty()) m_trash.pop_back();
  // Moved out before UpdateTrashCan, which sees the empty pointer and makes a thumbnail for the
  // record now on top. The result is null when there was no thumbnail.
  std::unique_ptr<VThumbnailAnim> taken = std::move(m_trashThumbnail);
  UpdateTrashCan();
  return taken;
}

void VTabMgr::PushTrash(const VWorkRecord& record) {
  m_trash.push_back(record);
}

// Takes the new work from its area or a saved one from its page. Anything else, such as the trash
// thumbnail dropped back into the can, gets no new record and is only hidden. The file stays on
// disk until EmptyTrash, so the work can still be taken out again.
void VTabMgr::DropOnTrash(VThumbnailAnim& thumbnail, bool showFull) {
  if (!m_trashCan) return thumbnail.RestoreView();
  VWorkRecord record = thumbnail.GetRecord();
  const int16_t was = record.kind;
  record.kind = VWorkRecord::kTrashed;
  record.slot = VWorkRecord::kTrashSlot;
  std::unique_ptr<VThumbnailAnim> owned;
  if (was == VWorkRecord::kNewWork && &thumbnail == m_newWorkThumbnail.get()) {
    // Named as it would be placed from the box.
    record.name = TrimWorkName(m_nameBox ? m_nameBox->GetText().ToXString() : XString());
    m_nameBox.reset();
    m_newWorkPlaced = true;  // the commit must not place it
    owned = std::move(m_newWorkThumbnail);
  } else if (was == VWorkRecord::kSaved) {
    owned = GetCurrentPage().RemoveThumbnail(thumbnail);
  }
  if (owned) {
    // The reference stays good although ownership moves: the object itself does not move, it only
    // passes to m_trashThumbnail.
    thumbnail.SetRecord(record);
    PushTrash(record);
    // Replaces the thumbnail of the work thrown away before. That work keeps its record in m_trash
    // and gets a new thumbnail when PopTrash brings it to the top.
    m_trashThumbnail = std::move(owned);
  }
  // In the can or back in it: out of sight.
  thumbnail.Hide();
  UpdateTrashCan();
  // UpdateTrashCan only ever sets the empty frame; the full one is shown here, when the caller
  // asks for it.
  if (showFull && !m_trash.empty()) m_trashCan->SetFrame(VTrashCan::kFullFrame, true);
}

void VTabMgr::UpdateTrashCan() {
  if (!m_trashCan) return;
  if (m_trash.empty()) {
    m_trashCan->SetFrame(VTrashCan::kEmptyFrame, true);
    return;
  }
  // Made only when it is missing, and kept hidden until DragOutOfTrash shows it.
  if (!m_trashThumbnail) MakeTrashThumbnail();
  if (m_trashThumbnail) m_trashThumbnail->Hide();
}

void VTabMgr::MakeTrashThumbnail() {
  if (m_trash.empty()) return;
  const VWorkRecord& top = m_trash.back();
  std::unique_ptr<XPixelMap> picture;
  // A record without a file name is a new work that was never written, so its picture comes from
  // memory. Other pictures can still be read from the file, which lies in the folder named by the
  // record's tab.
  if (top.fileName.length() == 0) {
    picture = CopyNewWorkPicture();
  } else {
    try {
      picture = ReadSavedWorkPicture(top.fileName, GetSavedWorkFolderName(top.tab));
    } catch (const CException& e) {
      XTrace("XWarning", "The picture of %s cannot be read (%s).\n", top.fileName.c_str(), e.what());
    }
    // A work whose picture is lost can still be taken back.
    if (!picture) picture = MakePlaceholderPicture();
  }
  m_trashThumbnail =
      std::make_unique<VThumbnailAnim>(m_layer, std::move(picture), XPoint(0, 0), top, this, true);
}

// The record stays in m_trash during the drag; PopTrash removes it only when the work is dropped
// somewhere that takes it.
void VTabMgr::DragOutOfTrash(const XEvent& event) {
  if (m_trash.empty() || !m_trashThumbnail) return;
  VThumbnailAnim& thumbnail = *m_trashThumbnail;
  thumbnail.Show();
  const XSize size = thumbnail.GetSize();
  const XPoint p = event.GetWhere();
  // Centres the thumbnail under the pointer: one of 80 by 60 grabbed at (300, 200) goes to (260,
  // 170).
  thumbnail.MoveTo(XPoint(p.x - size.width / 2, p.y - size.height / 2));
  thumbnail.SetLayer(VThumbnailAnim::kLiftedLayer);
  auto* tracker = new VThumbnailTracker(&thumbnail, event);
  tracker->SetDragLimits(XRect(0, 0, 640, 480));
}

void VTabMgr::PlaceNewWorkForCommit() {
  // Nothing to do when the new work was already dropped on a page or thrown away.
  if (m_newWorkPlaced || !m_newWorkThumbnail) return;
  VTabPage& page = GetCurrentPage();
  VWorkRecord record = m_newWorkThumbnail->GetRecord();
  const XPoint slot = page.FindFreeSlot();
  record.name = NameForCurrentPage(TrimWorkName(m_nameBox ? m_nameBox->GetText().ToXString() : XString()));
  m_newWorkThumbnail->SetRecord(record);
  // Goes straight into the records without building a thumbnail, since CommitSave needs only the
  // record that FindNewWork will look for.
  page.AddRecord(slot, record);
  m_newWorkPlaced = true;
}

// Writes under the record's file name, which CommitSave chose for the holding folder; the name the
// user gave appears only in the trace. A failure comes back as false, so the caller can give up
// before anything else has changed.
bool VTabMgr::SaveWork(const VWorkRecord& record, int32_t folder, VWorkContent& work) {
  try {
    WriteSavedWorkFile(GetSavedWorkPath(record.fileName, folder), work);
    return true;
  } catch (const std::exception& e) {
    // The write leaves no file of its own behind.
    XTrace("XWarning", "The work %s cannot be saved (%s).\n", record.name.c_str(), e.what());
    return false;
  }
}

bool VTabMgr::EmptyTrash(VWorkContent& work) {
  // Every sound still read from a saved work gets its own copy before any
  // file goes or changes its name: the files thrown away or renamed may be
  // where the open work's sounds lie, and the new work may not reach its
  // place.
  bool touches = !m_trash.empty();
  // Works that are only renamed or moved count as well, because their sounds would no longer be
  // found at the old path.
  for (const auto& page : m_pages) touches = touches || page->HasRenamesOrMoves();
  try {
    if (touches) work.DetachSounds();
  } catch (const std::exception& e) {
    XTrace("XWarning", "The recordings cannot leave the saved works (%s); nothing is thrown away.\n", e.what());
    // This is the one case that returns false, and it comes before any file is deleted. A file
    // that cannot be deleted later is traced and passed over.
    return false;
  }
  while (!m_trash.empty()) {
    // A copy, because pop_back destroys the element.
    const VWorkRecord record = m_trash.back();
    m_trash.pop_back();
    // A new work thrown away before it was ever saved has no file to delete.
    if (record.fileName.length() == 0) continue;
    try {
      XFileSystem::DeleteFile(GetSavedWorkPath(record.fileName, record.tab));
    } catch (const CException& e) {
      XTrace("XWarning", "The work %s thrown away stays (%s).\n", record.fileName.c_str(), e.what());
    }
  }
  m_trashThumbnail.reset();
  UpdateTrashCan();
  return true;
}

void VTabMgr::DeleteHeld(const XString& fileName) {
  try {
    XFileSystem::DeleteFile(GetSavedWorkPath(fileName, kHoldingFolder));
  } catch (const CException& e) {
    XTrace("XWarning", "The new work written stays in the holding folder (%s).\n", e.what());
  }
}

void VTabMgr::RemoveHoldingFolder() {
  try {
    const XDirPath holding = GetSavedWorkFolder(kHoldingFolder);
    if (!DropHoldingLink(holding) || !XFileSystem::DirectoryExists(holding)) return;
    // The whole tree is deleted below, so a single saved work found here keeps the folder.
    // RecoverHeldWorks tries such works again the next time a browser is made.
    for (XFileIterator it(holding); it.IsValid(); ++it) {
      if (!IsSavedWorkFile(it.GetPath())) continue;
      // A work that could not leave it would go with it.
      XTrace("XWarning", "The holding folder keeps %s.\n", it.GetPath().c_str());
      return;
    }
    XFileSystem::DeleteDirectoryTree(holding);
  } catch (const CException& e) {
    XTrace("XWarning", "The holding folder stays (%s).\n", e.what());
  }
}

// Works still lying in the holding folder come from a commit that did not finish. They go to the
// user's own folder, whichever tab they were meant for, and the holding folder is then removed if
// no work is left in it.
void VTabMgr::RecoverHeldWorks() {
  try {
    const XDirPath holding = GetSavedWorkFolder(kHoldingFolder);
    if (!DropHoldingLink(holding) || !XFileSystem::DirectoryExists(holding)) return;
    const XDirPath own = GetSavedWorkFolder(0);
    if (!XFileSystem::DirectoryExists(own)) XFileSystem::CreateDirectory(own);
    // The names are gathered first, since moving files during the walk would change the folder
    // under the iterator.
    std::vector<XString> held;
    for (XFileIterator it(holding); it.IsValid(); ++it)
      if (IsSavedWorkFile(it.GetPath())) held.push_back(it.GetPath().GetFileName());
    for (XString& name : held) {
      const XString free = XFileSystem::MakeCopyName(own, name, VTabPage::kMaxNameLength);
      // The name is taken in the user's folder. The work is renamed before the move, which keeps a
      // file's name, but only if the new name is not in use in the holding folder as well.
      if (free != name && !XFileSystem::ExistsInFolder(holding, free)) {
        RenameSavedWork(name, kHoldingFolder, free);
        // The rename may have failed silently; the move must use the name the file really has.
        if (XFileSystem::ExistsInFolder(holding, free)) name = free;
      }
      MoveSavedWork(GetSavedWorkPath(name, kHoldingFolder), 0);
    }
  } catch (const CException& e) {
    XTrace("XWarning", "The works of the holding folder stay there (%s).\n", e.what());
  }
  RemoveHoldingFolder();
}

// Carries out what the user arranged. The new work is written to the holding folder under a spare
// name, the trash is emptied, the pages rename and move their works, the new work gets its name
// and goes to its folder, parked works return, and the list files are written last. OnSaveFailed
// is called on every path that returns false.
bool VTabMgr::CommitSave(VWorkContent& work) {
  XDirPath holding;
  try {
    const XDirPath top = GetSavedWorkRoot(false);
    if (!XFileSystem::DirectoryExists(top)) XFileSystem::CreateDirectory(top);
    holding = GetSavedWorkFolder(kHoldingFolder);
    // A link that cannot be removed is raised as an error, so it ends like any other failure to
    // get a holding folder.
    if (!DropHoldingLink(holding)) throw CFileException(CFileException::accessDenied);
    if (!XFileSystem::DirectoryExists(holding)) XFileSystem::CreateDirectory(holding);
  } catch (const CException& e) {
    XTrace("XWarning", "No holding folder can be made (%s).\n", e.what());
    work.OnSaveFailed();
    return false;
  }
  PlaceNewWorkForCommit();
  // The new work is written first: until it is whole, nothing else on disk
  // changes.
  VWorkRecord written;
  bool wrote = false;
  for (auto& page : m_pages) {
    // The first page with a new work is taken and the loop then ends, so one file is written at
    // most. There is none when the new work was thrown away.
    const VWorkRecord* h = page->FindNewWork();
    if (!h) continue;
    written.name = h->name;
    written.tab = page->GetTabIndex();
    try {
      // A free name in the holding folder, so the write cannot replace a work still lying there
      // from before. If none can be made the name stays empty, which the test below treats as a
      // failed save.
      written.fileName = XFileSystem::MakeCopyName(holding, GetSavedWorkFolderName(kHoldingFolder),
                                                   VTabPage::kMaxNameLength);
    } catch (const CException&) {
    }
    if (written.fileName.length() == 0 || !SaveWork(written, kHoldingFolder, work)) {
      RemoveHoldingFolder();
      work.OnSaveFailed();
      return false;
    }
    wrote = true;
    break;
  }
  // Emptying the trash before the pages rename anything frees the names of the works thrown away.
  if (!EmptyTrash(work)) {
    // The save is given up, so the file just written must go too, or RecoverHeldWorks would later
    // bring it back as a work.
    if (wrote) DeleteHeld(written.fileName);
    RemoveHoldingFolder();
    work.OnSaveFailed();
    return false;
  }
  for (auto& page : m_pages) page->ApplyRenamesAndMoves();
  XFilePath placed;
  // With nothing to write there is nothing that could be out of place.
  bool inPlace = !wrote;
  if (wrote) {
    // Works on their way between folders may be parked here, and one may bear the name the new
    // work needs.
    MakeWayInHolding(m_pages, holding, written.name);
    RenameSavedWork(written.fileName, kHoldingFolder, written.name);
    // Follows the name the file has at the moment, so the right one can be deleted on failure. The
    // rename above reports nothing: if the old name is still there it failed, and heldAs keeps
    // that name. Names that differ only in case skip this test, since the old spelling may still
    // find the renamed file.
    XString heldAs = written.fileName;
    bool held = true;
    try {
      // Whatever else bears the name there, only the file written goes.
      if (!SameName(written.name, written.fileName) && XFileSystem::ExistsInFolder(holding, written.fileName))
        throw CFileException(CFileException::genericException, -1, std::string(written.fileName.c_str()));
      heldAs = written.name;
      MoveSavedWork(GetSavedWorkPath(written.name, kHoldingFolder), written.tab);
      // The move swallows its failures too. A file still in the holding folder shows that it did
      // not take place.
      held = XFileSystem::ExistsInFolder(holding, heldAs);
      placed = GetSavedWorkPath(written.name, written.tab);
      // Both must hold: the file has left the holding folder, and what lies at the target can be
      // recognised as a saved work.
      inPlace = !held && IsSavedWorkFile(placed);
    } catch (const CException& e) {
      XTrace("XWarning", "The new work %s is not in place (%s).\n", written.name.c_str(), e.what());
    }
    // The child hears that the work was not saved and still has it: no
    // copy of it is left to turn up in a folder later.
    if (held) DeleteHeld(heldAs);
  }
  // Runs even when the new work failed, because the parked works belong to the user and must leave
  // before the folder is removed.
  for (auto& page : m_pages) page->BringBackFromHoldingFolder();
  // Comes after the last rename and move, when names and places are settled. A list that cannot be
  // written does not make the save fail.
  WriteListFiles();
  RemoveHoldingFolder();
  if (!inPlace) {
    work.OnSaveFailed();
    return false;
  }
  // The new work was thrown away and the other changes are done: a success, but no work was saved,
  // so nobody is told of one.
  if (!wrote) return true;
  work.OnWorkSaved(placed);
  TActivityMessage saved(TActivity::kSaved);
  TActivityMsgDispatcher::Instance().Broadcast(saved, TActivity::kListenerMask);
  return true;
}

// Import and export.

namespace {

constexpr const char* kExportTemp = "tvlnTmpFile00";
constexpr uint32_t kWorkType = 0x54455354u;     // 'TEST'
constexpr uint32_t kWorkCreator = 0x50524546u;  // 'PREF'
constexpr uint32_t kExportTempWraps = 16;

// Clears up after a failed export. Its own failure is only traced, so the caller still reports the
// export's result.
void DeleteIfThere(const XFilePath& path) {
  try {
    if (XFileSystem::FileExists(path)) XFileSystem::DeleteFile(path);
  } catch (const CException& e) {
    XTrace("XWarning", "The temporary file %s stays (%s).\n", path.c_str(), e.what());
  }
}

// Magic, picture, record, flushed to the disk.
void WriteExportFile(const XFilePath& path, VWorkContent& work) {
  // Made before the file is created, so a work without a picture leaves nothing on the disk.
  std::unique_ptr<XPixelMap> picture = work.MakeWorkPicture();
  if (!picture) throw CFileException(CFileException::genericException, -1, std::string(path.c_str()));
  XFile file(path);
  file.Create(kWorkType, kWorkCreator, XFile::modeWrite);
  {
    TOutActFileStream out(file);
    out.WriteULong(kSavedWorkMagic);
    WritePixelMap(out, *picture);
    // Freed as soon as it is written, so it takes no memory while the work follows.
    picture.reset();
    work.WriteWork(out);
    // The stream is flushed and ends with this block, before the file below it is flushed and
    // closed.
    out.Flush();
  }
  file.Flush();
  file.Close();
}

}  // namespace

XString VTabMgr::MakeExportTempName(const XDirPath& dir) {
  if (!XFileSystem::ExistsInFolder(dir, kExportTemp)) return kExportTemp;
  uint32_t first = 0;
  uint16_t second = 1;
  for (;;) {
    char name[40];
    std::snprintf(name, sizeof name, "tvlnTmpFile%u%u", unsigned(first), unsigned(second));
    if (!XFileSystem::ExistsInFolder(dir, name)) return name;
    // The second number has 16 bits. After tvlnTmpFile065535 it wraps to 0 and the first goes up,
    // so tvlnTmpFile10 comes next. When the first reaches 16 the search gives up, so a folder full
    // of such names cannot keep it going for ever.
    if (++second == 0 && ++first == kExportTempWraps)
      throw CFileException(CFileException::tooManyOpenFiles, -1, std::string(dir.c_str()));
  }
}

VTabMgr::Transfer VTabMgr::ExportWork(VWorkContent& work) {
  platform::CFileDialog dialog(false, kExportFlags);
  if (dialog.DoModal() != platform::IDOK) return Transfer::kCancelled;
  const XFilePath target(XString(dialog.GetPathName().c_str()));
  const XDirPath dir = target.GetDirectory();
  XTempCursor wait(kWaitCursor);
  XFilePath temp;
  try {
    const XString name = MakeExportTempName(dir);
    // Placed in the folder of the chosen file, so the final replacement stays within one folder
    // and the size test looks at the place where the work will go.
    temp = XFilePath(dir, name);
    if (!RunSaveSizeTest(dir, name, work)) return Transfer::kNoRoom;
  } catch (const CException& e) {
    XTrace("XWarning", "The work cannot be exported to %s (%s).\n", target.c_str(), e.what());
    return Transfer::kFailed;
  }
  // Kept apart from the block above, because only from here on can a temporary file of this export
  // exist that needs deleting.
  try {
    WriteExportFile(temp, work);
    // Over the chosen file in one step: the old one stays until the new
    // one is whole on the disk.
    if (int err = platform::ReplaceFile(std::string(temp.c_str()), std::string(target.c_str())))
      CFileException::ThrowErrno(err, std::string(target.c_str()));
  } catch (const CException& e) {
    XTrace("XWarning", "The work cannot be exported to %s (%s).\n", target.c_str(), e.what());
    DeleteIfThere(temp);
    return Transfer::kFailed;
  }
  // Reached only after the replacement has succeeded; the work and the listeners are told the same
  // way as after CommitSave.
  work.OnWorkSaved(target);
  TActivityMessage saved(TActivity::kSaved);
  TActivityMsgDispatcher::Instance().Broadcast(saved, TActivity::kListenerMask);
  return Transfer::kDone;
}

VTabMgr::Transfer VTabMgr::ImportWork(VWorkContent& fresh) {
  platform::CFileDialog dialog(true, kImportFlags);
  if (dialog.DoModal() != platform::IDOK) return Transfer::kCancelled;
  XTempCursor wait(kWaitCursor);
  // The result of ReadSavedWork decides alone: whatever it refuses is reported as not being a
  // work.
  return ReadSavedWork(XFilePath(XString(dialog.GetPathName().c_str())), fresh) ? Transfer::kDone
                                                                                 : Transfer::kNotAWork;
}
