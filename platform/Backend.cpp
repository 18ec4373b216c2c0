/*
 * Decides which back-end runs and hands out its table of makers. SelectBackend sets the choice
 * afresh from the environment and the command line. CurrentBackend, if asked before that, settles
 * it from the environment alone and keeps it.
 */
#include "platform/Backend.h"

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {
bool g_selected = false;
BackendKind g_kind = BackendKind::sdl;

BackendKind FromEnvironment() {
  const char* env = std::getenv("BRISKO_PLATFORM");
  // Unset, or any value but exactly "headless", means SDL.
  return (env && std::strcmp(env, "headless") == 0) ? BackendKind::headless : BackendKind::sdl;
}
}  // namespace

BackendKind SelectBackend(int argc, const char* const* argv) {
  g_kind = FromEnvironment();
  // Starts past the program's name; the flag can only turn headless on, whatever the environment
  // says.
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--headless") == 0) g_kind = BackendKind::headless;
  g_selected = true;
  return g_kind;
}

BackendKind CurrentBackend() {
  if (!g_selected) {
    g_kind = FromEnvironment();
    g_selected = true;
  }
  return g_kind;
}

const BackendFactories& BackendFactoriesOf(BackendKind kind) {
  struct Row {
    BackendKind kind;
    const BackendFactories& (*factories)();
  };
  static constexpr Row kRows[] = {
      {BackendKind::sdl, SdlBackendFactories},
      {BackendKind::headless, HeadlessBackendFactories},
  };
  for (const Row& row : kRows)
    if (row.kind == kind) return row.factories();
  return SdlBackendFactories();
}

const BackendFactories& CurrentBackendFactories() { return BackendFactoriesOf(CurrentBackend()); }

}  // namespace platform
