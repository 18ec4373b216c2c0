#pragma once
// The bottom of a module's stack: its background picture, unpacked straight
// into the pixels of the layer above, or black without one.

#include <cstdint>

#include "framework/graphics/XLayer.h"

class XImageResource;

class XBackgroundLayer : public XLayer {
 public:
  static constexpr uint32_t kTag = XLayerTag("Bkgr");
  // Reported as changed when there is no image.
  static constexpr int32_t kNoImageExtent = 16384;

  // Takes over the caller's reference on the image (none: black).
  XBackgroundLayer(XLayer* upper, XImageResource* image);
  // The image of the id; an id below 1, or one that cannot be made, gives
  // none.
  XBackgroundLayer(XLayer* upper, int32_t imageId);
  ~XBackgroundLayer() override;

  // Releases the old image and takes over the caller's reference on the new.
  virtual void SetImage(XImageResource* image);
  void SetImageByID(int32_t id);
  // The image with a reference taken for the caller, or none.
  XImageResource* GetImage();
  bool IsImageChanged() const { return m_changed; }

  bool NeedsRedraw() override { return m_changed; }
  // When changed: the image's bounds, or the no-image square; never passes
  // down.
  void AddDamage(XDamage& damage) override;
  // Black without an image; otherwise the image's pixels of each rectangle.
  // Errors are swallowed: the layer then draws nothing more.
  void Draw(XDrawer& drawer, const XDamage& damage) override;

 protected:
  // For a subclass that draws the image itself: no reference is taken.
  XImageResource* PeekImage() const { return m_image; }
  void ClearImageChanged() { m_changed = false; }

 private:
  void DrawImage(XDrawer& drawer, const XDamage& damage);

  XImageResource* m_image = nullptr;
  bool m_changed = false;
};
