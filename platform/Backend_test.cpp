/*
 * Checks that both back-end tables are complete and that the choice between them follows the
 * environment and the command line. The second test changes the process's environment and the
 * shared choice, so it puts the variable back and chooses again at its end.
 */
#include "platform/Backend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace platform {
namespace {

TEST(Backend, EveryTableFillsEveryMaker) {
  for (BackendKind kind : {BackendKind::sdl, BackendKind::headless}) {
    const BackendFactories& f = BackendFactoriesOf(kind);
    SCOPED_TRACE(kind == BackendKind::sdl ? "sdl" : "headless");
    EXPECT_TRUE(f.makeHost && f.openAudioOut && f.openAudioCapture && f.readClipboardText && f.memoryStatus &&
                f.isPrinterAvailable && f.spool);
  }
}

// The environment variable, then the flag, choose the table; the choice of
// the test run comes back after.
TEST(Backend, TheChoiceOfTheCommandLineOrTheEnvironmentPicksOneTable) {
  const char* env = std::getenv("BRISKO_PLATFORM");
  // Copied because changing the environment below may invalidate the pointer from getenv;
  // afterwards env only tells whether the variable was set.
  const std::string saved = env ? env : "";
  ::unsetenv("BRISKO_PLATFORM");
  const char* plain[] = {"brisko"};
  EXPECT_EQ(SelectBackend(1, plain), BackendKind::sdl);
  // Compares addresses: the very same table must come back, not an equal one.
  EXPECT_EQ(&CurrentBackendFactories(), &SdlBackendFactories());
  const char* flagged[] = {"brisko", "--headless"};
  EXPECT_EQ(SelectBackend(2, flagged), BackendKind::headless);
  EXPECT_EQ(&CurrentBackendFactories(), &HeadlessBackendFactories());
  ::setenv("BRISKO_PLATFORM", "headless", 1);
  EXPECT_EQ(SelectBackend(1, plain), BackendKind::headless);

  if (env)
    ::setenv("BRISKO_PLATFORM", saved.c_str(), 1);
  else
    ::unsetenv("BRISKO_PLATFORM");
  SelectBackend(1, plain);
}

}  // namespace
}  // namespace platform
