// The real window on a real X server: the test starts its own Xvfb, whose
// screen it reads back from the frame-buffer file Xvfb keeps, so what is
// checked is what the X server shows. Skipped when Xvfb cannot be started.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/XvfbServer.h"
#include "platform/Exceptions.h"
#include "platform/MessageLoop.h"
#include "platform/Palette.h"
#include "platform/Session.h"
#include "platform/Window.h"
#include "platform/headless/TestWindow.h"
#include "platform/sdl/SdlHost.h"

// libdbus, which SDL's X11 driver starts, keeps a buffer for the life of the
// process, and so do GTK and the libraries under it once the file chooser's
// test starts them; the leak checker of the sanitizer build is told to
// expect it.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libgtk-3.so\nleak:libgdk-3.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\n"
         "leak:libgio-2.0.so\nleak:libfontconfig.so\nleak:libpango\n";
}

namespace platform {
namespace {

namespace fs = std::filesystem;

// The screen in Xvfb's frame-buffer file (an XWD picture).
class XwdPicture {
 public:
  explicit XwdPicture(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    m_bytes.assign(std::istreambuf_iterator<char>(file), {});
    if (m_bytes.size() < 100) return;
    uint32_t headerSize = Field(0), colors = Field(19);
    m_width = Field(4);
    m_height = Field(5);
    m_lsbFirst = Field(7) == 0;
    m_bitsPerPixel = Field(11);
    m_bytesPerLine = Field(12);
    m_masks[0] = Field(14);
    m_masks[1] = Field(15);
    m_masks[2] = Field(16);
    m_offset = headerSize + colors * 12;
    m_valid = m_bitsPerPixel == 32 && m_masks[0] && m_masks[1] && m_masks[2] &&
              m_offset + uint64_t(m_bytesPerLine) * m_height <= m_bytes.size();
  }
  bool Valid() const { return m_valid; }
  uint32_t Width() const { return m_width; }
  uint32_t Height() const { return m_height; }
  uint32_t Rgb(uint32_t x, uint32_t y) const {
    const unsigned char* p = &m_bytes[m_offset + size_t(y) * m_bytesPerLine + size_t(x) * 4];
    uint32_t v = m_lsbFirst ? (p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24)
                            : (uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
    uint32_t rgb = 0;
    for (uint32_t mask : m_masks) rgb = (rgb << 8) | ((v & mask) >> std::countr_zero(mask));
    return rgb;
  }

 private:
  uint32_t Field(int i) const {
    const unsigned char* p = &m_bytes[size_t(i) * 4];
    return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
  }

  std::vector<unsigned char> m_bytes;
  bool m_valid = false;
  bool m_lsbFirst = true;
  uint32_t m_width = 0, m_height = 0, m_bitsPerPixel = 0, m_bytesPerLine = 0, m_offset = 0;
  uint32_t m_masks[3] = {};
};

class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    if (m_old)
      setenv(m_name, m_old->c_str(), 1);
    else
      unsetenv(m_name);
  }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST(SdlOnXvfb, TheWindowShowsThePalettesColours) {
  XvfbServer server(320, 240, true);
  if (!server.Running()) GTEST_SKIP() << "Xvfb could not be started";
  ScopedEnvironment display("DISPLAY", server.Display());
  ScopedEnvironment driver("SDL_VIDEODRIVER", "x11");
  std::unique_ptr<Session> session;
  try {
    session = std::make_unique<Session>(std::make_unique<SdlHost>());
  } catch (const CNotSupportedException&) {
    GTEST_SKIP() << "SDL could not open the X display";
  }
  {
    WindowSpec spec = TestWindow::Main({0, 0, 320, 240});
    spec.style = WS_OVERLAPPED | WS_VISIBLE;
    TestWindow main(spec);
    DrainMessages();
    std::vector<PaletteEntry> entries(kPaletteSize);
    entries[100] = {10, 200, 30, PC_RESERVED};
    LogicalPalette palette(entries);
    {
      ScopedDC dc(main);
      dc->SelectPalette(&palette, false);
      dc->RealizePalette();
      const uint8_t bands[] = {249, 250, 252, 255, 100, 7, 0, 246};
      for (int i = 0; i < 8; ++i) dc->FillRect({i * 40, 0, i * 40 + 40, 240}, bands[i]);
    }
    DrainMessages();  // lets SDL handle the server's events (exposure shows it all again)

    XwdPicture screen(server.FrameBufferFile());
    ASSERT_TRUE(screen.Valid());
    ASSERT_EQ(screen.Width(), 320u);
    const uint32_t expected[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF,
                                 0x0AC81E, 0xC0C0C0, 0x000000, 0xFFFBF0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(screen.Rgb(i * 40 + 20, 120), expected[i]) << "band " << i;
  }
  session.reset();
}

}  // namespace
}  // namespace platform
