// The options every libFuzzer target starts with. A single allocation far
// beyond any input is a fault of the reader (a size taken from the bytes
// unchecked), so it ends the run instead of passing as a memory exception.
// Options on the command line come later and win.
#include <vector>

namespace {
char kMallocLimit[] = "-malloc_limit_mb=128";
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::vector<char*> args;
  args.assign(*argv, *argv + *argc);
  args.insert(args.begin() + (args.empty() ? 0 : 1), kMallocLimit);
  args.push_back(nullptr);
  *argc = static_cast<int>(args.size()) - 1;
  *argv = args.data();
  return 0;
}
