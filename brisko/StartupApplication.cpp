#include "brisko/StartupApplication.h"

#include "framework/core/XFilePath.h"
#include "framework/core/XPtrList.h"
#include "framework/graphics/XColorTable.h"
#include "framework/windows/CWApp.h"
#include "framework/windows/CWPrefs.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"
#include "toolkit/T_TTFontData.h"

void StartupApplication::SetApplicationFolder() {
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

bool StartupApplication::OnOpen() {
  XApplication::OnOpen();
  PostModuleSwitch(kMainMenu);
  return true;
}

XModule* StartupApplication::OnCreateModule(XWindow* window, uint32_t id) {
  if (id != kMainMenu) return nullptr;
  return new StartupMenuModule(window, id, GetAppFolder());
}

StartupMenuModule::StartupMenuModule(XWindow* window, uint32_t id, const XDirPath& dataFolder)
    : XModule(window, id), m_dataFolder(dataFolder) {}

void StartupMenuModule::OpenModuleResources() {
  XPtrList<XString> files;
  XString path = XFilePath(m_dataFolder, "MainMenu.vrk");
  files.AddTail(path);
  OpenResourceFiles(files);
}

XColorTable* StartupMenuModule::CreateColorTable() {
  auto table = std::make_unique<XColorTable>();
  table->FromPaletteResource(kPaletteId);
  return table.release();
}

XLayerPane* StartupMenuModule::CreateRootPane(XTopPane*) {
  // Said whatever the trace setting, so nobody takes the quiet end for a crash.
  XReportFailure("the main menu's screen is not built yet, so the program ends after its start-up.");
  throw CNotSupportedException();
}
