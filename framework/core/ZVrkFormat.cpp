/*
 * Decodes the header and directory of a resource container from bytes in memory and finds entries
 * in it. The header comes first, as it gives the byte order, count and offset for the rest. The
 * bounds check belongs before the directory is parsed, because the parser allocates by the count
 * it is given. An entry that ends past the file is only marked during parsing, and ZCheckVrkEntry
 * throws for it later.
 */
#include "framework/core/ZVrkFormat.h"

#include <string>

#include "platform/Exceptions.h"

uint16_t ZLoad16(const uint8_t* p, bool bigEndian) {
  return bigEndian ? uint16_t((p[0] << 8) | p[1]) : uint16_t((p[1] << 8) | p[0]);
}

uint32_t ZLoad32(const uint8_t* p, bool bigEndian) {
  if (bigEndian) return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
  return (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

void ZStore16(uint8_t* p, uint16_t value, bool bigEndian) {
  // 0x1234 is stored as 12 34 in big-endian order and as 34 12 otherwise.
  p[bigEndian ? 0 : 1] = uint8_t(value >> 8);
  p[bigEndian ? 1 : 0] = uint8_t(value);
}

void ZStore32(uint8_t* p, uint32_t value, bool bigEndian) {
  for (int i = 0; i < 4; ++i) p[bigEndian ? 3 - i : i] = uint8_t(value >> (8 * i));
}

// Reads the first 28 bytes without a length check, so the caller must supply at least that many.
ZVrkHeader ZParseVrkHeader(const uint8_t* bytes) {
  const uint32_t magic = ZLoad32(bytes, true);
  // The magic is accepted in either byte order, but it does not decide the order of the numbers;
  // the mark below does.
  if (magic != kVrkMagic && ZLoad32(bytes, false) != kVrkMagic)
    throw CFileException(CFileException::genericException, -1, {}, "it is not a resource container");
  ZVrkHeader h;
  // The mark is tested raw: any non-zero byte means big-endian numbers.
  h.bigEndian = bytes[4] != 0 || bytes[5] != 0;
  const bool be = h.bigEndian;
  h.field6 = ZLoad16(bytes + 6, be);
  h.field8 = ZLoad32(bytes + 8, be);
  const uint16_t version = ZLoad16(bytes + 12, be);
  h.versionMajor = uint8_t(version >> 8);
  h.versionMinor = uint8_t(version);
  h.field14 = ZLoad16(bytes + 14, be);
  h.entryCount = ZLoad32(bytes + 16, be);
  h.field20 = ZLoad32(bytes + 20, be);
  h.directoryOffset = ZLoad32(bytes + 24, be);
  return h;
}

void ZCheckVrkDirectoryBounds(const ZVrkHeader& header, uint64_t fileLength) {
  // The cause stays the one of a directory past the end, which callers know.
  if (header.entryCount > kVrkMaxEntries)
    throw CFileException(CFileException::endOfFile, -1, {},
                         "its directory claims " + std::to_string(header.entryCount) +
                             " entries, more than a container may hold");
  // Widened to 64 bits before the sum, so a large offset or count cannot wrap to a small end. A
  // directory ending exactly at the file's end passes.
  const uint64_t end = uint64_t(header.directoryOffset) + uint64_t(header.entryCount) * kVrkEntrySize;
  if (end > fileLength)
    throw CFileException(
        CFileException::endOfFile, -1, {},
        "its directory of " + std::to_string(header.entryCount) + " entries ends past the file");
}

std::vector<ZVrkEntry> ZParseVrkDirectory(const uint8_t* bytes, uint32_t count, bool bigEndian,
                                          uint64_t fileLength) {
  std::vector<ZVrkEntry> directory(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* p = bytes + size_t(i) * kVrkEntrySize;
    ZVrkEntry& e = directory[i];
    // Types are stored as characters in reading order whatever the byte order.
    e.type = ZLoad32(p, true);
    // Ids are signed: a stored 0xFFFFFFFF becomes -1.
    e.id = int32_t(ZLoad32(p + 4, bigEndian));
    e.field8 = ZLoad32(p + 8, bigEndian);
    e.size = ZLoad32(p + 12, bigEndian);
    e.offset = ZLoad32(p + 16, bigEndian);
    // In a file of 100 bytes, offset 90 with size 10 fits and size 11 does not. The entry stays in
    // the list either way, so the others remain usable.
    e.inFile = uint64_t(e.offset) + e.size <= fileLength;
  }
  return directory;
}

void ZCheckVrkEntry(const ZVrkEntry& entry) {
  if (!entry.inFile)
    throw CFileException(CFileException::endOfFile, -1, {},
                         "the resource '" + XResTypeChars(entry.type) + "' " + std::to_string(entry.id) +
                             " ends past the file");
}

void ZCheckVrkWholeRead(const ZVrkEntry& entry) {
  if (entry.size <= kVrkMaxWholeResource) return;
  throw CResourceException("the resource '" + XResTypeChars(entry.type) + "' " + std::to_string(entry.id) +
                           " claims " + std::to_string(entry.size) +
                           " bytes, more than one resource may hold");
}

// Binary search over the half-open range from low to high. The directory must already be in the
// order of XCompareResKeys, or a present key can be missed. The result points into the vector and
// is valid only while that is unchanged; null means no such key.
const ZVrkEntry* ZFindVrkEntry(const std::vector<ZVrkEntry>& directory, XResType type, XResId id) {
  size_t low = 0;
  size_t high = directory.size();
  while (low < high) {
    const size_t mid = low + (high - low) / 2;
    const ZVrkEntry& e = directory[mid];
    const int order = XCompareResKeys(e.type, e.id, type, id);
    if (order == 0) return &e;
    if (order < 0)
      low = mid + 1;
    else
      high = mid;
  }
  return nullptr;
}
