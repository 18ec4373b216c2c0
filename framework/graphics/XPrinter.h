#pragma once
// The printing base: the printer's device context, the print dialogs and
// the page loop. A subclass says what a page holds (PrintPage); Print runs
// the document on the printer chosen last, or the application's printer.
//
// A printer that fails (cannot start the document or a page, cannot be
// reached when the document is handed over) is reported to the user and
// Print answers false; what was printed so far is dropped.

#include <memory>
#include <string>

#include "framework/core/XFixed.h"
#include "framework/core/XGeometry.h"
#include "framework/graphics/XPrinterDC.h"
#include "platform/Exceptions.h"

class XPrinterDrawer;

// A failure of the printer itself; its text says why.
class XPrinterException : public CException {
 public:
  explicit XPrinterException(std::string reason) : CException(std::move(reason)) {}
  const char* Name() const noexcept override { return "XPrinterException"; }
};

class XPrinter {
 public:
  XPrinter();
  virtual ~XPrinter();
  XPrinter(const XPrinter&) = delete;
  XPrinter& operator=(const XPrinter&) = delete;

  // The set-up dialog on the application's printer; on OK its choice
  // becomes the application's printer. Answers whether OK was chosen.
  virtual bool DoPrintSetup();
  // The print dialog; on OK its printer becomes this printer's context and
  // the application's printer. Cancel keeps the earlier context.
  virtual bool DoPrintDialog();
  // Prints pages 1, 2, ... until PrintPage answers false. True when the
  // document reached the printer; false when there was no printer to print
  // on or it failed (the user has been told). An exception out of a page
  // drops the document and passes on.
  virtual bool Print();
  // A hook for subclasses that stop a print of their own accord; nothing here.
  virtual void OnAbortHook() {}
  // Drops the document being printed.
  virtual void Abort();
  // Draws a page; answers whether another page follows.
  virtual bool PrintPage(XPrinterDrawer& drawer, int32_t page) = 0;
  // A fixed value of 600 that nothing here reads.
  virtual XFixed GetNominalResolution() { return XFixed(int32_t{600}); }
  // Dots per inch across and down.
  virtual XPoint GetResolution();
  // The sheet is at least as high as it is wide.
  virtual bool IsPortrait();
  // A hook with one value for subclasses; nothing here.
  virtual void OnPrintHook(int32_t value) {}
  // The page rectangle inside margins of at least a 44th of the sheet.
  virtual XRect GetPrintableRect();
  // The physical page rectangle, from the printer's offsets and sheet.
  virtual XRect GetPageRect();
  // One page: started, drawn through a banded drawer, ended (also when the
  // drawing throws). Answers whether another page follows.
  virtual bool DoPage(int32_t page);

  XPrinterDC* GetPrinterDC() const { return m_dc.get(); }

 protected:
  // The offsets (ox, oy) and the sheet (W, H) of the printer.
  void GetPageMeasures(int32_t& ox, int32_t& oy, int32_t& width, int32_t& height);

 private:
  // The context's device, or one on the application's printer for the
  // measures when there is no context yet.
  const platform::PrinterDevice& Device();

  std::unique_ptr<XPrinterDC> m_dc;
  std::unique_ptr<platform::PrinterDevice> m_probe;
};
