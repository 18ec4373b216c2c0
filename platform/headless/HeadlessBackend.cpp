// The headless back-end's table: everything in memory, on the manual clock.
#include "platform/AudioCapture.h"
#include "platform/AudioOut.h"
#include "platform/Backend.h"
#include "platform/Clipboard.h"
#include "platform/Memory.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessHost.h"

namespace platform {

const BackendFactories& HeadlessBackendFactories() {
  static const BackendFactories factories{
      .makeHost = []() -> std::unique_ptr<Host> { return std::make_unique<HeadlessHost>(); },
      .openAudioOut = OpenHeadlessAudioOut,
      .openAudioCapture = OpenHeadlessAudioCapture,
      .readClipboardText = ReadHeadlessClipboardText,
      .memoryStatus = []() -> MemoryStatus& {
        static FakeMemoryStatus status(uint64_t(1) << 30);
        return status;
      },
      // Documents are recorded, not printed (TakeHeadlessSpooledDocuments).
      .isPrinterAvailable = [] { return true; },
      .spool = SpoolToHeadlessRecord,
  };
  return factories;
}

}  // namespace platform
