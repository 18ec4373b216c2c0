/*
 * Builds and holds a logical palette of 256 entries. Colours from memory, files or the system
 * palette are brought into one entry layout and end in CreateFromEntries, which replaces the
 * palette held before; the file readers get there by way of CreateFromQuads. The readers write a
 * trace line on failure and throw CResourceException before the old palette is touched. Without a
 * palette the queries answer false or 0.
 */
#include "framework/graphics/CPalId.h"

#include <vector>

#include "framework/core/XFile.h"
#include "framework/graphics/XSystemPalette.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

CPalId::CPalId() = default;
CPalId::~CPalId() = default;

// The entries come by value because MakeIdentityPalette rewrites them on a palette display, which
// must not reach the caller's copy. The old palette is destroyed here, so a pointer taken earlier
// from GetHandle is no longer valid.
void CPalId::CreateFromEntries(platform::PaletteEntries entries) {
  Clear();
  if (IsPaletteDevice()) MakeIdentityPalette(entries);
  m_palette = std::make_unique<platform::LogicalPalette>(
      std::vector<platform::PaletteEntry>(entries.begin(), entries.end()));
}

// Entry 100 takes bytes 300, 301 and 302 as red, green and blue. The caller must supply all 768
// bytes, as no length is passed.
void CPalId::CreateFromRGB(const uint8_t* rgb) {
  platform::PaletteEntries entries{};
  for (int i = 0; i < platform::kPaletteSize; ++i)
    entries[i] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 0};
  CreateFromEntries(entries);
}

// Blue comes first in a quad: entry 1 takes blue from byte 4, green from 5 and red from 6, and
// byte 7 is ignored.
void CPalId::CreateFromQuads(const uint8_t* quads) {
  platform::PaletteEntries entries{};
  for (int i = 0; i < platform::kPaletteSize; ++i)
    entries[i] = {quads[4 * i + 2], quads[4 * i + 1], quads[4 * i], 0};
  CreateFromEntries(entries);
}

void CPalId::CreateFromBGR(const uint8_t* bgr) {
  platform::PaletteEntries entries{};
  for (int i = 0; i < platform::kPaletteSize; ++i)
    entries[i] = {bgr[3 * i + 2], bgr[3 * i + 1], bgr[3 * i], 0};
  CreateFromEntries(entries);
}

void CPalId::Create(const XString& fileName, int type) {
  switch (type) {
    case kBmpFile:
      CreatFromBmp(fileName);
      return;
    case kPcxFile:
      CreatFromPcx(fileName);
      return;
    default:
      // A palette already held stays in place, since nothing has been cleared by now.
      XTrace("XDebug", "CPalId::Create(%s, %i) - Bad palette file type!\n", fileName.c_str(), type);
  }
}

void CPalId::CreateFromSystem() {
  platform::PaletteEntries entries{};
  platform::GetSystemPaletteEntries(0, platform::kPaletteSize, entries.data());
  // CreateFromEntries expects flags of 0, and off a palette display it passes them on unchanged.
  for (auto& e : entries) e.flags = 0;
  CreateFromEntries(entries);
}

void CPalId::Clear() {
  m_palette.reset();
}

// The buffer must hold 1024 bytes; it is left untouched when the answer is false.
bool CPalId::GetColors(uint8_t* quads) const {
  if (!m_palette) return false;
  platform::PaletteEntries entries{};
  m_palette->GetEntries(0, platform::kPaletteSize, entries.data());
  for (int i = 0; i < platform::kPaletteSize; ++i) {
    quads[4 * i] = entries[i].blue;
    quads[4 * i + 1] = entries[i].green;
    quads[4 * i + 2] = entries[i].red;
    quads[4 * i + 3] = 0;
  }
  return true;
}

int CPalId::GetPaletteEntries(int start, int count, platform::PaletteEntry* out) const {
  return m_palette ? m_palette->GetEntries(start, count, out) : 0;
}

bool CPalId::AnimatePalette(int start, int count, const platform::PaletteEntry* entries) {
  return m_palette && m_palette->Animate(start, count, entries);
}

namespace {

constexpr int32_t kBmpColorTableAt = 54;  // after the 14-byte file header and a 40-byte info header
constexpr int32_t kQuadBytes = 4 * platform::kPaletteSize;
constexpr int32_t kTripleBytes = 3 * platform::kPaletteSize;

}  // namespace

// Opening, seeking and reading are tried separately so that the trace names the step that failed.
// ThrowResource does not return, so the quads are complete whenever CreateFromQuads is reached.
void CPalId::CreatFromBmp(const XString& fileName) {
  XFile file(fileName);
  uint8_t quads[kQuadBytes];
  try {
    file.Open(XFile::modeRead);
  } catch (const CFileException&) {
    XTrace("XDebug", "CPalId::CreatFromBmp(%s) - Can't open file!\n", fileName.c_str());
    ThrowResource();
  }
  try {
    file.Seek(XFile::fromStart, kBmpColorTableAt);
  } catch (const CFileException&) {
    XTrace("XDebug", "CPalId::CreatFromBmp(%s) - Can't seek to palette info!\n", fileName.c_str());
    ThrowResource();
  }
  try {
    file.Read(quads, kQuadBytes);
  } catch (const CFileException&) {
    XTrace("XDebug", "CPalId::CreatFromBmp(%s) - Can't read color table!\n", fileName.c_str());
    ThrowResource();
  }
  file.Close();
  CreateFromQuads(quads);
}

void CPalId::CreatFromPcx(const XString& fileName) {
  XFile file(fileName);
  uint8_t rgb[kTripleBytes];
  try {
    file.Open(XFile::modeRead);
  } catch (const CFileException&) {
    XTrace("XDebug", "CPalId::CreatFromPcx(%s) - Can't open file!\n", fileName.c_str());
    ThrowResource();
  }
  try {
    // A file shorter than the palette block has no palette.
    if (file.GetLength() < static_cast<uint32_t>(kTripleBytes))
      throw CFileException(CFileException::endOfFile, -1, {}, "the file is shorter than a palette");
    // The palette is found from the end, whatever the size of the picture before it: in a file of
    // 1768 bytes it starts at 1000. The length check above throws within the same try block, so a
    // short file ends in the same trace line and exception as a failed read.
    file.Seek(XFile::fromEnd, -kTripleBytes);
    file.Read(rgb, kTripleBytes);
  } catch (const CFileException&) {
    XTrace("XDebug", "CPalId::CreatFromPcx(%s) - Can't read the palette!\n", fileName.c_str());
    ThrowResource();
  }
  file.Close();
  // Triples in red, green, blue order are turned into quads in blue, green, red order, so both
  // file types end in the same virtual CreateFromQuads.
  uint8_t quads[kQuadBytes];
  for (int i = 0; i < platform::kPaletteSize; ++i) {
    quads[4 * i] = rgb[3 * i + 2];
    quads[4 * i + 1] = rgb[3 * i + 1];
    quads[4 * i + 2] = rgb[3 * i];
    quads[4 * i + 3] = 0;
  }
  CreateFromQuads(quads);
}

void CPalId::ThrowMemory() const {
  throw CMemoryException();
}
// One message serves every failure to open, seek or read; the trace line written just before tells
// them apart.
void CPalId::ThrowResource() const {
  throw CResourceException("the palette is damaged");
}
