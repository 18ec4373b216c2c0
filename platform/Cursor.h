#pragma once
// Mouse cursors: the system's (by the classic system ids), and the
// program's own, made from pixel data. Program cursor resources are found
// through a loader that the resource side installs. The cursor is shown
// while the display count (ShowCursor) is 0 or more.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/Geometry.h"

namespace platform {

// System cursor ids.
constexpr uint32_t IDC_ARROW = 32512;
constexpr uint32_t IDC_IBEAM = 32513;
constexpr uint32_t IDC_WAIT = 32514;
constexpr uint32_t IDC_CROSS = 32515;
constexpr uint32_t IDC_UPARROW = 32516;
constexpr uint32_t IDC_SIZENWSE = 32642;
constexpr uint32_t IDC_SIZENESW = 32643;
constexpr uint32_t IDC_SIZEWE = 32644;
constexpr uint32_t IDC_SIZENS = 32645;
constexpr uint32_t IDC_SIZEALL = 32646;
constexpr uint32_t IDC_NO = 32648;
constexpr uint32_t IDC_HAND = 32649;
constexpr uint32_t IDC_APPSTARTING = 32650;

// A cursor picture: width x height pixels, 0xAARRGGBB, rows top-down.
struct CursorImage {
  int width = 0;
  int height = 0;
  Point hotSpot;
  std::vector<uint32_t> pixels;
};

class Cursor {
 public:
  Cursor(uint32_t id, bool system, CursorImage image)
      : m_id(id), m_system(system), m_image(std::move(image)) {}
  // The id it was loaded by (0 for one made from pixels without an id).
  uint32_t Id() const { return m_id; }
  bool IsSystem() const { return m_system; }
  const CursorImage& Image() const { return m_image; }

 private:
  uint32_t m_id;
  bool m_system;
  CursorImage m_image;
};

using CursorHandle = const Cursor*;

// Finds the picture of a program cursor resource by id (none: not there).
using CursorResourceLoader = std::function<std::optional<CursorImage>(uint32_t id)>;

// Installs the loader of program cursors (null: the program has none).
// Program cursors loaded before are forgotten.
void SetCursorResourceLoader(CursorResourceLoader loader);

// A system cursor by id, or a program cursor resource; null when it cannot
// be loaded. The same id gives the same handle while the session lasts.
CursorHandle LoadCursor(bool fromProgram, uint32_t id);
// A cursor from pixels; throws CResourceException for a picture whose size
// does not match its pixels, is empty or larger than 256 x 256, or whose hot
// spot lies outside it. It lives until DestroyCursor or the session's end.
CursorHandle CreateCursor(const CursorImage& image);
void DestroyCursor(CursorHandle cursor);

// Makes the cursor the current one (null: none shown over the window);
// answers the previous one.
CursorHandle SetCursor(CursorHandle cursor);
CursorHandle GetCursor();
// Raises (true) or lowers (false) the display count; answers the new count.
int ShowCursor(bool show);

}  // namespace platform
