/*
 * Turns palette resource bytes into table colours and keeps the registry that picks a producer for
 * an id. DeliverableCount bounds the number of colours for both GetCount and XReadPaletteResource,
 * so the two agree. Fill unpacks the bytes under the resource lock, corrects a local array and
 * only then writes the table.
 */
#include "framework/graphics/XColorsInitter.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "framework/core/XResource.h"
#include "framework/graphics/XColorTable.h"
#include "framework/graphics/XRefCreatorRegistry.h"
#include "framework/graphics/XGamma.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

constexpr int32_t kCountAt = 4;
constexpr int32_t kLayoutAt = 6;
constexpr int32_t kColorsAt = 18;

// Built on the first call, so a creator can be registered even while other static objects are
// still being set up.
XRefCreatorRegistry<XColorsInitter>& Registry() {
  static XRefCreatorRegistry<XColorsInitter> registry;
  return registry;
}

// Works byte by byte, so neither alignment nor the host's byte order matters: 0x2C, 0x01 gives
// 300.
uint16_t ReadU16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// Bytes per colour of a layout, 0 for one we cannot read.
int BytesPerColor(uint16_t layout) {
  switch (layout) {
    case 1:
    case 3:
      return 3;
    case 2:
    case 4:
      return 4;
    default:
      return 0;
  }
}

// The count the resource can deliver: at most 256, and no more colours
// than its bytes hold.
int32_t DeliverableCount(const uint8_t* data, int32_t size) {
  // Both header fields must be present, which takes 8 bytes.
  if (!data || size < kLayoutAt + 2) return 0;
  int32_t n = std::min<int32_t>(ReadU16(data + kCountAt), XColorTable::kMaxEntries);
  int bytes = BytesPerColor(ReadU16(data + kLayoutAt));
  // No colour bytes are needed here, so the stored count, cut to 256, stands even if the resource
  // ends after its header.
  if (bytes == 0) return n;  // read as black
  // A resource of 218 bytes in layout 2 holds (218 - 18) / 4 = 50 colours, whatever larger count
  // it states. The maximum with 0 covers a size that ends before the colours.
  return std::min<int32_t>(n, std::max<int32_t>(size - kColorsAt, 0) / bytes);
}

}  // namespace

void RegisterColorsInitter(XResType type, XColorsInitterCreator creator) {
  Registry().Register(type, creator);
}

bool IsColorsInitterRegistered(XResType type) {
  return Registry().IsRegistered(type);
}

XColorsInitter* CreateColorsInitter(XResId id) {
  XColorsInitter* initter = Registry().Create(id);
  if (!initter) throw CResourceException("there is no palette " + std::to_string(id));
  return initter;
}

void ClearColorsInitters() {
  Registry() = XRefCreatorRegistry<XColorsInitter>();
}

// The caller provides room for three bytes per delivered colour, 768 at most. They are cleared
// before the layout is looked at, which is what makes an unknown layout black.
int32_t XReadPaletteResource(const uint8_t* data, int32_t size, uint8_t* rgb) {
  const int32_t n = DeliverableCount(data, size);
  std::memset(rgb, 0, static_cast<size_t>(n) * 3);
  if (n == 0) return 0;
  const uint16_t layout = ReadU16(data + kLayoutAt);
  const int bytes = BytesPerColor(layout);
  if (bytes == 0) {
    XTrace("XDebug", "Unimplemented VRK Palette format\n");
    return n;
  }
  const bool reversed = layout == 3 || layout == 4;
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t* c = data + kColorsAt + i * bytes;
    // Layouts 3 and 4 store blue first, so the outer two bytes change places; a fourth byte is
    // skipped by the step.
    rgb[3 * i] = reversed ? c[2] : c[0];
    rgb[3 * i + 1] = c[1];
    rgb[3 * i + 2] = reversed ? c[0] : c[2];
  }
  return n;
}

XVrkColorsInitter::XVrkColorsInitter(XResType type, XResId id)
    : m_resource(std::make_unique<XResource>(type, id)), m_id(id) {}

XVrkColorsInitter::~XVrkColorsInitter() = default;

int32_t XVrkColorsInitter::GetCount() {
  if (!m_resource) return 0;
  XLockGuard lock(*m_resource);
  return DeliverableCount(static_cast<const uint8_t*>(m_resource->GetData()), m_resource->GetSize());
}

void XVrkColorsInitter::Fill(XColorTable& table) {
  XColor colors[XColorTable::kMaxEntries];
  int32_t n = 0;
  const double gamma = GetGamma();
  if (m_resource) {
    XLockGuard lock(*m_resource);
    // Large enough for the 256 colours the reader can deliver. They are copied out inside this
    // block, so the lock is released before the table is touched.
    uint8_t rgb[3 * XColorTable::kMaxEntries];
    n = XReadPaletteResource(static_cast<const uint8_t*>(m_resource->GetData()), m_resource->GetSize(), rgb);
    for (int32_t i = 0; i < n; ++i) colors[i] = XColor(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
  }
  // Gamma first, so that the table ends with the palette id as its stamp.
  XColorTable::ApplyGamma(colors, n, gamma);
  // With n at 0 the table ends up with a count of 0 and still takes the id as its stamp. An id of
  // 0 is ignored by SetStamp.
  table.SetColors(colors, static_cast<int16_t>(n), static_cast<uint32_t>(m_id));
}
