#pragma once
// The product's application: the folder the framework works from (the data
// folder), the sticker containers opened at start, the recordings' folder,
// the module factory of the four screens, the test whether the child may
// leave the screen now, the switch to the adult area and the inverse colour
// map that scaled pictures are matched through.
//
// The screens stand on floors above this one, so the factory is a table:
// the program fills it with a maker per screen. A screen that has no maker
// yet says so and the switch goes back to where the child came from.

#include <cstdint>

#include "framework/app/XApplication.h"
#include "framework/core/XDirPath.h"
#include "framework/core/XMemHandle.h"

class XColorTable;

// "Kesto" and "1.0": the product's registry key is made of them.
const char* GetProductName();
const char* GetProductVersion();

class KestoApplication : public XApplication {
 public:
  static constexpr uint32_t kMainMenu = 700001;
  static constexpr uint32_t kAdultArea = 700002;
  static constexpr uint32_t kNewActivity = 700003;
  static constexpr uint32_t kOpenActivity = 700004;
  static constexpr int32_t kInverseMapBits = 5;
  static constexpr int32_t kInverseMapSize = 1 << (3 * kInverseMapBits);

  using ModuleMaker = XModule* (*)(XWindow* window, uint32_t id);

  KestoApplication();
  ~KestoApplication() override;

  // The maker of one of the four screens (none: not built yet).
  static void SetModuleMaker(uint32_t id, ModuleMaker maker);

  bool CanQuit() override;
  bool OnOpen() override;
  void OnClose() override;
  // Null for an id outside 700001..700004; a screen without a maker is a
  // stand-in that opens and goes back.
  XModule* OnCreateModule(XWindow* window, uint32_t id) override;
  // Notes the screen the child comes from, for a stand-in to go back to.
  void DoSwitchModule(XModule* module, uint32_t previousId) override;
  // The screen that was current when the switch under way began; 0 at the
  // first one.
  uint32_t GetPreviousScreen() const { return m_previousScreen; }
  // The data folder the shell found.
  void SetApplicationFolder() override;
  XString GetSharedResourceFileName() override { return XString(); }
  // Every "*.vrk" of the data folder's "Stickers": a container that cannot
  // be read is named and skipped, the others still open.
  void OpenSharedResourceFile() override;

  // Posts the switch to the adult area when leaving is allowed and nothing
  // else holds the area back; answers whether it was posted.
  bool SwitchToAdultArea();
  // Built first when empty; 32768 cells, each a palette index from 1 up.
  XMemHandle GetInverseColorMap();
  // From the screen's colours as they are now.
  void BuildInverseColorMap();
  // The map of a table's colours 1 up to its count (0 is transparent in
  // pixel maps, so no cell names it).
  static void MakeInverseColorMap(const XColorTable& table, XMemHandle& map);

  // Recordings, scene pictures and the disk-space test file.
  const XDirPath& GetTempFolder() const { return m_tempFolder; }

  // Whether the file name is one the program writes into its temporary
  // folder: a take or recording ("-12.wav", "3.csr"), a scene picture
  // ("7.kso"), the disk-space test file, or a half-written temporary.
  static bool IsOwnTempFile(const XString& name);

 private:
  // Deletes the files of ours in the folder; nothing else is touched.
  static void EmptyTempFolder(const XDirPath& folder);
  void MakeTempFolder();

  XDirPath m_tempFolder;
  XMemHandle m_inverseColorMap;
  bool m_closing = false;
  bool m_tempFolderMade = false;
  uint32_t m_previousScreen = 0;
};

// The one product application while it lives.
extern KestoApplication* gKestoApplication;
// Cleared while something holds the adult area back (a modal dialog, the
// switch already on its way).
extern bool gAdultAreaAllowed;

// The colours the inverse map is built from: the current screen's table,
// else the program's palette copy.
void GetScreenColors(XColorTable& table);
