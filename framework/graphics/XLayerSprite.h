#pragma once
// What a static sprite needs of a sprite picture (the sprite cache provides
// the real ones by installing a maker): drawing into a pixel map, hit
// testing, its size and id. Until a maker is installed no id has a picture.

#include <cstdint>

#include "framework/core/XFixed.h"
#include "framework/core/XGeometry.h"

class XPixelMap;

class XLayerSprite {
 public:
  virtual ~XLayerSprite() = default;

  // Draws the picture with its top-left at (x, y), cut to the clip, with
  // the copy flags (1 transparent, 2 mirrored, 4 flipped) and scale.
  virtual void Draw(int32_t x, int32_t y, XPixelMap& map, const XRect& clip, int32_t copyMode, XFixed hScale,
                    XFixed vScale) = 0;
  // Whether the picture is solid at (x, y) from its top-left.
  virtual bool HitTest(int32_t x, int32_t y, XFixed scale) = 0;
  virtual XSize GetSize() = 0;
  virtual int32_t GetID() = 0;
};

// Makes the sprite of an id (null: none). Nothing is made for id 0.
using XLayerSpriteMaker = XLayerSprite* (*)(int32_t id);
// Answers the previous maker.
XLayerSpriteMaker XSetLayerSpriteMaker(XLayerSpriteMaker maker);
// A new sprite for the id, or null for id 0 or without a maker.
XLayerSprite* XMakeLayerSprite(int32_t id);
