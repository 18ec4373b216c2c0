/*
 * Loads a whole TrueType file, looks up 'head' in its table directory and overwrites two bytes of
 * that table in memory; the file on disk is not touched.
 */
#include "content/kit/FaceFiles.h"

#include <fstream>
#include <iterator>

namespace kit {

std::string FaceWithUnitsPerEm(const std::string& hostPath, uint16_t unitsPerEm) {
  std::ifstream in(hostPath, std::ios::binary);
  std::string face((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (face.size() < 12) return std::string();
  // TrueType numbers are big-endian, high byte first.
  auto u16 = [&](size_t at) { return size_t(uint8_t(face[at]) << 8 | uint8_t(face[at + 1])); };
  auto u32 = [&](size_t at) { return u16(at) << 16 | u16(at + 2); };
  // The table directory after the 12-byte offset table; unitsPerEm is at
  // 18 in 'head'.
  for (size_t t = 0; t < u16(4) && 12 + 16 * (t + 1) <= face.size(); ++t) {
    const size_t entry = 12 + 16 * t;
    if (face.compare(entry, 4, "head") != 0) continue;
    // A directory entry is tag, checksum, offset and length, four bytes each, so the table's
    // offset is at 8. A face without 'head' comes back unchanged.
    const size_t at = u32(entry + 8) + 18;
    if (at + 2 > face.size()) break;
    face[at] = char(unitsPerEm >> 8);
    face[at + 1] = char(unitsPerEm & 0xFF);
  }
  return face;
}

}  // namespace kit
