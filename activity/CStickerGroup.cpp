/*
 * Deals a flat list of stickers into columns of cells, and later turns one chosen column into
 * thumbnail animations at the positions fixed while dealing.
 */
#include "activity/CStickerGroup.h"

#include "activity/CStickerPaletteAnim.h"
#include "framework/core/XCursor.h"
#include "framework/core/XResourceMgr.h"

namespace {

constexpr uint32_t kWaitCursor = 32514;

}  // namespace

void CStickerGroup::AddStickers(const std::vector<CStickerPaletteEntry>& stickers) {
  CStickerPage page;
  for (const CStickerPaletteEntry& s : stickers) {
    CStickerPaletteEntry entry = s;
    entry.x = kCellLeft;
    // The size before the push is the row: five entries get y 45, 103, 161, 219 and 277.
    entry.y = kCellTop + int32_t(page.size()) * kCellStep;
    page.push_back(entry);
    if (int32_t(page.size()) < kPageSize) continue;
    AddPage(std::move(page));
    page = CStickerPage();
  }
  // The short last page: seven stickers make pages of five and two, ten leave nothing over here.
  if (!page.empty()) AddPage(std::move(page));
}

void CStickerGroup::BuildPage(int32_t pageIndex, CStickerThumbnails& thumbnails, XAnimationLayer* layer) const {
  if (pageIndex < 0 || pageIndex >= GetPageCount()) return;
  XTempCursor wait(kWaitCursor);
  for (const CStickerPaletteEntry& entry : GetPage(pageIndex)) {
    if (!ResourceExists(XMakeResType("IMG "), entry.imageId)) continue;
    auto thumbnail = std::make_unique<CStickerPaletteAnim>(layer, entry.stickerId);
    thumbnail->SetSpriteID(entry.imageId);
    thumbnail->FitCell(XPoint(entry.x, entry.y));
    thumbnails.push_back(std::move(thumbnail));
  }
}
