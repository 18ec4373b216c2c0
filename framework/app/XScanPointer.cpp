/*
 * Keeps the pointer's image, place and visibility and paints it over the window. Changes of state
 * invalidate its rectangle in the window; Draw later rebuilds the buffer, background first and
 * image on top, and paints that. Positions are in root pane coordinates, and RootOrigin converts
 * between them and the client area.
 */
#include "framework/app/XScanPointer.h"

#include "framework/app/XTopPane.h"
#include "framework/app/XWindow.h"
#include "framework/graphics/XDrawer.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/layerpane/XLayerPane.h"
#include "platform/Trace.h"

XScanPointer::XScanPointer(XWindow* window) : m_window(window) {}

XScanPointer::~XScanPointer() = default;

XWindow* XScanPointer::GetWindow() const {
  return static_cast<XWindow*>(m_window.Get());
}

XRect XScanPointer::GetRect() const {
  return m_image ? XRect(m_position, m_image->GetSize()) : XRect(m_position, XSize());
}

XPoint XScanPointer::RootOrigin() const {
  XWindow* window = GetWindow();
  XTopPane* top = window ? window->GetTopPane() : nullptr;
  return top ? top->GetTopLeft() : XPoint();
}

void XScanPointer::SetVisible(bool visible) {
  if (visible == m_visible) return;
  m_visible = visible;
  // Forced, because on hiding m_visible is already false and an unforced call would leave the old
  // image on the screen.
  Invalidate(true);
}

void XScanPointer::Invalidate(bool force) {
  XWindow* window = GetWindow();
  if (!window || !m_image || !(force || m_visible)) return;
  window->Invalidate(GetRect() + RootOrigin());
}

void XScanPointer::MoveTo(XPoint position) {
  if (position == m_position) return;
  // The old place is invalidated before the position changes, the new one after.
  Invalidate(false);
  m_position = position;
  Invalidate(false);
}

void XScanPointer::SetImage(XPixelMap* image) {
  std::unique_ptr<XPixelMap> owned(image);
  // Cloned before any member changes, so a throwing Clone leaves the old image in place; the clone
  // supplies a buffer of the image's size.
  std::unique_ptr<XPixelMap> buffer(image ? image->Clone() : nullptr);
  Invalidate(false);
  m_buffer = std::move(buffer);
  m_image = std::move(owned);
  XTrace("XScan", "Scanning pointer image changed\n");
  Invalidate(false);
}

void XScanPointer::SetImageID(int32_t imageId) {
  SetImage(new XPixelMap(imageId));
}

void XScanPointer::SetWindow(XWindow* window) {
  Invalidate(false);
  m_window.Set(window);
  Invalidate(false);
}

void XScanPointer::CopyBackground() {
  XWindow* window = GetWindow();
  XTopPane* top = window ? window->GetTopPane() : nullptr;
  if (!top) return;
  auto* layers = dynamic_cast<XLayerPane*>(top->FindPaneByID(XLayerPane::kDefaultID));
  XPixelMap* screen = layers ? layers->GetBuffer() : nullptr;
  if (!screen) return;
  // The layer pane's pixels are in its own coordinates.
  const XRect source = GetRect() - layers->GetOriginRelativeTo(top);
  const XRect inScreen = source & screen->GetBounds();
  if (inScreen.IsEmpty()) return;
  // The copy keeps its place within the buffer when clipped: with screen bounds from (0, 0), a 4
  // by 4 source at (-2, 0) leaves (0, 0, 2, 4), which lands at (2, 0, 4, 4).
  screen->CopyBits(inScreen, *m_buffer, inScreen - source.TopLeft(), nullptr, 0);
}

void XScanPointer::Draw(XDrawer& drawer, const XRect* clip) {
  if (!m_image || !m_buffer || !m_visible) return;
  CopyBackground();
  const XRect bounds = m_image->GetBounds();
  m_image->CopyBits(bounds, *m_buffer, bounds, nullptr, 1);
  // The drawer's origin is the root pane's.
  XRect rootClip;
  if (clip) rootClip = *clip - RootOrigin();
  drawer.CopyPixelMap(*m_buffer, bounds, m_position, clip ? &rootClip : nullptr, 0);
}
