#pragma once
// A strip of equally wide pictures cut from one pixel map, such as the
// states of a button: cell i covers the columns i x cell width up to
// (i + 1) x cell width over the whole height, where the cell width is the
// map's width divided by the cell count.

#include <cstdint>

#include "framework/core/XGeometry.h"

class XDrawer;
class XImageResource;
class XPixelMap;

class XImageGroup {
 public:
  // A map made from the image of the id. CResourceException for a cell
  // count below 1 or an image that cannot be made.
  XImageGroup(int32_t cellCount, int32_t imageId);
  // A map made from the image; the caller keeps its reference.
  XImageGroup(int32_t cellCount, XImageResource* image);
  // The given map, deleted with the group when owned.
  XImageGroup(int32_t cellCount, XPixelMap* map, bool ownsMap);
  virtual ~XImageGroup();
  XImageGroup(const XImageGroup&) = delete;
  XImageGroup& operator=(const XImageGroup&) = delete;

  int32_t GetCellCount() const { return m_cellCount; }
  int32_t GetCellWidth() const;
  // (cell width, map height).
  XSize GetImageSize() const;
  int32_t GetCellOffset(int32_t index) const { return index * GetCellWidth(); }
  XPoint GetCellOrigin(int32_t index) const { return XPoint(GetCellOffset(index), 0); }
  XRect GetCellRect(int32_t index) const { return XRect(GetCellOrigin(index), GetImageSize()); }
  XPixelMap* GetPixelMap() const { return m_map; }

  // The cell's pixels at the point; nothing for an index outside the strip.
  void DrawImage(int32_t index, XDrawer& drawer, XPoint at, int32_t transferMode, bool flag);
  void DrawImageToPixelMap(int32_t index, XPixelMap& map, XPoint at, const XRect* clip, int32_t flags);
  // True outside the cell, else where the cell's pixel is 0.
  bool IsTransparentAt(int32_t index, XPoint p) const;

 private:
  void Check() const;
  bool HasCell(int32_t index) const { return index >= 0 && index < m_cellCount; }

  int32_t m_cellCount;
  XPixelMap* m_map = nullptr;
  bool m_ownsMap = true;
};
