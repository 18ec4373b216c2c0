#pragma once
// The background picker's categories from its 'BGP ' resource: a framework
// stream with its header, a version text (not checked), a u16 category
// count, then per category a u32 id (also its tool-bar button), a u32 kept
// and not used, a u16 background count and three u32 per background
// (thumbnail picture, kept, background id). The whole resource is read
// before anything uses it, so a damaged one changes nothing.

#include <cstdint>
#include <vector>

class XInStream;

struct BackgroundPickerEntry {
  uint32_t thumbnailSpriteId = 0;
  uint32_t spare = 0;
  uint32_t backgroundId = 0;
};

struct BackgroundPickerCategory {
  uint32_t categoryId = 0;
  uint32_t spare = 0;
  std::vector<BackgroundPickerEntry> backgrounds;
};

// Every category that holds a background, in resource order: one without
// backgrounds could show no page, so it is dropped. The stream's exceptions
// (CFileException end of file, XRangeException) for a damaged resource.
std::vector<BackgroundPickerCategory> ReadBackgroundPickerCategories(XInStream& in);
