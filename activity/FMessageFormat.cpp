#include "activity/FMessageFormat.h"

#include <string>

namespace {

enum class Mark { kNumber, kString };

// The length of the mark at i that takes the value, or 0.
size_t MarkAt(const std::string& text, size_t i, Mark mark) {
  if (mark == Mark::kString) return text.compare(i, 2, "%s") == 0 ? 2 : 0;
  if (text.compare(i, 2, "%d") == 0) return 2;
  if (text.compare(i, 3, "%ld") == 0) return 3;
  return 0;
}

XString Format(const XString& source, Mark mark, const std::string& value) {
  const std::string text(source.c_str(), source.length());
  std::string out;
  bool used = false;
  for (size_t i = 0; i < text.size() && out.size() < kMaxMessageLength;) {
    if (text[i] != '%') {
      out += text[i++];
      continue;
    }
    if (text.compare(i, 2, "%%") == 0) {
      out += '%';
      i += 2;
      continue;
    }
    const size_t length = used ? 0 : MarkAt(text, i, mark);
    if (length == 0) {
      out += text[i++];
      continue;
    }
    out += value;
    used = true;
    i += length;
  }
  if (out.size() > kMaxMessageLength) out.resize(kMaxMessageLength);
  return XString(out.c_str(), uint32_t(out.size()));
}

}  // namespace

XString FormatMessageNumber(const XString& text, int32_t number) {
  return Format(text, Mark::kNumber, std::to_string(number));
}

XString FormatMessageString(const XString& text, const XString& argument) {
  // The value ends at its first NUL, as the text it is put into would.
  return Format(text, Mark::kString, std::string(argument.c_str()));
}
