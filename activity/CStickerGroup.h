#pragma once
// One group (sticker set) of the sticker palette: its id, which is also the
// id of its tool-bar button, and its stickers dealt into pages of five,
// each page one column of cells at the palette's left edge.

#include <cstdint>
#include <memory>
#include <vector>

class CStickerPaletteAnim;
class XAnimationLayer;

struct CStickerPaletteEntry {
  int32_t stickerId = 0;
  int32_t imageId = 0;
  // The cell's origin on the screen.
  int32_t x = 0;
  int32_t y = 0;
};

using CStickerPage = std::vector<CStickerPaletteEntry>;
using CStickerThumbnails = std::vector<std::unique_ptr<CStickerPaletteAnim>>;

class CStickerGroup {
 public:
  static constexpr int32_t kPageSize = 5;
  static constexpr int32_t kCellLeft = 41;
  static constexpr int32_t kCellTop = 45;
  static constexpr int32_t kCellWidth = 60;
  static constexpr int32_t kCellHeight = 54;
  static constexpr int32_t kCellStep = 58;
  static constexpr int32_t kThumbnailLayer = 990;

  explicit CStickerGroup(uint32_t groupId) : m_groupId(groupId) {}

  void AddPage(CStickerPage page) { m_pages.push_back(std::move(page)); }
  // Deals (imageId, stickerId) pairs into pages of five, placing each
  // entry in its cell.
  void AddStickers(const std::vector<CStickerPaletteEntry>& stickers);
  // One thumbnail per entry of the page whose picture exists, fitted and
  // centred in its cell, appended to the list; a page that does not exist
  // adds nothing.
  void BuildPage(int32_t pageIndex, CStickerThumbnails& thumbnails, XAnimationLayer* layer) const;

  uint32_t GetGroupId() const { return m_groupId; }
  int32_t GetPageCount() const { return int32_t(m_pages.size()); }
  const CStickerPage& GetPage(int32_t index) const { return m_pages[size_t(index)]; }

 private:
  uint32_t m_groupId;
  std::vector<CStickerPage> m_pages;
};
