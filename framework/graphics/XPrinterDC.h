#pragma once
// The printer's device context: the device-independent bitmaps the
// surfaces send (CDibG::PrintRegion) become RGB pictures on the printer's
// current page. Made from the application's printer settings or the
// settings a print dialog gave.

#include <memory>

#include "framework/graphics/XDibTarget.h"
#include "platform/Printer.h"

class XPrinterDC final : public XDibTarget {
 public:
  explicit XPrinterDC(const platform::PrinterSettings& settings);
  ~XPrinterDC() override;
  XPrinterDC(const XPrinterDC&) = delete;
  XPrinterDC& operator=(const XPrinterDC&) = delete;

  platform::PrinterDevice& GetDevice() { return *m_device; }
  const platform::PrinterDevice& GetDevice() const { return *m_device; }

  // The printing flag of the context, set while a page of the screen is
  // printed.
  void SetPrinting(bool printing) { m_printing = printing; }

  // XDibTarget
  bool HasHandle() const override { return true; }
  bool IsPrinting() const override { return m_printing; }
  int GetDeviceCaps(int index) const override { return m_device->GetDeviceCaps(index); }
  platform::LogicalPalette* SelectPalette(platform::LogicalPalette* palette, bool background) override;
  void StretchDIBits(const XRect& dest, int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH,
                     const uint8_t* bits, const XDibInfo& info, int colorUse) override;

  platform::LogicalPalette* GetSelectedPalette() const { return m_palette; }

 private:
  std::unique_ptr<platform::PrinterDevice> m_device;
  platform::LogicalPalette* m_palette = nullptr;
  bool m_printing = false;
};
