/*
 * Shows one picture in a pane that is as large as the picture. Construction and reading both load
 * the picture by its image id, and the record keeps that id instead of pixels. The transparent
 * flag selects how the picture is copied and also sets the pane's opaque flag to its opposite.
 */
#include "framework/panes/XPixPane.h"

#include "framework/core/XInStream.h"
#include "framework/core/XOutStream.h"
#include "framework/graphics/CRegion.h"
#include "framework/graphics/XColor.h"
#include "framework/graphics/XDrawer.h"
#include "framework/graphics/XPixelMap.h"

namespace {

constexpr int kTransparentCopy = 1;
// Wide enough for the frame outside any pane.
const XRect kOpenClip(-10000, -10000, 10000, 10000);

std::unique_ptr<XPixelMap> LoadPicture(int32_t imageId) {
  if (imageId == 0) return nullptr;
  return std::make_unique<XPixelMap>(imageId);
}

XSize SizeOf(const XPixelMap* picture) {
  return picture ? picture->GetSize() : XSize();
}

}  // namespace

XPixPane::XPixPane(uint32_t id, XPane* parent, XPoint position, int32_t imageId, bool transparent)
    : XPixPane(id, parent, position, LoadPicture(imageId), imageId, transparent) {}

// The base is initialised before the members, so the size is taken while the parameter still holds
// the picture; the move comes after.
XPixPane::XPixPane(uint32_t id, XPane* parent, XPoint position, std::unique_ptr<XPixelMap> picture,
                   int32_t imageId, bool transparent)
    : XBasicPane(id, parent, XRect(position, SizeOf(picture.get()))),
      m_picture(std::move(picture)),
      m_transparent(transparent),
      m_imageId(imageId) {
  SetOpaque(!transparent);
}

XPixPane::XPixPane(XInStream& s) : XBasicPane(s) {
  ReadFields(s);
}

XPixPane::~XPixPane() = default;

void XPixPane::ReadFields(XInStream& s) {
  const auto imageId = static_cast<int32_t>(s.ReadULong());
  m_transparent = s.ReadBool();
  m_frame = s.ReadBool();
  SetOpaque(!m_transparent);
  // Read again into a pane that shows a picture, an id of 0 takes it away.
  m_picture = LoadPicture(imageId);
  // Stored only once the picture has loaded, so an image that cannot be made leaves the old id
  // with the old picture.
  m_imageId = imageId;
  // The picture's size wins over the size in the record; without a picture the record's size
  // stays.
  if (m_picture) Resize(m_picture->GetSize(), false);
}

void XPixPane::Read(XInStream& s) {
  XBasicPane::Read(s);
  ReadFields(s);
}

void XPixPane::Write(XOutStream& s) const {
  XBasicPane::Write(s);
  s.WriteULong(static_cast<uint32_t>(m_imageId));
  s.WriteBool(m_transparent);
  s.WriteBool(m_frame);
}

void XPixPane::DrawContent(XDrawer& d, const XRect* update) {
  if (m_picture) d.DrawPixelMap(XPoint(), *m_picture, update, m_transparent ? kTransparentCopy : 0);
  if (!m_frame) return;
  CRegion saved;
  d.SaveClip(saved);
  // The frame lies outside the pane, where the current clip would cut it off; the saved clip is
  // restored afterwards for whatever is drawn next.
  d.SetClipRect(kOpenClip);
  XRect outside = GetLocalRect();
  // A pane of 64 by 48 gives (-1, -1, 65, 49).
  outside.Inset(-1, -1);
  d.FrameRect(outside, XColor::kBlack);
  d.RestoreClip(saved);
}
