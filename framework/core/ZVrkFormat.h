#pragma once
// The VRK container format: a 92-byte header, a directory of 20-byte entries
// sorted by (type, id), and the resources' bytes. Numbers are little-endian
// when the order mark at offset 4 is 0 and big-endian otherwise. These are
// pure functions over bytes, so the reader, the writer kit and the fuzz
// harness share one decoding and one set of checks.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/core/XResType.h"

constexpr size_t kVrkHeaderSize = 92;
constexpr size_t kVrkEntrySize = 20;
constexpr uint32_t kVrkMagic = XMakeResType("VRK ");
// Bounds far above any real container, so that a damaged or hostile one
// cannot make the reader allocate what the machine may not have.
constexpr uint32_t kVrkMaxEntries = 1u << 20;
constexpr uint32_t kVrkMaxWholeResource = 256u << 20;

struct ZVrkHeader {
  bool bigEndian = false;  // the order mark was not 0: every resource needs its numbers swapped
  uint16_t field6 = 0;
  uint32_t field8 = 0;
  uint8_t versionMajor = 0;
  uint8_t versionMinor = 0;
  uint16_t field14 = 0;
  uint32_t entryCount = 0;
  uint32_t field20 = 0;
  uint32_t directoryOffset = 0;
};

struct ZVrkEntry {
  XResType type = 0;
  XResId id = 0;
  uint32_t field8 = 0;
  uint32_t size = 0;
  uint32_t offset = 0;
  // The entry's bytes lie inside the file. One that points past its end
  // is damaged; it fails alone, when it is read.
  bool inFile = true;
};

// Decodes the header (kVrkHeaderSize bytes). A magic that is neither "VRK "
// nor those bytes reversed throws CFileException genericException.
ZVrkHeader ZParseVrkHeader(const uint8_t* bytes);

// Checks that the header's directory lies inside a file of `fileLength`
// bytes before anything is allocated for it; throws CFileException endOfFile.
// A directory of more than kVrkMaxEntries throws the same, whatever the file.
void ZCheckVrkDirectoryBounds(const ZVrkHeader& header, uint64_t fileLength);

// Decodes `count` entries (count x kVrkEntrySize bytes) into the reader's
// byte order and marks each whose bytes do not lie inside a file of
// `fileLength` bytes. It never refuses the directory for a damaged entry.
std::vector<ZVrkEntry> ZParseVrkDirectory(const uint8_t* bytes, uint32_t count, bool bigEndian,
                                          uint64_t fileLength);

// A damaged entry (not inFile) throws CFileException endOfFile, as reading
// its bytes would.
void ZCheckVrkEntry(const ZVrkEntry& entry);
// A resource read whole (not streamed) above kVrkMaxWholeResource throws
// CResourceException.
void ZCheckVrkWholeRead(const ZVrkEntry& entry);

// Binary search of a directory sorted by XCompareResKeys. An unsorted
// directory may miss entries that are present; it is never read out of bounds.
const ZVrkEntry* ZFindVrkEntry(const std::vector<ZVrkEntry>& directory, XResType type, XResId id);

// Number loads and stores in a chosen byte order, shared with the writer kit.
uint16_t ZLoad16(const uint8_t* p, bool bigEndian);
uint32_t ZLoad32(const uint8_t* p, bool bigEndian);
void ZStore16(uint8_t* p, uint16_t value, bool bigEndian);
void ZStore32(uint8_t* p, uint32_t value, bool bigEndian);
