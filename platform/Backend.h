#pragma once
// Which back-end the program runs on: the real one (SDL) or the headless one
// used by tests. Chosen once at start from "--headless" or BRISKO_PLATFORM.

namespace platform {

enum class BackendKind { sdl, headless };

// Reads the command line and the environment; call once at start.
BackendKind SelectBackend(int argc, const char* const* argv);
BackendKind CurrentBackend();
bool IsHeadless();

}  // namespace platform
