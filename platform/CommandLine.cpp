/*
 * Holds the program's arguments in one mutex-guarded list, which a scoped object can replace and
 * later put back.
 */
#include "platform/CommandLine.h"

#include <mutex>

namespace platform {
namespace {

std::mutex g_mutex;
std::vector<std::string> g_arguments;

}  // namespace

void SetCommandLine(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  // A null entry becomes an empty string, since a std::string cannot be built from null.
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i] ? argv[i] : "");
  std::lock_guard<std::mutex> lock(g_mutex);
  g_arguments = std::move(arguments);
}

std::string GetCommandLineArguments() {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::string line;
  for (const std::string& argument : g_arguments) {
    // Tests the line so far, so empty arguments at the front add no space.
    if (!line.empty()) line += ' ';
    line += argument;
  }
  return line;
}

ScopedCommandLine::ScopedCommandLine(const std::vector<std::string>& arguments) {
  std::lock_guard<std::mutex> lock(g_mutex);
  m_previous = g_arguments;
  g_arguments = arguments;
}

ScopedCommandLine::~ScopedCommandLine() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_arguments = std::move(m_previous);
}

}  // namespace platform
