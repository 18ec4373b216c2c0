#pragma once
// The framework's off-screen picture: a rectangle of 8-bit pixels, each an
// index into the one palette the whole program uses (the static palette).
// Its memory is a display surface (CDibG). A pixel map is lockable: its
// pixel memory is addressed only while it is locked.
//
// The static palette state lives here too: the static palette, a colour
// table of its colours, and an inverse colour map of 5 bits per channel
// that turns any colour into the nearest palette index in one lookup.

#include <cstdint>
#include <memory>

#include "framework/core/XGeometry.h"
#include "framework/core/XLockable.h"
#include "framework/graphics/XColor.h"

class CDibG;
class CPalId;
class XColorTable;
class XImageResource;

class XPixelMap : public XLockable {
 public:
  static constexpr int kInverseMapBits = 5;
  static constexpr int32_t kInverseMapSize = 1 << (3 * kInverseMapBits);

  // A blank map of the size over the static palette; makeHeader gives the
  // surface its header at once (the screen buffer's case).
  explicit XPixelMap(const XSize& size, int32_t unused = 0, bool makeHeader = false);
  // Depth, colours and flag are not used: every map is 8-bit over the
  // static palette.
  XPixelMap(const XSize& size, int16_t depth, const XColorTable* colors, bool flag);
  // Takes over one reference of the image (the caller added it), unpacks
  // the image into a map of its size and releases the reference.
  explicit XPixelMap(XImageResource* image);
  // The image of the id; CResourceException when there is none.
  explicit XPixelMap(int32_t imageId);
  // Adopts a surface.
  explicit XPixelMap(CDibG* surface);
  ~XPixelMap() override;
  XPixelMap(const XPixelMap&) = delete;
  XPixelMap& operator=(const XPixelMap&) = delete;

  // A new map of the same size with a copy of the pixels.
  virtual XPixelMap* Clone();
  // A new blank surface of the size; the pixels are lost.
  virtual void SetSize(const XSize& size);
  // Pixel (0, 0), which need not be the lowest address; null unless locked.
  virtual uint8_t* GetBaseAddress();
  // Row bytes times height.
  virtual int32_t GetByteCount();
  // IsTransparentAt for a point given in another coordinate size.
  virtual bool IsTransparentAtScaled(const XPoint& point, const XSize& size);
  // Whether the pixel is 0; a point outside the map counts as transparent.
  virtual bool IsTransparentAt(const XPoint& point);
  virtual bool CanPurge(int32_t mode = 0) { return !IsLocked(); }
  virtual int32_t GetPurgeSize() { return GetByteCount(); }
  virtual void Purge() {}

  XSize GetSize() const;
  XRect GetBounds() const;
  int32_t GetRowBytes() const;
  // Null unless locked; no bounds test.
  uint8_t* GetPixelAddress(int32_t x, int32_t y);
  uint8_t* GetPixelAddress(const XPoint& p) { return GetPixelAddress(p.x, p.y); }
  CDibG* GetStorage() const { return m_storage.get(); }

  // Copies a rectangle of this map into destMap's rectangle, scaled when
  // the sizes differ, clipped to destMap and to clip. Flags: 1 transparent,
  // 2 mirrored, 4 flipped.
  void CopyBits(const XRect& srcRect, XPixelMap& destMap, const XRect& destRect, const XRect* clip,
                int flags);
  // CopyBits of (0, 0, size) to the rectangle of that size at destPoint.
  void CopyTo(const XSize& size, XPixelMap& destMap, const XPoint& destPoint, const XRect* clip, int flags);

  // The static palette: every surface made afterwards uses it, and its
  // colours rebuild the colour table and the inverse map. An invalid
  // palette leaves the table at count 2 and the map as it was.
  static void SetStaticPalette(CPalId* palette);
  static CPalId* GetStaticPalette();
  static const XColorTable& GetStaticColorTable();
  // The static palette's colour of the index; black without one.
  static XColor PixelToColor(uint8_t index);
  // The index nearest to the colour through the inverse map (0 until a
  // palette is set).
  static uint8_t ColorToPixel(const XColor& color);
  // Back to the state of a fresh run: no palette, a count of 256 and a map
  // of zeros (for tests).
  static void ResetStaticPaletteState();

 protected:
  void OnFirstLock(int32_t) override {}
  void OnLastUnlock() override {}

 private:
  void MakeFromImage(XImageResource* image);

  std::unique_ptr<CDibG> m_storage;
};
