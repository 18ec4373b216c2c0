// Reads an input as a registry hive file: the sections the program asks
// for and the first one the text names. Nothing may crash or raise.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/Registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> sections = {"Software\\Tavolin\\Kesto\\1.0", "Software\\Tavolin\\Lanstart", "",
                                       "\\"};
  const size_t open = text.find('['), close = text.find(']', open == std::string::npos ? 0 : open);
  if (open != std::string::npos && close != std::string::npos)
    sections.push_back(text.substr(open + 1, close - open - 1));
  for (const std::string& section : sections) {
    std::vector<std::pair<std::string, std::string>> values;
    platform::ReadRegistrySection(text, section, values);
  }
  return 0;
}
