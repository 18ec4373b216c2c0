/*
 * Keeps the thumbnails in page order and turns indexes into cell positions. Insert, Remove and
 * Move change the vector first and then call Layout for the cells that shifted; Layout walks on
 * from the stored position of the thumbnail before the range, so that one must already be in
 * place. FindDropSlot works the other way, from a point to a slot.
 */
#include "activity/PThumbnailGrid.h"

#include <algorithm>

#include "activity/PThumbnailAnim.h"
#include "framework/media/XSpriteAnimation.h"

PThumbnail::PThumbnail(PThumbnailAnim* picture)
    : m_picture(picture), m_frame(std::make_unique<XSpriteAnimation>(picture->GetContainer())) {
  m_picture->SetThumbnail(this);
  m_frame->SetLayer(kFrameLayer);
}

// Defined here, where PThumbnailAnim and XSpriteAnimation are complete types, as deleting through
// the unique_ptr members requires.
PThumbnail::~PThumbnail() = default;

void PThumbnail::SetPosition(int32_t index, XPoint at) {
  m_index = index;
  m_at = at;
  m_picture->MoveTo(at);
  m_frame->SetSpriteIDAndMoveTo(kFramePicture, XPoint(at.x - 5, at.y - 5));
}

void PThumbnailGrid::Append(PThumbnail* thumbnail) {
  // The count before the insertion is the new index. No position is set, so the caller has to run
  // Layout.
  thumbnail->SetIndex(GetCount());
  m_thumbnails.emplace_back(thumbnail);
}

void PThumbnailGrid::Insert(int32_t index, PThumbnail* thumbnail) {
  index = std::clamp(index, 0, GetCount());
  m_thumbnails.emplace(m_thumbnails.begin() + index, thumbnail);
  thumbnail->SetIndex(index);
  Layout(index, GetCount() - 1);
}

int32_t PThumbnailGrid::Remove(int32_t index) {
  if (index < 0 || index >= GetCount()) return -1;
  m_thumbnails.erase(m_thumbnails.begin() + index);
  if (m_thumbnails.empty()) return -1;
  // The count is already one lower here, so equality means the last thumbnail went: removing index
  // 2 of three answers 1.
  if (index == GetCount()) return index - 1;
  Layout(index, GetCount() - 1);
  return index;
}

void PThumbnailGrid::Move(int32_t from, int32_t to) {
  if (from == to || from < 0 || to < 0 || from >= GetCount() || to >= GetCount()) return;
  std::unique_ptr<PThumbnail> moved = std::move(m_thumbnails[size_t(from)]);
  m_thumbnails.erase(m_thumbnails.begin() + from);
  // The index to counts after the removal, so it is the final place: moving 1 to 3 turns A B C D
  // into A C D B.
  m_thumbnails.insert(m_thumbnails.begin() + to, std::move(moved));
  Layout(std::min(from, to), std::max(from, to));
}

XPoint PThumbnailGrid::NextCell(XPoint cell) const {
  cell.x += m_cellWidth + kGap;
  // Cells 73 wide step by 80: the sixth stands at 488, and 568 would pass 553, so the row wraps.
  // Only widths from 71 to 86 give the six per row that FindDropSlot assumes.
  if (cell.x > kRightmost) {
    cell.x = kOrigin.x;
    cell.y += m_cellHeight + kGap;
  }
  return cell;
}

void PThumbnailGrid::Layout(int32_t first, int32_t last) {
  first = std::max(first, 0);
  last = std::min(last, GetCount() - 1);
  if (first > last) return;
  XPoint cell = first == 0 ? kOrigin : NextCell(m_thumbnails[size_t(first - 1)]->GetPosition());
  for (int32_t i = first; i <= last; ++i) {
    m_thumbnails[size_t(i)]->SetPosition(i, cell);
    cell = NextCell(cell);
  }
}

PThumbnailGrid::DropSlot PThumbnailGrid::FindDropSlot(XPoint p, int32_t n, XSize cell, int32_t markerWidth) {
  n = std::max(n, 0);
  const int32_t rows = n <= kPerRow ? 1 : (n + kPerRow - 1) / kPerRow;
  const int32_t lastRow = n < kPerRow ? n : (n % kPerRow ? n % kPerRow : kPerRow);
  const int32_t rowStep = cell.height + kGap;
  const int32_t columnStep = cell.width + kGap;
  int32_t row = rows - 1;
  for (int32_t r = 0; r < rows; ++r) {
    // Each row reaches 3 pixels into the gap below it, and a point below them all keeps the last
    // row. For 52-high cells the first row ends before y 109, the second before 168.
    if (p.y < kOrigin.y + r * rowStep + cell.height + 3) {
      row = r;
      break;
    }
  }
  const int32_t inRow = row == rows - 1 ? lastRow : kPerRow;
  // Counts the cells whose middle is at or left of the point. With eight pages of 73 x 52, (130,
  // 120) falls in row 1 and passes only the middle at 124, giving target 7. Passing a whole row
  // gives the next row's first index, with the marker still at this row's end.
  int32_t column = 0;
  while (column < inRow && kOrigin.x + column * columnStep + cell.width / 2 <= p.x) ++column;
  return {kPerRow * row + column, XPoint(kOrigin.x + column * columnStep - markerWidth, kOrigin.y + row * rowStep)};
}

PThumbnail* PThumbnailGrid::GetAt(int32_t index) const {
  return index >= 0 && index < GetCount() ? m_thumbnails[size_t(index)].get() : nullptr;
}

int32_t PThumbnailGrid::IndexOf(const PThumbnailAnim* picture) const {
  for (int32_t i = 0; i < GetCount(); ++i)
    if (m_thumbnails[size_t(i)]->GetPicture() == picture) return i;
  return -1;
}
