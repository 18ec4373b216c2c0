// The text parsers over any bytes: the credits reading (double-quoted
// strings until the end), and numbers and strings mixed as the first byte
// chooses. Only XParserException may come out, and every read moves on.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/core/XMemHandle.h"
#include "framework/core/XParser.h"
#include "fuzz/FuzzRefusal.h"
#include "platform/Exceptions.h"

namespace {

struct Bytes : XSizedHandleSource {
  Bytes(const uint8_t* d, size_t n) : data(d), size(n) {}
  int32_t GetResourceSize(uint32_t, int32_t) override { return static_cast<int32_t>(size); }
  void ReadResource(uint32_t, int32_t, void* buffer) override { std::memcpy(buffer, data, size); }
  const uint8_t* data;
  size_t size;
};

void ReadCredits(XParser& parser) {
  while (!parser.AtEnd()) parser.ReadDelimitedString(false, '"');
}

void ReadMixed(XParser& parser, uint8_t plan) {
  for (int step = 0; !parser.AtEnd(); ++step) {
    int32_t before = parser.GetScanner().GetPosition();
    switch ((plan >> (step % 4 * 2)) & 3) {
      case 0:
        parser.ReadLong();
        break;
      case 1:
        parser.ReadShort();
        break;
      case 2:
        parser.ReadDelimitedString(true, '\'');
        break;
      default:
        parser.ReadDelimitedString(false, '"');
        break;
    }
    if (parser.GetScanner().GetPosition() <= before) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1 << 20)) return FuzzRefused();
  Bytes source(data + 1, size - 1);
  XSizedHandleSource* previous = XSetSizedHandleSource(&source);
  XSizedHandle text(0x54455820, 1);
  XSetSizedHandleSource(previous);
  try {
    XParser parser(text);
    if (data[0] & 1) {
      ReadMixed(parser, static_cast<uint8_t>(data[0] >> 1));
    } else {
      ReadCredits(parser);
    }
  } catch (const XParserException&) {
    FuzzRefused();
  }
  return 0;
}
