#pragma once
// The desktop clipboard through SDL; needs SDL's video started.

#include <optional>
#include <string>

namespace platform {

// The clipboard's text as UTF-8; none without text or without video.
std::optional<std::string> SdlReadClipboardText();

}  // namespace platform
