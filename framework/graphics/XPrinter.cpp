/*
 * Prints a subclass's pages as one document and works out the page rectangles from the printer's
 * measures. Print makes a context if there is none, starts the document, calls DoPage until it
 * answers false and then ends the document. Check turns a device failure into an
 * XPrinterException, which Print catches to drop the document and tell the user. The measures come
 * from that same context, or from a separate probe device while there is none.
 */
#include "framework/graphics/XPrinter.h"

#include <algorithm>

#include "framework/core/XErrorBox.h"
#include "framework/graphics/XPrinterDrawer.h"
#include "platform/DeviceContext.h"
#include "platform/HostSystem.h"
#include "platform/PrintDialog.h"
#include "platform/Trace.h"

namespace {

// Windows 3.x: not NT and a major version of 3 or less.
bool IsWin32s() {
  const uint32_t version = platform::CurrentHostSystem().GetVersion();
  // For example, 0x80000a03 has the top bit set and 3 in its low byte, so it counts.
  return (version & 0x80000000u) != 0 && (version & 0xFF) <= 3;
}

// Zero is a failure as well as a negative result; the device's own text is preferred to the
// general one.
void Check(int result, const platform::PrinterDevice& device) {
  if (result > 0) return;
  throw XPrinterException(device.GetLastError().empty() ? "The printer could not print."
                                                        : device.GetLastError());
}

}  // namespace

XPrinter::XPrinter() = default;

XPrinter::~XPrinter() = default;

// The dialog edits a copy, so Cancel changes nothing; a context made earlier keeps its printer
// even after OK.
bool XPrinter::DoPrintSetup() {
  platform::PrinterSettings settings = platform::GetAppPrinter();
  if (!platform::RunPrintDialog(platform::PrintDialogKind::setup, settings)) return false;
  platform::SetAppPrinter(settings);
  return true;
}

bool XPrinter::DoPrintDialog() {
  platform::PrinterSettings settings = platform::GetAppPrinter();
  if (!platform::RunPrintDialog(platform::PrintDialogKind::print, settings)) return false;
  // This frees the earlier context, so a pointer taken from GetPrinterDC before is stale
  // afterwards.
  m_dc = std::make_unique<XPrinterDC>(settings);
  platform::SetAppPrinter(settings);
  return true;
}

bool XPrinter::Print() {
  if (!m_dc) {
    platform::PrinterSettings settings = platform::GetAppPrinter();
    if (!platform::IsPrinterAvailable(settings) &&
        !platform::RunPrintDialog(platform::PrintDialogKind::print, settings))
      return false;
    m_dc = std::make_unique<XPrinterDC>(settings);
  }
  platform::PrinterDevice& device = m_dc->GetDevice();
  try {
    Check(device.StartDoc(""), device);
    for (int32_t page = 1; DoPage(page); ++page) {
    }
    Check(device.EndDoc(), device);
    return true;
  } catch (const XPrinterException& e) {
    device.AbortDoc();
    XTrace("XPrinter", "Printing failed: %s\n", e.GetReason().c_str());
    XShowErrorBox(XString(e.GetReason().c_str()));
    return false;
  } catch (...) {
    // Half a document is not handed to the printer.
    device.AbortDoc();
    throw;
  }
}

void XPrinter::Abort() {
  if (m_dc) m_dc->GetDevice().AbortDoc();
}

// Needs the context that Print or DoPrintDialog makes, as m_dc is used here without a test.
bool XPrinter::DoPage(int32_t page) {
  platform::PrinterDevice& device = m_dc->GetDevice();
  Check(device.StartPage(), device);
  bool more = false;
  {
    XPrinterDrawer drawer(*m_dc);
    try {
      more = PrintPage(drawer, page);
    } catch (...) {
      // The result goes unchecked, so that the drawing's own exception is the one passed on.
      device.EndPage();
      throw;
    }
  }
  Check(device.EndPage(), device);
  return more;
}

const platform::PrinterDevice& XPrinter::Device() {
  if (m_dc) return m_dc->GetDevice();
  // Made once and kept: a later change of the application's printer does not rebuild it.
  if (!m_probe) m_probe = std::make_unique<platform::PrinterDevice>(platform::GetAppPrinter());
  return *m_probe;
}

XPoint XPrinter::GetResolution() {
  const platform::PrinterDevice& device = Device();
  return XPoint(device.GetDeviceCaps(platform::LOGPIXELSX), device.GetDeviceCaps(platform::LOGPIXELSY));
}

bool XPrinter::IsPortrait() {
  const platform::PrinterDevice& device = Device();
  return device.GetDeviceCaps(platform::kCapsPhysicalHeight) >=
         device.GetDeviceCaps(platform::kCapsPhysicalWidth);
}

void XPrinter::GetPageMeasures(int32_t& ox, int32_t& oy, int32_t& width, int32_t& height) {
  const platform::PrinterDevice& device = Device();
  if (IsWin32s()) {
    platform::Point offset, size;
    device.Escape(platform::GETPRINTINGOFFSET, offset);
    device.Escape(platform::GETPHYSPAGESIZE, size);
    ox = offset.x;
    oy = offset.y;
    width = size.x;
    height = size.y;
    return;
  }
  ox = device.GetDeviceCaps(platform::kCapsPhysicalOffsetX);
  oy = device.GetDeviceCaps(platform::kCapsPhysicalOffsetY);
  width = device.GetDeviceCaps(platform::kCapsPhysicalWidth);
  height = device.GetDeviceCaps(platform::kCapsPhysicalHeight);
}

XRect XPrinter::GetPageRect() {
  int32_t ox, oy, width, height;
  GetPageMeasures(ox, oy, width, height);
  // A sheet of 2550 by 3300 with offsets 50 and 75 gives (50, 75, 2500, 3225) here and (50, 75,
  // 2450, 3150) below.
  if (IsWin32s()) return XRect(ox, oy, width - ox, height - oy);
  return XRect(ox, oy, width - 2 * ox, height - 2 * oy);
}

XRect XPrinter::GetPrintableRect() {
  int32_t ox, oy, width, height;
  GetPageMeasures(ox, oy, width, height);
  // For that same sheet 3300 / 44 is 75, so the margin is 75 and the result (150, 150, 2325,
  // 3075).
  const int32_t margin = std::max({ox, oy, std::max(width, height) / 44});
  XTrace("XPrinter", "Page bounds: (%d, %d, %d, %d)\n", static_cast<int>(ox), static_cast<int>(oy),
         static_cast<int>(width), static_cast<int>(height));
  XTrace("XPrinter", "Margin: %d\n", static_cast<int>(margin));
  return XRect(2 * margin, 2 * margin, width - 3 * margin, height - 3 * margin);
}
