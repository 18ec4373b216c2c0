#pragma once
// The printer: a device that takes RGB pictures, scaled into rectangles of
// a page, in the units of its resolution. The pages of a document are kept
// as those pictures (the bands the program sends); at the end of the
// document they become a PDF file, which is either written to the
// print-to-file path or handed to the system's spooler ("lp", started with
// an argument vector, never through a shell). The headless back-end keeps
// the pages in memory unless a file is named.
//
// The print-to-file path replaces a regular file there (keeping its mode),
// writes into a FIFO that something reads or into a character device, and
// refuses anything else.
//
// The calls answer as the system's printing calls do: a positive number on
// success, kSpError on failure, with the reason kept for the user.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Png.h"

namespace platform {

// GetDeviceCaps indices of printers (the display's are in DeviceContext.h).
constexpr int kCapsPhysicalWidth = 110;
constexpr int kCapsPhysicalHeight = 111;
constexpr int kCapsPhysicalOffsetX = 112;
constexpr int kCapsPhysicalOffsetY = 113;
// Printer escapes.
constexpr int GETPHYSPAGESIZE = 12;
constexpr int GETPRINTINGOFFSET = 13;

constexpr int kSpError = -1;

struct PrinterSettings {
  // The spooler's destination; empty: its default printer.
  std::string printerName;
  // When not empty, documents are written to this PDF file (a program
  // path) instead of being spooled.
  std::string outputFile;
  int dotsPerInch = 300;
  // The whole sheet and the part of it the printer cannot reach at its
  // top-left edge, in dots (US Letter, a quarter inch).
  int pageWidth = 2550;
  int pageHeight = 3300;
  int offsetX = 75;
  int offsetY = 75;
};

// The application's printer: the settings chosen last, at first the
// default printer, with the print-to-file path from BRISKO_PRINT_TO_FILE
// (a host path) when that is set.
PrinterSettings GetAppPrinter();
void SetAppPrinter(const PrinterSettings& settings);
// Whether documents can go anywhere: a print-to-file path, the headless
// back-end's spooler, or a spooler command that can be found.
bool IsPrinterAvailable(const PrinterSettings& settings);

// The spooler's command and its first arguments ({"lp"} unless set); the
// document's options and file follow them. Tests put a script of their own.
void SetSpoolCommand(const std::vector<std::string>& command);
std::vector<std::string> GetSpoolCommand();

class PrinterDevice {
 public:
  struct Band {
    Rect dest;       // on the page, in dots
    RgbImage image;  // the picture scaled into dest
  };
  struct Page {
    std::vector<Band> bands;
  };

  explicit PrinterDevice(const PrinterSettings& settings);
  // Aborts a document still open.
  ~PrinterDevice();
  PrinterDevice(const PrinterDevice&) = delete;
  PrinterDevice& operator=(const PrinterDevice&) = delete;

  const PrinterSettings& GetSettings() const { return m_settings; }
  // LOGPIXELSX/Y, HORZRES/VERTRES (the printable part), HORZSIZE/VERTSIZE
  // (millimetres), BITSPIXEL 24, PLANES 1, RASTERCAPS (bitmaps, no
  // palette) and the physical page measures; 0 for others.
  int GetDeviceCaps(int index) const;
  // GETPHYSPAGESIZE gives the sheet's size, GETPRINTINGOFFSET the offset;
  // 0 for an escape the printer does not know.
  int Escape(int escape, Point& out) const;

  int StartDoc(const std::string& documentName);
  int StartPage();
  int EndPage();
  // Writes the document; kSpError when the file cannot be written or the
  // spooler refuses it (GetLastError tells why).
  int EndDoc();
  // Drops the document.
  int AbortDoc();
  bool IsInDocument() const { return m_inDocument; }
  bool IsInPage() const { return m_inPage; }

  // Adds a picture (rows top-down, 3 bytes per pixel) scaled into dest on
  // the current page. False outside a page or for a picture without pixels.
  bool DrawRgb(const Rect& dest, const RgbImage& image);

  // The pages of the document in progress, or of the last one ended.
  const std::vector<Page>& GetPages() const { return m_pages; }
  // The page drawn at 1/divisor of the resolution on white (for tests and
  // previews).
  RgbImage RenderPage(size_t index, int divisor) const;
  const std::string& GetLastError() const { return m_lastError; }

 private:
  int Fail(const std::string& reason);

  PrinterSettings m_settings;
  std::string m_documentName;
  std::vector<Page> m_pages;
  bool m_inDocument = false;
  bool m_inPage = false;
  std::string m_lastError;
};

// The headless back-end spools nothing: it records what would have gone to
// the spooler, and can play a printer that cannot be reached.
struct SpooledDocument {
  std::string printerName;
  std::string title;
  size_t pageCount = 0;
};
std::vector<SpooledDocument> TakeHeadlessSpooledDocuments();
void SetHeadlessPrinterReachable(bool reachable);
bool SpoolToHeadlessRecord(const PrinterSettings& settings, const std::vector<PrinterDevice::Page>& pages,
                           const std::string& title, std::string& error);

// The real back-end's printer: the spool command is on the path; the pages
// go to it as a PDF file in the user's private temporary folder.
bool IsSpoolerOnPath();
bool SpoolToSystem(const PrinterSettings& settings, const std::vector<PrinterDevice::Page>& pages,
                   const std::string& title, std::string& error);

// Writes the pages as a PDF file at the host path, one PDF page per page,
// each the size of the sheet. False, with the reason, when it fails.
bool WritePdf(const std::string& hostPath, const PrinterSettings& settings,
              const std::vector<PrinterDevice::Page>& pages, std::string& error);
// The same PDF written into an open descriptor (a FIFO or a device).
bool WritePdfTo(int fd, const PrinterSettings& settings, const std::vector<PrinterDevice::Page>& pages,
                std::string& error);

// Runs the spooler on a PDF file (a host path) and waits for it, at most
// the spool time limit; a spooler still running then is ended. False, with
// the reason (the spooler's own words when it gives some), when it cannot
// be started, reports a failure or does not finish in time.
bool SpoolPdf(const std::string& hostPath, const PrinterSettings& settings, const std::string& title,
              std::string& error);
// How long the spooler may take, in milliseconds (30 seconds unless set).
void SetSpoolTimeLimit(int milliseconds);
int GetSpoolTimeLimit();

}  // namespace platform
