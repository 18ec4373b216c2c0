#pragma once
// The page manager's grid: one thumbnail per page in page order, in rows of
// six cells from (88, 54), each cell 7 pixels wider and higher than the
// picture. A thumbnail is its page's picture and the frame around it.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/XGeometry.h"

class PThumbnailAnim;
class XAnimationLayer;
class XSpriteAnimation;

class PThumbnail {
 public:
  static constexpr int32_t kFrameLayer = 991;
  static constexpr int32_t kFramePicture = 7100103;

  // Takes the picture; the frame is made on the picture's layer.
  explicit PThumbnail(PThumbnailAnim* picture);
  ~PThumbnail();
  PThumbnail(const PThumbnail&) = delete;
  PThumbnail& operator=(const PThumbnail&) = delete;

  // Moves the picture there and shows the frame 5 pixels out.
  void SetPosition(int32_t index, XPoint at);

  PThumbnailAnim* GetPicture() const { return m_picture.get(); }
  XSpriteAnimation* GetFrame() const { return m_frame.get(); }
  int32_t GetIndex() const { return m_index; }
  void SetIndex(int32_t index) { m_index = index; }
  XPoint GetPosition() const { return m_at; }

 private:
  std::unique_ptr<PThumbnailAnim> m_picture;
  std::unique_ptr<XSpriteAnimation> m_frame;
  int32_t m_index = -1;
  XPoint m_at;
};

class PThumbnailGrid {
 public:
  static constexpr XPoint kOrigin{88, 54};
  static constexpr int32_t kGap = 7;
  static constexpr int32_t kRightmost = 553;
  static constexpr int32_t kPerRow = 6;

  struct DropSlot {
    int32_t target;
    // Where the insertion marker stands: just left of the cell.
    XPoint marker;
  };

  PThumbnailGrid(int32_t cellWidth, int32_t cellHeight) : m_cellWidth(cellWidth), m_cellHeight(cellHeight) {}

  void Append(PThumbnail* thumbnail);
  // Takes the thumbnail; an index outside 0..count is taken as the nearest
  // end. Lays out from there on.
  void Insert(int32_t index, PThumbnail* thumbnail);
  // Deletes the thumbnail. The new selection: -1 when none is left, the new
  // last one when the last went (nothing moves), else the index (laid out
  // from there on). An index outside the grid removes nothing and answers -1.
  int32_t Remove(int32_t index);
  // The thumbnail taken out at from and put in at to; both ends and what
  // lies between are laid out. An index outside the grid moves nothing.
  void Move(int32_t from, int32_t to);
  void Layout(int32_t first, int32_t last);
  XPoint NextCell(XPoint cell) const;

  // The slot before which a picture of the size dropped at p goes among n
  // pages.
  static DropSlot FindDropSlot(XPoint p, int32_t n, XSize cell, int32_t markerWidth);

  int32_t GetCount() const { return int32_t(m_thumbnails.size()); }
  // None outside the grid.
  PThumbnail* GetAt(int32_t index) const;
  // -1 for a picture not in the grid.
  int32_t IndexOf(const PThumbnailAnim* picture) const;
  XSize GetCellSize() const { return XSize(m_cellWidth, m_cellHeight); }

 private:
  std::vector<std::unique_ptr<PThumbnail>> m_thumbnails;
  int32_t m_cellWidth;
  int32_t m_cellHeight;
};
