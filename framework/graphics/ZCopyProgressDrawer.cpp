/*
 * Forwards the pane's frames, fills and text to the wrapped drawer, converting each colour on the
 * way; text takes its colour and font from m_style.
 */
#include "framework/graphics/ZCopyProgressDrawer.h"

namespace {

XColor ToColor(XRgbColor c) {
  return XColor(c.red, c.green, c.blue);
}

}  // namespace

void ZCopyProgressDrawer::FrameRect(const XRect& rect, XRgbColor color) {
  m_drawer.FrameRect(rect, ToColor(color));
}

void ZCopyProgressDrawer::FillRect(const XRect& rect, XRgbColor color) {
  m_drawer.FillRect(rect, ToColor(color));
}

void ZCopyProgressDrawer::DrawText(const XRect& rect, const XString& text) {
  m_drawer.DrawText(text.c_str(), rect, m_style);
}
