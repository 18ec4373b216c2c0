// The whole program, started as a user starts it: on the sample content of
// the build tree, headless with a script of input, and once on the SDL
// back-end under an Xvfb server of the test's own.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/XvfbServer.h"
#include "platform/Png.h"
#include "platform/SingleInstanceLock.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

// A folder of the test's own, the program's application folder.
class Home {
 public:
  Home() {
    char pattern[] = "/tmp/brisko-e2e-XXXXXX";
    m_path = ::mkdtemp(pattern) ? pattern : "";
  }
  ~Home() {
    if (!m_path.empty()) fs::remove_all(m_path);
  }
  const fs::path& Path() const { return m_path; }
  fs::path operator/(const std::string& name) const { return m_path / name; }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(m_path / name, std::ios::binary) << text;
  }

 private:
  fs::path m_path;
};

// Starts the program with the arguments and the environment changes
// (NAME=value; NAME= alone removes it), its output in files of the home
// folder, or its standard error into a pipe when errPipe is given.
pid_t StartProgram(const std::string& program, const std::vector<std::string>& args, const Home& home,
                   const std::vector<std::string>& env = {}, int errPipe = -1) {
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = name == "BRISKO_HOME" || name == "BRISKO_TRACE";
    for (const std::string& change : env) replaced = replaced || change.substr(0, change.find('=')) == name;
    if (!replaced) environment.push_back(entry);
  }
  bool homeGiven = false, traceGiven = false;
  for (const std::string& change : env) {
    homeGiven = homeGiven || change.rfind("BRISKO_HOME=", 0) == 0;
    traceGiven = traceGiven || change.rfind("BRISKO_TRACE=", 0) == 0;
  }
  if (!homeGiven) environment.push_back("BRISKO_HOME=" + home.Path().string());
  if (!traceGiven) environment.push_back("BRISKO_TRACE=XFlow,XWarning,XException");
  for (const std::string& change : env)
    if (change.back() != '=') environment.push_back(change);

  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  const std::string out = (home / "stdout.txt").string(), err = (home / "stderr.txt").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (errPipe >= 0)
    posix_spawn_file_actions_adddup2(&actions, errPipe, 2);
  else
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Waits for the program's end and collects what it wrote.
Result FinishProgram(pid_t pid, const Home& home) {
  Result r;
  if (pid > 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  r.out = ReadAll(home / "stdout.txt");
  r.err = ReadAll(home / "stderr.txt");
  return r;
}

Result RunProgram(const std::string& program, const std::vector<std::string>& args, const Home& home,
                  const std::vector<std::string>& env = {}) {
  return FinishProgram(StartProgram(program, args, home, env), home);
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

const std::string kProgram = BRISKO_EXECUTABLE;

// A headless start with the script; the display switch stays off so the
// backdrop shows around the view.
Result RunHeadless(const Home& home, const std::string& script, const std::string& program = kProgram) {
  home.Write("script.txt", script);
  return RunProgram(program,
                    {"--headless", "--screen", "800x600", "--script", (home / "script.txt").string()}, home);
}

TEST(Brisko, StartsOnTheSampleContentAtTheMainMenuAndSignsAChildIn) {
  Home home;
  home.Write("Prefs.ini", "[Special]\r\nDisplay Resolution Switcher=false\r\nSkip Splash Screen=true\r\n");
  // The first showing greets and asks for a name; Enter signs in the one
  // chosen.
  const Result r = RunHeadless(home, "wait 4000\ncapture " + (home / "start.png").string() +
                                         "\nkey return\nwait 1500\ncapture " + (home / "menu.png").string() + "\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.out.empty()) << r.out;  // no message box
  EXPECT_TRUE(Has(r.err, "XApplication::HandleOpen()")) << r.err;
  EXPECT_FALSE(Has(r.err, "not built yet")) << r.err;
  EXPECT_FALSE(Has(r.err, "threw an exception")) << r.err;
  EXPECT_TRUE(Has(r.err, "XModule::OnPostAppearance()")) << r.err;
  EXPECT_TRUE(Has(r.err, "XApplication::HandleClose()")) << r.err;

  // The backdrop's sky blue around the 640x480 view at (80, 60); the
  // capture takes the whole frame, 2 pixels beyond the screen.
  const platform::RgbImage start = platform::ReadPng((home / "start.png").string());
  ASSERT_EQ(start.width, 804);
  ASSERT_EQ(start.height, 604);
  auto at = [](const platform::RgbImage& shot, int x, int y) { return shot.At(x + 82, y + 62); };
  EXPECT_EQ(start.At(4 + 2, 2), 0xA6CAF0u);
  constexpr uint32_t kSky = 0x85D9FF, kGround = 0x51D951, kPanel = 0xFFD985;
  EXPECT_EQ(at(start, 50, 200), kSky);
  EXPECT_EQ(at(start, 50, 400), kGround);
  constexpr uint32_t kPlate = 0xD9D985;
  EXPECT_EQ(at(start, 300, 100), kPanel);  // the sign-in panel
  EXPECT_EQ(at(start, 460, 470), kGround);  // no name plate yet
  // Signed in: the panel has slid away and the name plate shows.
  const platform::RgbImage menu = platform::ReadPng((home / "menu.png").string());
  EXPECT_EQ(at(menu, 300, 100), kSky);
  EXPECT_EQ(at(menu, 460, 470), kPlate);
  const std::string prefs = ReadAll(home / "Prefs.ini");
  EXPECT_TRUE(Has(prefs, "ResourceDirectory")) << prefs;
  EXPECT_TRUE(Has(prefs, "Sound Idle Interval = 50")) << prefs;
  EXPECT_TRUE(Has(prefs, "Current User = \"Guest\"")) << prefs;
  EXPECT_TRUE(fs::is_directory(home / "Saved Works"));
}

TEST(Brisko, TheNewButtonOpensTheActivityScreenAndItsWayOutLeadsBack) {
  Home home;
  home.Write("Prefs.ini", "[Special]\r\nDisplay Resolution Switcher=false\r\nSkip Splash Screen=true\r\n");
  // Signed in, the menu's "new" button (at (330, 166) in the view at
  // (80, 60)); then the tool bar's way out, its first button at (4, 4).
  const std::string script = "wait 4000\nkey return\nwait 1500\ncapture " + (home / "menu.png").string() +
                             "\nclick 438 242\nwait 3000\ncapture " + (home / "activity.png").string() +
                             "\nclick 92 70\nwait 3000\ncapture " + (home / "back.png").string() + "\n";
  const Result r = RunHeadless(home, script);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.out.empty()) << r.out;
  EXPECT_FALSE(Has(r.err, "threw an exception")) << r.err;
  EXPECT_FALSE(Has(r.err, "the activity's screen is not built yet")) << r.err;
  EXPECT_TRUE(Has(r.err, "XApplication::HandleClose()")) << r.err;
  auto at = [](const platform::RgbImage& shot, int x, int y) { return shot.At(x + 82, y + 62); };
  constexpr uint32_t kSky = 0x85D9FF;
  const platform::RgbImage menu = platform::ReadPng((home / "menu.png").string());
  const platform::RgbImage activity = platform::ReadPng((home / "activity.png").string());
  const platform::RgbImage back = platform::ReadPng((home / "back.png").string());
  EXPECT_EQ(at(menu, 300, 100), kSky);
  // The meadow of the first page behind the scene's corner (114, 0), the
  // frame's border on the left below the background picker, which stands
  // over the left column and the way out from the start.
  EXPECT_EQ(at(activity, 300, 100), kSky);
  EXPECT_NE(at(activity, 1, 440), at(activity, 300, 100));
  EXPECT_NE(at(activity, 12, 10), at(activity, 1, 440));
  EXPECT_EQ(at(activity, 1, 440), at(activity, 300, 478));
  // Back on the menu with its name plate.
  EXPECT_EQ(at(back, 300, 100), kSky);
  EXPECT_EQ(at(back, 460, 470), 0xD9D985u);
}

// The script steps that sign in and open the activity screen on a new
// activity; the view stands at (80, 60) of the 800x600 screen.
const std::string kToNewActivity = "wait 4000\nkey return\nwait 1500\nclick 438 242\nwait 3000\n";

// Script steps that press at a point of the view, move there in a few steps
// and let go.
std::string Drag(int fromX, int fromY, int toX, int toY) {
  std::string steps = "move " + std::to_string(fromX + 80) + " " + std::to_string(fromY + 60) + "\ndown\nwait 40\n";
  for (int k = 1; k <= 4; ++k)
    steps += "move " + std::to_string(fromX + 80 + (toX - fromX) * k / 4) + " " +
             std::to_string(fromY + 60 + (toY - fromY) * k / 4) + "\nwait 40\n";
  return steps + "up\nwait 300\n";
}

// A click at a point of the view.
std::string ClickAt(int x, int y) { return "click " + std::to_string(x + 80) + " " + std::to_string(y + 60) + "\n"; }

// How many pixels of the view's square (side 60 from the corner) differ
// between the shots.
int Changed(const platform::RgbImage& a, const platform::RgbImage& b, int left, int top) {
  int changed = 0;
  for (int y = top; y < top + 60; ++y)
    for (int x = left; x < left + 60; ++x) changed += a.At(x + 82, y + 62) != b.At(x + 82, y + 62);
  return changed;
}

TEST(Brisko, StickersAreDraggedFromThePaletteOntoTheSceneAndMoved) {
  Home home;
  home.Write("Prefs.ini", "[Special]\r\nDisplay Resolution Switcher=false\r\nSkip Splash Screen=true\r\n");
  // The sticker tool (its button at (120, 4)), past the palette's slide.
  // The palette's first thumbnail is centred near (71, 72); a sticker
  // comes out under the mouse as the thumbnail stood. The farm animals'
  // group (button at (160, 440)) holds the playable cow, which a click
  // selects and a drag then moves.
  const std::string script =
      kToNewActivity + ClickAt(130, 14) + "wait 1500\ncapture " + (home / "empty.png").string() + "\n" +
      Drag(71, 72, 300, 150) + ClickAt(170, 450) + "wait 500\n" + Drag(71, 72, 450, 250) + ClickAt(470, 270) +
      "wait 1000\n" + Drag(470, 270, 320, 350) + "wait 500\ncapture " + (home / "stickers.png").string() + "\n";
  const Result r = RunHeadless(home, script);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.out.empty()) << r.out;
  EXPECT_FALSE(Has(r.err, "threw an exception")) << r.err;
  EXPECT_FALSE(Has(r.err, "sticker tool set is not built yet")) << r.err;
  const platform::RgbImage empty = platform::ReadPng((home / "empty.png").string());
  const platform::RgbImage stickers = platform::ReadPng((home / "stickers.png").string());
  // The cat where it was dropped, the cow at its new place and gone from
  // its first one.
  EXPECT_GT(Changed(empty, stickers, 300, 150), 400);
  EXPECT_GT(Changed(empty, stickers, 305, 335), 400);
  EXPECT_LT(Changed(empty, stickers, 440, 240), 100);
}

// Two stickers placed, the first one (no longer selected) moved, the
// playable cow played through the headless sound output, and its spelling
// book opened and closed again. The cat comes out 128 pixels wide, grabbed
// 24 pixels in from its corner; the cow at 60 %, 76 pixels wide. Under the
// scene stand the play (560, 440) and spelling-book (600, 440) buttons; the
// book's OK button is at (282, 283).
TEST(Brisko, AStickerIsPlayedAndSpelledAndAnUnselectedOneMoved) {
  Home home;
  home.Write("Prefs.ini", "[Special]\r\nDisplay Resolution Switcher=false\r\nSkip Splash Screen=true\r\n");
  auto shot = [&](const std::string& name) { return "capture " + (home / (name + ".png")).string() + "\n"; };
  const std::string script = kToNewActivity + ClickAt(130, 14) + "wait 1500\n" + shot("empty") +
                             Drag(71, 72, 300, 150) + ClickAt(170, 450) + "wait 500\n" + Drag(71, 72, 450, 250) +
                             Drag(340, 190, 250, 300) + ClickAt(470, 270) + "wait 500\n" + ClickAt(572, 448) +
                             "wait 2000\n" + ClickAt(612, 448) + "wait 1500\n" + shot("book") + ClickAt(310, 299) +
                             "wait 1500\n" + shot("scene");
  home.Write("script.txt", script);
  const Result r = RunProgram(kProgram, {"--headless", "--screen", "800x600", "--script", (home / "script.txt").string()},
                              home, {"BRISKO_TRACE=XFlow,XWarning,XException,XSound,CMilesSound"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.out.empty()) << r.out;
  EXPECT_FALSE(Has(r.err, "threw an exception")) << r.err;
  // The cow's hop sounds, then its spoken word, on the headless output.
  EXPECT_TRUE(Has(r.err, "driver opened: headless output")) << r.err;
  const size_t hop = r.err.find("Sound 610300 started.");
  EXPECT_NE(hop, std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Sound 610100 started.", hop == std::string::npos ? 0 : hop), std::string::npos) << r.err;
  auto read = [&](const std::string& name) { return platform::ReadPng((home / (name + ".png")).string()); };
  auto at = [](const platform::RgbImage& s, int x, int y) { return s.At(x + 82, y + 62); };
  const platform::RgbImage empty = read("empty"), book = read("book"), scene = read("scene");
  // The cat at its new place and gone from the old one, the cow where it
  // was dropped.
  EXPECT_GT(Changed(empty, scene, 200, 270), 400);
  EXPECT_LT(Changed(empty, scene, 340, 140), 100);
  EXPECT_GT(Changed(empty, scene, 435, 235), 400);
  // The book's page over the sky while it is open, the sky again after OK.
  EXPECT_NE(at(book, 490, 45), at(empty, 490, 45));
  EXPECT_EQ(at(scene, 490, 45), at(empty, 490, 45));
}

TEST(Brisko, BackgroundsArePickedAndPagesAddedAndReorderedInThePageManager) {
  Home home;
  home.Write("Prefs.ini", "[Special]\r\nDisplay Resolution Switcher=false\r\nSkip Splash Screen=true\r\n");
  auto shot = [&](const std::string& name) { return "capture " + (home / (name + ".png")).string() + "\n"; };
  // The background tool (80, 4); its thumbnails stand from (32, 47) down,
  // 68 apart; its next-page arrow (60, 440) runs on from the day's three
  // backgrounds into the night's, whose first is the night meadow. Then
  // the page manager (260, 4): a new page (80, 4), the first page's
  // picture at (88, 54) dragged past the second, and back (4, 4). The way
  // out asks whether to save the changed work: do not save (285, 219).
  const std::string script = kToNewActivity + ClickAt(90, 14) + "wait 1500\n" + shot("meadow") + ClickAt(60, 140) + "wait 500\n" +
                             shot("day") + ClickAt(70, 450) + "wait 500\n" + ClickAt(60, 72) + "wait 500\n" +
                             shot("night") + ClickAt(270, 14) + "wait 1500\n" + ClickAt(90, 14) + "wait 1000\n" +
                             shot("added") + Drag(100, 70, 390, 70) + "wait 500\n" + shot("moved") +
                             ClickAt(12, 10) + "wait 1500\n" + shot("back") + ClickAt(12, 10) + "wait 1500\n" +
                             ClickAt(295, 229) + "wait 3000\n" + shot("menu");
  const Result r = RunHeadless(home, script);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.out.empty()) << r.out;
  EXPECT_FALSE(Has(r.err, "threw an exception")) << r.err;
  EXPECT_FALSE(Has(r.err, "background picker is not built yet")) << r.err;
  EXPECT_FALSE(Has(r.err, "page manager is not built yet")) << r.err;
  auto read = [&](const std::string& name) { return platform::ReadPng((home / (name + ".png")).string()); };
  auto at = [](const platform::RgbImage& s, int x, int y) { return s.At(x + 82, y + 62); };
  const platform::RgbImage meadow = read("meadow"), day = read("day"), night = read("night"), added = read("added"), moved = read("moved"),
                           back = read("back"), menu = read("menu");
  constexpr uint32_t kSky = 0x85D9FF;
  // The beach (the meadow's sky, sand for grass), then the night meadow,
  // on the page.
  EXPECT_EQ(at(meadow, 300, 100), kSky);
  EXPECT_EQ(at(day, 300, 100), kSky);
  EXPECT_NE(at(day, 300, 350), at(meadow, 300, 350));
  EXPECT_NE(at(night, 300, 100), kSky);
  // Two pages in the grid: the night page first, the new meadow second;
  // after the drag the other way round.
  EXPECT_NE(at(added, 124, 70), at(added, 204, 70));
  EXPECT_EQ(at(moved, 124, 70), at(added, 204, 70));
  EXPECT_EQ(at(moved, 204, 70), at(added, 124, 70));
  // Back on the activity, the dragged night page is the current one.
  EXPECT_EQ(at(back, 300, 100), at(night, 300, 100));
  EXPECT_EQ(at(menu, 460, 470), 0xD9D985u);
}

// The records of a saved work are made by creators that register as the
// program starts, from the objects of a static library: an object the
// program never calls would be left out, and its records could not be read.
TEST(Brisko, TheCreatorsOfEverySavedRecordAreLinkedIn) {
  if (::access("/usr/bin/nm", X_OK) != 0) GTEST_SKIP() << "nm is not installed";
  FILE* pipe = ::popen(("/usr/bin/nm -C " + kProgram + " 2>/dev/null").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string symbols;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) symbols.append(buffer, n);
  ::pclose(pipe);
  for (const char* record : {"TActivity", "TSceneArray", "TScene", "TSceneItemList", "TBackground", "TSticker"})
    EXPECT_TRUE(Has(symbols, std::string("vtable for XClassCreator<") + record + ">")) << record;
}

// The columns of the name plate's text box that hold the name's dark
// pixels: how wide the shown name is.
int NameWidth(const platform::RgbImage& shot) {
  int first = -1, last = -1;
  for (int x = 230; x < 419; ++x)
    for (int y = 456; y < 472; ++y) {
      const uint32_t c = shot.At(x + 82, y + 62);
      if (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) >= 200) continue;
      if (first < 0) first = x;
      last = x;
      break;
    }
  return first < 0 ? 0 : last - first + 1;
}

// Whether a user folder of the home is marked with that name.
bool HasUserFolder(const Home& home, const std::string& name) {
  for (const auto& entry : fs::directory_iterator(home.Path()))
    if (entry.is_directory() && Has(ReadAll(entry.path() / "TVLNKID.INI"), "Name = \"" + name + "\"")) return true;
  return false;
}

// The script's key presses that type the letters, as a keyboard gives
// them: the characters come with the presses. The shift is held a moment
// around its letter, as fingers hold it.
std::string KeysFor(const std::string& letters) {
  std::string steps;
  for (char c : letters) {
    const bool capital = c >= 'A' && c <= 'Z';
    const char key = capital ? char(c - 'A' + 'a') : c;
    const std::string press = "key " + std::string(1, key) + "\n";
    steps += capital ? "keydown shift\nwait 20\n" + press + "wait 20\nkeyup shift\n" : press;
  }
  return steps;
}

TEST(Brisko, ANewChildTypesItsNameSignsInAndIsShownOnTheMenu) {
  Home home;
  home.Write("Prefs.ini", "[Special]\r\nDisplay Resolution Switcher=false\r\nSkip Splash Screen=true\r\n");
  // Typed into the panel of the first showing; then the name plate, clicked,
  // opens the panel again for a longer name. The view is at (80, 60).
  const std::string script = "wait 4000\n" + KeysFor("Mia") + "key return\nwait 3000\ncapture " +
                             (home / "mia.png").string() + "\nclick 380 520\nwait 2000\n" + KeysFor("Maximilian") +
                             "key return\nwait 3000\ncapture " + (home / "max.png").string() + "\n";
  const Result r = RunHeadless(home, script);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.out.empty()) << r.out;
  EXPECT_FALSE(Has(r.err, "threw an exception")) << r.err;
  EXPECT_TRUE(Has(r.err, "XApplication::HandleClose()")) << r.err;
  EXPECT_TRUE(HasUserFolder(home, "Mia"));
  EXPECT_TRUE(HasUserFolder(home, "Maximilian"));
  EXPECT_TRUE(Has(ReadAll(home / "Prefs.ini"), "Current User = \"Maximilian\"")) << ReadAll(home / "Prefs.ini");
  const int mia = NameWidth(platform::ReadPng((home / "mia.png").string()));
  const int max = NameWidth(platform::ReadPng((home / "max.png").string()));
  EXPECT_GT(mia, 10);
  EXPECT_GT(max, mia + 20);
}

// The user's own works of the sample content, and whether a file is a
// saved work: the stream header, then 'KSOS' in the writer's order.
fs::path WorksOf(const Home& home) { return home / "Saved Works" / "Inbox" / "Guest" / "Saved Works"; }
bool IsSavedWork(const fs::path& path) {
  const std::string bytes = ReadAll(path);
  return bytes.size() > 5546 && bytes.compare(0, 2, std::string("\0\1", 2)) == 0 &&
         (bytes.compare(4, 4, "SOSK") == 0 || bytes.compare(4, 4, "KSOS") == 0);
}

// The tool bar's buttons (view points): the way out, the sticker tool,
// save and open; the browser's save or open, its way back; the save
// prompt's do-not-save.
const std::string kWayOut = ClickAt(12, 10), kStickerTool = ClickAt(130, 14), kSaveButton = ClickAt(370, 14),
                  kOpenButton = ClickAt(410, 14), kBrowserDo = ClickAt(14, 12), kBrowserBack = ClickAt(54, 12),
                  kDoNotSave = ClickAt(295, 229);

TEST(Brisko, AWorkIsSavedReopenedChangedAndSavedAgainAndAChangedOneAsksBeforeLeaving) {
  Home home;
  home.Write("Prefs.ini", "[Special]\r\nDisplay Resolution Switcher=false\r\nSkip Splash Screen=true\r\n");
  auto shot = [&](const std::string& name) { return "capture " + (home / (name + ".png")).string() + "\n"; };
  // A cat on the scene, saved as "Boat"; back to the menu, whose open
  // button (171, 168) shows the browser: the work in the first cell
  // (155, 61), opened. A second cat, saved under the child's name; a third,
  // and the way out asks first: do not save.
  // The buttons send once their click has sounded, after a moment.
  const std::string script =
      kToNewActivity + kStickerTool + "wait 1500\n" + shot("empty") + Drag(71, 72, 300, 150) + "wait 1500\n" +
      kSaveButton + "wait 3000\n" + shot("browser") + KeysFor("Boat") + kBrowserDo + "wait 3000\n" + kWayOut +
      "wait 3000\n" + ClickAt(181, 178) + "wait 3000\n" + shot("opening") + ClickAt(190, 100) + "wait 500\n" +
      kBrowserDo + "wait 3000\n" + shot("reopened") + kStickerTool + "wait 1500\n" + Drag(71, 72, 450, 250) +
      "wait 1500\n" + kSaveButton + "wait 3000\n" + kBrowserDo + "wait 3000\n" + kStickerTool + "wait 1500\n" +
      Drag(71, 72, 200, 300) + "wait 1500\n" + kWayOut + "wait 3000\n" + shot("prompt") + kDoNotSave +
      "wait 3000\n" + shot("menu");
  const Result r = RunHeadless(home, script);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.out.empty()) << r.out;
  EXPECT_FALSE(Has(r.err, "threw an exception")) << r.err;
  EXPECT_FALSE(Has(r.err, "not built yet")) << r.err;
  auto read = [&](const std::string& name) { return platform::ReadPng((home / (name + ".png")).string()); };
  auto at = [](const platform::RgbImage& s, int x, int y) { return s.At(x + 82, y + 62); };
  const platform::RgbImage empty = read("empty"), browser = read("browser"), opening = read("opening"),
                           reopened = read("reopened"), prompt = read("prompt"), menu = read("menu");
  // The save browser over the screen, in tab 0's green.
  EXPECT_NE(at(browser, 300, 100), at(empty, 300, 100));
  ASSERT_TRUE(IsSavedWork(WorksOf(home) / "Boat"));
  EXPECT_NE(at(opening, 300, 100), at(empty, 300, 100));
  // The cat is back where it was put, on the scene.
  EXPECT_GT(Changed(empty, reopened, 300, 150), 400);
  EXPECT_EQ(at(reopened, 300, 380), at(empty, 300, 380));
  // Saved again under the child's name, with the second cat: a larger work.
  ASSERT_TRUE(IsSavedWork(WorksOf(home) / "Guest"));
  EXPECT_GT(fs::file_size(WorksOf(home) / "Guest"), fs::file_size(WorksOf(home) / "Boat"));
  // The prompt's plate stood over the scene; then the menu with its plate.
  EXPECT_NE(at(prompt, 200, 140), at(reopened, 200, 140));
  EXPECT_EQ(at(menu, 460, 470), 0xD9D985u);
  // Nothing else was written: two works, no temporary files.
  int works = 0;
  for (const auto& entry : fs::directory_iterator(WorksOf(home))) works += IsSavedWork(entry.path());
  EXPECT_EQ(works, 2);
}

TEST(Brisko, AWorkIsExportedToAChosenFileAndImportedBack) {
  Home home;
  home.Write("Prefs.ini", "[Special]\r\nDisplay Resolution Switcher=false\r\nSkip Splash Screen=true\r\n");
  home.Write("cat.kso", "an older file");
  auto shot = [&](const std::string& name) { return "capture " + (home / (name + ".png")).string() + "\n"; };
  // Control held on Save asks for a file: the old one is replaced (the
  // dialog asks first). The new activity (540, 8) has no cat; Control held
  // on Open reads the file back.
  const std::string exported = (home / "cat.kso").string();
  // Control is held until the buttons send, once their click has sounded.
  const std::string script = kToNewActivity + kStickerTool + "wait 1500\n" + shot("empty") +
                             Drag(71, 72, 300, 150) + "wait 1500\nchoose " + exported +
                             "\nanswer yes\nkeydown control\n" + kSaveButton + "wait 1000\nkeyup control\nwait 2000\n" +
                             shot("exported") + ClickAt(550, 16) + "wait 3000\n" + shot("fresh") + "choose " + exported +
                             "\nkeydown control\n" + kOpenButton + "wait 1000\nkeyup control\nwait 2000\n" +
                             shot("imported");
  const Result r = RunHeadless(home, script);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(Has(r.err, "threw an exception")) << r.err;
  EXPECT_TRUE(Has(r.out, "message box")) << r.out;  // the question before replacing
  ASSERT_TRUE(IsSavedWork(home / "cat.kso")) << ReadAll(home / "cat.kso");
  for (const auto& entry : fs::directory_iterator(home.Path()))
    EXPECT_EQ(entry.path().filename().string().find("tvlnTmpFile"), std::string::npos) << entry.path();
  auto read = [&](const std::string& name) { return platform::ReadPng((home / (name + ".png")).string()); };
  const platform::RgbImage empty = read("empty"), exportedShot = read("exported"), fresh = read("fresh"),
                           imported = read("imported");
  EXPECT_GT(Changed(empty, exportedShot, 300, 150), 400);
  EXPECT_LT(Changed(empty, fresh, 300, 150), 100);
  EXPECT_GT(Changed(empty, imported, 300, 150), 400);
}

TEST(Brisko, AWorkThrownInTheTrashAndDraggedBackOutStaysAndOneLeftThereGoesWithTheSave) {
  Home home;
  home.Write("Prefs.ini", "[Special]\r\nDisplay Resolution Switcher=false\r\nSkip Splash Screen=true\r\n");
  auto shot = [&](const std::string& name) { return "capture " + (home / (name + ".png")).string() + "\n"; };
  // Two works, "Boat" and the child's; then the save browser: "Boat" (the
  // first cell's centre (194, 110)) into the trash can (54, 249), dragged
  // out again into the third cell; the child's work into the trash; saved
  // as "Ship".
  const std::string script =
      kToNewActivity + kStickerTool + "wait 1500\n" + Drag(71, 72, 300, 150) + "wait 1500\n" + kSaveButton +
      "wait 3000\n" + KeysFor("Boat") + kBrowserDo + "wait 3000\n" + kSaveButton + "wait 3000\n" + kBrowserDo +
      "wait 3000\n" + kSaveButton + "wait 3000\n" + shot("before") + Drag(194, 110, 76, 276) + "wait 500\n" +
      shot("trashed") + Drag(76, 276, 362, 110) + "wait 500\n" + shot("restored") + Drag(278, 110, 76, 276) +
      "wait 500\n" + KeysFor("Ship") + kBrowserDo + "wait 3000\n";
  const Result r = RunHeadless(home, script);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.out.empty()) << r.out;
  EXPECT_FALSE(Has(r.err, "threw an exception")) << r.err;
  auto read = [&](const std::string& name) { return platform::ReadPng((home / (name + ".png")).string()); };
  const platform::RgbImage before = read("before"), trashed = read("trashed"), restored = read("restored");
  // The first cell emptied into the trash, then the third filled from it.
  EXPECT_GT(Changed(before, trashed, 165, 70), 400);
  EXPECT_GT(Changed(trashed, restored, 333, 70), 400);
  EXPECT_TRUE(IsSavedWork(WorksOf(home) / "Boat"));
  EXPECT_FALSE(fs::exists(WorksOf(home) / "Guest"));
  EXPECT_TRUE(IsSavedWork(WorksOf(home) / "Ship"));
  const std::string list = ReadAll(WorksOf(home).parent_path() / "Works List");
  EXPECT_TRUE(Has(list, "Boat") && Has(list, "Ship") && !Has(list, "Guest")) << list;
}

TEST(Brisko, PlaysTheStartupVideoFirst) {
  Home home;
  home.Write("Prefs.ini", "[Special]\r\nDisplay Resolution Switcher=false\r\n");
  // Half-way through the three seconds of video, then long enough for it to end.
  const Result r = RunHeadless(home, "wait 1500\ncapture " + (home / "video.png").string() + "\nwait 6000\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(Has(r.err, "threw an exception")) << r.err;
  const platform::RgbImage shot = platform::ReadPng((home / "video.png").string());
  ASSERT_EQ(shot.width, 804);
  // The 320 x 240 video in the middle of the screen, over the black view.
  int lit = 0;
  for (int y = 180; y < 420; ++y)
    for (int x = 240; x < 560; ++x) lit += shot.At(x + 2, y + 2) != 0;
  EXPECT_GT(lit, 320 * 240 / 2);
  EXPECT_EQ(shot.At(100 + 2, 100 + 2), 0x000000u);  // the view around it
}

TEST(Brisko, AsksForTheCdRomWhenNoDataCanBeFoundAndEndsOnCancel) {
  Home home;
  // The program alone, without the data folder beside it.
  fs::create_directories(home / "bin");
  fs::copy_file(kProgram, home / "bin" / "brisko");
  const Result r = RunHeadless(home, "answer retry\nanswer cancel\n", (home / "bin" / "brisko").string());
  // The program could not do its job: that is no success.
  ASSERT_EQ(r.status, 1) << r.err;
  EXPECT_TRUE(Has(r.err, "brisko: the program's data (MainMenu.vrk) was not found")) << r.err;
  EXPECT_EQ(r.out,
            "message box \"Vindrel Pelmora\": Please insert the CD-ROM. [Retry]\n"
            "message box \"Vindrel Pelmora\": Please insert the CD-ROM. [Cancel]\n");
  EXPECT_FALSE(Has(r.err, "XApplication::HandleOpen()")) << r.err;
  // The preferences were saved on the way out.
  EXPECT_TRUE(Has(ReadAll(home / "Prefs.ini"), "ResourceDirectory"));
}

TEST(Brisko, ASecondCopyGivesWay) {
  Home home;
  platform::SingleInstanceLock first("Brsk", home.Path().string());
  ASSERT_TRUE(first.Acquired());
  const Result r = RunHeadless(home, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Has(r.err, "another copy is running")) << r.err;
  EXPECT_FALSE(fs::exists(home / "Prefs.ini"));
}

TEST(Brisko, AnUnusableApplicationFolderIsNamedAndTheStartFails) {
  Home home;
  home.Write("plain", "x");
  const std::string plain = (home / "plain").string();
  struct Case {
    std::string folder;
    std::string named;
  };
  const Case cases[] = {
      {plain, "\"" + plain + "\" cannot hold the program's files: it is not a folder."},
      {plain + "/below", "\"" + plain + "/below\" cannot hold the program's files"},
      {(home / "a\\b").string(),
       "\"" + (home / "a\\b").string() + "\" cannot hold the program's files: its name holds a backslash."},
  };
  for (const Case& c : cases) {
    const Result r = RunProgram(kProgram, {"--headless"}, home, {"BRISKO_HOME=" + c.folder});
    EXPECT_EQ(r.status, 1) << c.folder;
    EXPECT_TRUE(Has(r.err, "brisko: The folder " + c.named)) << r.err;
    EXPECT_TRUE(Has(r.out, "message box \"Vindrel Pelmora\": The folder " + c.named)) << r.out;
  }
  EXPECT_FALSE(fs::exists(home / "a\\b"));
}

TEST(Brisko, ARelativeApplicationFolderIsFixedOnceAtStart) {
  Home home;
  fs::create_directories(home / "cwd");
  home.Write("cwd/Prefs.ini",
             "[Special]\r\nDisplay Resolution Switcher=false\r\nSkip Splash Screen=true\r\n");
  // The program makes its own folder current during the start; the
  // preferences must still be saved where they were read.
  const std::string before = fs::current_path().string();
  fs::current_path(home / "cwd");
  const Result r = RunProgram(kProgram, {"--headless"}, home, {"BRISKO_HOME=."});
  fs::current_path(before);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(ReadAll(home / "cwd" / "Prefs.ini"), "ResourceDirectory"));
  EXPECT_FALSE(fs::exists(fs::path(kProgram).parent_path() / "Prefs.ini"));
}

// A copy of the program and its data in a folder of the home; answers the
// copy's path.
std::string CopyProgram(const Home& home, const std::string& folder = "bin") {
  fs::create_directories(home / folder);
  fs::copy_file(kProgram, home / folder / "brisko", fs::copy_options::overwrite_existing);
  fs::copy(fs::path(kProgram).parent_path() / "Data", home / folder / "Data",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  return (home / folder / "brisko").string();
}

// A copy of the program and its data in the home's "bin", with a FIFO in
// the data file's place.
bool CopyProgramWithFifo(const Home& home, const std::string& dataFile) {
  CopyProgram(home);
  fs::remove(home / "bin" / "Data" / dataFile);
  return ::mkfifo((home / "bin" / "Data" / dataFile).c_str(), 0666) == 0;
}

TEST(Brisko, AFifoInTheVideosPlaceIsAnErrorAndNeverHangs) {
  Home home;
  ASSERT_TRUE(CopyProgramWithFifo(home, "Logo.avi"));
  home.Write("Prefs.ini", "[Special]\r\nDisplay Resolution Switcher=false\r\n");
  const Result r = RunHeadless(home, "", (home / "bin" / "brisko").string());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.err, "brisko: the start-up video")) << r.err;
  EXPECT_TRUE(Has(r.err, "Logo.avi cannot be played.")) << r.err;
  EXPECT_TRUE(Has(r.err, "XApplication::HandleOpen()")) << r.err;
}

TEST(Brisko, AnUnreadablePrefsFileIsMovedAsideAndTheUserTold) {
  Home home;
  ASSERT_EQ(::mkfifo((home / "Prefs.ini").c_str(), 0600), 0);
  const Result r = RunProgram(kProgram, {"--headless"}, home);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string said =
      "Prefs.ini\" was not used (it cannot be read); it was moved to \"Prefs (unreadable).ini\"";
  EXPECT_TRUE(Has(r.err, said)) << r.err;
  EXPECT_TRUE(Has(r.out, "message box \"Vindrel Pelmora\": \"")) << r.out;
  EXPECT_TRUE(Has(r.out, said)) << r.out;
  EXPECT_TRUE(Has(ReadAll(home / "Prefs.ini"), "ResourceDirectory"));
}

TEST(Brisko, PreferencesThatCannotBeSavedEndTheProgramNonZero) {
  Home home;
  fs::create_directories(home / "Prefs.ini");
  const Result r = RunProgram(kProgram, {"--headless"}, home);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.err, "brisko: could not save")) << r.err;
}

TEST(Brisko, AnUnreadableContainerIsNamedWhateverTheTrace) {
  Home home;
  ASSERT_TRUE(CopyProgramWithFifo(home, "Shared.vrk"));
  home.Write("Prefs.ini", "[Special]\r\nDisplay Resolution Switcher=false\r\nSkip Splash Screen=true\r\n");
  const Result r = RunProgram((home / "bin" / "brisko").string(), {"--headless"}, home, {"BRISKO_TRACE="});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.err, "Shared.vrk\" cannot be read: Permission denied.")) << r.err;
}

TEST(Brisko, ADamagedMainMenuContainerIsNamedWithItsReasonAndTheProgramEndsNonZero) {
  Home home;
  const std::string program = CopyProgram(home);
  const fs::path container = home / "bin" / "Data" / "MainMenu.vrk";
  const std::string whole = ReadAll(container);
  std::string allOnes = whole;
  allOnes.replace(16, 4, "\xFF\xFF\xFF\xFF");
  // A whole container with nothing in it: the screen's palette is missing.
  std::string none(92, '\0');
  none.replace(0, 4, "VRK ");
  none[24] = 92;
  const struct {
    std::string bytes;
    std::string said;
  } cases[] = {
      {"", "MainMenu.vrk\" cannot be read: it ends before byte 92."},
      {std::string(300, '\x5A'), "MainMenu.vrk\" cannot be read: it is not a resource container."},
      {allOnes, "cannot be read: its directory claims 4294967295 entries, more than a container may hold."},
      {none, "MainMenu.vrk\" cannot be used: there is no palette 800002."},
  };
  for (const auto& c : cases) {
    std::ofstream(container, std::ios::binary | std::ios::trunc) << c.bytes;
    home.Write("Prefs.ini", "[Special]\r\nDisplay Resolution Switcher=false\r\nSkip Splash Screen=true\r\n");
    const Result r = RunProgram(program, {"--headless"}, home, {"BRISKO_TRACE="});
    EXPECT_EQ(r.status, 1) << c.said;
    EXPECT_TRUE(Has(r.err, "brisko: ") && Has(r.err, c.said)) << r.err;
    EXPECT_TRUE(Has(r.out, "message box \"Vindrel Pelmora\": ") && Has(r.out, c.said)) << r.out;
  }
}

TEST(Brisko, AProgramFolderWhoseNameHoldsABackslashSaysWhyItCannotServe) {
  Home home;
  const std::string program = CopyProgram(home, "my\\bin");
  home.Write("Prefs.ini", "[Special]\r\nDisplay Resolution Switcher=false\r\nSkip Splash Screen=true\r\n");
  const Result r = RunHeadless(home, "answer cancel\n", program);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.err, "brisko: the program's folder \"" + (home / "my\\bin").string() +
                             "\" cannot hold its data: its name holds a backslash."))
      << r.err;
}

TEST(Brisko, AScriptThatIsAFolderOrMissingIsNamedWithItsReason) {
  Home home;
  fs::create_directories(home / "folder.txt");
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {(home / "folder.txt").string(), "Is a directory"},
      {(home / "none.txt").string(), "No such file or directory"},
  };
  for (const auto& c : cases) {
    const Result r = RunProgram(kProgram, {"--headless", "--script", c.path}, home);
    EXPECT_EQ(r.status, 1) << c.path;
    EXPECT_TRUE(Has(r.err, "brisko: the script " + c.path + " cannot be read: " + c.reason + ".")) << r.err;
  }
}

TEST(Brisko, ABadCommandLineOrScriptIsRefused) {
  Home home;
  EXPECT_EQ(RunProgram(kProgram, {"--headless", "--screen", "10x10"}, home).status, 2);
  EXPECT_EQ(RunProgram(kProgram, {"--script", "x.txt"}, home, {"BRISKO_PLATFORM="}).status, 2);
  EXPECT_EQ(RunProgram(kProgram, {"--bogus"}, home).status, 2);
  const Result missing = RunProgram(kProgram, {"--headless", "--script", (home / "none.txt").string()}, home);
  EXPECT_EQ(missing.status, 1);
  EXPECT_TRUE(Has(missing.err, "brisko:")) << missing.err;
  const Result bad = RunHeadless(home, "click here\n");
  EXPECT_EQ(bad.status, 2);
  EXPECT_TRUE(Has(bad.err, "cannot be read")) << bad.err;
}

// Reads the pipe until the text came (true) or nothing came for the time.
bool ReadUntil(int fd, const std::string& text, std::string& read, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  while (read.find(text) == std::string::npos) {
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
    char buffer[512];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    read.append(buffer, size_t(n));
  }
  return true;
}

bool HasAChild(pid_t pid) {
  return !ReadAll("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children").empty();
}

// Reads the pipe until the program shows its box (the box is a child
// process's window) or says it cannot, and the start-up video plays.
bool ReadUntilBoxOrVideo(int fd, pid_t pid, std::string& read, bool& boxUp, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  for (int waited = 0; waited < timeoutMs; waited += 20) {
    boxUp = HasAChild(pid);
    if (boxUp || read.find("A message box could not be shown") != std::string::npos) return true;
    if (::poll(&p, 1, 20) <= 0) continue;
    char buffer[512];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    read.append(buffer, size_t(n));
  }
  return false;
}

// Whether the process ended within the time.
bool EndsWithin(pid_t pid, int timeoutMs) {
  const int fd = int(::syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) return false;
  pollfd p{fd, POLLIN, 0};
  const bool ended = ::poll(&p, 1, timeoutMs) == 1;
  ::close(fd);
  return ended;
}

TEST(Brisko, StartsOnTheRealBackEndUnderXvfb) {
  platform::XvfbServer x;
  if (x.Display().empty()) GTEST_SKIP() << "Xvfb cannot be started here";
  Home home;
  home.Write("Prefs.ini", "[Special]\r\nSkip Splash Screen=true\r\n");  // the video would take 3 s
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t pid = StartProgram(kProgram, {}, home,
                                 {"BRISKO_PLATFORM=", "DISPLAY=" + x.Display(), "SDL_AUDIODRIVER=dummy",
                                  "SDL_VIDEODRIVER=x11", "WAYLAND_DISPLAY="},
                                 fds[1]);
  ::close(fds[1]);
  ASSERT_GT(pid, 0);
  std::string err;
  // The main menu waits for a name: the end comes as the desktop's log-out.
  const bool shown = ReadUntil(fds[0], "XModule::OnPostAppearance()", err, 20000);
  ::kill(pid, SIGTERM);
  const bool ended = EndsWithin(pid, 5000);
  if (!ended) ::kill(pid, SIGKILL);
  ReadUntil(fds[0], "\x01", err, 2000);  // the rest, to its end
  ::close(fds[0]);
  const Result r = FinishProgram(pid, home);
  ASSERT_TRUE(shown) << err;
  EXPECT_TRUE(ended) << err;
  EXPECT_EQ(r.status, 0) << err;
  EXPECT_TRUE(Has(err, "XApplication::HandleOpen()")) << err;
  EXPECT_FALSE(Has(err, "threw an exception")) << err;
  EXPECT_TRUE(Has(err, "XApplication::HandleClose()")) << err;
}

// The desktop's log-out while the box about the missing sound device is up
// (or, where the X server has no fonts for a box, while the start-up video
// plays after it): the box goes and the program ends as a quit does.
TEST(Brisko, ASignalEndsTheProgramUnderAMessageBoxOrTheVideoAsAQuitDoes) {
  platform::XvfbServer x;
  if (x.Display().empty()) GTEST_SKIP() << "Xvfb cannot be started here";
  Home home;
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  const pid_t pid =
      StartProgram(kProgram, {}, home,
                   {"BRISKO_PLATFORM=", "DISPLAY=" + x.Display(), "SDL_AUDIODRIVER=no-such-driver",
                    "SDL_VIDEODRIVER=x11", "WAYLAND_DISPLAY=", "BRISKO_TRACE=XFlow,XWarning"},
                   fds[1]);
  ::close(fds[1]);
  ASSERT_GT(pid, 0);
  std::string err;
  const bool silent = ReadUntil(fds[0], "running silent", err, 20000);
  bool boxUp = false;
  const bool up = silent && ReadUntilBoxOrVideo(fds[0], pid, err, boxUp, 10000);
  if (up) ::kill(pid, SIGTERM);
  const bool ended = up && EndsWithin(pid, 3000);
  if (!ended) ::kill(pid, SIGKILL);
  ReadUntil(fds[0], "\x01", err, 2000);  // the rest, to its end
  ::close(fds[0]);
  const Result r = FinishProgram(pid, home);
  ASSERT_TRUE(silent) << err;
  ASSERT_TRUE(up) << err;
  EXPECT_TRUE(ended) << (boxUp ? "under the box" : "during the video");
  EXPECT_EQ(r.status, 0) << err;
  EXPECT_TRUE(Has(ReadAll(home / "Prefs.ini"), "ResourceDirectory"));
  platform::SingleInstanceLock lock("Brsk", home.Path().string());
  EXPECT_TRUE(lock.Acquired());
  EXPECT_FALSE(HasAChild(pid));  // the box went with it
}

// Whether the process holds the file open.
bool HoldsOpen(pid_t pid, const fs::path& file) {
  std::error_code ec;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec))
    if (fs::read_symlink(fd.path(), ec) == file) return true;
  return false;
}

// A script given as a pipe (as a shell's process substitution gives it) that
// never ends: the program waits for it, and a signal still ends it.
TEST(Brisko, ASignalEndsTheProgramWhileItWaitsForItsScript) {
  Home home;
  const fs::path fifo = home / "script.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Held open for writing, so the program's read waits instead of ending.
  const int writer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  const pid_t pid = StartProgram(kProgram, {"--headless", "--script", fifo.string()}, home);
  ASSERT_GT(pid, 0);
  bool reading = false;
  for (int waited = 0; waited < 10000 && !reading; waited += 20) {
    reading = HoldsOpen(pid, fifo);
    if (!reading && EndsWithin(pid, 20)) break;
  }
  if (reading) ::kill(pid, SIGTERM);
  const bool ended = reading && EndsWithin(pid, 3000);
  if (!ended) ::kill(pid, SIGKILL);
  const Result r = FinishProgram(pid, home);
  ::close(writer);
  ASSERT_TRUE(reading) << r.err;
  EXPECT_TRUE(ended);
  // Nothing had begun: the system's ending of it is the right one.
  EXPECT_EQ(r.status, 128 + SIGTERM) << r.err;
}

// A limit on the size of a file the program may write (ulimit -f) is met as
// a full disk is: the save fails and says so, and the file stays whole.
TEST(Brisko, AFileSizeLimitFailsTheSaveAsAFullDiskDoes) {
  Home home;
  const std::string prefs = "[Special]\r\nDisplay Resolution Switcher=false\r\nSkip Splash Screen=true\r\n";
  home.Write("Prefs.ini", prefs);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const rlimit small{200, saved.rlim_max};
  const rlimit noCore{0, 0};
  rlimit savedCore{};
  ::getrlimit(RLIMIT_CORE, &savedCore);
  // Standard error into a pipe, which the limit does not cut short.
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  // The child takes the limits; the test's own are given back at once.
  ::setrlimit(RLIMIT_CORE, &noCore);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const pid_t pid = StartProgram(kProgram, {"--headless"}, home, {"BRISKO_TRACE="}, fds[1]);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::setrlimit(RLIMIT_CORE, &savedCore);
  ::close(fds[1]);
  std::string err;
  ReadUntil(fds[0], "\x01", err, 20000);  // to its end
  ::close(fds[0]);
  const Result r = FinishProgram(pid, home);
  EXPECT_EQ(r.status, 1) << err;
  EXPECT_TRUE(Has(err, "Prefs.ini\" (File too large); the changes are kept in memory.")) << err;
  EXPECT_EQ(ReadAll(home / "Prefs.ini"), prefs);
  for (const auto& entry : fs::directory_iterator(home.Path()))
    EXPECT_NE(entry.path().filename().string().rfind("~br", 0), 0u) << entry.path();
}

}  // namespace
