#pragma once
// Writes the records the activity screen is built from: tool-bar buttons
// ('TBI '), background categories ('BGP ') and the sticker palette ('TSP ')
// as framework streams with their header in either byte order; background
// ('BGI ') and sticker ('TSI ') descriptions without a header, so in the
// reader's own (little-endian) order; and stored pixel maps.

#include <cstdint>
#include <string>
#include <vector>

#include "content/kit/ImageWriter.h"
#include "content/kit/VrkWriter.h"

namespace kit {

struct ToolbarButton {
  uint32_t buttonId = 0;
  int32_t pictureId = 0;  // 0: a text button showing the label
  uint16_t pictureCount = 1;
  uint16_t kind = 0;  // 0 push, 1 check box, 2 radio, 5 push with sound effect
  uint16_t radioGroup = 0;
  int16_t h = 0;
  int16_t v = 0;
  uint16_t layer = 0;
  int32_t soundId = 0;
  uint32_t messageId = 0;
  std::string label;
};
Bytes WriteToolbar(const std::string& description, const std::vector<ToolbarButton>& buttons,
                   ByteOrder order = ByteOrder::little);

struct PickerBackground {
  uint32_t thumbnailSpriteId = 0;
  uint32_t spare = 0;
  uint32_t backgroundId = 0;
};
struct PickerCategory {
  uint32_t categoryId = 0;
  uint32_t spare = 0;
  std::vector<PickerBackground> backgrounds;
};
Bytes WriteBackgroundPicker(const std::string& version, const std::vector<PickerCategory>& categories,
                            ByteOrder order = ByteOrder::little);

struct PaletteSticker {
  uint32_t imageId = 0;
  uint32_t stickerId = 0;
};
struct PaletteGroup {
  uint32_t groupId = 0;
  uint32_t spare = 0;
  std::vector<PaletteSticker> stickers;
};
Bytes WriteStickerPalette(const std::string& version, uint16_t firstSectionCount,
                          const std::vector<PaletteGroup>& groups, ByteOrder order = ByteOrder::little);

struct SoundMapEntry {
  uint32_t soundId = 0;
  uint16_t red = 0;
  uint16_t green = 0;
  uint16_t blue = 0;
};
struct BackgroundInfo {
  std::string name;
  uint32_t pictureId = 0;
  bool hasOrnament = false;
  uint32_t ornamentPictureId = 0;
  int32_t ornamentX = 0;
  int32_t ornamentY = 0;
  bool hasSoundMap = false;
  uint32_t soundMapId = 0;
  std::vector<SoundMapEntry> entries;
};
Bytes WriteBackgroundInfo(const BackgroundInfo& info);

struct StickerInfo {
  uint32_t spriteId = 0;
  uint32_t animId = 0;
  bool playable = false;
  int16_t scalePercent = 100;
  uint32_t wordSoundId = 0;  // the word is written only when this is above 0
  std::string word;
};
Bytes WriteStickerInfo(const StickerInfo& info);

// Width, height, then the rows top first without padding; with the stream
// header when `header` is set (without it, little-endian whatever the order).
Bytes WriteStoredPixelMap(const Picture& picture, ByteOrder order = ByteOrder::little, bool header = true);

// Registers the manifest generators (see the .cpp): "toolbar", "backgrounds",
// "stickers" (files of records), "background", "sticker" and "pixelmap".
void RegisterActivityRecordGenerators();

}  // namespace kit
