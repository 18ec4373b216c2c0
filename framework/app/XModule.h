#pragma once
// One screen of the program. The module owns its colour table, top pane
// and display layers, opens the resource containers that hold the screen's
// pictures and sounds (copying them first into the local cache of a
// network installation), sets the palette, has its subclass build the pane
// tree and brings the screen up with a fade from black. The application
// makes modules through its factory and opens and closes them when it
// switches; one module is current at a time.

#include <cstdint>
#include <memory>

#include "framework/appbase/XCmdTarget.h"
#include "framework/core/XFileCache.h"
#include "framework/core/XFilePath.h"
#include "framework/core/XGeometry.h"
#include "framework/core/XPtrList.h"
#include "framework/core/XString.h"

class XAnimationLayer;
class XBackgroundLayer;
class XBasicPane;
class XColorTable;
class XLayerPane;
class XStaticLayer;
class XTopPane;
class XResourceFetcher;
class XWindow;
class ZWindowCopyProgress;

class XModule : public XCmdTarget, public XCopyProgressMaker {
 public:
  // The tag of the module's own containers among the fetchers.
  static constexpr uint32_t kFetcherTag = 0x716D7A46;  // 'qmzF'
  static constexpr uint32_t kWaitCursorID = 0x7f02;
  static constexpr uint32_t kFadeMilliseconds = 500;

  // Becomes the window's supervisor; the application is its own.
  XModule(XWindow* window, uint32_t id);
  // The window forgets the module.
  ~XModule() override;

  bool CanTakeFocus() override { return true; }

  // Opens everything in order; a failure closes what was opened and goes on.
  virtual void HandleOpen();
  // Never throws.
  virtual void HandleClose();
  virtual bool CanOpen() { return true; }
  virtual bool CanClose() { return true; }
  virtual void SetFadeIn(bool fadeIn) { m_fadeIn = fadeIn; }
  virtual bool OnOpen();
  virtual void OnClose();
  virtual void OnPreAppearance();
  virtual bool OnInitialAppearance();
  virtual bool OnPostAppearance();
  // The extent of the top pane (and the window's client area) for the
  // window's present extent; the base keeps it.
  virtual XSize GetTopPaneOrigin(const XSize& proposed, int32_t flag);
  virtual XTopPane* CreateTopPane(XWindow* window);
  // The subclass's pane tree: a layer pane under the top pane.
  virtual XLayerPane* CreateRootPane(XTopPane* topPane) = 0;
  // The base: the colours of the system palette.
  virtual XColorTable* CreateColorTable();
  virtual void OpenModuleResources() {}
  virtual XString GetModuleName() { return XString(); }
  // The root pane with a background layer, a static layer over it and an
  // animation layer on top that draws into the screen buffer; the root
  // pane owns them.
  virtual void CreateLayers();
  // Takes the table over; a null one is ignored.
  virtual void SetColorTable(XColorTable* table, bool fade);
  // The cache paths of the module's files, brought into the cache first;
  // nothing without a network cache. XNetCacheException when a file could
  // not be copied.
  virtual void GetResourceFiles(const XString& name, XPtrList<XString>& files);
  // The progress display of a copy into the cache, on the module's window.
  std::unique_ptr<XFileListCopyProgress> CreateCopyProgress(XFileListCopier& copier) override;
  // Opens the listed containers (".VRK" by the four characters from the
  // last dot, without regard to case) that exist, tagged as the module's.
  virtual void OpenResourceFiles(const XPtrList<XString>& files);
  // Removes the module's containers from the chain, leaving the others.
  virtual void CloseResourceFiles();
  virtual void PrepareWindow();
  virtual void DeleteColorTable();
  // The colour table to the application palette (realised).
  virtual void ApplyPalette();

  uint32_t GetID() const { return m_id; }
  const XString& GetName() const { return m_name; }
  XWindow* GetWindow() const { return m_window; }
  XTopPane* GetTopPane() const { return m_topPane; }
  XColorTable* GetColorTable() const { return m_colorTable; }
  bool IsFadeIn() const { return m_fadeIn; }
  bool IsOpen() const { return m_open; }
  // Why the last open failed when a container or a resource the screen
  // cannot do without refused: the file and the reason, for the user.
  // Empty after any other failure.
  const XString& GetOpenFailure() const { return m_openFailure; }
  XBackgroundLayer* GetBackgroundLayer() const { return m_backgroundLayer; }
  XStaticLayer* GetStaticLayer() const { return m_staticLayer; }
  XAnimationLayer* GetAnimationLayer() const { return m_animationLayer; }

  // "Module#" through the logical names, its first "#" the id in decimal.
  static XString MakeModuleName(uint32_t id);
  // The rule for a container's name: the four characters from the last dot
  // are ".VRK" without regard to case.
  static bool IsContainerName(const XString& fileName);

 protected:
  // Opens the container into the fetcher chain, noted for the message of a
  // failed open; one that refuses is named with its reason and the open
  // fails.
  XResourceFetcher* AddContainer(const XFilePath& path, uint32_t tag);
  // For a subclass that builds its own stack: the root pane owns the layers.
  void SetLayers(XBackgroundLayer* background, XStaticLayer* staticLayer, XAnimationLayer* animation) {
    m_backgroundLayer = background;
    m_staticLayer = staticLayer;
    m_animationLayer = animation;
  }

 private:
  void SetPalette(const XColorTable* table);
  void SetBlackPalette();
  void OpenResources(const XPtrList<XString>& files);

  uint32_t m_id;
  XString m_name;
  bool m_open = false;
  bool m_fadeIn = true;
  XTopPane* m_topPane = nullptr;
  XWindow* m_window;
  XColorTable* m_colorTable = nullptr;
  XBackgroundLayer* m_backgroundLayer = nullptr;
  XStaticLayer* m_staticLayer = nullptr;
  XAnimationLayer* m_animationLayer = nullptr;
  std::unique_ptr<ZWindowCopyProgress> m_progressWindow;
  XString m_openedFiles;  // the containers opened, quoted, for a message
  XString m_openFailure;
};
