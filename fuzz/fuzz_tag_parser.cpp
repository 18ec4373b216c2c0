// The tag parser on any bytes: every tag it hands over starts with "<" and
// ends with ">", its name lies inside it, and splitting it into attributes
// (with and without quote stripping) stays inside a copy of the tag.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/core/XHTMLTagParser.h"
#include "framework/core/XInHandleStream.h"
#include "framework/core/XLockable.h"
#include "fuzz/FuzzRefusal.h"

namespace {

class CheckingParser : public XHTMLTagParser {
 public:
  using XHTMLTagParser::XHTMLTagParser;

 protected:
  void DoHandleTag(const char* name, const char* text) override {
    const size_t length = std::strlen(text);
    if (length < 2 || text[0] != '<' || text[length - 1] != '>') __builtin_trap();
    if (std::strlen(name) > length - 1) __builtin_trap();
    for (bool strip : {true, false}) {
      std::vector<char> buffer(text, text + length + 1);
      XHTMLAttribute pairs[16];
      const int32_t n = ParseAttributes(buffer.data(), pairs, 16, strip);
      if (n < 0 || n > 16) __builtin_trap();
      const char* begin = buffer.data();
      const char* end = begin + buffer.size();
      for (int32_t i = 0; i < n; ++i) {
        if (pairs[i].name < begin || pairs[i].name >= end) __builtin_trap();
        if (*pairs[i].value && (pairs[i].value < begin || pairs[i].value >= end)) __builtin_trap();
        if (pairs[i].name + std::strlen(pairs[i].name) >= end) __builtin_trap();
      }
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return FuzzRefused();
  XMemHandle block(static_cast<int32_t>(size));
  {
    XLockGuard lock(block);
    if (size) std::memcpy(block.GetData(), data, size);
  }
  XInHandleStream stream(block, 0, true);
  CheckingParser parser(stream);
  parser.Parse();
  return 0;
}
