/*
 * Runs the application object over real folders and files on disk, and checks what it opens,
 * deletes, refuses and maps. The product fixture supplies the application, a window and a data
 * folder; a test lays its files down first, then calls HandleOpen, and HandleClose where the end
 * of the run matters. That order counts, because opening reads the sticker folder and clears the
 * temporary one. The table of makers and the flag for the adult area belong to the whole program,
 * not to one application object.
 */
#include "activity/KestoApplication.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "activity/ActivityTesting.h"
#include "activity/FPendingModule.h"
#include "activity/TAnimationCursor.h"
#include "content/kit/VrkWriter.h"
#include "framework/core/XResourceMgr.h"
#include "framework/graphics/XColorTable.h"
#include "framework/media/TMediaSeqActMsgListener.h"
#include "framework/panes/XTracker.h"
#include "framework/windows/CWApp.h"
#include "framework/windows/CWPrefs.h"
#include "framework/windows/WindowsTesting.h"
#include "framework/app/XInstallSettings.h"
#include "framework/graphics/XInverseColorMap.h"
#include "platform/Trace.h"
#include "toolkit/T_TTFontData.h"
#include "toolkit/T_TrueTypeFont.h"

namespace {

namespace fs = std::filesystem;
using activity_testing::ProductFixture;

// A real face is needed because the test asks for a line height; where the font is not installed
// the test is skipped, not failed.
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr XResType kText = XMakeResType("TEXT");

// Each container holds a single text under the given id, so a lookup by id tells later which
// container was opened.
void WriteContainer(const std::string& hostPath, XResId id) {
  kit::VrkWriter writer;
  writer.Add(kText, id, kit::Bytes{'h', 'i'});
  writer.WriteFile(hostPath);
}

// A network installation: its containers are copied from a folder of
// their own, which holds no faces.
class NetworkStartup : public KestoApplication {
 public:
  explicit NetworkStartup(const XDirPath& source) : m_source(source) {}
  void SetUpDataCache() override { SetSourceFolder(m_source); }

 private:
  XDirPath m_source;
};

class ShellStartupTest : public ::testing::Test, public windows_testing::ShellFixture {
 protected:
  ShellStartupTest() {
    // The data folder is looked for beside the program: with the program at bin\brisko it is
    // bin/Data, where two empty containers are written.
    CWPrefs::SetProgramPath((temp / "bin\\brisko").c_str());
    fs::create_directories(temp.HostPath() + "/bin/Data/TrueType Fonts");
    kit::VrkWriter().WriteFile(temp.HostPath() + "/bin/Data/MainMenu.vrk");
    kit::VrkWriter().WriteFile(temp.HostPath() + "/bin/Data/Shared.vrk");
  }
  ~ShellStartupTest() override {
    // Both settings are static and would outlive the fixture, leaving later tests with paths into
    // this one's temporary folder.
    T_TTFontData::SetDataFolder(XDirPath());
    CWPrefs::SetProgramPath("");
  }
};

TEST_F(ShellStartupTest, FacesAreLookedUpInTheDataFolderTheShellFound) {
  if (!fs::exists(kDejaVu)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  // The face is put into the data folder, and the source folder made next stays empty, so a lookup
  // in the source would find no face.
  fs::copy_file(kDejaVu, temp.HostPath() + "/bin/Data/TrueType Fonts/Swiss.TTF");
  fs::create_directories(temp.HostPath() + "/source");
  NetworkStartup framework(XDirPath((temp / "source\\").c_str()));
  CWApp shell(&framework);
  ASSERT_TRUE(shell.InitApplication());
  ASSERT_TRUE(shell.InitInstance());
  framework.SetApplicationFolder();
  EXPECT_EQ(XString(framework.GetAppFolder().c_str()), shell.GetPrefs()->GetDataFolder());
  EXPECT_EQ(XString(T_TTFontData::GetDataFolder().c_str()), shell.GetPrefs()->GetDataFolder());
  T_TrueTypeFont font(T_Text("Swiss"), 12, XColor::kBlack);
  EXPECT_GT(font.GetLineHeight(), 0);
  shell.ExitInstance();
}

class KestoApplicationTest : public ::testing::Test, public ProductFixture {};

// Fading in is switched off as a mark, by which the test knows that the module came from this
// maker.
XModule* MakeMarked(XWindow* window, uint32_t id) {
  auto* module = new FPendingModule(window, id);
  module->SetFadeIn(false);
  return module;
}

TEST_F(KestoApplicationTest, TheFactoryKnowsTheFourScreensOnly) {
  // 700000 and 700005 are the nearest ids on either side of the range 700001 to 700004.
  EXPECT_EQ(app.OnCreateModule(window, 700000), nullptr);
  EXPECT_EQ(app.OnCreateModule(window, 700005), nullptr);
  const struct {
    uint32_t id;
    const char* container;
    int32_t palette;
  } screens[] = {{700001, "MainMenu.vrk", 800002},
                 {700002, "Adult.vrk", 800001},
                 {700003, "Interface.vrk", 800000},
                 {700004, "Interface.vrk", 800000}};
  for (const auto& s : screens) {
    // The caller owns the module it gets, so each one is destroyed at the end of its round.
    std::unique_ptr<XModule> module(app.OnCreateModule(window, s.id));
    auto* pending = dynamic_cast<FPendingModule*>(module.get());
    ASSERT_NE(pending, nullptr) << s.id;
    EXPECT_EQ(pending->GetID(), s.id);  // both activity ids are kept
    EXPECT_STREQ(pending->GetResourceFileName().c_str(), s.container);
    EXPECT_EQ(FPendingModule::GetPaletteID(s.id), s.palette);
  }
  // Set after the loop, which needs 700003 to be still without a maker.
  KestoApplication::SetModuleMaker(700003, &MakeMarked);
  std::unique_ptr<XModule> made(app.OnCreateModule(window, 700003));
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(made->IsFadeIn());  // the maker's own
}

TEST_F(KestoApplicationTest, StickerSetsEndingInVrkOpenAndADamagedOneIsLeftOut) {
  // A folder whose name ends like a container's must not stop the others from opening; this call
  // makes "Stickers" itself as well.
  fs::create_directories(Host("Stickers/sub.vrk"));
  WriteContainer(Host("Stickers/A.vrk"), 1);
  WriteContainer(Host("Stickers/B.VRK"), 2);  // the end is compared exactly
  WriteContainer(Host("Stickers/notes.txt"), 3);
  std::ofstream(Host("Stickers/C.vrk"), std::ios::binary) << "not a container at all";
  WriteContainer(Host("Stickers/D.vrk"), 4);
  app.HandleOpen();
  EXPECT_TRUE(ResourceExists(kText, 1));
  EXPECT_FALSE(ResourceExists(kText, 2));
  EXPECT_FALSE(ResourceExists(kText, 3));
  EXPECT_TRUE(ResourceExists(kText, 4));  // after the damaged one
}

TEST_F(KestoApplicationTest, WithoutAStickerFolderTheStartGoesOn) {
  // No "Stickers" folder was made, and opening must still install the application and make the
  // folder for recordings.
  app.HandleOpen();
  EXPECT_EQ(XApplication::GetApplication(), &app);
  EXPECT_TRUE(fs::is_directory(Host("TempRecSnds")));
}

TEST_F(KestoApplicationTest, OnlyTheProgramsOwnTemporaryFilesAreDeleted) {
  // What is kept has a reason each: "mine.wav" is no number, "folder/2.wav" lies in a subfolder,
  // which is not entered, and "9.wav" is a link although its name would fit.
  fs::create_directories(Host("TempRecSnds/folder"));
  fs::create_directories(Host("elsewhere"));
  for (const char* name : {"1.wav", "-12.wav", "7.csr", "3.KSO", "tvlnTmpFile00", "~br0A1F.TMP"})
    std::ofstream(Host(std::string("TempRecSnds/") + name)) << "x";
  for (const char* name : {"mine.wav", "notes.txt", "folder/2.wav"})
    std::ofstream(Host(std::string("TempRecSnds/") + name)) << "keep";
  std::ofstream(Host("elsewhere/9.wav")) << "keep";
  fs::create_symlink(Host("elsewhere/9.wav"), Host("TempRecSnds/9.wav"));

  app.HandleOpen();
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(Host("TempRecSnds")))
    left.push_back(entry.path().filename().string());
  // A directory is listed in no fixed order, so the names are sorted before they are compared.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"9.wav", "folder", "mine.wav", "notes.txt"}));
  EXPECT_TRUE(fs::exists(Host("elsewhere/9.wav")));

  // Written after the clearing at the start, so its absence later shows that the close clears the
  // folder too.
  std::ofstream(Host("TempRecSnds/5.csr")) << "a recording of this run";
  app.HandleClose();
  EXPECT_FALSE(fs::exists(Host("TempRecSnds/5.csr")));
  EXPECT_TRUE(fs::exists(Host("TempRecSnds/notes.txt")));  // somebody else's: the folder stays
}

TEST_F(KestoApplicationTest, ATemporaryFolderThatIsALinkIsNotEmptiedThroughIt) {
  fs::create_directories(Host("elsewhere"));
  for (const char* name : {"1.wav", "7.csr", "tvlnTmpFile00"})
    std::ofstream(Host(std::string("elsewhere/") + name)) << "keep";
  // The names behind the link are all ones the program would delete, so they survive only if
  // neither the opening nor the closing follows the link.
  fs::create_directory_symlink(Host("elsewhere"), Host("TempRecSnds"));
  app.HandleOpen();
  app.HandleClose();
  for (const char* name : {"1.wav", "7.csr", "tvlnTmpFile00"})
    EXPECT_TRUE(fs::exists(Host(std::string("elsewhere/") + name))) << name;
  EXPECT_TRUE(fs::is_symlink(Host("TempRecSnds")));
}

TEST_F(KestoApplicationTest, ATemporaryFolderInTheWayOfAFileIsSaidAndTheFileKept) {
  std::ofstream(Host("TempRecSnds")) << "somebody's file";
  // The capture has to exist before the opening, or the message would be gone before anyone
  // listened.
  platform::TraceCapture trace;
  app.HandleOpen();
  app.HandleClose();
  EXPECT_TRUE(trace.Contains("recordings")) << "nothing said";
  std::ifstream in(Host("TempRecSnds"));
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "somebody's file");
}

TEST_F(KestoApplicationTest, AnEmptiedTemporaryFolderGoesAtTheClose) {
  app.HandleOpen();
  // With nothing but the program's own files inside, the folder itself is removed; a foreign file,
  // as in the test above, keeps it.
  std::ofstream(Host("TempRecSnds/-3.wav")) << "take";
  app.HandleClose();
  EXPECT_FALSE(fs::exists(Host("TempRecSnds")));
}

TEST(KestoApplicationEnd, TheSharedCursorGoesWithTheProgram) {
  {
    // The fixture is a local object and not the test's base, so that its end can be observed from
    // inside the test.
    ProductFixture product;
    GetAnimationCursor();  // made while no screen is open: no layer holds it
    ASSERT_NE(FindAnimationCursor(), nullptr);
  }
  EXPECT_EQ(FindAnimationCursor(), nullptr);
}

TEST(KestoTempFiles, NamesOfOurOwn) {
  // A number may have one minus sign but needs a digit: "-12.WAV" is taken, "-.wav" is not. The
  // extension is compared without regard to case and must match whole, so "12.wave" fails. Names
  // with path separators are refused, which keeps a deletion inside the folder.
  const struct {
    const char* name;
    bool ours;
  } cases[] = {{"12.wav", true},     {"-12.WAV", true},        {"0.csr", true},    {"4.kso", true},
               {"tvlnTmpFile00", true}, {"~brABC1.TMP", true}, {"-.wav", false},   {"1.2.wav", false},
               {"a1.wav", false},    {"12.wave", false},       {".wav", false},    {"~br..\\x.TMP", false},
               {"~brZZ.TMP", false}, {"tvlnTmpFile01", false}, {"x\\..\\1.wav", false}};
  for (const auto& c : cases) EXPECT_EQ(KestoApplication::IsOwnTempFile(c.name), c.ours) << c.name;
}

// Asks to leave again from inside the stop message that the first request sends, which is the
// re-entry the application has to withstand.
class StopReentry : public TActivityMsgListener {
 public:
  StopReentry() : TActivityMsgListener(0xFFFFFFFFu, 0) { TActivityMsgDispatcher::Instance().AddListener(this); }
  void HandleActivityMessage(TActivityMessage& message, uint32_t) override {
    if (message.GetId() != TMediaSeqStopMessage::kID) return;
    ++stops;
    nested = gKestoApplication->CanQuit();
  }
  int stops = 0;
  // Starts as true, so the test can pass only when the nested call really ran and was refused.
  bool nested = true;
};

TEST_F(KestoApplicationTest, LeavingIsRefusedDuringADragAndTheStopIsNotReentered) {
  StopReentry listener;
  EXPECT_TRUE(app.CanQuit());
  // One request, one stop: the nested call returned false before it sent a stop of its own.
  EXPECT_EQ(listener.stops, 1);
  EXPECT_FALSE(listener.nested);
  EXPECT_TRUE(app.CanQuit());  // the guard is let go again
  {
    XTracker drag(nullptr, false);  // current from its making on
    EXPECT_FALSE(app.CanQuit());
    EXPECT_FALSE(app.SwitchToAdultArea());
  }
  // A switch refused because of the drag must not leave the flag cleared, or the area would stay
  // barred afterwards.
  EXPECT_TRUE(gAdultAreaAllowed);
}

TEST_F(KestoApplicationTest, TheAdultAreaIsAskedForOnceUntilTheAreaAllowsItAgain) {
  app.HandleOpen();
  EXPECT_TRUE(app.SwitchToAdultArea());
  EXPECT_FALSE(gAdultAreaAllowed);
  EXPECT_FALSE(app.SwitchToAdultArea());  // a second chord while it is on its way
  // Raised by hand here, so that the next refusal is due to the quit and not to the flag.
  gAdultAreaAllowed = true;
  app.Quit();  // a quit under way refuses the switch, and the flag comes back
  EXPECT_FALSE(app.SwitchToAdultArea());
  EXPECT_TRUE(gAdultAreaAllowed);
}

XColorTable TableOf(const std::vector<XColor>& colors) {
  XColorTable table;
  table.SetColors(colors.data(), int16_t(colors.size()), 1);
  return table;
}

TEST(KestoInverseMap, EveryCellNamesARealEntryNeverTheTransparentOne) {
  for (int n : {1, 2, 3, 17, 256}) {
    std::vector<XColor> colors;
    // The products wrap at 256, which scatters the colours: entry 7 has red 259 - 256 = 3.
    for (int i = 0; i < n; ++i) colors.push_back(XColor(uint8_t(i * 37), uint8_t(255 - i), uint8_t(i * 11)));
    XMemHandle map;
    KestoApplication::MakeInverseColorMap(TableOf(colors), map);
    ASSERT_EQ(map.GetSize(), KestoApplication::kInverseMapSize);
    const auto* cells = static_cast<const uint8_t*>(map.GetData());
    // The last entry a cell may name. With one colour there is no entry besides the transparent
    // one, and the cells still name 1, hence the lower bound.
    const int last = std::max(n - 1, 1);
    for (int c = 0; c < KestoApplication::kInverseMapSize; ++c) {
      ASSERT_GE(cells[c], 1) << n;
      ASSERT_LE(cells[c], last) << n;
    }
  }
}

TEST(KestoInverseMap, NearestWinsAndTheEarlierOfEqualsAndEntryZeroIsNeverTaken) {
  // Entry 0 is pure red but never chosen; 2 and 3 are the same blue.
  XMemHandle map;
  KestoApplication::MakeInverseColorMap(
      TableOf({XColor(255, 0, 0), XColor(0, 0, 0), XColor(0, 0, 255), XColor(0, 0, 255), XColor(255, 255, 255)}),
      map);
  const auto* cells = static_cast<const uint8_t*>(map.GetData());
  // Entries 2 and 3 are equally near to this blue, and the lower index is kept.
  EXPECT_EQ(cells[XInverseMapCell(0, 0, 250, 5)], 2);
  EXPECT_EQ(cells[XInverseMapCell(250, 250, 250, 5)], 4);
  EXPECT_EQ(cells[XInverseMapCell(10, 5, 0, 5)], 1);
  // Red matches entry 0 exactly, so a search that began at 0 would fail here.
  EXPECT_NE(cells[XInverseMapCell(255, 0, 0, 5)], 0);
}

TEST(KestoProduct, NameAndVersionMakeTheRegistryKey) {
  // The settings hold the whole key as one constant, so a change of the name or the version on one
  // side alone shows up here.
  EXPECT_EQ(XString("Software\\Tavolin\\") + GetProductName() + "\\" + GetProductVersion(),
            XString(XInstallSettings::kProductKey));
}

}  // namespace
