// The mark-up reader over any bytes: the input's first byte chooses whether
// the text has an owner box and whether it comes as text resource 1; the
// rest, cut at each byte 1, is the text and text resources 1 to 3 that
// "XResID" groups may name. The real kinds read their parameters.
// Afterwards every object must sit on a 255 inside the text and write
// itself back.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "framework/core/XResourceFetcher.h"
#include "framework/core/XResourceMgr.h"
#include "platform/Exceptions.h"
#include "toolkit/T_EmbedKinds.h"
#include "toolkit/T_EmbedObj.h"
#include "toolkit/T_EmbedRead.h"
#include "toolkit/T_EmbedRef.h"
#include "toolkit/T_Text.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Parsing is quadratic in the number of commands by design; screen texts are short.
  if (size == 0 || size > 8192) return 0;
  static bool registered = [] {
    T_RegisterEmbedKinds();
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
  AddResourceFetcher(fetcher);
  {
    OwnerBox box;
    T_Text text;
    if (data[0] & 1) text.SetOwner(&box);
    if (data[0] & 2) {
      text.LoadTextResource(1, true);
    } else {
      text.SetChars(fetcher->pieces[0].data(), int32_t(fetcher->pieces[0].size()));
      text.ParseMarkup();
    }
    CheckObjects(text);
    T_Text copy(text);
    copy.Insert(text, copy.GetLength() / 2);
    copy.Delete(1, copy.GetLength() / 3);
    CheckObjects(copy);
  }
  RemoveResourceFetcher(fetcher);
  return 0;
}
