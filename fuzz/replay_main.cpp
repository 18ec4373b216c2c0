// Replays every file below the given folders through the harness once, so
// the corpus and any crash files found earlier are checked on every build.
// A folder that is missing or holds no file fails the run: a replay of
// nothing would pass by accident.
//   replay_NAME FOLDER...           replays the folders
//   replay_NAME --valid FILE...     fails unless each file gets past the
//                                   reader's first check (FuzzRefusal.h)
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/FuzzRefusal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

void Replay(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

// False when the folder is missing, cannot be read or holds no file.
bool ReplayFolder(const char* folder) {
  std::error_code ec;
  size_t count = 0;
  fs::recursive_directory_iterator it(folder, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    Replay(it->path());
    ++count;
  }
  if (ec) {
    std::fprintf(stderr, "%s: %s\n", folder, ec.message().c_str());
    return false;
  }
  std::printf("replayed %zu inputs of %s\n", count, folder);
  if (count == 0) std::fprintf(stderr, "%s holds no input\n", folder);
  return count > 0;
}

bool ReplayValid(const char* file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    std::fprintf(stderr, "%s is not a file\n", file);
    return false;
  }
  const int before = g_fuzzRefusals;
  Replay(file);
  if (g_fuzzRefusals == before) return true;
  std::fprintf(stderr, "%s was refused by the reader's first check\n", file);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const bool valid = argc > 1 && std::strcmp(argv[1], "--valid") == 0;
  const int first = valid ? 2 : 1;
  if (argc <= first) {
    std::fprintf(stderr, "usage: %s FOLDER... | --valid FILE...\n", argv[0]);
    return 2;
  }
  bool ok = true;
  for (int i = first; i < argc; ++i) ok = (valid ? ReplayValid(argv[i]) : ReplayFolder(argv[i])) && ok;
  return ok ? 0 : 1;
}
