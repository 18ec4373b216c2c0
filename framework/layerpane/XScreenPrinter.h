#pragma once
// Prints a layer pane as it is shown on the screen: one page, the pane's
// picture scaled up by a whole number to fill the page and centred on it.

#include <optional>

#include "framework/graphics/XPrinter.h"

class XLayerPane;

class XScreenPrinter : public XPrinter {
 public:
  // The part of the pane to print: the rectangle, or none for the pane's
  // whole local area. The pane stays the caller's.
  explicit XScreenPrinter(XLayerPane& pane, std::optional<XRect> rect = std::nullopt);

  // The page's whole multiple of the pane rectangle, centred in the page
  // rectangle; empty when the page is smaller than the pane.
  virtual XRect GetPrintRect();
  // The pane's buffer, brought up to date, into the print rectangle.
  // Answers false: one page.
  bool PrintPage(XPrinterDrawer& drawer, int32_t page) override;

  const XRect& GetPaneRect() const { return m_rect; }

 private:
  XLayerPane& m_pane;
  XRect m_rect;
};
