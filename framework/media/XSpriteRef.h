#pragma once
// The one shared, purgeable picture of a sprite id. Its size and origin
// offset come from the image resource when it is made; the pixels are
// unpacked at the first lock and may be purged while nobody has it locked
// (level 5 while no handle holds it, 2 while one does). Every reference is
// listed in a process-wide map by id, which owns nothing.

#include <cstdint>
#include <vector>

#include "framework/core/XFixed.h"
#include "framework/core/XGeometry.h"
#include "framework/core/XPurgeable.h"

class XDrawer;
class XImageResource;
class XPixelMap;
class XResourceFetcher;

class XSpriteRef : public XPurgeable {
 public:
  static constexpr int16_t kUnreferencedLevel = 5;
  static constexpr int16_t kReferencedLevel = 2;

  // Purged, count 0, not yet in the map (Init enters it).
  explicit XSpriteRef(int32_t id);
  ~XSpriteRef() override;
  XSpriteRef(const XSpriteRef&) = delete;
  XSpriteRef& operator=(const XSpriteRef&) = delete;

  bool CanPurge(int32_t mode) override;
  int32_t GetPurgeSize() override;
  // Referenced: the pixels and image go, the reference stays. Unreferenced:
  // the reference deletes itself.
  void Purge() override;
  void Restore() override;
  // Drops the pixels (not the reference).
  virtual void Unload();

  // Takes size and origin from the image and enters the map; any exception
  // deletes the reference and passes on.
  void Init();
  void AddReference();
  // The last handle gone: a loaded sprite stays cached, another one deletes
  // itself.
  void RemoveReference();
  // The image reference, made on demand (CResourceException when no fetcher
  // has it); null for id 0.
  XImageResource* GetImage();
  // Whether the image reference held came from the fetcher.
  bool HoldsImageFrom(XResourceFetcher* fetcher) const;
  // Lets the image reference go; the next load makes a new one from the
  // chain.
  void DropImage();

  bool IsLoaded() const { return m_id == 0 || m_pixels != nullptr; }
  int32_t GetID() const { return m_id; }
  int32_t GetReferenceCount() const { return m_references; }
  XSize GetSize() const { return m_size; }
  XPoint GetOrigin() const { return m_origin; }
  XSize GetScaledSize(XFixed h, XFixed v) const;
  XSize GetScaledSize(XFixed scale) const { return GetScaledSize(scale, scale); }
  // The image's rectangle when drawn at the point: its top-left is the
  // point plus the (scaled) origin offset.
  XRect GetBounds(XPoint at, XFixed h, XFixed v) const;
  XRect GetBounds(XPoint at, XFixed scale) const { return GetBounds(at, scale, scale); }
  // Whether the picture drawn at (0, 0) is solid at q; false on any failure.
  bool HitTest(XPoint q, XFixed h, XFixed v);
  bool HitTest(XPoint q, XFixed scale) { return HitTest(q, scale, scale); }
  // Draws the picture at (x, y), cut to the clip; a failure draws nothing.
  void Draw(int32_t x, int32_t y, XDrawer& drawer, const XRect& clip, int32_t copyMode, XFixed h, XFixed v);
  void Draw(int32_t x, int32_t y, XPixelMap& target, const XRect& clip, int32_t copyMode, XFixed h, XFixed v);

  // The map's reference of the id, or null.
  static XSpriteRef* Find(int32_t id);
  // Every reference of the map, in id order.
  static std::vector<XSpriteRef*> GetAll();
  static int32_t CountSprites();

 private:
  void ReleaseImage();
  void DeletePixels();
  // The pixels locked for a use; null when there are none or loading failed
  // (traced with the name of the use).
  template <class Use>
  void WithPixels(const char* what, Use use);

  int32_t m_id;
  XImageResource* m_image = nullptr;
  XPixelMap* m_pixels = nullptr;
  XSize m_size;
  XPoint m_origin;
  int32_t m_references = 0;
};
