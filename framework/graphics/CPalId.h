#pragma once
// The program's palette object: a logical palette of 256 entries, built
// from colours in memory, from a BMP or PCX file or from the system
// palette. On a palette display it is always an identity palette around
// the twenty static colours, with the program's entries 10..245 marked for
// animation.

#include <cstdint>
#include <memory>

#include "framework/core/XString.h"
#include "platform/Palette.h"

class CPalId {
 public:
  enum FileType : int { kBmpFile = 1, kPcxFile = 2 };

  CPalId();
  virtual ~CPalId();
  CPalId(const CPalId&) = delete;
  CPalId& operator=(const CPalId&) = delete;

  // 768 bytes: 256 triples red, green, blue.
  virtual void CreateFromRGB(const uint8_t* rgb);
  // 1024 bytes: 256 quads blue, green, red and an unused byte.
  virtual void CreateFromQuads(const uint8_t* quads);
  // 768 bytes: 256 triples blue, green, red.
  virtual void CreateFromBGR(const uint8_t* bgr);
  // kBmpFile or kPcxFile; another type does nothing.
  virtual void Create(const XString& fileName, int type);
  // The 256 entries of the system palette.
  virtual void CreateFromSystem();
  virtual void Clear();
  // 256 quads blue, green, red, 0; false without a palette.
  virtual bool GetColors(uint8_t* quads) const;
  virtual bool IsValid() const { return m_palette != nullptr; }
  // The colour table of a Windows BMP (1024 bytes at offset 54).
  virtual void CreatFromBmp(const XString& fileName);
  // The 768 bytes at the end of a PCX file.
  virtual void CreatFromPcx(const XString& fileName);

  // Copies entries out; answers how many (0 without a palette).
  int GetPaletteEntries(int start, int count, platform::PaletteEntry* out) const;
  // Changes the animated entries of the range; shown at once while the
  // palette is the one on the display. False without a palette.
  bool AnimatePalette(int start, int count, const platform::PaletteEntry* entries);
  int GetEntryCount() const { return m_palette ? m_palette->Size() : 0; }
  platform::LogicalPalette* GetHandle() const { return m_palette.get(); }

 protected:
  [[noreturn]] void ThrowMemory() const;
  [[noreturn]] void ThrowResource() const;

 private:
  // Makes the palette from 256 entries (flags 0), an identity palette on a
  // palette display. An existing palette is replaced.
  void CreateFromEntries(platform::PaletteEntries entries);

  std::unique_ptr<platform::LogicalPalette> m_palette;
};
