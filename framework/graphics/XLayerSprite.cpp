/*
 * Keeps one replaceable maker function for the whole program and makes sprites for nonzero ids
 * through it.
 */
#include "framework/graphics/XLayerSprite.h"

namespace {

XLayerSpriteMaker g_maker = nullptr;

}  // namespace

XLayerSpriteMaker XSetLayerSpriteMaker(XLayerSpriteMaker maker) {
  XLayerSpriteMaker previous = g_maker;
  g_maker = maker;
  return previous;
}

XLayerSprite* XMakeLayerSprite(int32_t id) {
  return id != 0 && g_maker ? g_maker(id) : nullptr;
}
