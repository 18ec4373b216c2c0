// Feeds arbitrary bytes to the CD track reader and plays what it accepts as
// a disc on a headless output: nothing may be read outside the image or the
// disc's samples, whatever range is asked for.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/media/XCDTrackDisc.h"
#include "fuzz/FuzzRefusal.h"
#include "platform/headless/HeadlessAudio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact copy, so the sanitizers see any read past the image.
  const std::vector<uint8_t> image(data, data + size);
  XCDTrackDisc::Track track;
  if (!XCDTrackDisc::ReadTrack(image.data(), image.size(), track)) return FuzzRefused();
  std::string error;
  auto out = std::make_unique<platform::HeadlessAudioOut>(22050);
  auto* headless = out.get();
  std::vector<XCDTrackDisc::Track> tracks;
  tracks.push_back(std::move(track));
  XCDTrackDisc disc(std::move(tracks), std::move(out));
  uint32_t start = 0, end = 0;
  disc.TrackInfo(1, start, end);
  disc.Play(start, end);
  headless->Render(512);
  disc.Play(end / 2, 0xFFFFFFFFu);
  headless->Render(512);
  disc.Pause();
  disc.Resume();
  headless->Render(512);
  disc.Stop();
  return 0;
}
