// The real back-end's table: the desktop through SDL, the kernel's memory
// figures and the system's spooler.
#include "platform/AudioCapture.h"
#include "platform/AudioOut.h"
#include "platform/Backend.h"
#include "platform/Memory.h"
#include "platform/TextCodec.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlClipboard.h"
#include "platform/sdl/SdlHost.h"

namespace platform {

namespace {

// Turns SDL's UTF-8 into Windows-1252, one byte a character, so an accented letter of two bytes
// becomes one. No text stays distinct from empty text.
std::optional<std::string> ReadDesktopClipboardText() {
  std::optional<std::string> utf8 = SdlReadClipboardText();
  if (!utf8) return std::nullopt;
  const std::vector<uint8_t> bytes = Utf8ToCp1252(*utf8);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const BackendFactories& SdlBackendFactories() {
  static const BackendFactories factories{
      .makeHost = []() -> std::unique_ptr<Host> { return std::make_unique<SdlHost>(); },
      .openAudioOut = OpenSdlAudioOut,
      .openAudioCapture = OpenSdlAudioCapture,
      .readClipboardText = ReadDesktopClipboardText,
      .memoryStatus = []() -> MemoryStatus& {
        // One object serves all calls, which keeps the returned reference valid.
        static SystemMemoryStatus status;
        return status;
      },
      .isPrinterAvailable = IsSpoolerOnPath,
      .spool = SpoolToSystem,
  };
  return factories;
}

}  // namespace platform
