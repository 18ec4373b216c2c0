/*
 * Drives PrinterDevice through whole documents, and SpoolPdf on its own, then checks what comes
 * out at the far end: pixels, the headless spool record, files on disk, or the arguments a script
 * received. A document runs StartDoc, StartPage, DrawRgb, EndPage, EndDoc, and some tests break
 * that order to pin the failures. The spool record, the reachability switch, the spool command and
 * the time limit outlive a device, so tests drain them or put them back.
 */
#include "platform/Printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/DeviceContext.h"
#include "platform/TempFolder.h"

namespace {

using platform::PrinterDevice;
using platform::PrinterSettings;
using platform::RgbImage;

// The rgb vector ends up with exactly width * height * 3 bytes, rows without padding; a zero width
// or height gives a picture without pixels.
RgbImage Solid(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  RgbImage image;
  image.width = width;
  image.height = height;
  for (int i = 0; i < width * height; ++i) image.rgb.insert(image.rgb.end(), {r, g, b});
  return image;
}

// A small sheet: 1 x 1.5 inches at 100 dots per inch, offsets 10 and 20.
PrinterSettings Small() {
  // The expected numbers below follow from these: the offset is taken off both sides, so the
  // printable part is 100 - 2 * 10 = 80 dots wide and 150 - 2 * 20 = 110 high.
  PrinterSettings s;
  s.dotsPerInch = 100;
  s.pageWidth = 100;
  s.pageHeight = 150;
  s.offsetX = 10;
  s.offsetY = 20;
  return s;
}

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison in the caller.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The first page of a PDF file as pdftoppm renders it; empty without the tool.
RgbImage Rasterise(const std::string& pdf, int dpi, const std::string& prefix) {
  // The paths stand in single quotes for the shell, so they must not hold a quote themselves. For
  // a document of fewer than ten pages pdftoppm names the first page's picture prefix-1.ppm.
  const std::string command =
      "pdftoppm -r " + std::to_string(dpi) + " -f 1 -l 1 '" + pdf + "' '" + prefix + "'";
  if (std::system(command.c_str()) != 0) return {};
  std::string ppm = ReadText(prefix + "-1.ppm");
  std::istringstream in(ppm);
  std::string magic;
  int width = 0, height = 0, maximum = 0;
  in >> magic >> width >> height >> maximum;
  // Exactly one whitespace byte separates the header from the pixels. Skipping blanks in general
  // would also swallow first pixel bytes that happen to look like blanks.
  in.get();
  RgbImage image;
  // A missing or odd file gives a picture of width 0, which the caller's size check catches before
  // any pixel is looked at.
  if (magic != "P6" || maximum != 255) return image;
  image.width = width;
  image.height = height;
  image.rgb.resize(static_cast<size_t>(width) * height * 3);
  in.read(reinterpret_cast<char*>(image.rgb.data()), static_cast<std::streamsize>(image.rgb.size()));
  return image;
}

bool HavePdftoppm() {
  return std::system("command -v pdftoppm >/dev/null 2>&1") == 0;
}

TEST(PrinterTest, TheDeviceAnswersItsMeasures) {
  PrinterDevice device(Small());
  EXPECT_EQ(device.GetDeviceCaps(platform::LOGPIXELSX), 100);
  EXPECT_EQ(device.GetDeviceCaps(platform::LOGPIXELSY), 100);
  EXPECT_EQ(device.GetDeviceCaps(platform::kCapsPhysicalWidth), 100);
  EXPECT_EQ(device.GetDeviceCaps(platform::kCapsPhysicalHeight), 150);
  EXPECT_EQ(device.GetDeviceCaps(platform::kCapsPhysicalOffsetX), 10);
  EXPECT_EQ(device.GetDeviceCaps(platform::kCapsPhysicalOffsetY), 20);
  EXPECT_EQ(device.GetDeviceCaps(platform::HORZRES), 80);
  EXPECT_EQ(device.GetDeviceCaps(platform::VERTRES), 110);
  EXPECT_EQ(device.GetDeviceCaps(platform::RASTERCAPS) & platform::RC_PALETTE, 0);
  EXPECT_NE(device.GetDeviceCaps(platform::RASTERCAPS) & platform::RC_STRETCHDIB, 0);
  platform::Point p;
  EXPECT_EQ(device.Escape(platform::GETPHYSPAGESIZE, p), 1);
  EXPECT_EQ(p, (platform::Point{100, 150}));
  EXPECT_EQ(device.Escape(platform::GETPRINTINGOFFSET, p), 1);
  EXPECT_EQ(p, (platform::Point{10, 20}));
  EXPECT_EQ(device.Escape(99, p), 0);
}

TEST(PrinterTest, PagesAreKeptAsTheirBands) {
  // Drops records left by earlier tests, so that the count of one further down is this document's
  // alone.
  platform::TakeHeadlessSpooledDocuments();
  PrinterDevice device(Small());
  EXPECT_EQ(device.StartPage(), platform::kSpError);
  EXPECT_FALSE(device.DrawRgb({0, 0, 10, 10}, Solid(1, 1, 0, 0, 0)));
  ASSERT_EQ(device.StartDoc("Scene"), 1);
  // The refused second start must leave the first document open: the page that follows belongs to
  // "Scene", as the spool record shows at the end.
  EXPECT_EQ(device.StartDoc("again"), platform::kSpError);
  ASSERT_EQ(device.StartPage(), 1);
  // Two bands of a red and a blue picture, scaled up four times.
  EXPECT_TRUE(device.DrawRgb({0, 0, 40, 20}, Solid(10, 5, 255, 0, 0)));
  // The rectangle is left, top, right, bottom, so this band is 40 by 20 dots and starts on the row
  // where the red one stops.
  EXPECT_TRUE(device.DrawRgb({0, 20, 40, 40}, Solid(10, 5, 0, 0, 255)));
  // A destination without width is refused and adds nothing, which is why the page still counts
  // two bands.
  EXPECT_FALSE(device.DrawRgb({0, 0, 0, 10}, Solid(1, 1, 0, 0, 0)));
  ASSERT_EQ(device.EndPage(), 1);
  EXPECT_EQ(device.EndPage(), platform::kSpError);
  ASSERT_EQ(device.EndDoc(), 1);

  ASSERT_EQ(device.GetPages().size(), 1u);
  EXPECT_EQ(device.GetPages()[0].bands.size(), 2u);
  const RgbImage page = device.RenderPage(0, 1);
  ASSERT_EQ(page.width, 100);
  ASSERT_EQ(page.height, 150);
  EXPECT_EQ(page.At(5, 5), 0xFFFFFFu);    // the edge the printer cannot reach
  EXPECT_EQ(page.At(10, 20), 0xFF0000u);  // device (0, 0) lies at the offset
  // The right and bottom edges are exclusive. The red band covers x from 10 to 49 and y from 20 to
  // 39, so this is its last pixel.
  EXPECT_EQ(page.At(49, 39), 0xFF0000u);
  EXPECT_EQ(page.At(10, 40), 0x0000FFu);
  EXPECT_EQ(page.At(50, 40), 0xFFFFFFu);

  const auto spooled = platform::TakeHeadlessSpooledDocuments();
  ASSERT_EQ(spooled.size(), 1u);
  EXPECT_EQ(spooled[0].title, "Scene");
  EXPECT_EQ(spooled[0].pageCount, 1u);
}

TEST(PrinterTest, AnUnreachablePrinterIsReported) {
  PrinterDevice device(Small());
  platform::SetHeadlessPrinterReachable(false);
  device.StartDoc("");
  device.StartPage();
  device.EndPage();
  EXPECT_EQ(device.EndDoc(), platform::kSpError);
  // Put back before the checks, since the switch belongs to the whole process and would make later
  // documents fail too.
  platform::SetHeadlessPrinterReachable(true);
  EXPECT_NE(device.GetLastError().find("could not be reached"), std::string::npos);
  EXPECT_TRUE(platform::TakeHeadlessSpooledDocuments().empty());
}

TEST(PrinterTest, AnAbortedDocumentGoesNowhere) {
  platform::TakeHeadlessSpooledDocuments();
  {
    PrinterDevice device(Small());
    device.StartDoc("");
    device.StartPage();
    EXPECT_EQ(device.AbortDoc(), 1);
    EXPECT_FALSE(device.IsInDocument());
    // The first abort already closed the document, with its page still open, so there is nothing
    // left to drop.
    EXPECT_EQ(device.AbortDoc(), platform::kSpError);
    device.StartDoc("");  // left open: the destructor aborts it
  }
  EXPECT_TRUE(platform::TakeHeadlessSpooledDocuments().empty());
}

TEST(PrinterTest, PrintingToAFileWritesThePagesAsPdf) {
  if (!HavePdftoppm()) GTEST_SKIP() << "pdftoppm is not installed";
  platform::TempFolder temp;
  PrinterSettings settings = Small();
  settings.outputFile = temp / "out.pdf";
  PrinterDevice device(settings);
  ASSERT_EQ(device.StartDoc(""), 1);
  for (int page = 0; page < 2; ++page) {
    ASSERT_EQ(device.StartPage(), 1);
    // The pages differ in colour, so a PDF with its pages swapped would show yellow where green is
    // expected.
    device.DrawRgb({0, 0, 80, 40}, page == 0 ? Solid(8, 4, 0, 128, 0) : Solid(8, 4, 255, 255, 0));
    ASSERT_EQ(device.EndPage(), 1);
  }
  ASSERT_EQ(device.EndDoc(), 1) << device.GetLastError();
  const std::string pdf = temp.HostPath() + "/out.pdf";
  EXPECT_EQ(ReadText(pdf).substr(0, 5), "%PDF-");

  // At the device's own resolution the sheet is 100 x 150 pixels.
  const RgbImage page = Rasterise(pdf, 100, temp.HostPath() + "/page");
  ASSERT_EQ(page.width, 100);
  ASSERT_EQ(page.height, 150);
  EXPECT_EQ(page.At(5, 5), 0xFFFFFFu);
  // The green band covers x from 10 to 89 and y from 20 to 59. This point and the next lie some
  // pixels inside it, and y = 65 lies below it.
  EXPECT_EQ(page.At(15, 25), 0x008000u);
  EXPECT_EQ(page.At(85, 55), 0x008000u);
  EXPECT_EQ(page.At(50, 65), 0xFFFFFFu);
  // grep's exit status becomes the command's result, so 0 means that pdfinfo counted two pages.
  // The check is left out where pdfinfo is not installed.
  const std::string info = "pdfinfo '" + pdf + "' | grep -q 'Pages: *2'";
  if (std::system("command -v pdfinfo >/dev/null 2>&1") == 0) {
    EXPECT_EQ(std::system(info.c_str()), 0);
  }
}

TEST(PrinterTest, AFileThatCannotBeWrittenIsReported) {
  platform::TempFolder temp;
  PrinterSettings settings = Small();
  settings.outputFile = temp / "missing\\out.pdf";
  PrinterDevice device(settings);
  device.StartDoc("");
  device.StartPage();
  EXPECT_EQ(device.EndDoc(), platform::kSpError);
  EXPECT_FALSE(device.GetLastError().empty());
}

// A one-page document printed to the file at the program path; the result
// of EndDoc, with the reason when it fails.
int PrintTo(const std::string& outputFile, std::string* error = nullptr) {
  // The steps before EndDoc are not checked, so the result covers only the writing. The reason is
  // copied out before the device goes; after a success it is whatever GetLastError then holds.
  PrinterSettings settings = Small();
  settings.outputFile = outputFile;
  PrinterDevice device(settings);
  device.StartDoc("");
  device.StartPage();
  device.DrawRgb({0, 0, 80, 40}, Solid(8, 4, 0, 128, 0));
  device.EndPage();
  const int result = device.EndDoc();
  if (error) *error = device.GetLastError();
  return result;
}

mode_t ModeOf(const std::string& host) {
  // The status starts zeroed, so a path that does not exist gives mode 0, which matches no file
  // type. lstat reports a link itself instead of its target.
  struct stat st {};
  ::lstat(host.c_str(), &st);
  return st.st_mode;
}

TEST(PrinterTest, AReplacedFileKeepsItsRightsAndALinkItsTarget) {
  platform::TempFolder temp;
  temp.Put("out.pdf", "old");
  // 0640 differs from the 0644 a new file gets under the mask set below, so a file made afresh
  // with default rights would be noticed.
  ASSERT_EQ(::chmod((temp.HostPath() + "/out.pdf").c_str(), 0640), 0);
  ASSERT_EQ(PrintTo(temp / "out.pdf"), 1);
  EXPECT_EQ(temp.Contents("out.pdf").substr(0, 5), "%PDF-");
  EXPECT_EQ(ModeOf(temp.HostPath() + "/out.pdf") & 07777, 0640u);

  // A new file gets the rights any new file gets.
  const mode_t mask = ::umask(022);
  // An EXPECT, because an ASSERT that failed would return before the mask is restored. With 022
  // the usual 0666 becomes 0644.
  EXPECT_EQ(PrintTo(temp / "new.pdf"), 1);
  ::umask(mask);
  EXPECT_EQ(ModeOf(temp.HostPath() + "/new.pdf") & 07777, 0644u);

  ASSERT_EQ(::symlink("out.pdf", (temp.HostPath() + "/link.pdf").c_str()), 0);
  // The old text goes back first, so that the PDF header found afterwards can only have come
  // through the link.
  temp.Put("out.pdf", "old");
  ASSERT_EQ(PrintTo(temp / "link.pdf"), 1);
  EXPECT_TRUE(S_ISLNK(ModeOf(temp.HostPath() + "/link.pdf")));
  EXPECT_EQ(temp.Contents("out.pdf").substr(0, 5), "%PDF-");
  // Nothing is left beside them.
  int entries = 0;
  // The three are out.pdf, new.pdf and link.pdf; a leftover working file would make four.
  for (const auto& e : std::filesystem::directory_iterator(temp.HostPath())) entries += e.exists() ? 1 : 0;
  EXPECT_EQ(entries, 3);
}

TEST(PrinterTest, AFifoOrDeviceIsWrittenIntoAndAnythingElseRefused) {
  platform::TempFolder temp;
  const std::string fifo = temp.HostPath() + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string error;
  // Nothing reads it: refused at once, not waited on.
  EXPECT_EQ(PrintTo(temp / "fifo", &error), platform::kSpError);
  EXPECT_NE(error.find("nothing reads"), std::string::npos) << error;
  EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));

  // Held open for reading (and writing, so that the document stays in it).
  const int reader = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  // The document has to fit into the pipe's buffer, because this same thread reads from it only
  // after PrintTo has returned.
  EXPECT_EQ(PrintTo(temp / "fifo", &error), 1) << error;
  char head[5] = {};
  EXPECT_EQ(::read(reader, head, sizeof head), 5);
  EXPECT_EQ(std::string(head, 5), "%PDF-");
  ::close(reader);
  EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));

  if (::access("/dev/null", W_OK) == 0) {
    EXPECT_EQ(PrintTo("C:\\dev\\null", &error), 1) << error;
    // Replacing the path as a regular file is replaced would have turned the device into an
    // ordinary file.
    EXPECT_TRUE(S_ISCHR(ModeOf("/dev/null")));
  }

  ASSERT_EQ(::mkdir((temp.HostPath() + "/folder").c_str(), 0700), 0);
  EXPECT_EQ(PrintTo(temp / "folder", &error), platform::kSpError);
  EXPECT_NE(error.find("not a file"), std::string::npos) << error;
  EXPECT_TRUE(S_ISDIR(ModeOf(temp.HostPath() + "/folder")));
}

// Gives each test its own folder for scripts and puts the process-wide spooler settings back
// afterwards, also when a test stops early. The time limit test relies on this when it expects
// 30000 at its start.
class SpoolerTest : public ::testing::Test {
 protected:
  ~SpoolerTest() override {
    platform::SetSpoolCommand({});
    platform::SetSpoolTimeLimit(30000);
  }
  // A spooler that writes its arguments, one a line, and exits with the code.
  std::string Script(int exitCode, const std::string& message = "") {
    // The temporary stream closes at the end of its statement, before the script is run; a file
    // still open for writing cannot be executed. Each run overwrites args, so it holds the last
    // call only. The message goes into single quotes and must not contain one.
    const std::string path = temp.HostPath() + "/spool.sh";
    std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << temp.HostPath()
                        << "/args'\n"
                        << (message.empty() ? "" : "echo '" + message + "' >&2\n") << "exit " << exitCode
                        << "\n";
    ::chmod(path.c_str(), 0755);
    return path;
  }
  platform::TempFolder temp;
};

TEST_F(SpoolerTest, TheSpoolerGetsEachValueAsOneArgument) {
  platform::SetSpoolCommand({Script(0)});
  PrinterSettings settings;
  settings.printerName = "Room 2; rm -rf ~";
  std::string error;
  EXPECT_TRUE(platform::SpoolPdf("/tmp/a b.pdf", settings, "$(date) `x`", error)) << error;
  // One line per argument: blanks, semicolons, $( ) and backquotes arrive unchanged, as no shell
  // has split or expanded them.
  EXPECT_EQ(ReadText(temp.HostPath() + "/args"), "-d\nRoom 2; rm -rf ~\n-t\n$(date) `x`\n/tmp/a b.pdf\n");

  // Without a printer name or title the options -d and -t are left out altogether, rather than
  // passed with empty values.
  settings.printerName.clear();
  EXPECT_TRUE(platform::SpoolPdf("/tmp/x.pdf", settings, "", error));
  EXPECT_EQ(ReadText(temp.HostPath() + "/args"), "/tmp/x.pdf\n");
}

TEST_F(SpoolerTest, ARefusalOrAMissingSpoolerIsAFailure) {
  platform::SetSpoolCommand({Script(1, "lp: The printer or class does not exist.")});
  std::string error;
  EXPECT_FALSE(platform::SpoolPdf("/tmp/x.pdf", PrinterSettings{}, "", error));
  EXPECT_NE(error.find("could not be reached"), std::string::npos);
  EXPECT_NE(error.find("does not exist"), std::string::npos);

  // A command that cannot be run must give a different reason from one that ran and exited with a
  // failure.
  platform::SetSpoolCommand({temp.HostPath() + "/no-such-spooler"});
  error.clear();
  EXPECT_FALSE(platform::SpoolPdf("/tmp/x.pdf", PrinterSettings{}, "", error));
  EXPECT_NE(error.find("could not be started"), std::string::npos);
  PrinterSettings toFile;
  EXPECT_TRUE(platform::IsPrinterAvailable(toFile));  // the headless back-end
}

// A spooler that never returns is given up on at the time limit (none
// here), ended, and reported.
TEST_F(SpoolerTest, ASpoolerThatNeverReturnsIsEndedAndReported) {
  EXPECT_EQ(platform::GetSpoolTimeLimit(), 30000);
  const std::string path = temp.HostPath() + "/stuck.sh";
  // exec keeps the process number, so the one written to the file is also that of the sleep, and
  // ending it leaves no child behind.
  std::ofstream(path) << "#!/bin/sh\necho $$ > '" << temp.HostPath() << "/pid'\nexec sleep 100000\n";
  ::chmod(path.c_str(), 0755);
  platform::SetSpoolCommand({path});
  platform::SetSpoolTimeLimit(0);
  std::string error;
  EXPECT_FALSE(platform::SpoolPdf("/tmp/x.pdf", PrinterSettings{}, "", error));
  EXPECT_NE(error.find("did not finish in time"), std::string::npos) << error;
  // The spooler was ended and reaped: no such process is left.
  const std::string pid = ReadText(temp.HostPath() + "/pid");
  // The file may be empty, as the script can be ended before it writes. Signal 0 only asks whether
  // the process exists, and one ended but not yet reaped would still answer 0.
  if (!pid.empty()) EXPECT_NE(::kill(std::stoi(pid), 0), 0);
}

}  // namespace
