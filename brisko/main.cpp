// brisko: the program. On the SDL back-end by default; with --headless on
// the back-end of tests, where --script plays a script of input (see
// platform/headless/HeadlessScript.h) on the manual clock and the program
// ends when the script is over.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "activity/FKestoModule.h"
#include "activity/FKestoParts.h"
#include "activity/KestoApplication.h"
#include "framework/core/XPrefs.h"
#include "framework/windows/CWApp.h"
#include "platform/Backend.h"
#include "platform/Exceptions.h"
#include "platform/MessageBox.h"
#include "platform/MovieWindow.h"
#include "platform/QuitSignals.h"
#include "platform/Session.h"
#include "platform/SingleInstanceLock.h"
#include "platform/StartSteps.h"
#include "platform/Trace.h"
#include "platform/WinApp.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/HeadlessScript.h"
#include "screens/FMenuModule.h"
#include "screens/VActivityParts.h"

// libdbus, which SDL's X11 driver starts, keeps a buffer for the life of the
// process; the leak checker of the sanitizer build is told to expect it.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

namespace {

constexpr const char* kNoMemory =
    "brisko: There is not enough memory to complete the operation; the program ends.\n";

struct Options {
  bool headless = false;
  std::string script;
  platform::Size screen{640, 480};
};

int Usage(const char* problem) {
  if (problem) std::fprintf(stderr, "brisko: %s\n", problem);
  std::fprintf(stderr,
               "usage: brisko [--headless [--script FILE] [--screen WIDTHxHEIGHT]]\n"
               "  --headless   run without a display, on the manual clock (also BRISKO_PLATFORM=headless)\n"
               "  --script     play this script of input, then end\n"
               "  --screen     the size of the headless screen (640x480 unless given)\n");
  return 2;
}

bool ReadSize(const char* text, platform::Size& size) {
  int w = 0, h = 0;
  char x = 0, rest = 0;
  if (std::sscanf(text, "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X')) return false;
  if (w < 320 || h < 200 || w > 4096 || h > 4096) return false;
  size = {w, h};
  return true;
}

// False (after a message) for a command line it cannot take.
bool ReadOptions(int argc, char** argv, Options& options, int& status) {
  options.headless = platform::SelectBackend(argc, argv) == platform::BackendKind::headless;
  bool screenGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--headless") continue;
    if (arg == "--help" || arg == "-h") {
      status = Usage(nullptr);
      return false;
    }
    if ((arg == "--script" || arg == "--screen") && i + 1 >= argc) {
      status = Usage((arg + " needs a value").c_str());
      return false;
    }
    if (arg == "--script") {
      options.script = argv[++i];
    } else if (arg == "--screen") {
      if (!ReadSize(argv[++i], options.screen)) {
        status = Usage("the screen is WIDTHxHEIGHT, from 320x200 to 4096x4096");
        return false;
      }
      screenGiven = true;
    } else {
      status = Usage(("unknown argument " + arg).c_str());
      return false;
    }
  }
  if (!options.headless && (screenGiven || !options.script.empty())) {
    status = Usage("--script and --screen go with --headless");
    return false;
  }
  return true;
}

const char* AnswerText(int answer) {
  const char* text = platform::MessageBoxButtonText(answer);
  return *text ? text : "?";
}

int Run(const Options& options) {
  std::unique_ptr<platform::Session> session;
  platform::HeadlessHost* headless = nullptr;
  std::unique_ptr<platform::HeadlessHost> host;
  if (options.headless) {
    platform::HeadlessHost::Options o;
    o.desktop = options.screen;
    o.quitWhenScriptEnds = true;
    o.soundFollowsClock = true;
    host = std::make_unique<platform::HeadlessHost>(o);
    headless = host.get();
    if (!options.script.empty()) {
      try {
        platform::LoadHeadlessScriptFile(*host, options.script);
      } catch (const CFileException& e) {
        std::fprintf(stderr, "brisko: the script %s cannot be read: %s.\n", options.script.c_str(), e.what());
        return 1;
      }
    }
  }
  // Only now: a script read from a pipe may wait for ever, and until there
  // is a loop to take a quit, the system's own ending of the process loses
  // nothing.
  platform::InstallQuitSignals();
  session = host ? std::make_unique<platform::Session>(std::move(host)) : platform::OpenSession();
  // The start-up video plays through the movie library.
  platform::InstallMovieDecoders();
  platform::MarkStartStep("session");
  int status = 0;
  // Held until the last write, so that no second copy starts meanwhile and
  // takes this one's temporary files for stale ones.
  std::unique_ptr<platform::SingleInstanceLock> lock;
  {
    // The framework application first, then the shell's, which keeps it.
    KestoApplication::SetModuleMaker(KestoApplication::kMainMenu, &FMenuModule::Make);
    KestoApplication::SetModuleMaker(KestoApplication::kNewActivity, &FKestoModule::Make);
    KestoApplication::SetModuleMaker(KestoApplication::kOpenActivity, &FKestoModule::Make);
    FKestoParts::Get() = VActivityParts();
    KestoApplication framework;
    CWApp shell(&framework);
    status = platform::RunApplication(shell);
    lock = shell.HandOverInstanceLock();
  }
  XPrefs::DeleteSingletons();
  lock.reset();
  // A save that failed on the way (the preferences at exit among them).
  const bool failed = platform::WasWorkLost() || platform::EndsOnFailure();
  if (status == 0 && failed) status = 1;
  // Asked to end by a signal, a start cut short is no failure.
  if (platform::QuitSignalled() && !failed) status = 0;
  if (headless)
    for (const auto& box : headless->MessageBoxes())
      std::printf("message box \"%s\": %s [%s]\n", box.caption.c_str(), box.text.c_str(),
                  AnswerText(box.answer));
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  platform::MarkStartStep("main");
  Options options;
  int status = 0;
  if (!ReadOptions(argc, argv, options, status)) return status;
  // A file-size limit is a full disk to us: the write fails and says so,
  // where the signal would end the process in the middle of a save.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    return Run(options);
  } catch (const XParserException& e) {
    std::fprintf(stderr, "brisko: the script %s cannot be read: %s\n", options.script.c_str(),
                 e.m_message.c_str());
    return 2;
  } catch (const CMemoryException&) {
    std::fputs(kNoMemory, stderr);
    return 1;
  } catch (const std::bad_alloc&) {
    std::fputs(kNoMemory, stderr);
    return 1;
  } catch (const CException& e) {
    std::fprintf(stderr, "brisko: %s\n", e.what());
    return 1;
  }
}
