#pragma once
// The sticker's picture in the spelling book: a palette picture without a
// sticker, so pressing it does nothing, shrunk (never enlarged) to fit the
// book's frame and centred in it.

#include <cstdint>

#include "activity/CStickerPaletteAnim.h"

class CSpellBookAnim : public CStickerPaletteAnim {
 public:
  CSpellBookAnim(int32_t pictureId, XAnimationLayer* layer);

  // One factor for both directions, from the larger of the two overflows.
  void FitInto(int32_t left, int32_t top, int32_t right, int32_t bottom);
};
