/*
 * Builds a dialog around a picture, either from a resource id or from a stream record, and draws
 * it centred. Both paths load the picture by id and derive the opacity from the transparent flag.
 */
#include "framework/app/XPictDialog.h"

#include "framework/core/XInStream.h"
#include "framework/core/XOutStream.h"
#include "framework/graphics/XDrawer.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/panes/XReanimator.h"

// Loads the picture before delegating, because the base class needs its size and a failed load
// must not leave a half-built pane in the parent.
XPictDialog::XPictDialog(uint32_t id, XPane* parent, int32_t pictureId, bool transparent)
    : XPictDialog(id, parent, std::make_unique<XPixelMap>(pictureId), pictureId, transparent) {}

XPictDialog::XPictDialog(uint32_t id, XPane* parent, std::unique_ptr<XPixelMap> picture, int32_t pictureId,
                         bool transparent)
    : XPaneDialog(id, parent, picture->GetSize()),
      m_picture(std::move(picture)),
      m_pictureId(pictureId),
      m_transparent(transparent) {
  SetOpaque(!transparent);
}

// The base constructor has already read its part of the record, so calling Read here would read it
// twice.
XPictDialog::XPictDialog(XInStream& s) : XPaneDialog(s) {
  ReadFields(s);
}

XPictDialog::~XPictDialog() = default;

void XPictDialog::ReadFields(XInStream& s) {
  const auto pictureId = static_cast<int32_t>(s.ReadULong());
  const bool transparent = s.ReadBool();
  // Both values are read and the picture loaded before a member changes, so a load that raises
  // keeps the previous picture, id and flag together.
  m_picture = std::make_unique<XPixelMap>(pictureId);
  m_pictureId = pictureId;
  m_transparent = transparent;
  SetOpaque(!transparent);
}

void XPictDialog::Read(XInStream& s) {
  XPaneDialog::Read(s);
  ReadFields(s);
}

void XPictDialog::Write(XOutStream& s) const {
  // The order must match Read: base part, id, flag.
  XPaneDialog::Write(s);
  s.WriteULong(static_cast<uint32_t>(m_pictureId));
  s.WriteBool(m_transparent);
}

void XPictDialog::DrawContent(XDrawer& d, const XRect* update) {
  if (!m_picture) return;
  // A 20 by 10 picture in a 40 by 30 local rect at the origin lands at (10, 10).
  XRect place(XPoint(), m_picture->GetSize());
  place.CenterIn(GetLocalRect());
  d.DrawPixelMap(place.TopLeft(), *m_picture, update, m_transparent ? 1 : 0);
}

void XPictDialog::RegisterClass(XReanimator& reanimator) {
  reanimator.RegisterCreator(kClassTag, new PictDlogClassCreatorFunctor);
}
