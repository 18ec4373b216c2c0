/*
 * Runs one screen of the application from opening to closing. HandleOpen collects the module's
 * files, adds their containers as resource fetchers, then builds the palette, the top pane and
 * three stacked layers, and calls the appearance hooks around an optional fade. An exception on
 * the way goes through HandleClose and on to the caller. HandleClose takes things down users
 * first: panes, then sounds, sprites and caches, then containers and the colour table. The layer
 * members only point into a chain owned from the root pane, so they are cleared here, not deleted.
 */
#include "framework/app/XModule.h"

#include <array>
#include <string>

#include "framework/app/XAppBackEnd.h"
#include "framework/app/XApplication.h"
#include "framework/app/XMediaServices.h"
#include "framework/app/XPaletteTransition.h"
#include "framework/app/XScanMgr.h"
#include "framework/app/XTopPane.h"
#include "framework/app/XWindow.h"
#include "framework/app/ZWindowCopyProgress.h"
#include "framework/core/XAnimSet.h"
#include "framework/core/XCommandHistory.h"
#include "framework/core/XCursor.h"
#include "framework/core/XFilePath.h"
#include "framework/core/XFileSystem.h"
#include "framework/core/XModuleCopyProgress.h"
#include "framework/core/XResourceFetcher.h"
#include "framework/core/XResourceMgr.h"
#include "framework/core/XStringMap.h"
#include "framework/core/XVrkFetcher.h"
#include "framework/graphics/CPalAnim.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/graphics/XBackgroundLayer.h"
#include "framework/graphics/XColorTable.h"
#include "framework/graphics/XImageResource.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XStaticLayer.h"
#include "framework/layerpane/XLayerPane.h"
#include "framework/media/XSprite.h"
#include "platform/Exceptions.h"
#include "platform/StartSteps.h"
#include "platform/Trace.h"
#include "platform/Window.h"

XModule::XModule(XWindow* window, uint32_t id)
    : XCmdTarget(XApplication::GetApplication()), m_id(id), m_name(MakeModuleName(id)), m_window(window) {
  // Commands the window's panes do not handle reach the module.
  if (m_window) m_window->SetSupervisor(this);
  XTrace("XFlow", "XModule::XModule()...\n");
}

XModule::~XModule() {
  m_backgroundLayer = nullptr;
  m_staticLayer = nullptr;
  m_animationLayer = nullptr;
  m_progressWindow.reset();
  // The window outlives its modules: it must not keep a dead supervisor.
  if (m_window && m_window->GetSupervisor() == this) m_window->SetSupervisor(nullptr);
  XTrace("XFlow", "XModule::~XModule()...\n");
}

// Puts the id in place of the first '#' of the mapped string: if the mapping gives "Module#", id
// 12 makes "Module12". A mapped string without '#' is returned as it is.
XString XModule::MakeModuleName(uint32_t id) {
  XString name = GetMappedString("Module#");
  const uint32_t hash = name.find('#');
  if (hash != XString::npos) name.replace(hash, 1, std::to_string(id).c_str());
  return name;
}

bool XModule::IsContainerName(const XString& fileName) {
  const uint32_t dot = fileName.rfind('.');
  // The dot and three letters must be there: "A.vrk" has length 5 and its dot at 1, which leaves 4
  // and goes on; "A.vr" leaves 3 and is refused.
  if (dot == XString::npos || fileName.length() - dot < 4) return false;
  const XString ext = fileName.Mid(dot, 4);
  if (ext.length() != 4) return false;
  static const char kVrk[] = ".VRK";
  for (uint32_t i = 0; i < 4; ++i) {
    char c = ext[i];
    // Folds ASCII letters only, so the result does not depend on the locale.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != kVrk[i]) return false;
  }
  return true;
}

// Opening

void XModule::HandleOpen() {
  XTrace("XFlow", "XModule::HandleOpen()...\n");
  platform::MarkStartStep("screen");
  try {
    XTempCursor wait(kWaitCursorID);
    XPtrList<XString> files;
    GetResourceFiles(m_name, files);
    XImageResource::SetColorMatching(true);
    std::unique_ptr<XPaletteTransition> transition;
    // Without a fade this stays null, and OnInitialAppearance is called in place of setting the
    // fader's target.
    if (m_fadeIn) transition = std::make_unique<XPaletteTransition>(m_window, kFadeMilliseconds);
    OpenResources(files);
    platform::MarkStartStep("screen_content");
    m_topPane = CreateTopPane(m_window);
    CreateLayers();
    // A focus already placed at or below the module while the panes were built is kept.
    if (!IsInFocusChain()) XCmdTarget::SetFocus(this);
    OnOpen();
    // OnOpen still runs with m_open false; the appearance hooks below find it true.
    m_open = true;
    OnPreAppearance();
    platform::MarkStartStep("screen_built");
    // The pane is drawn before the palette goes black, so the picture is complete when its colours
    // come up.
    if (XLayerPane* pane = GetLayerPane(m_animationLayer)) pane->UpdateNow();
    SetBlackPalette();
    if (m_fadeIn) {
      CPalFader* fader = transition ? transition->GetFader() : nullptr;
      if (m_colorTable && fader) fader->SetTargetColors(*m_colorTable, m_colorTable->GetCount());
    } else {
      OnInitialAppearance();
    }
    transition.reset();  // the fade from black runs here
    // Both routes end on the module's own colours; without a fade, this is the step that replaces
    // the black palette.
    SetPalette(m_colorTable);
    OnPostAppearance();
  } catch (...) {
    XTrace("XFlow", "XModule::HandleOpen() threw an exception!\n");
    // This must cope with a module built only in part, hence its null checks. It catches
    // CException itself, so the rethrow below still passes on the original error.
    HandleClose();
    throw;
  }
}

void XModule::OpenResources(const XPtrList<XString>& files) {
  // Both texts are reset so that a failure message never mentions containers from an earlier
  // opening.
  m_openedFiles = XString();
  m_openFailure = XString();
  try {
    // The containers come first, so that the module's own resources and the colour table can be
    // fetched from them.
    if (!files.IsEmpty()) OpenResourceFiles(files);
    OpenModuleResources();
    PrepareWindow();
    SetPalette(m_colorTable);
  } catch (const CException& e) {
    // A container that refused has named itself; otherwise the resource
    // the screen needs was not in its containers.
    if (m_openFailure.length() > 0) throw;
    m_openFailure = m_openedFiles.length() > 0 ? "The screen's resources in " + m_openedFiles +
                                                     " cannot be used: " + XString(e.what()) + "."
                                               : "The screen " + XString(std::to_string(m_id).c_str()) +
                                                     " cannot be opened: " + XString(e.what()) + ".";
    throw;
  }
}

// A null table and an empty one reach the back end alike, as no entries and a count of 0. Without
// a back end nothing happens.
void XModule::SetPalette(const XColorTable* table) {
  XAppBackEnd* backEnd = XAppBackEnd::Get();
  if (!backEnd) return;
  if (table)
    backEnd->SetPalette(table->GetCount() > 0 ? table->GetEntries() : nullptr, table->GetCount(), true);
  else
    backEnd->SetPalette(nullptr, 0, true);
}

void XModule::SetBlackPalette() {
  static const std::array<XColor, XColorTable::kMaxEntries> black{};
  if (XAppBackEnd* backEnd = XAppBackEnd::Get())
    backEnd->SetPalette(black.data(), XColorTable::kMaxEntries, true);
}

void XModule::ApplyPalette() {
  SetPalette(m_colorTable);
}

bool XModule::OnOpen() {
  XTrace("XFlow", "XModule::OnOpen()...\n");
  return true;
}

void XModule::OnPreAppearance() {
  XTrace("XFlow", "XModule::OnPreAppearance()...\n");
  if (XScanMgr* scan = XScanMgr::Get()) scan->SetPointer(m_window);
}

bool XModule::OnInitialAppearance() {
  XTrace("XFlow", "XModule::OnInitialAppearance()...\n");
  return true;
}

bool XModule::OnPostAppearance() {
  XTrace("XFlow", "XModule::OnPostAppearance()...\n");
  return true;
}

// The answer is used as a size: CreateTopPane makes the pane's rectangle from it and PrepareWindow
// the extent of the view, so an override changes both.
XSize XModule::GetTopPaneOrigin(const XSize& proposed, int32_t) {
  return proposed;
}

XTopPane* XModule::CreateTopPane(XWindow* window) {
  const XSize client = window ? window->GetClientRect().Size() : XSize();
  return new XTopPane(XTopPane::kTag, window, XRect(XPoint(), GetTopPaneOrigin(client, 0)));
}

XColorTable* XModule::CreateColorTable() {
  return new XColorTable(XColorTable::FromSystemPalette());
}

void XModule::DeleteColorTable() {
  delete m_colorTable;
  m_colorTable = nullptr;
}

void XModule::PrepareWindow() {
  // The new table is made before the old one is deleted; if making it throws, m_colorTable still
  // points to a live table.
  XColorTable* table = CreateColorTable();
  DeleteColorTable();
  m_colorTable = table;
  SetPalette(m_colorTable);
  // Read back after SetPalette, so that pixel maps take the colours the back end now holds rather
  // than those of the table.
  if (XAppBackEnd* backEnd = XAppBackEnd::Get()) XPixelMap::SetStaticPalette(backEnd->GetPalette());
  if (!m_window || !m_window->IsValid()) return;
  const XSize extent = GetTopPaneOrigin(m_window->GetClientRect().Size(), 0);
  // The system windows have no frame: the window rectangle is the client one.
  XAppBackEnd* backEnd = XAppBackEnd::Get();
  // The back end sizes the view when it can; the rest is the fallback that moves the system window
  // directly.
  if (backEnd && backEnd->SetViewSize(m_window->GetOSWindow(), extent)) return;
  XTrace("XFlow", "XWindow's OSWindow is not a CBaseView!\n");
  const platform::WindowHandle os = m_window->GetOSWindow();
  const platform::Rect now = platform::GetWindowRect(os);
  platform::Point topLeft{now.left, now.top};
  if (platform::WindowHandle parent = platform::GetParent(os))
    topLeft = platform::ScreenToClient(parent, topLeft);
  platform::MoveWindow(os, {topLeft.x, topLeft.y, topLeft.x + extent.width, topLeft.y + extent.height}, true);
}

void XModule::CreateLayers() {
  XLayerPane* root = CreateRootPane(m_topPane);
  if (!root) return;
  const XSize size = root->GetSize();
  // Each layer owns the one below it once they are linked; they are linked
  // only when both are made, so a failure leaves nothing owned twice.
  auto background = std::make_unique<XBackgroundLayer>(nullptr, static_cast<XImageResource*>(nullptr));
  auto staticLayer = std::make_unique<XStaticLayer>(size, false, nullptr, nullptr);
  staticLayer->SetLowerLayer(background.get());
  m_backgroundLayer = background.release();
  auto animation = std::make_unique<XAnimationLayer>(size, true, nullptr, nullptr);
  animation->SetLowerLayer(staticLayer.get());
  m_staticLayer = staticLayer.release();
  root->SetContentLayer(animation.get());
  m_animationLayer = animation.release();
}

// Takes ownership of the table, which must not be the current one: it is either kept, and the old
// one deleted, or deleted at once as a duplicate. The caller must not use the pointer afterwards
// unless it knows which happened.
void XModule::SetColorTable(XColorTable* table, bool fade) {
  if (!table) return;
  // Only a change without a fade is skipped for equal colours; a requested fade runs even then.
  if (!fade && m_colorTable && m_colorTable->Compare(*table) == 0) {
    delete table;
    return;
  }
  DeleteColorTable();
  m_colorTable = table;
  if (!fade) {
    ApplyPalette();
    return;
  }
  XPaletteTransition transition(m_window, kFadeMilliseconds);
  if (CPalFader* fader = transition.GetFader())
    fader->SetTargetColors(*m_colorTable, m_colorTable->GetCount());
  ApplyPalette();
}

// The module's files

void XModule::GetResourceFiles(const XString& name, XPtrList<XString>& files) {
  try {
    XApplication* app = XApplication::GetApplication();
    if (!app) return;
    const XDirPath source = app->GetSourceFolder();
    const XDirPath cache = app->GetCacheFolder();
    // The file list stays empty when a folder is not set, the cache is the source itself, or the
    // cache does not exist. OpenResources then adds no containers from it and goes straight to
    // OpenModuleResources.
    if (source.length() == 0 || cache.length() == 0 || XIsSameFolder(cache, source) ||
        !XFileSystem::DirectoryExists(cache))
      return;
    ZModuleFileCache fileCache(source, cache, *this);
    XPtrList<XString> names;
    bool progress = false;
    fileCache.ReadModuleList(name, names, progress);
    fileCache.UpdateFiles(names, progress, &files);
  } catch (const CFileException& e) {
    throw XNetCacheException(e.m_cause);
  } catch (const CException&) {
    throw XNetCacheException(XNetCacheException::kOtherFailure);
  }
}

std::unique_ptr<XFileListCopyProgress> XModule::CreateCopyProgress(XFileListCopier& copier) {
  if (!m_window) return nullptr;
  // Made once and reused by later copies. The progress object refers to it, so it is held by the
  // module and must outlive that object.
  if (!m_progressWindow) m_progressWindow = std::make_unique<ZWindowCopyProgress>(*m_window);
  auto progress = std::make_unique<XModuleCopyProgress>(copier, *m_progressWindow);
  progress->Open();
  return progress;
}

void XModule::OpenResourceFiles(const XPtrList<XString>& files) {
  for (XPosition p = files.GetHeadPosition(); p;) {
    const XFilePath path(files.GetNext(p));
    // Other file types and files that do not exist are passed over without an error.
    if (!IsContainerName(path.GetFileName()) || !XFileSystem::FileExists(path)) continue;
    AddContainer(path, kFetcherTag);
  }
}

// The tag decides the lifetime: CloseResourceFiles removes only fetchers tagged kFetcherTag. A
// failure leaves its text in m_openFailure, which OpenResources then keeps instead of writing a
// general one. Successes gather in m_openedFiles as "a.vrk", "b.vrk", to be named if a later step
// fails.
XResourceFetcher* XModule::AddContainer(const XFilePath& path, uint32_t tag) {
  XResourceFetcher* fetcher = nullptr;
  try {
    fetcher = XVrkFetcher::Create(path, tag);
    AddResourceFetcher(fetcher);
  } catch (const CException& e) {
    m_openFailure = "\"" + path + "\" cannot be read: " + XString(e.what()) + ".";
    throw;
  }
  if (m_openedFiles.length() > 0) m_openedFiles += ", ";
  m_openedFiles += "\"" + path + "\"";
  return fetcher;
}

void XModule::CloseResourceFiles() {
  // Runs from last to first, so that a removal does not shift a fetcher still to be visited.
  for (int32_t i = CountResourceFetchers() - 1; i >= 0; --i) {
    XResourceFetcher* fetcher = GetResourceFetcher(i);
    if (fetcher && fetcher->GetTag() == kFetcherTag) RemoveResourceFetcher(fetcher);
  }
}

// Closing

void XModule::OnClose() {
  XTrace("XFlow", "XModule::OnClose()...\n");
  if (XScanMgr* scan = XScanMgr::Get()) scan->RemoveAllTargets();
  // The history is shared, so commands left in it would still be there after this screen has gone.
  XCommandHistory::Get().Clear();
}

void XModule::HandleClose() {
  XTrace("XFlow", "XModule::HandleClose()...\n");
  {
    XTempCursor wait(kWaitCursorID);
    try {
      // The focus moves up to the supervisor before the panes go; otherwise the focus chain could
      // still run through deleted targets.
      if (IsInFocusChain()) XCmdTarget::SetFocus(GetSupervisor());
      OnClose();
      if (m_topPane) m_topPane->Hide(true);
      if (m_window && m_window->GetTopPane() == m_topPane) m_window->SetTopPane(nullptr);
      // The members are cleared before the delete, so that code called while the pane is being
      // destroyed finds null instead of a dying pane or layer.
      XTopPane* top = m_topPane;
      m_topPane = nullptr;
      m_backgroundLayer = nullptr;
      m_staticLayer = nullptr;
      m_animationLayer = nullptr;
      delete top;
      XMediaServices& media = XMediaServices::Get();
      media.SilencePool();
      // Only sounds that nobody holds are deleted, so this has to follow the deletion of the
      // panes, which may hold some.
      media.DumpAllSounds();
      XSprite::DumpAllSprites();
      DeleteUnusedSets();
      DumpResourceCaches();
      // The containers go after the sounds, sprites and caches that were filled from them.
      CloseResourceFiles();
      DeleteColorTable();
    } catch (const CException&) {
      XTrace("XFlow", "XModule::HandleClose() should not throw\n");
    }
  }
  // Stands outside the try block, so the module counts as closed even when a step threw a
  // CException and the steps after it were skipped.
  m_open = false;
}
