/*
 * Cuts a pixel map into equally wide columns and draws or hit-tests one of them by index. The
 * constructors differ in where the map comes from, but all check the cell count first and trace an
 * uneven width last. Drawing and hit tests turn the index into a rectangle of the map and leave
 * the pixels to the map or the drawer.
 */
#include "framework/graphics/XImageGroup.h"

#include <memory>
#include <string>

#include "framework/graphics/XDrawer.h"
#include "framework/graphics/XImageResource.h"
#include "framework/graphics/XPixelMap.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

// Called from the member initializers, so a bad count throws before a map is made, and the
// divisions by the count never meet zero.
int32_t CheckedCount(int32_t cellCount) {
  if (cellCount >= 1) return cellCount;
  XTrace("XWarning", "XImageGroup() needs at least one cell, not %d\n", cellCount);
  throw CResourceException("the image group claims " + std::to_string(cellCount) + " cells");
}

}  // namespace

XImageGroup::XImageGroup(int32_t cellCount, int32_t imageId) : m_cellCount(CheckedCount(cellCount)) {
  m_map = new XPixelMap(imageId);
  Check();
}

XImageGroup::XImageGroup(int32_t cellCount, XImageResource* image) : m_cellCount(CheckedCount(cellCount)) {
  if (!image) throw CResourceException();
  // The map releases the reference it is handed; the caller keeps its own.
  image->AddReference();
  m_map = new XPixelMap(image);
  Check();
}

XImageGroup::XImageGroup(int32_t cellCount, XPixelMap* map, bool ownsMap)
    : m_cellCount(CheckedCount(cellCount)), m_map(map), m_ownsMap(ownsMap) {
  if (!m_map) throw CResourceException();
  Check();
}

XImageGroup::~XImageGroup() {
  if (m_ownsMap) delete m_map;
}

void XImageGroup::Check() const {
  // An uneven width is only traced. With 91 columns and 3 cells the cells are 30 wide, and column
  // 90 belongs to none.
  if (m_map->GetSize().width % m_cellCount != 0)
    XTrace("XDebug", "XImageGroup() Image width is not a multiple of 3...\n");
}

int32_t XImageGroup::GetCellWidth() const {
  return m_map->GetSize().width / m_cellCount;
}

XSize XImageGroup::GetImageSize() const {
  return XSize(GetCellWidth(), m_map->GetSize().height);
}

void XImageGroup::DrawImage(int32_t index, XDrawer& drawer, XPoint at, int32_t transferMode, bool) {
  if (!HasCell(index)) return;
  drawer.CopyPixelMap(*m_map, GetCellRect(index), at, nullptr, transferMode);
}

void XImageGroup::DrawImageToPixelMap(int32_t index, XPixelMap& map, XPoint at, const XRect* clip,
                                      int32_t flags) {
  if (!HasCell(index)) return;
  const XRect cell = GetCellRect(index);
  m_map->CopyBits(cell, map, XRect(at, cell.Size()), clip, flags);
}

bool XImageGroup::IsTransparentAt(int32_t index, XPoint p) const {
  const XRect cell = GetCellRect(index);
  // The point is relative to the cell. With cells 30 wide, (35, 0) in cell 1 becomes (65, 0),
  // which is outside columns 30 to 59 and so counts as transparent instead of reading cell 2.
  const XPoint inMap = p + cell.TopLeft();
  if (!HasCell(index) || !cell.Contains(inMap)) return true;
  return m_map->IsTransparentAt(inMap);
}
