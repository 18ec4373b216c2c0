#pragma once
// An animation that shows one pixel map at its position, with a copy mode
// (1 transparent, 2 mirrored, 4 flipped) and its scale. The map is owned
// when the animation made it or was told so.

#include "framework/media/XAnimation.h"

class XPixelMap;

class XPixMapAnimation : public XAnimation {
 public:
  // The image of the id; CResourceException when there is none.
  XPixMapAnimation(XAnimationLayer* container, int32_t imageId);
  // A blank map of the size.
  XPixMapAnimation(XAnimationLayer* container, const XSize& size);
  XPixMapAnimation(XAnimationLayer* container, XPixelMap* map, bool owns);
  // Erases its area first.
  ~XPixMapAnimation() override;

  // A failure is traced and draws nothing.
  void Draw(XDrawer& drawer, const XRect& clip) override;
  XRect GetBounds() override;
  // The bounds decide; with the transparent bit only solid pixels hit.
  bool HitTest(XPoint p) override;
  virtual void SetCopyMode(int32_t mode);

  // Replaces the map (deleting an owned one) without repainting.
  void SetPixMap(XPixelMap* map, bool owns);
  // The map's size, scaled.
  XSize GetSize() const;
  // Resizes the map to the image of the id and unpacks it there, without
  // repainting; CResourceException when there is no such image.
  void LoadImage(int32_t id);
  XPixelMap* GetPixMap() const { return m_map; }
  int32_t GetCopyMode() const { return m_copyMode; }

 private:
  void DeleteOwnedMap();

  XPixelMap* m_map = nullptr;
  int32_t m_copyMode = 1;
  bool m_owns = false;
};
