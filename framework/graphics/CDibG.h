#pragma once
// The memory behind every pixel map: an 8-bit, palette-indexed
// device-independent bitmap with a row table, an optional header with its
// colour table, and the copy loops that move pixels between surfaces. It
// also puts itself on a window's or a printer's context.
//
// Rows are stored in the program-wide orientation in force when the pixels
// are made: 1 bottom-up (row y at (height - 1 - y) x row bytes), 2 top-down
// (row y at y x row bytes). The set-up makes it 2; it is 1 before. Rows are
// padded to 4 bytes.
//
// Copy flags: 1 transparent (source value 0 leaves the destination), 2
// mirrored left to right, 4 flipped top to bottom. Every copy writes only
// destination pixels inside this surface and the clip whose source pixel
// lies inside the source surface.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/XGeometry.h"
#include "framework/core/XString.h"
#include "framework/graphics/XColor.h"
#include "framework/graphics/XDibInfo.h"

class CPalId;
class XDibTarget;

class CDibG {
 public:
  enum CopyFlags : int { kTransparent = 1, kMirrored = 2, kFlipped = 4 };
  enum Orientation : int { kBottomUp = 1, kTopDown = 2 };

  // Empty: no pixels, and no header unless asked for.
  explicit CDibG(bool makeHeader = false);
  virtual ~CDibG();
  CDibG(const CDibG&) = delete;
  CDibG& operator=(const CDibG&) = delete;

  bool IsValid() const { return m_width > 0 && m_height != 0 && m_bits && m_rowTable; }
  bool IsUsable() const { return IsValid(); }
  bool IsSelected() const { return false; }  // WinG is absent: nothing is ever selected
  // PreInit, with the palette selected meanwhile. CMemoryException when the
  // pixels cannot be had.
  void Create(int32_t width, int32_t height, CPalId* palette);
  void Create(const XSize& size, CPalId* palette) { Create(size.width, size.height, palette); }
  // Frees the pixels, row table and header of a pre-initialised surface.
  void Release();
  // With a surface of the same size (or while not pre-initialised): copies
  // its pixels and colours.
  void Assign(const CDibG& other);
  // Copies pixels (and colour tables when asked and both have headers)
  // from a surface of the same size; pre-initialises at its size first
  // when needed. CMemoryException when either is not valid.
  void CopyFrom(const CDibG& other, bool withColors);

  void FillRect(const XRect& rect, uint8_t value);
  void Fill(uint8_t value);

  XRect GetBounds() const { return {0, 0, GetWidth(), GetHeight()}; }
  XSize GetSize() const { return {GetWidth(), GetHeight()}; }
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return -m_height; }
  int32_t GetRowBytes() const { return m_rowBytes; }
  uint8_t* GetBits() const { return m_bits; }
  const int32_t* GetRowTable() const { return m_rowTable; }
  int32_t GetImageSize() const { return m_rowBytes * GetHeight(); }
  CPalId* GetPalette() const { return m_palette; }
  const XDibInfo* GetHeader() const { return m_header.get(); }

  // No bounds test: the caller passes a point inside the surface.
  uint8_t GetPixel(int32_t x, int32_t y) const { return m_bits[m_rowTable[y] + x]; }
  uint8_t GetPixel(const XPoint& p) const { return GetPixel(p.x, p.y); }
  uint8_t* GetPixelAddress(int32_t x, int32_t y) const { return m_bits + m_rowTable[y] + x; }
  uint8_t* GetPixelAddress(const XPoint& p) const { return GetPixelAddress(p.x, p.y); }
  uint8_t* GetRowAddress(int32_t y) const { return m_bits + m_rowTable[y]; }
  int32_t GetRowOffset(int32_t y) const { return m_rowTable[y]; }
  int32_t RowOffset(int32_t y) const { return GetRowOffset(y); }
  uint8_t* RowAddress(int32_t y) const { return GetRowAddress(y); }

  // Searches of the colours of the palette given last to SetPalette (of a
  // surface with a header): the first index 1..255 of exactly that colour,
  // else NearestColor.
  static uint8_t FindColor(const XColor& color);
  // Of 10..245, the index with the smallest sum of channel differences
  // (the earlier on a tie).
  static uint8_t NearestColor(const XColor& color);
  // The same over 1..255.
  static uint8_t NearestColorAny(const XColor& color);

  // Copies between surfaces: this surface is the destination.
  void CopyScaled(const CDibG& source, const XRect& destRect, const XRect& srcRect, const XRect* clip,
                  int flags);
  void Copy(const CDibG& source, const XPoint& srcPoint, const XPoint& destPoint, const XSize& size,
            const XRect* clip, int flags);
  void CopyScaledOpaque(const CDibG& source, const XRect& destRect, const XRect& srcRect, const XRect* clip);
  void CopyOpaque(const CDibG& source, const XPoint& srcPoint, const XPoint& destPoint, const XSize& size,
                  const XRect* clip);
  void CopyScaledTransparent(const CDibG& source, const XRect& destRect, const XRect& srcRect,
                             const XRect* clip);
  void CopyTransparent(const CDibG& source, const XPoint& srcPoint, const XPoint& destPoint,
                       const XSize& size, const XRect* clip);

  // The header's colour table from the static palette. The entries are not
  // used: without WinG the table is always the whole static palette.
  void SetColors(int first, int end, const void* entries);

  // Puts a rectangle of the surface on a context, scaled to the
  // destination and cut to the clip (in destination coordinates).
  void Blit(XDibTarget& dc, int32_t destX, int32_t destY, int32_t destW, int32_t destH, int32_t srcX,
            int32_t srcY, int32_t srcW, int32_t srcH, const XRect* clip);
  void Blit(XDibTarget& dc, const XRect& destRect, const XRect& srcRect, const XRect* clip);
  void Blit(XDibTarget& dc, int32_t x, int32_t y);
  void Blit(XDibTarget& dc, const XPoint& p) { Blit(dc, p.x, p.y); }
  void BlitEx(XDibTarget& dc, int32_t destX, int32_t destY, int32_t destW, int32_t destH, int32_t srcX,
              int32_t srcY, int32_t srcW, int32_t srcH, const XRect* clip);
  // The path for printing contexts.
  void StretchToDevice(XDibTarget& dc, int32_t destX, int32_t destY, int32_t destW, int32_t destH,
                       int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH, const XRect* clip);
  // The same with source coordinates counted from the bottom row.
  void StretchToDeviceSimple(XDibTarget& dc, int32_t destX, int32_t destY, int32_t destW, int32_t destH,
                             int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH);
  // Puts a region of the surface on a printer as a bottom-up bitmap of
  // colours. Nothing for a context without a handle or a size of 0.
  void PrintRegion(XDibTarget& dc, int32_t destX, int32_t destY, int32_t destW, int32_t destH, int32_t srcX,
                   int32_t srcY, int32_t srcW, int32_t srcH);

  // A surface from the bytes of a bitmap resource: a 40-byte header, 256
  // colour quads and 8-bit rows bottom-up. An invalid palette builds
  // itself from the bitmap's colours. CResourceException for bytes that
  // are not such a bitmap.
  void LoadBitmap(const uint8_t* data, int32_t size, CPalId& palette);
  // The program's bitmap resource of that id or name.
  void LoadBitmap(int32_t id, CPalId& palette);
  void LoadBitmap(const XString& name, CPalId& palette);

  // Sets the size and palette and makes the pixels (blank) and row table;
  // does nothing the second time.
  void PreInit(int32_t width, int32_t height, CPalId* palette);
  bool IsPreInited() const { return m_preInited; }
  void SetWidth(int32_t width);
  void SetHeight(int32_t height) { m_height = height < 0 ? height : -height; }
  void CreateBits();
  void BuildRowTable();
  // Stores the palette; with a header, fills its colour table and the
  // program-wide templates from it.
  void SetPalette(CPalId* palette);
  // Copies a whole image of this surface's size and row bytes, its rows
  // stored in the given orientation.
  void SetBits(const uint8_t* source, int sourceOrientation);
  // The header, made at the first blit.
  void CreateHeader();

  [[noreturn]] static void ThrowMemory();
  [[noreturn]] static void ThrowResource();

  // Program-wide surface state.
  static int GetOrientation();
  // For tests of both row orders; surfaces made before keep theirs.
  static void SetOrientation(int orientation);
  static bool IsWinGUsed() { return false; }
  static bool IsPaletteDisplay();
  static int GetDibColorUse();
  // The printers switch it to kDibRgbColors while they print.
  static void SetDibColorUse(int colorUse);
  static const XDibInfo& GetRgbTemplate();
  static const XDibInfo& GetIndexTemplate();

 private:
  void FreeStorage();
  // The copy loops: each destination pixel (x, y) of the area takes the
  // source pixel the column and row maps give it.
  void ScaledCopy(const CDibG& source, const XRect& destRect, const XRect& srcRect, const XRect* clip,
                  int flags);
  void UnscaledCopy(const CDibG& source, const XPoint& srcPoint, const XPoint& destPoint, const XSize& size,
                    const XRect* clip, int flags);

  std::unique_ptr<XDibInfo> m_header;
  int32_t m_rowBytes = 0;
  uint8_t* m_bits = nullptr;
  int32_t* m_rowTable = nullptr;
  bool m_preInited = false;
  CPalId* m_palette = nullptr;
  int32_t m_width = 0;
  int32_t m_height = 0;       // minus the absolute height
  int m_rowOrder = kTopDown;  // the order of the row table
};

// The set-up of the surfaces, once per run before any surface is made.
// WinG is absent on this platform, so surfaces are plain memory with rows
// top-down whatever the arguments say.
void SetUpSurfaces(const char* message, int noWinG, int forcedOrientation);
// Always 0: the library is not there.
int LoadWinG(const char* message);
void ShutDownSurfaces();

// Where the program's bitmap resources come from (by id, or by name when
// the name is not empty). Until one is set, LoadBitmap by id or name throws
// CResourceException.
class XBitmapResources {
 public:
  virtual ~XBitmapResources() = default;
  // The bytes of the resource; false when there is none.
  virtual bool Find(int32_t id, const XString& name, std::vector<uint8_t>& bytes) = 0;
};
// Answers the previous source.
XBitmapResources* XSetBitmapResources(XBitmapResources* source);
// The source in use, or null.
XBitmapResources* XGetBitmapResources();
