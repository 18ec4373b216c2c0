// Long texts in text boxes with a bitmap font: laying out and drawing 1 MB
// again, typing at the end of 100 KB in an editable box (the first key
// with the caret off screen), and pasting 1 MB into an empty editable box,
// each against memcpy of the text's bytes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "content/kit/BitFontWriter.h"
#include "content/kit/ImageWriter.h"
#include "content/kit/MemoryFetcher.h"
#include "content/kit/TextResourceWriter.h"
#include "framework/appbase/XEvent.h"
#include "framework/appbase/XPostedCallback.h"
#include "framework/core/XResourceMgr.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/graphics/XImageResource.h"
#include "framework/media/XSprite.h"
#include "platform/headless/HeadlessSession.h"
#include "toolkit/T_BitMapFont.h"
#include "toolkit/T_EditableBox.h"
#include "toolkit/T_LayerPane.h"
#include "toolkit/T_TextBox.h"

namespace {

constexpr int32_t kFontId = 730;
constexpr size_t kMegabyte = 1 << 20;
constexpr size_t k100KB = 100 * 1024;
const XRect kFrame(0, 0, 240, 160);

// The screen, a bitmap font of the letters and the blank, and a pane for
// the caret, as the program has them.
class Scene {
 public:
  Scene() {
    XRegisterImageCreator(XPcxResource::kType, &XPcxResource::Create);
    auto* fetcher = new kit::MemoryFetcher;
    AddResourceFetcher(fetcher);
    std::vector<kit::BitGlyph> glyphs{kit::SolidGlyph(' ', 4, 0, 0, 0)};
    for (char c = 'a'; c <= 'z'; ++c) glyphs.push_back(kit::SolidGlyph(c, 5, 6, 1));
    const kit::BitFontSheet sheet = kit::BuildBitFontSheet(glyphs, kit::BitFontOptions{});
    fetcher->Add(XPcxResource::kType, kFontId, kit::WritePcx(sheet.picture, kit::PcxOptions{}));
    fetcher->Add(kit::kTexType, kFontId, kit::TextResource(sheet.indexText));
    font = std::make_unique<T_BitMapFont>(kFontId, std::nullopt, 1);
    pane.SetModuleLayers(nullptr, nullptr, &layer);
    gCurrentPane = &pane;
  }
  ~Scene() {
    T_TextBox::DeleteAllBoxes();
    DrainPostedCallbacks();
    T_EditableBox::GetClipboard() = T_Text();
    font.reset();
    gCurrentPane = nullptr;
    XSprite::DumpAllSprites();
    RemoveAllResourceFetchers();
    ClearImageCreators();
  }

  platform::HeadlessSession session;
  T_LayerPane pane{nullptr, 900013};
  XAnimationLayer layer{XSize(640, 480), nullptr, nullptr};
  std::unique_ptr<T_BitMapFont> font;
};

// Words of two to nine letters, a paragraph's return every 400 bytes or so.
std::string Prose(size_t bytes) {
  std::string s;
  s.reserve(bytes);
  uint32_t seed = 12345;
  while (s.size() < bytes) {
    seed = seed * 1103515245u + 12345u;
    const size_t word = 2 + (seed >> 16) % 8;
    for (size_t i = 0; i < word && s.size() < bytes; ++i) s += char('a' + (seed >> (i + 3)) % 26);
    if (s.size() < bytes) s += (seed >> 8) % 64 == 0 ? '\r' : ' ';
  }
  return s;
}

XEvent Key(int32_t code, int32_t ch) {
  XEvent e = XEvent::Key(XEventMessage{});
  e.SetWhere(XPoint(ch, code));
  return e;
}

void BM_LayoutMegabyte(benchmark::State& state) {
  Scene scene;
  auto* box = new T_TextBox(kFrame, T_Text(Prose(kMegabyte).c_str()), *scene.font, 0);
  box->Compose();
  bench::RunAgainstMemcpy(state, kMegabyte, [&] { box->Recompose(0, false); });
  state.counters["lines"] = box->GetLineCount();
}
BENCHMARK(BM_LayoutMegabyte)->UseManualTime()->Unit(benchmark::kMillisecond);

// One key a time; a blank every eighth, so the typed text wraps as words.
void BM_TypeAtEndOf100KB(benchmark::State& state) {
  Scene scene;
  auto* box = new T_EditableBox(kFrame, T_Text(Prose(k100KB).c_str()), *scene.font, 0, nullptr, nullptr);
  box->Compose();
  box->Activate();
  box->SetCaret(box->GetText().GetLength());
  int64_t keys = 0;
  bench::RunAgainstMemcpy(state, k100KB, [&] {
    const bool blank = ++keys % 8 == 0;
    box->HandleKey(blank ? Key(32, ' ') : Key(65, 'a' + int32_t(keys % 26)), true, false);
    DrainPostedCallbacks();
  });
}
BENCHMARK(BM_TypeAtEndOf100KB)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Emptying the box is part of each pass; it costs nothing beside the paste.
void BM_PasteMegabyte(benchmark::State& state) {
  Scene scene;
  T_EditableBox::GetClipboard() = T_Text(Prose(kMegabyte).c_str());
  auto* box = new T_EditableBox(kFrame, T_Text(""), *scene.font, 0, nullptr, nullptr);
  box->Compose();
  box->Activate();
  bench::RunAgainstMemcpy(state, kMegabyte, [&] {
    box->GetText() = T_Text();
    box->SetTopLineValue(0);
    box->SetCaret(0);
    box->Paste();
    DrainPostedCallbacks();
  });
}
BENCHMARK(BM_PasteMegabyte)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
