#pragma once
// Test doubles for the application framework: a back-end that keeps an
// application palette and records the quit requests, a main window that
// paints through its framework window as the view does, and a factory of
// test modules whose hooks log what they are asked.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/XAppBackEnd.h"
#include "framework/app/XApplication.h"
#include "framework/app/XMediaServices.h"
#include "framework/app/XModule.h"
#include "framework/appbase/XPostedCallback.h"
#include "framework/app/XScanMgr.h"
#include "framework/app/XTopPane.h"
#include "framework/app/XWindow.h"
#include "framework/core/XCommandHistory.h"
#include "framework/core/XCursor.h"
#include "framework/core/XResourceMgr.h"
#include "framework/graphics/CPalId.h"
#include "framework/graphics/XColorTable.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/layerpane/XLayerPane.h"
#include "platform/Exceptions.h"
#include "platform/Palette.h"
#include "platform/TempFolder.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessSession.h"

namespace apptest {

using Log = std::vector<std::string>;

// The back-end application's services over the platform layer.
class TestBackEnd : public XAppBackEnd {
 public:
  explicit TestBackEnd(Log* log = nullptr) : m_log(log) { Install(this); }
  ~TestBackEnd() override {
    if (Get() == this) Install(nullptr);
    // A module opened on this back end made its palette the pictures'.
    if (XPixelMap::GetStaticPalette() == &palette) XPixelMap::SetStaticPalette(nullptr);
  }

  // As the back-end does it: entries 10 to 245 from the colours, the
  // others from the static colours; an existing palette is animated.
  int32_t SetPalette(const XColor* colors, int32_t count, bool realise) override {
    bool black = true;
    std::vector<uint8_t> rgb(platform::kPaletteSize * 3, 0);
    std::vector<platform::PaletteEntry> entries(platform::kPaletteSize);
    for (int i = 0; i < platform::kPaletteSize; ++i) {
      platform::PaletteEntry e = platform::StaticColor(i);
      if (!platform::IsStaticIndex(i)) {
        const XColor c = colors ? colors[i] : XColor();
        e = {c.GetRed(), c.GetGreen(), c.GetBlue(), platform::PC_RESERVED | platform::PC_NOCOLLAPSE};
        black = black && c.GetRed() == 0 && c.GetGreen() == 0 && c.GetBlue() == 0;
      }
      entries[i] = e;
      rgb[3 * i] = e.red;
      rgb[3 * i + 1] = e.green;
      rgb[3 * i + 2] = e.blue;
    }
    if (m_log) m_log->push_back(black ? "palette black" : "palette colours");
    palettes.push_back(rgb);
    const bool created = !palette.IsValid();
    if (created)
      palette.CreateFromRGB(rgb.data());
    else
      palette.AnimatePalette(0, platform::kPaletteSize, entries.data());
    if (!realise && !created) return 0;
    platform::ScopedDC dc(platform::GetMainWindow());
    if (!dc.get()) return 0;
    dc->SelectPalette(palette.GetHandle(), false);
    return dc->RealizePalette();
  }
  platform::LogicalPalette* SelectPalette(platform::DeviceContext* dc) override {
    if (!dc || !palette.IsValid()) return nullptr;
    return dc->SelectPalette(palette.GetHandle(), false);
  }
  bool HasPalette() override { return paletteDisplay && palette.IsValid(); }
  CPalId* GetPalette() override { return &palette; }
  bool IsPaletteDevice() override { return true; }
  void PostExit() override {
    ++posts;
    if (m_log) m_log->push_back("post exit");
  }
  void ExitNow() override {
    ++sends;
    if (m_log) m_log->push_back("exit now");
  }
  XWindow* GetActiveWindow() override { return static_cast<XWindow*>(m_window.Get()); }
  bool SetViewSize(platform::WindowHandle, const XSize& size) override {
    viewSizes.push_back(size);
    return isView;
  }
  void OnCallbackException(CException& e, int32_t flag) override { exceptions.push_back(e.what()); }

  void SetActiveWindow(XWindow* window) { m_window.Set(window); }

  CPalId palette;
  bool paletteDisplay = true;                  // false: no fades
  std::vector<std::vector<uint8_t>> palettes;  // every SetPalette, as 768 bytes
  int posts = 0;
  int sends = 0;
  bool isView = true;
  std::vector<XSize> viewSizes;
  std::vector<std::string> exceptions;

 private:
  Log* m_log;
  XCmdTargetWatch m_window;
};

// A main window whose painting goes through its framework window, as the
// view's does.
class TestView {
 public:
  explicit TestView(platform::Rect rect = {0, 0, 640, 480}) {
    platform::WindowSpec spec;
    spec.title = "Brsk";
    spec.style = platform::WS_POPUP | platform::WS_VISIBLE;
    spec.rect = rect;
    spec.proc = [this](platform::WindowHandle h, uint32_t m, platform::WParam w, platform::LParam l) {
      if (m == platform::WM_PAINT) {
        platform::PaintInfo info;
        platform::DeviceContext* dc = platform::BeginPaint(h, info);
        if (XWindow* window = static_cast<XWindow*>(m_window.Get())) {
          const XRect area(info.paint.left, info.paint.top, info.paint.right, info.paint.bottom);
          window->Draw(dc, &area);
        }
        platform::EndPaint(h, info);
        ++paints;
        return platform::LResult(0);
      }
      return platform::DefWindowProc(h, m, w, l);
    };
    handle = platform::CreateWindow(spec);
  }
  ~TestView() {
    if (platform::IsWindow(handle)) platform::DestroyWindow(handle);
  }
  // The framework window painted here (watched: the application deletes it).
  void Show(XWindow* window) { m_window.Set(window); }

  platform::WindowHandle handle = platform::kNoWindow;
  int paints = 0;

 private:
  XCmdTargetWatch m_window;
};

// What a test module does when asked.
struct ModuleScript {
  bool canOpen = true;
  bool canClose = true;
  bool fadeIn = true;
  bool throwInOnOpen = false;
  int netCacheCause = 0;           // GetResourceFiles raises XNetCacheException with it
  std::vector<std::string> files;  // what GetResourceFiles lists
};

// A module whose hooks log "<id>.<hook>".
class TestModule : public XModule {
 public:
  TestModule(XWindow* window, uint32_t id, Log& log, ModuleScript script)
      : XModule(window, id), m_log(log), m_script(std::move(script)) {
    SetFadeIn(m_script.fadeIn);
    Note("made");
  }
  ~TestModule() override { Note("deleted"); }

  bool CanOpen() override { return m_script.canOpen; }
  bool CanClose() override { return m_script.canClose; }
  void HandleOpen() override {
    Note("open");
    XModule::HandleOpen();
  }
  void HandleClose() override {
    Note("close");
    XModule::HandleClose();
  }
  void GetResourceFiles(const XString& name, XPtrList<XString>& files) override {
    Note("files");
    if (m_script.netCacheCause) throw XNetCacheException(m_script.netCacheCause);
    for (const std::string& f : m_script.files) files.AddTail(XString(f.c_str()));
    XModule::GetResourceFiles(name, files);
  }
  void OpenResourceFiles(const XPtrList<XString>& files) override {
    Note("containers");
    XModule::OpenResourceFiles(files);
  }
  void OpenModuleResources() override { Note("resources"); }
  XColorTable* CreateColorTable() override {
    Note("colours");
    auto* table = new XColorTable;
    table->SetColor(10, XColor(200, 100, 50));
    return table;
  }
  XLayerPane* CreateRootPane(XTopPane* top) override {
    Note("root pane");
    rootPane = new XLayerPane(top, top->GetLocalRect());
    return rootPane;
  }
  bool OnOpen() override {
    Note(std::string("OnOpen") + (IsInFocusChain() ? " focused" : "") +
         (GetCurrentCursorID() == kWaitCursorID ? " wait" : ""));
    if (m_script.throwInOnOpen) throw CResourceException();
    return XModule::OnOpen();
  }
  void OnClose() override {
    Note("OnClose");
    XModule::OnClose();
  }
  void OnPreAppearance() override {
    Note("OnPreAppearance");
    XModule::OnPreAppearance();
  }
  bool OnInitialAppearance() override {
    Note("OnInitialAppearance");
    return XModule::OnInitialAppearance();
  }
  bool OnPostAppearance() override {
    Note("OnPostAppearance");
    return XModule::OnPostAppearance();
  }

  XLayerPane* rootPane = nullptr;

 private:
  void Note(const std::string& what) { m_log.push_back(std::to_string(GetID()) + "." + what); }

  Log& m_log;
  ModuleScript m_script;
};

// An application whose factory makes test modules for the ids it knows.
class TestApp : public XApplication {
 public:
  explicit TestApp(Log& log) : m_log(log) {}

  XModule* OnCreateModule(XWindow* window, uint32_t id) override {
    m_log.push_back("create " + std::to_string(id));
    auto it = modules.find(id);
    if (it == modules.end()) return nullptr;
    return new TestModule(window, id, m_log, it->second);
  }
  bool OnOpen() override {
    m_log.push_back("app.OnOpen");
    return XApplication::OnOpen();
  }
  void OnClose() override {
    m_log.push_back("app.OnClose");
    XApplication::OnClose();
  }
  void ShowMessage(const XString& text) override {
    messages.push_back(text.c_str());
    XApplication::ShowMessage(text);
  }
  XString GetSharedResourceFileName() override { return XString(sharedFile.c_str()); }

  using XApplication::SetCacheFolder;
  using XApplication::SetSourceFolder;

  std::map<uint32_t, ModuleScript> modules;
  std::vector<std::string> messages;
  std::string sharedFile;

 private:
  Log& m_log;
};

// Everything an application test runs on: a headless session with a
// manual clock, a fresh application folder, the back-end, and a view with
// its framework window.
class AppFixtureBase {
 public:
  AppFixtureBase() : backEnd(&log) {
    window = new XWindow(view.handle);
    view.Show(window);
    backEnd.SetActiveWindow(window);
  }
  ~AppFixtureBase() {
    DrainPostedCallbacks();
    if (XApplication::GetApplication() == &app) app.HandleClose();
    // The application deletes the window only when a module was current.
    if (backEnd.GetActiveWindow()) delete backEnd.GetActiveWindow();
    RemoveAllResourceFetchers();
    XCommandHistory::Get().Clear();
    XCmdTarget::SetFocus(nullptr);
  }

  platform::HeadlessSession session;
  platform::TempFolder temp;
  Log log;
  TestBackEnd backEnd;
  TestView view;
  XWindow* window = nullptr;
  TestApp app{log};
};

}  // namespace apptest
