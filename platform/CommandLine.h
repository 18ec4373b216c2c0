#pragma once
// The program's command line, kept at start for the parts of the program
// that look for switches in it.

#include <string>
#include <vector>

namespace platform {

// Keeps the arguments (argv[0], the program's own path, is not kept).
void SetCommandLine(int argc, const char* const* argv);
// The arguments joined by single spaces; empty before SetCommandLine.
std::string GetCommandLineArguments();

// Sets the arguments while it lives (tests).
class ScopedCommandLine {
 public:
  explicit ScopedCommandLine(const std::vector<std::string>& arguments);
  ~ScopedCommandLine();
  ScopedCommandLine(const ScopedCommandLine&) = delete;
  ScopedCommandLine& operator=(const ScopedCommandLine&) = delete;

 private:
  std::vector<std::string> m_previous;
};

}  // namespace platform
