// The mark-up reader over any bytes: the input's first byte chooses whether
// the text has an owner box, whether it comes as text resource 1 and
// whether a real text box lays it out, draws it and has its links clicked;
// the rest, cut at each byte 1, is the text and text resources 1 to 3 that
// "XResID" groups may name. The real kinds read their parameters.
// Afterwards every object must sit on a 255 inside the text and write
// itself back.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "content/kit/BitFontWriter.h"
#include "content/kit/ImageWriter.h"
#include "content/kit/MemoryFetcher.h"
#include "content/kit/TextResourceWriter.h"
#include "framework/appbase/XEvent.h"
#include "framework/appbase/XPostedCallback.h"
#include "framework/core/XResourceFetcher.h"
#include "framework/core/XResourceMgr.h"
#include "framework/graphics/XImageResource.h"
#include "framework/media/XSprite.h"
#include "framework/panes/XBasicPane.h"
#include "fuzz/FuzzRefusal.h"
#include "platform/Clock.h"
#include "platform/Exceptions.h"
#include "toolkit/T_BitMapFont.h"
#include "toolkit/T_EmbedFraction.h"
#include "toolkit/T_EmbedKinds.h"
#include "toolkit/T_EmbedObj.h"
#include "toolkit/T_EmbedRead.h"
#include "toolkit/T_EmbedRef.h"
#include "toolkit/T_HyperLinkTracker.h"
#include "toolkit/T_Text.h"
#include "toolkit/T_TextBox.h"
#include "toolkit/T_TextOwner.h"

namespace {

class PieceFetcher : public XResourceFetcher {
 public:
  std::vector<std::string> pieces;  // resource id n is pieces[n]
  bool Has(XResType type, XResId id) override {
    return type == T_Text::kTexType && id > 0 && size_t(id) < pieces.size();
  }
  int32_t GetSize(XResType type, XResId id) override {
    if (!Has(type, id)) throw CResourceException();
    return int32_t(pieces[size_t(id)].size());
  }
  void Read(XResType type, XResId id, void* buffer) override {
    if (!Has(type, id)) throw CResourceException();
    std::memcpy(buffer, pieces[size_t(id)].data(), pieces[size_t(id)].size());
  }
  XResourceRef* Load(XResType, XResId) override { throw CResourceException(); }
};

constexpr XResId kFontID = 7;

class OwnerBox : public T_TextOwner {
 public:
  XArray<T_TabStop>& GetTabStops() override { return stops; }
  XArray<T_TabStop> stops;
};

void CheckObjects(const T_Text& text) {
  const XPtrList<T_EmbedRef*>* objects = text.GetObjects();
  if (!objects) return;
  for (XPosition p = objects->GetHeadPosition(); p;) {
    T_EmbedRef* ref = objects->GetNext(p);
    const int32_t at = ref->GetPosition();
    if (at < 0 || at >= text.GetLength() || text.GetChar(at) != T_Text::kObjectMark) __builtin_trap();
    T_Text written;
    ref->GetObject()->Write(written);
    if (written.GetLength() < 5) __builtin_trap();
  }
}

// Bitmap font 7 (its picture and index text) and pictures 1 to 3, which
// "font", "frac" and "sprt" commands may name.
kit::MemoryFetcher* MakeArtFetcher() {
  static const std::vector<std::pair<XResType, kit::Bytes>> art = [] {
    std::vector<kit::BitGlyph> glyphs{kit::SolidGlyph(' ', 4, 0, 0, 0), kit::SolidGlyph('.', 5, 6, 1)};
    for (char c = '0'; c <= '9'; ++c) glyphs.push_back(kit::SolidGlyph(c, 5, 6, 1));
    for (char c = 'a'; c <= 'f'; ++c) glyphs.push_back(kit::SolidGlyph(c, 5, 6, 1));
    const kit::BitFontSheet sheet = kit::BuildBitFontSheet(glyphs);
    std::vector<std::pair<XResType, kit::Bytes>> out{{XPcxResource::kType, kit::WritePcx(sheet.picture)},
                                                     {T_Text::kTexType, kit::TextResource(sheet.indexText)}};
    return out;
  }();
  auto* fetcher = new kit::MemoryFetcher;
  for (const auto& [type, bytes] : art) fetcher->Add(type, kFontID, bytes);
  for (XResId id = 1; id <= 3; ++id)
    fetcher->Add(
        XPcxResource::kType, id,
        kit::WritePcx(kit::Picture{int32_t(id) * 3, 5, kit::Bytes(size_t(id) * 15, uint8_t(id + 4))}));
  return fetcher;
}

XEvent MouseAt(XPoint p) {
  XEvent e = XEvent::Mouse(XEventMessage{});
  e.SetWhere(p);
  return e;
}

// Lays the text out in a box, draws it again, and presses and releases
// every link, on it and away from it.
void ShowInBox(const T_Text& text, bool fractionFonts) {
  T_BitMapFont font(kFontID, XColor(0, 0, 255), 1);
  if (fractionFonts) SetFractionFonts(&font, &font);
  auto* box = new T_TextBox(XRect(3, 4, 163, 84), text, font, 0, nullptr);
  box->Compose();
  box->Recompose(0, false);
  const XPtrList<T_EmbedRef*>* objects = box->GetText().GetObjects();
  for (XPosition p = objects ? objects->GetHeadPosition() : nullptr; p;) {
    T_EmbedRef* ref = objects->GetNext(p);
    if (ref->GetObject()->GetClickKind() != 2) continue;
    const XPoint on = box->GetFrame().TopLeft() + XPoint(ref->GetX() + 3, ref->GetY() - 3);
    T_HyperLinkTracker tracker(box, *ref);
    tracker.Begin(MouseAt(on));
    tracker.Track(MouseAt(on + XPoint(40, 0)));
    tracker.End(MouseAt(on));
  }
  DrainPostedCallbacks();
  T_TextBox::DeleteAllBoxes();
  ReleaseFractionFonts();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Parsing is quadratic in the number of commands by design; screen texts are short.
  if (size == 0 || size > 8192) return FuzzRefused();
  static platform::ManualClock clock(1000);
  static bool registered = [] {
    T_RegisterEmbedKinds();
    XRegisterImageCreator(XPcxResource::kType, &XPcxResource::Create);
    // A link's least highlight must not wait real time.
    platform::SetClock(&clock);
    return true;
  }();
  (void)registered;
  auto* fetcher = new PieceFetcher;
  std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  for (size_t start = 0;;) {
    size_t cut = rest.find('\x01', start);
    fetcher->pieces.push_back(rest.substr(start, cut == std::string::npos ? cut : cut - start));
    if (cut == std::string::npos || fetcher->pieces.size() == 4) break;
    start = cut + 1;
  }
  kit::MemoryFetcher* art = MakeArtFetcher();
  AddResourceFetcher(art);
  AddResourceFetcher(fetcher);
  {
    OwnerBox box;
    T_Text text;
    if (data[0] & 1) text.SetOwner(&box);
    bool parsed = true;
    try {
      if (data[0] & 2) {
        text.LoadTextResource(1, true);
      } else {
        text.SetChars(fetcher->pieces[0].data(), int32_t(fetcher->pieces[0].size()));
        text.ParseMarkup();
      }
    } catch (const XParserException&) {
      // Inclusions that expand past the bound of one parse.
      parsed = false;
    }
    if (parsed) {
      CheckObjects(text);
      T_Text copy(text);
      copy.Insert(text, copy.GetLength() / 2);
      copy.Delete(1, copy.GetLength() / 3);
      CheckObjects(copy);
      if (data[0] & 4) ShowInBox(text, data[0] & 8);
    }
  }
  XSprite::DumpAllSprites();
  RemoveResourceFetcher(fetcher);
  RemoveResourceFetcher(art);
  return 0;
}
