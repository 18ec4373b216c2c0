#pragma once
// TrueType face files for the font tests.

#include <cstdint>
#include <string>

namespace kit {

// The bytes of the face file with its header's units per em replaced: a
// face claiming a tiny em makes its ordinary outlines many ems large, as a
// hostile face file would. Empty when the file cannot be read.
std::string FaceWithUnitsPerEm(const std::string& hostPath, uint16_t unitsPerEm);

}  // namespace kit
