#include "platform/Clipboard.h"

#include <mutex>

#include "platform/Backend.h"
#include "platform/TextCodec.h"
#include "platform/sdl/SdlClipboard.h"

namespace platform {
namespace {

std::mutex g_mutex;
std::optional<std::string> g_headlessText;

}  // namespace

std::optional<std::string> ReadClipboardText() {
  if (IsHeadless()) {
    std::lock_guard lock(g_mutex);
    return g_headlessText;
  }
  std::optional<std::string> utf8 = SdlReadClipboardText();
  if (!utf8) return std::nullopt;
  const std::vector<uint8_t> bytes = Utf8ToCp1252(*utf8);
  return std::string(bytes.begin(), bytes.end());
}

void SetHeadlessClipboardText(std::optional<std::string> text) {
  std::lock_guard lock(g_mutex);
  g_headlessText = std::move(text);
}

}  // namespace platform
