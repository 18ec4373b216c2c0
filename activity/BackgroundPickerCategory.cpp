/*
 * Reads the picker's resource strictly front to back into a local list, so a read that throws
 * hands the caller no partial result.
 */
#include "activity/BackgroundPickerCategory.h"

#include "framework/core/XInStream.h"

namespace {

BackgroundPickerCategory ReadCategory(XInStream& in) {
  BackgroundPickerCategory category;
  category.categoryId = in.ReadULong();
  category.spare = in.ReadULong();
  // Grown as read: the count comes from outside.
  for (uint16_t n = in.ReadUShort(); n > 0; --n) {
    BackgroundPickerEntry e;
    e.thumbnailSpriteId = in.ReadULong();
    e.spare = in.ReadULong();
    e.backgroundId = in.ReadULong();
    category.backgrounds.push_back(e);
  }
  return category;
}

}  // namespace

std::vector<BackgroundPickerCategory> ReadBackgroundPickerCategories(XInStream& in) {
  // Read past, to bring the stream to the category count.
  in.ReadString();
  std::vector<BackgroundPickerCategory> categories;
  for (uint16_t n = in.ReadUShort(); n > 0; --n) {
    BackgroundPickerCategory category = ReadCategory(in);
    // Tested after the whole category is read, so the next one starts at the right byte.
    if (!category.backgrounds.empty()) categories.push_back(std::move(category));
  }
  return categories;
}
