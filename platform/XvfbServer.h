#pragma once
// An Xvfb server of a test's or a benchmark's own, ended with it: a real X
// display for the SDL and GTK back-ends on a machine without one. Nothing
// runs when Xvfb is not installed or does not start; Running() says so.

#include <string>
#include <sys/types.h>

namespace platform {

class XvfbServer {
 public:
  // With keepFrameBuffer, Xvfb writes its screen to FrameBufferFile().
  explicit XvfbServer(int width = 1024, int height = 768, bool keepFrameBuffer = false);
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  bool Running() const { return !m_display.empty(); }
  // ":N", or empty when no server runs.
  const std::string& Display() const { return m_display; }
  // The screen as an XWD picture, kept up to date by Xvfb.
  std::string FrameBufferFile() const { return m_dir + "/Xvfb_screen0"; }
  // The Xvfb program on the PATH, or empty.
  static std::string FindProgram();

 private:
  pid_t m_pid = -1;
  std::string m_dir;
  std::string m_display;
};

}  // namespace platform
