/*
 * Splits record text into lines and words, and turns words into bounded integers.
 * ForEachRecordLine runs SplitRecordWords on each line and hands non-empty results to the
 * callback, where a caller can use ParseRecordNumber. Neither helper knows its place in the text,
 * so whatever is thrown inside the loop gets its source and line number there.
 */
#include "content/kit/RecordText.h"

#include <cctype>
#include <charconv>
#include <sstream>
#include <stdexcept>

namespace kit {

std::vector<std::string> SplitRecordWords(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (std::isspace(uint8_t(c))) {
      ++i;
      continue;
    }
    // Tested only where a word starts, so a#b stays one word while a #b ends after a. Quotes open
    // a word the same way, and "" still yields one empty word.
    if (c == '#') break;
    std::string word;
    if (c == '"') {
      ++i;
      for (;;) {
        if (i >= line.size()) throw std::invalid_argument("unterminated quote");
        const char d = line[i++];
        if (d == '"') break;
        if (d == '\\' && i < line.size()) {
          word += line[i++];
          continue;
        }
        word += d;
      }
    } else {
      while (i < line.size() && !std::isspace(uint8_t(line[i]))) word += line[i++];
    }
    words.push_back(std::move(word));
  }
  return words;
}

void ForEachRecordLine(const std::string& text, const std::string& source,
                       const std::function<void(const std::vector<std::string>&)>& item) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    try {
      const std::vector<std::string> words = SplitRecordWords(line);
      if (!words.empty()) item(words);
    } catch (const std::exception& e) {
      throw std::runtime_error(source + ":" + std::to_string(number) + ": " + e.what());
    }
  }
}

int64_t ParseRecordNumber(const std::string& word, int64_t least, int64_t most, const char* what) {
  const bool negative = !word.empty() && word[0] == '-';
  const size_t start = negative ? 1 : 0;
  const bool hex = word.size() > start + 2 && word[start] == '0' && (word[start + 1] == 'x' || word[start + 1] == 'X');
  const char* first = word.data() + start + (hex ? 2 : 0);
  const char* last = word.data() + word.size();
  uint64_t magnitude = 0;
  const auto r = std::from_chars(first, last, magnitude, hex ? 16 : 10);
  // The digits must fill the rest of the word, so "-", "0x" and "12k" are refused. The cap of 2^40
  // keeps the negation below from overflowing.
  const bool read = first != last && r.ec == std::errc() && r.ptr == last && magnitude <= (uint64_t(1) << 40);
  const int64_t value = negative ? -int64_t(magnitude) : int64_t(magnitude);
  if (!read || value < least || value > most)
    throw std::invalid_argument(std::string("bad ") + what + " \"" + word + "\"");
  return value;
}

}  // namespace kit
