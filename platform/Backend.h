#pragma once
// Which back-end the program runs on: the real one (SDL) or the headless one
// used by tests. Chosen once at start from "--headless" or BRISKO_PLATFORM.
// Each back-end is one table of the makers the rest of the layer calls, so
// nothing else asks which back-end runs, and another back-end is one more
// table.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Printer.h"

namespace platform {

class AudioCapture;
class AudioOut;
class Host;
class MemoryStatus;

enum class BackendKind { sdl, headless };

struct BackendFactories {
  std::unique_ptr<Host> (*makeHost)();
  std::unique_ptr<AudioOut> (*openAudioOut)(int mixRate, std::string& error);
  std::unique_ptr<AudioCapture> (*openAudioCapture)(int rate, int channels, std::string& error);
  // The clipboard's text in the program's 8-bit character set.
  std::optional<std::string> (*readClipboardText)();
  MemoryStatus& (*memoryStatus)();
  // The printer policy: whether a printer can take a document that names no
  // output file, and how such a document reaches it.
  bool (*isPrinterAvailable)();
  bool (*spool)(const PrinterSettings& settings, const std::vector<PrinterDevice::Page>& pages,
                const std::string& title, std::string& error);
};

// Reads the command line and the environment; call once at start.
BackendKind SelectBackend(int argc, const char* const* argv);
BackendKind CurrentBackend();
// The table of the chosen back-end, and of any.
const BackendFactories& CurrentBackendFactories();
const BackendFactories& BackendFactoriesOf(BackendKind kind);

// Each back-end's table, in its own folder.
const BackendFactories& HeadlessBackendFactories();
const BackendFactories& SdlBackendFactories();

}  // namespace platform
