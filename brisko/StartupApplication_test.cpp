/*
 * Checks that, after start-up, the font code's data folder equals the one in the shell's
 * preferences, although the framework names a different source folder. The fixture lays out a
 * program folder with two containers; the test adds a face, starts the shell, calls
 * SetApplicationFolder and then builds a font.
 */
#include "brisko/StartupApplication.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "content/kit/VrkWriter.h"
#include "framework/windows/CWApp.h"
#include "framework/windows/CWPrefs.h"
#include "framework/windows/WindowsTesting.h"
#include "toolkit/T_TTFontData.h"
#include "toolkit/T_TrueTypeFont.h"

namespace {

namespace fs = std::filesystem;
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A network installation: its containers are copied from a folder of
// their own, which holds no faces.
class NetworkStartup : public StartupApplication {
 public:
  explicit NetworkStartup(const XDirPath& source) : m_source(source) {}
  void SetUpDataCache() override { SetSourceFolder(m_source); }

 private:
  XDirPath m_source;
};

class StartupApplicationTest : public ::testing::Test, public windows_testing::ShellFixture {
 protected:
  StartupApplicationTest() {
    // The path names the program itself, so its folder is bin and Data lies beside it.
    CWPrefs::SetProgramPath((temp / "bin\\brisko").c_str());
    fs::create_directories(temp.HostPath() + "/bin/Data/TrueType Fonts");
    kit::VrkWriter().WriteFile(temp.HostPath() + "/bin/Data/MainMenu.vrk");
    kit::VrkWriter().WriteFile(temp.HostPath() + "/bin/Data/Shared.vrk");
  }
  ~StartupApplicationTest() override {
    // Both settings are static and outlast the fixture, so they are cleared here lest a later test
    // inherit a path into this temporary folder.
    T_TTFontData::SetDataFolder(XDirPath());
    CWPrefs::SetProgramPath("");
  }
};

TEST_F(StartupApplicationTest, FacesAreLookedUpInTheDataFolderTheShellFound) {
  if (!fs::exists(kDejaVu)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  // The file's base name matches the face name "Swiss" requested below.
  fs::copy_file(kDejaVu, temp.HostPath() + "/bin/Data/TrueType Fonts/Swiss.TTF");
  fs::create_directories(temp.HostPath() + "/source");
  // Declared before the shell, which takes its address, so it is destroyed after it.
  NetworkStartup framework(XDirPath((temp / "source\\").c_str()));
  CWApp shell(&framework);
  ASSERT_TRUE(shell.InitApplication());
  ASSERT_TRUE(shell.InitInstance());
  framework.SetApplicationFolder();
  EXPECT_EQ(XString(T_TTFontData::GetDataFolder().c_str()), shell.GetPrefs()->GetDataFolder());
  T_TrueTypeFont font(T_Text("Swiss"), 12, XColor::kBlack);
  EXPECT_GT(font.GetLineHeight(), 0);
  shell.ExitInstance();
}

}  // namespace
