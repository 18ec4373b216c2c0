// Opens an input as a movie with the movie library and asks for pictures
// across it and back to its start. Nothing may crash, raise or hang.
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz/FuzzRefusal.h"
#include "platform/MovieWindow.h"
#include "platform/TempFolder.h"
#include "platform/headless/HeadlessSession.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::TempFolder folder;
  static platform::HeadlessSession session;
  const std::string path = folder.HostPath() + "/Fuzz.avi";
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
  auto decoder = platform::CreateLibraryMovieDecoder();
  std::string error;
  if (!decoder->Open(path, error)) return FuzzRefused();
  platform::PixelBuffer frame(platform::Size{});
  for (int64_t ms : {0, 40, 1000, 5000, 0, 200}) decoder->GetFrame(ms, frame);
  return 0;
}
