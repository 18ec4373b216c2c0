#pragma once
// The program's texts are 8-bit, in the Windows Western code page (Latin-1
// with extra characters in 0x80-0x9F); the host's are UTF-8.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

std::string Cp1252ToUtf8(const std::string& text);
// The code of each character of the UTF-8 text in the code page; characters
// it lacks and malformed bytes are left out.
std::vector<uint8_t> Utf8ToCp1252(const std::string& text);

}  // namespace platform
