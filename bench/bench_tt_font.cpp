// A paragraph word-wrapped and drawn smoothed in a TrueType face into an
// 8-bit pixel map, cold (the face opened anew, so every metric and glyph is
// worked out again) and warm (both cached), against memcpy of the map.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "framework/graphics/XPixelMap.h"
#include "platform/TempFolder.h"
#include "toolkit/T_TTFontData.h"
#include "toolkit/T_Text.h"
#include "toolkit/T_TrueTypeFont.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr int16_t kPointSize = 12;
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

const char* kParagraph =
    "Once upon a time a little fox found a box of crayons under the old oak tree. She drew a sun, "
    "a moon and seven stars, then a house with a red door and a garden full of tulips. When the "
    "rain came she hid the drawings under her tail, and in the morning the whole forest came to "
    "see them: the owl, the hedgehog, the two rabbits and the shy deer from the hill.";

// The face as "Swiss" in a "TrueType Fonts" folder of its own; false
// without the DejaVu faces.
class FaceFolder {
 public:
  FaceFolder() {
    if (!fs::exists(kDejaVu)) return;
    const fs::path fonts = fs::path(m_folder.HostPath()) / T_TTFontData::kFolderName;
    fs::create_directories(fonts);
    fs::copy_file(kDejaVu, fonts / "Swiss.TTF");
    T_TTFontData::SetDataFolder(XDirPath(m_folder.Path().c_str()));
    m_ready = true;
  }
  ~FaceFolder() { T_TTFontData::SetDataFolder(XDirPath()); }
  bool Ready() const { return m_ready; }

 private:
  platform::TempFolder m_folder;
  bool m_ready = false;
};

// Breaks the paragraph at spaces into lines no wider than the map and
// draws them, each on its own baseline.
void DrawParagraph(T_TrueTypeFont& font, XPixelMap& map, T_Text& text) {
  const int32_t length = text.GetLength();
  const int32_t lineStep = font.GetLineHeight() + font.GetLineGap();
  int32_t y = font.GetAscent();
  int32_t start = 0;
  while (start < length && y < kHeight) {
    int32_t end = start;
    for (int32_t next = start; next <= length; ++next) {
      if (next != length && text.GetChar(next) != ' ') continue;
      if (end != start && font.GetRunWidth(text, start, next - start, nullptr) > kWidth) break;
      end = next;
    }
    int32_t from = start;
    font.DrawRun(map, 0, y, text, from, end - start, nullptr, nullptr);
    start = end + 1;
    y += lineStep;
  }
}

// Black text smoothed over white.
void SmoothOverWhite(T_TrueTypeFont& font) {
  font.MakeSmoothRamp(XColor::kWhite, 8, 10, 236);
}

void BM_TrueTypeParagraphCold(benchmark::State& state) {
  FaceFolder folder;
  if (!folder.Ready()) return state.SkipWithError("fonts-dejavu-core is not installed");
  XPixelMap map(XSize(kWidth, kHeight));
  T_Text text(kParagraph);
  bench::RunAgainstMemcpy(state, size_t{kWidth} * kHeight, [&] {
    T_TrueTypeFont font("Swiss", kPointSize, XColor::kBlack, true);
    SmoothOverWhite(font);
    DrawParagraph(font, map, text);
  });
}
BENCHMARK(BM_TrueTypeParagraphCold)->UseManualTime();

void BM_TrueTypeParagraphWarm(benchmark::State& state) {
  FaceFolder folder;
  if (!folder.Ready()) return state.SkipWithError("fonts-dejavu-core is not installed");
  XPixelMap map(XSize(kWidth, kHeight));
  T_Text text(kParagraph);
  T_TrueTypeFont font("Swiss", kPointSize, XColor::kBlack, true);
  SmoothOverWhite(font);
  DrawParagraph(font, map, text);
  bench::RunAgainstMemcpy(state, size_t{kWidth} * kHeight, [&] { DrawParagraph(font, map, text); });
}
BENCHMARK(BM_TrueTypeParagraphWarm)->UseManualTime();

}  // namespace
