/*
 * Sends clipboard reads to the current back-end's factories, and keeps a mutex-guarded in-memory
 * text, set and read whole under the lock, for headless runs.
 */
#include "platform/Clipboard.h"

#include <mutex>

#include "platform/Backend.h"

namespace platform {
namespace {

std::mutex g_mutex;
std::optional<std::string> g_headlessText;

}  // namespace

std::optional<std::string> ReadClipboardText() {
  return CurrentBackendFactories().readClipboardText();
}

std::optional<std::string> ReadHeadlessClipboardText() {
  std::lock_guard lock(g_mutex);
  return g_headlessText;
}

void SetHeadlessClipboardText(std::optional<std::string> text) {
  std::lock_guard lock(g_mutex);
  g_headlessText = std::move(text);
}

}  // namespace platform
