/*
 * Runs the application around its screens: it finds the data folder, loads the sticker containers,
 * makes a module for each screen id and decides when the program may quit. The folder chosen by
 * SetApplicationFolder is the one OpenSharedResourceFile searches. OnOpen prepares the user and
 * the recordings folder before it posts the first screen, and OnClose empties that folder again.
 * CanQuit and OnClose share one closing flag. The inverse colour map is built from the current
 * screen's colours when it is first asked for.
 */
#include "activity/KestoApplication.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <vector>

#include "activity/FPendingModule.h"
#include "activity/FToolBar.h"
#include "activity/TAnimationCursor.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/app/TAnimSFXActMsgButton.h"
#include "framework/app/XKidTracker.h"
#include "framework/app/XModule.h"
#include "framework/core/XFileIterator.h"
#include "framework/core/XFilePath.h"
#include "framework/core/XFileSystem.h"
#include "framework/core/XResourceMgr.h"
#include "framework/core/XVrkFetcher.h"
#include "framework/graphics/XColorTable.h"
#include "framework/graphics/XInverseColorMap.h"
#include "framework/media/TMediaSeqActMsgListener.h"
#include "framework/media/XRecordSound.h"
#include "framework/panes/XTracker.h"
#include "framework/windows/CWApp.h"
#include "framework/windows/CWPrefs.h"
#include "platform/Exceptions.h"
#include "platform/HostFileSystem.h"
#include "platform/PathContainment.h"
#include "platform/Trace.h"
#include "toolkit/T_Palette.h"
#include "toolkit/T_TTFontData.h"

KestoApplication* gKestoApplication = nullptr;
// SwitchToAdultArea clears this before it posts the switch and sets it again only if the post
// fails, so a second request is refused while the first is under way.
bool gAdultAreaAllowed = true;

const char* GetProductName() {
  return "Kesto";
}

const char* GetProductVersion() {
  return "1.0";
}

namespace {

// Indexed by screen id minus kMainMenu, so IsScreen has to be asked first and may accept no more
// than four ids. A null entry means that OnCreateModule makes an FPendingModule.
KestoApplication::ModuleMaker g_makers[4] = {};

bool IsScreen(uint32_t id) {
  return id >= KestoApplication::kMainMenu && id <= KestoApplication::kOpenActivity;
}

// Compares the last characters only, so "Farm.VRK" ends with ".vrk" just when case is ignored. The
// casts to unsigned char are needed because tolower is undefined for negative values.
bool EndsWith(const XString& name, const char* tail, bool ignoreCase) {
  const std::string s = name.c_str();
  const std::string t = tail;
  if (s.size() < t.size()) return false;
  for (size_t i = 0; i < t.size(); ++i) {
    char a = s[s.size() - t.size() + i], b = t[i];
    if (ignoreCase) {
      a = char(std::tolower(static_cast<unsigned char>(a)));
      b = char(std::tolower(static_cast<unsigned char>(b)));
    }
    if (a != b) return false;
  }
  return true;
}

// "-12" or "7": what the numbered temporary files are called before their
// extension.
bool IsNumber(const std::string& text) {
  // A lone "-" keeps i at 0 and then fails the digit test, and an empty text fails the length
  // check below. "-12" starts at 1 and passes.
  size_t i = text.size() > 1 && text[0] == '-' ? 1 : 0;
  if (i == text.size()) return false;
  for (; i < text.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

}  // namespace

KestoApplication::KestoApplication() {
  gKestoApplication = this;
}

KestoApplication::~KestoApplication() {
  DeleteGlobalToolBar();
  // One made while no screen was open has no layer to go with.
  delete FindAnimationCursor();
  // The dispatcher goes after the tool bar, which takes its orders from the dispatcher's messages.
  DeleteActivityMsgDispatcher();
  // Cleared only if it still names this object, so the pointer to an application made later
  // survives.
  if (gKestoApplication == this) gKestoApplication = nullptr;
}

void KestoApplication::SetModuleMaker(uint32_t id, ModuleMaker maker) {
  if (IsScreen(id)) g_makers[id - kMainMenu] = maker;
}

void KestoApplication::SetApplicationFolder() {
  auto* shell = dynamic_cast<CWApp*>(CWXApp::GetCurrent());
  if (!shell || !shell->GetPrefs()) {
    XApplication::SetApplicationFolder();
  } else {
    SetAppFolder(XDirPath(shell->GetPrefs()->GetDataFolder()));
  }
  // The faces are content: they sit in the data folder, never in the
  // folder a network installation copies its containers from.
  T_TTFontData::SetDataFolder(GetAppFolder());
}

void KestoApplication::OpenSharedResourceFile() {
  const XDirPath folder(GetAppFolder(), "Stickers");
  if (!XFileSystem::DirectoryExists(folder)) return;
  std::vector<XFilePath> containers;
  try {
    // Collects the paths before any container is opened. A listing that fails part way keeps what
    // it found, and a container that fails later cannot end the listing. The ending is matched
    // with case, so ".VRK" is passed over.
    for (XFileIterator it(folder); it.IsValid(); ++it)
      if (EndsWith(it.GetPath().GetFileName(), ".vrk", false)) containers.push_back(it.GetPath());
  } catch (const CException& e) {
    XReportFailure("the sticker folder %s cannot be listed (%s); the stickers found so far are used.",
                   folder.c_str(), e.what());
  }
  // One damaged set leaves the others usable.
  for (const XFilePath& path : containers) {
    try {
      AddResourceFetcher(XVrkFetcher::Create(path));
    } catch (const std::exception& e) {
      XReportFailure("the sticker set %s cannot be read (%s); it is left out.", path.c_str(), e.what());
    }
  }
}

bool KestoApplication::OnOpen() {
  XApplication::OnOpen();
  XKidTracker* tracker = CreateKidTracker();
  if (tracker && !tracker->HasCurrentUser()) tracker->SetCurrentUser(tracker->GetDefaultUserName());
  MakeTempFolder();
  // Posted last, so that the user and the recordings folder are ready before the main menu is
  // made.
  PostModuleSwitch(kMainMenu);
  return true;
}

void KestoApplication::MakeTempFolder() {
  // The recorder's own folder, never a name a resource could redirect.
  m_tempFolder = XRecordSound::GetTakeFolder();
  try {
    // Clears what an earlier run left behind.
    if (XFileSystem::DirectoryExists(m_tempFolder)) EmptyTempFolder(m_tempFolder);
    XFileSystem::CreateDirectory(m_tempFolder);
    // Judged by looking at the folder, as it may have existed before. A link never counts as made,
    // so OnClose leaves it and its target alone.
    m_tempFolderMade =
        XFileSystem::DirectoryExists(m_tempFolder) && !platform::IsSymbolicLink(m_tempFolder.c_str());
    if (!XFileSystem::DirectoryExists(m_tempFolder))
      XReportFailure("the folder for recordings %s cannot be made; recordings cannot be kept.",
                     m_tempFolder.c_str());
  } catch (const CException& e) {
    XReportFailure("the folder for recordings %s cannot be prepared (%s).", m_tempFolder.c_str(), e.what());
  }
}

void KestoApplication::OnClose() {
  // Stays set from here on, so CanQuit refuses any further request.
  m_closing = true;
  XApplication::OnClose();
  DeleteKidTracker();
  if (!m_tempFolderMade) return;
  try {
    if (!XFileSystem::DirectoryExists(m_tempFolder)) return;
    EmptyTempFolder(m_tempFolder);
    // Whatever else somebody put there stays, and so does the folder.
    platform::RemoveDirectory(m_tempFolder.c_str());
  } catch (const std::exception& e) {
    XTrace("XWarning", "KestoApplication: the temporary folder was not removed (%s)\n", e.what());
  }
}

// Decides what may be deleted, so it accepts exact patterns only: "-12.wav" and "7.CSR" pass,
// "song.wav" does not. For the "~br" names, more than seven characters means at least one hex
// digit, so "~br1A.TMP" passes and "~br.TMP" does not.
bool KestoApplication::IsOwnTempFile(const XString& name) {
  const std::string s = name.c_str();
  if (s == "tvlnTmpFile00") return true;
  // What an interrupted safe write leaves behind: "~br", hex digits, ".TMP".
  if (s.size() > 7 && s.compare(0, 3, "~br") == 0 && EndsWith(name, ".TMP", true))
    return std::all_of(s.begin() + 3, s.end() - 4, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
  for (const char* extension : {".wav", ".csr", ".kso"})
    if (EndsWith(name, extension, true)) return IsNumber(s.substr(0, s.size() - 4));
  return false;
}

void KestoApplication::EmptyTempFolder(const XDirPath& folder) {
  // Through a link the files would be somebody else's folder's.
  if (platform::IsSymbolicLink(folder.c_str())) {
    XReportFailure("the folder for recordings %s is a link; nothing in it is deleted.", folder.c_str());
    return;
  }
  std::vector<platform::HostDirEntry> entries;
  if (platform::ListDirectory(folder.c_str(), entries) != 0) return;
  for (const platform::HostDirEntry& entry : entries) {
    // Our names hold no separator, so the joined path stays in the folder.
    if (entry.isDirectory || entry.isLink || !IsOwnTempFile(entry.name.c_str())) continue;
    // A file that cannot be deleted is traced and the loop goes on with the next one.
    if (const int error = platform::DeleteFile(XFilePath(folder, entry.name.c_str()).c_str()))
      XTrace("XWarning", "KestoApplication: %s was not deleted (errno %d)\n", entry.name.c_str(), error);
  }
}

XModule* KestoApplication::OnCreateModule(XWindow* window, uint32_t id) {
  if (!IsScreen(id)) return nullptr;
  if (ModuleMaker maker = g_makers[id - kMainMenu]) return maker(window, id);
  return new FPendingModule(window, id);
}

void KestoApplication::DoSwitchModule(XModule* module, uint32_t previousId) {
  // Stored before the base class switches, so code that runs during the switch already finds it.
  m_previousScreen = previousId;
  XApplication::DoSwitchModule(module, previousId);
}

bool KestoApplication::CanQuit() {
  if (m_closing) return false;
  m_closing = true;
  // Resets the flag on each way out below, the successful one included. A nested call, made while
  // the questions are being asked, returns above before it has such a guard and so leaves the
  // outer call's flag set.
  struct Reopen {
    bool& flag;
    ~Reopen() { flag = false; }
  } reopen{m_closing};
  if (XTracker::GetCurrent()) return false;
  if (!XApplication::CanQuit()) return false;
  TAnimSFXActMsgButtonVisitor visitor;
  visitor.VisitAll();
  if (visitor.AnyPending()) return false;
  // Sent only after nothing has objected, so a refused quit does not stop the media.
  TMediaSeqStopMessage stop(false, false, false, false, 0);
  TActivityMsgDispatcher::Instance().Broadcast(stop, 0xFFFFFFFFu);
  return true;
}

bool KestoApplication::SwitchToAdultArea() {
  if (!CanQuit() || !gAdultAreaAllowed) return false;
  gAdultAreaAllowed = false;
  const bool posted = PostModuleSwitch(kAdultArea);
  if (!posted) gAdultAreaAllowed = true;
  return posted;
}

// Prefers the current module's own table and falls back to the built-in palette when there is no
// module or it has no table.
void GetScreenColors(XColorTable& table) {
  if (XModule* module = XApplication::GetCurrentModule())
    if (const XColorTable* own = module->GetColorTable()) {
      table = *own;
      return;
    }
  XColor colors[kPaletteTableSize];
  for (int i = 0; i < kPaletteTableSize; ++i)
    colors[i] = XColor(gPaletteTable[i][0], gPaletteTable[i][1], gPaletteTable[i][2]);
  table.SetColors(colors, kPaletteTableSize, XColorTable::NewStamp());
}

void KestoApplication::BuildInverseColorMap() {
  XColorTable table;
  GetScreenColors(table);
  MakeInverseColorMap(table, m_inverseColorMap);
}

void KestoApplication::MakeInverseColorMap(const XColorTable& table, XMemHandle& map) {
  const int count = table.GetCount();
  map.SetSize(kInverseMapSize, true);
  std::vector<uint8_t> colors;
  // Starts at 1, so colour 0 is never offered as a match. Entry i of the table becomes entry i - 1
  // of this list.
  for (int i = 1; i < count; ++i) {
    const XColor c = table.GetColor(i);
    colors.insert(colors.end(), {c.GetRed(), c.GetGreen(), c.GetBlue()});
  }
  XLockGuard lock(map);
  auto* cells = static_cast<uint8_t*>(map.GetData());
  if (count <= 1) {
    // Nothing to choose from: every cell names the first colour after 0.
    std::fill(cells, cells + kInverseMapSize, uint8_t(1));
    return;
  }
  std::vector<uint32_t> distances(kInverseMapSize);
  ::BuildInverseColorMap(count - 1, colors.data(), kInverseMapBits, distances.data(), cells);
  // Turns list positions back into table indices. With 256 colours the list holds 255, so results
  // 0 to 254 become 1 to 255 and still fit a byte.
  for (int i = 0; i < kInverseMapSize; ++i) cells[i] = uint8_t(cells[i] + 1);
}

XMemHandle KestoApplication::GetInverseColorMap() {
  // Built only while the map is empty. After the screen's colours change, BuildInverseColorMap has
  // to be called again, or the old map is handed out.
  if (m_inverseColorMap.GetSize() == 0) BuildInverseColorMap();
  return m_inverseColorMap;
}
