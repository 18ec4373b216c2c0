/*
 * Gives a test its own host folder and points the process-wide BRISKO_HOME at it until the
 * destructor removes the tree and restores the variable, so objects whose lives overlap must end
 * in reverse order of creation.
 */
#include "platform/TempFolder.h"

#include <ftw.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/HostPaths.h"

namespace platform {
namespace {

int RemoveEntry(const char* path, const struct stat*, int, FTW*) {
  std::remove(path);
  return 0;
}

}  // namespace

TempFolder::TempFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/brisko-test-XXXXXX";
  // mkdtemp overwrites the X characters in place, so it needs a writable, null-terminated buffer.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) std::perror("mkdtemp");
  m_host = buf.data();
  m_path = FromHostPath(m_host);

  if (const char* home = std::getenv("BRISKO_HOME")) {
    m_hadHome = true;
    m_previousHome = home;
  }
  ::setenv("BRISKO_HOME", m_host.c_str(), 1);
}

// FTW_DEPTH visits a folder after its contents, so it is empty when std::remove reaches it;
// FTW_PHYS reports symbolic links themselves, so what they point to is left alone.
TempFolder::~TempFolder() {
  ::nftw(m_host.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
  if (m_hadHome)
    ::setenv("BRISKO_HOME", m_previousHome.c_str(), 1);
  else
    ::unsetenv("BRISKO_HOME");
}

void TempFolder::Put(const std::string& relative, const std::string& text) const {
  const std::filesystem::path path = m_host + "/" + relative;
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.flush();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string TempFolder::Contents(const std::string& relative) const {
  std::ifstream in(m_host + "/" + relative, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace platform
