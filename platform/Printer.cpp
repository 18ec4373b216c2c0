/*
 * Keeps the application's printer settings and turns a printed document into output. A
 * PrinterDevice takes StartDoc, then StartPage, DrawRgb and EndPage for each page, and only
 * collects bands in memory; nothing is written before EndDoc. EndDoc then writes a PDF to the
 * chosen file or passes the pages to the back end's spool function. The settings, the spool
 * command and the headless record are shared by the whole process behind one mutex.
 */
#include "platform/Printer.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/Backend.h"
#include "platform/DeviceContext.h"
#include "platform/HostPaths.h"
#include "platform/Trace.h"
#include "platform/UserTempFolder.h"

namespace platform {
namespace {

// The mutex guards all the other fields, so they are read and changed only while it is held.
struct PrinterState {
  std::mutex mutex;
  bool initialised = false;
  PrinterSettings app;
  std::vector<std::string> spoolCommand{"lp"};
  std::vector<SpooledDocument> headlessSpooled;
  bool headlessReachable = true;
};

PrinterState& State() {
  // Built on first use, which the language makes safe even when several threads arrive together.
  static PrinterState state;
  return state;
}

// A program path for a host path, made absolute against the current folder.
std::string ProgramPathOf(const std::string& host) {
  if (!host.empty() && host[0] == '/') return FromHostPath(host);
  char cwd[4096];
  if (!::getcwd(cwd, sizeof cwd)) return {};
  return FromHostPath(std::string(cwd) + "/" + host);
}

bool FindOnPath(const std::string& command) {
  // A command with a slash is a path of its own and is not looked up, as in a shell.
  if (command.find('/') != std::string::npos) return ::access(command.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // The last folder has no colon after it, so the end of the string stands in for one. In "/a::/b"
  // the empty middle entry is skipped.
  while (start <= folders.size()) {
    size_t colon = folders.find(':', start);
    if (colon == std::string::npos) colon = folders.size();
    const std::string folder = folders.substr(start, colon - start);
    if (!folder.empty() && ::access((folder + "/" + command).c_str(), X_OK) == 0) return true;
    start = colon + 1;
  }
  return false;
}

std::string CannotWrite(const PrinterSettings& settings, const std::string& why = {}) {
  return "The file " + settings.outputFile + " cannot be written" + (why.empty() ? "." : ": " + why + ".");
}

// A new file beside the path, made with the rights a new file gets (the
// user's umask applies).
int CreateBeside(const std::string& host, std::string& temp) {
  // The process id keeps programs apart and the counter keeps threads apart, giving names such as
  // "x.pdf.~1234-0.tmp".
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".~%ld-%u.tmp", static_cast<long>(::getpid()), counter++);
    temp = host + suffix;
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    // O_EXCL refuses a name that exists, link or not, and only that case tries the next number.
    // Any other error would come back each time, so it is returned at once.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// A FIFO or a device takes the document as it is written; a FIFO that
// nothing reads is refused rather than waited on.
bool WriteInto(const std::string& host, const PrinterSettings& settings,
               const std::vector<PrinterDevice::Page>& pages, std::string& error) {
  // With O_NONBLOCK, opening a FIFO that has no reader fails with ENXIO and does not block.
  const int fd = ::open(host.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = CannotWrite(settings, errno == ENXIO ? "nothing reads from it" : std::strerror(errno));
    return false;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  // Once open, writes should wait for a slow reader. Left non-blocking, a full pipe would give
  // EAGAIN, which the PDF writer takes as a failure.
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  const bool ok = WritePdfTo(fd, settings, pages, error);
  // A failed close is reported only after a good write, so that it does not hide an earlier error.
  if (::close(fd) != 0 && ok) {
    error = CannotWrite(settings);
    return false;
  }
  return ok;
}

// Writes the document to the print-to-file path. A regular file there (or
// at the end of a link) is replaced through a temporary file in the same
// folder, so that a failed write leaves it as it was, and keeps its rights.
bool WriteToFile(const PrinterSettings& settings, const std::vector<PrinterDevice::Page>& pages,
                 std::string& error) {
  std::string host;
  if (ToHostPath(settings.outputFile, host) != 0) {
    error = CannotWrite(settings);
    return false;
  }
  struct stat st;
  // Renaming onto a link would replace the link itself, so the path is first swapped for the file
  // it leads to. A link whose target is missing cannot be resolved and keeps its own path.
  if (::lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* target = ::realpath(host.c_str(), nullptr)) {
      host = target;
      std::free(target);
    }
  }
  const bool exists = ::stat(host.c_str(), &st) == 0;
  // These are written in place, since a rename would put a regular file where the FIFO or device
  // was.
  if (exists && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))) return WriteInto(host, settings, pages, error);
  if (exists && !S_ISREG(st.st_mode)) {
    error = CannotWrite(settings, "it is not a file");
    return false;
  }
  std::string temp;
  const int fd = CreateBeside(host, temp);
  if (fd < 0) {
    error = CannotWrite(settings);
    return false;
  }
  // Only an existing file has rights to carry over. The mask removes the file type: 0100644
  // becomes 0644.
  const bool kept = !exists || ::fchmod(fd, st.st_mode & 07777) == 0;
  ::close(fd);
  // The order matters: the rename comes last, so the old file is replaced only by a complete PDF.
  // It works as one step because both names are in the same folder.
  if (!kept || !WritePdf(temp, settings, pages, error) || ::rename(temp.c_str(), host.c_str()) != 0) {
    // A failed fchmod or rename leaves no text of its own, while WritePdf does.
    if (error.empty()) error = CannotWrite(settings);
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool SpoolToSystem(const PrinterSettings& settings, const std::vector<PrinterDevice::Page>& pages,
                   const std::string& title, std::string& error) {
  std::string folder;
  if (ToHostPath(UserTempFolder(), folder) != 0 || folder.empty()) {
    error = "There is no private folder for the document to be printed.";
    return false;
  }
  if (folder.back() != '/') folder += '/';
  std::string temp = folder + "print-XXXXXX.pdf";
  // mkstemps fills in the X characters inside the string itself; 4 is the length of ".pdf", which
  // it has to leave alone.
  const int fd = ::mkstemps(temp.data(), 4);
  if (fd < 0) {
    error = "The document to be printed cannot be written.";
    return false;
  }
  ::close(fd);
  // The PDF is removed as soon as SpoolPdf returns, and a failed write skips the spooling.
  const bool ok = WritePdf(temp, settings, pages, error) && SpoolPdf(temp, settings, title, error);
  ::unlink(temp.c_str());
  return ok;
}

bool SpoolToHeadlessRecord(const PrinterSettings& settings, const std::vector<PrinterDevice::Page>& pages,
                           const std::string& title, std::string& error) {
  PrinterState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.headlessReachable) {
    error = "The printer could not be reached.";
    return false;
  }
  // Only the number of pages is recorded, not their content.
  s.headlessSpooled.push_back(SpooledDocument{settings.printerName, title, pages.size()});
  return true;
}

std::vector<SpooledDocument> TakeHeadlessSpooledDocuments() {
  PrinterState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  std::vector<SpooledDocument> taken;
  // Swapping with an empty list hands over the record and clears it under the same lock.
  taken.swap(s.headlessSpooled);
  return taken;
}

void SetHeadlessPrinterReachable(bool reachable) {
  PrinterState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.headlessReachable = reachable;
}

PrinterSettings GetAppPrinter() {
  PrinterState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  // The environment is read once, at the first call. The program path found there is used only
  // when the variable is set and not empty.
  if (!s.initialised) {
    s.initialised = true;
    if (const char* file = std::getenv("BRISKO_PRINT_TO_FILE"); file && *file)
      s.app.outputFile = ProgramPathOf(file);
  }
  return s.app;
}

void SetAppPrinter(const PrinterSettings& settings) {
  PrinterState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Marks the settings as decided, so that a later first call of GetAppPrinter does not put the
  // environment's file over them.
  s.initialised = true;
  s.app = settings;
}

void SetSpoolCommand(const std::vector<std::string>& command) {
  PrinterState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  // The command is never left empty, which IsSpoolerOnPath relies on when it takes the first word.
  s.spoolCommand = command.empty() ? std::vector<std::string>{"lp"} : command;
}

std::vector<std::string> GetSpoolCommand() {
  PrinterState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.spoolCommand;
}

bool IsSpoolerOnPath() {
  return FindOnPath(GetSpoolCommand().front());
}

bool IsPrinterAvailable(const PrinterSettings& settings) {
  // Printing to a file needs no printer, so the back end is not asked then.
  return !settings.outputFile.empty() || CurrentBackendFactories().isPrinterAvailable();
}

// ---- the device ----

PrinterDevice::PrinterDevice(const PrinterSettings& settings) : m_settings(settings) {
  // Makes the settings usable for the arithmetic below: no division by zero, and at least one
  // printable dot each way. A page 100 dots wide allows an offset of at most 49, which leaves 2
  // dots. The page sizes come first because the offset limits depend on them.
  m_settings.dotsPerInch = std::max(m_settings.dotsPerInch, 1);
  m_settings.pageWidth = std::max(m_settings.pageWidth, 1);
  m_settings.pageHeight = std::max(m_settings.pageHeight, 1);
  m_settings.offsetX = std::clamp(m_settings.offsetX, 0, (m_settings.pageWidth - 1) / 2);
  m_settings.offsetY = std::clamp(m_settings.offsetY, 0, (m_settings.pageHeight - 1) / 2);
}

PrinterDevice::~PrinterDevice() {
  // A document that was never ended is dropped, not printed.
  if (m_inDocument) AbortDoc();
}

int PrinterDevice::GetDeviceCaps(int index) const {
  // The offset is taken off both sides, so the unprintable margins are treated as equal.
  const int width = m_settings.pageWidth - 2 * m_settings.offsetX;
  const int height = m_settings.pageHeight - 2 * m_settings.offsetY;
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
      return m_settings.dotsPerInch;
    case HORZRES:
      return width;
    case VERTRES:
      return height;
    case HORZSIZE:
      // Millimetres, rounded down: 2550 dots at 300 dots per inch are 215.9, so 215. The long long
      // product cannot overflow as an int would.
      return static_cast<int>(width * 254LL / (10LL * m_settings.dotsPerInch));
    case VERTSIZE:
      return static_cast<int>(height * 254LL / (10LL * m_settings.dotsPerInch));
    case BITSPIXEL:
      return 24;
    case PLANES:
      return 1;
    case NUMCOLORS:
      return -1;
    case RASTERCAPS:
      return RC_BITBLT | RC_DI_BITMAP | RC_STRETCHBLT | RC_STRETCHDIB;
    case kCapsPhysicalWidth:
      return m_settings.pageWidth;
    case kCapsPhysicalHeight:
      return m_settings.pageHeight;
    case kCapsPhysicalOffsetX:
      return m_settings.offsetX;
    case kCapsPhysicalOffsetY:
      return m_settings.offsetY;
    default:
      return 0;
  }
}

// Answers 1 with the result in out, or 0 for an escape it does not know, leaving out untouched.
int PrinterDevice::Escape(int escape, Point& out) const {
  if (escape == GETPHYSPAGESIZE) {
    out = {m_settings.pageWidth, m_settings.pageHeight};
    return 1;
  }
  if (escape == GETPRINTINGOFFSET) {
    out = {m_settings.offsetX, m_settings.offsetY};
    return 1;
  }
  return 0;
}

// Keeps the reason, traces it and returns the error code, so that callers can fail in one
// statement.
int PrinterDevice::Fail(const std::string& reason) {
  m_lastError = reason;
  XTrace("XPrinter", "%s\n", reason.c_str());
  return kSpError;
}

int PrinterDevice::StartDoc(const std::string& documentName) {
  if (m_inDocument) return Fail("A document is being printed already.");
  m_documentName = documentName;
  // Pages stay after EndDoc, so RenderPage can still show them; they go here or in AbortDoc.
  m_pages.clear();
  m_lastError.clear();
  m_inDocument = true;
  return 1;
}

int PrinterDevice::StartPage() {
  if (!m_inDocument || m_inPage) return Fail("A page cannot be started here.");
  m_pages.emplace_back();
  m_inPage = true;
  return 1;
}

int PrinterDevice::EndPage() {
  if (!m_inPage) return Fail("No page is being printed.");
  m_inPage = false;
  return 1;
}

int PrinterDevice::EndDoc() {
  if (!m_inDocument) return Fail("No document is being printed.");
  // Both flags are cleared before the output starts, so the document is over even if writing
  // fails. A page still open is printed with the others.
  m_inPage = false;
  m_inDocument = false;
  std::string error;
  bool ok = true;
  if (!m_settings.outputFile.empty())
    ok = WriteToFile(m_settings, m_pages, error);
  else
    ok = CurrentBackendFactories().spool(m_settings, m_pages, m_documentName, error);
  return ok ? 1 : Fail(error);
}

int PrinterDevice::AbortDoc() {
  if (!m_inDocument) return kSpError;
  m_inPage = false;
  m_inDocument = false;
  m_pages.clear();
  return 1;
}

bool PrinterDevice::DrawRgb(const Rect& dest, const RgbImage& image) {
  // Rejecting short buffers here matters because the PDF writer and RenderPage later index the
  // pixels without checking.
  if (!m_inPage || image.width <= 0 || image.height <= 0 || dest.IsEmpty() ||
      image.rgb.size() < static_cast<size_t>(image.width) * image.height * 3)
    return false;
  m_pages.back().bands.push_back(Band{dest, image});
  return true;
}

// Draws a collected page as a picture reduced by the divisor: 2550 dots with divisor 10 give 255
// pixels. An unknown page or a divisor below 1 gives an empty picture.
RgbImage PrinterDevice::RenderPage(size_t index, int divisor) const {
  RgbImage out;
  if (index >= m_pages.size() || divisor < 1) return out;
  out.width = std::max(m_settings.pageWidth / divisor, 1);
  out.height = std::max(m_settings.pageHeight / divisor, 1);
  // The sheet starts white, and the margins stay so because bands are cut to the printable area.
  out.rgb.assign(static_cast<size_t>(out.width) * out.height * 3, 0xFF);
  const Rect printable{m_settings.offsetX, m_settings.offsetY, m_settings.pageWidth - m_settings.offsetX,
                       m_settings.pageHeight - m_settings.offsetY};
  for (const Band& band : m_pages[index].bands) {
    const Rect onSheet = band.dest.Offset(m_settings.offsetX, m_settings.offsetY);
    const Rect area = Intersect(onSheet, printable);
    if (area.IsEmpty()) continue;
    // Each output pixel takes the band pixel under its centre.
    for (int y = area.top / divisor; y * divisor < area.bottom && y < out.height; ++y) {
      // With divisor 10, row 3 looks at sheet row 35. If the area starts at 37, that centre lies
      // outside and the row is skipped.
      const int sheetY = y * divisor + divisor / 2;
      if (sheetY < area.top || sheetY >= area.bottom) continue;
      // Scales the distance from the band's top to its image: 35 dots down a band 200 high with 50
      // image rows give row 8. The uncut rectangle is used, so clipping does not shift the
      // picture, and the result stays below the image height.
      const int64_t sy = (int64_t{sheetY - onSheet.top} * band.image.height) / onSheet.Height();
      for (int x = area.left / divisor; x * divisor < area.right && x < out.width; ++x) {
        const int sheetX = x * divisor + divisor / 2;
        if (sheetX < area.left || sheetX >= area.right) continue;
        const int64_t sx = (int64_t{sheetX - onSheet.left} * band.image.width) / onSheet.Width();
        const uint8_t* p = &band.image.rgb[(static_cast<size_t>(sy) * band.image.width + sx) * 3];
        uint8_t* q = &out.rgb[(static_cast<size_t>(y) * out.width + x) * 3];
        q[0] = p[0];
        q[1] = p[1];
        q[2] = p[2];
      }
    }
  }
  return out;
}

}  // namespace platform
