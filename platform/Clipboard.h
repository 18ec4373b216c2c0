#pragma once
// The system clipboard's text, read only. The real back-end reads the
// desktop's clipboard; headless runs (and tests) read an in-memory one.
// Text comes back in the program's 8-bit character set.

#include <optional>
#include <string>

namespace platform {

// The clipboard's text; none when the clipboard cannot be opened or holds
// no text.
std::optional<std::string> ReadClipboardText();

// The in-memory clipboard that headless runs read (none: holds no text).
void SetHeadlessClipboardText(std::optional<std::string> text);
std::optional<std::string> ReadHeadlessClipboardText();

}  // namespace platform
