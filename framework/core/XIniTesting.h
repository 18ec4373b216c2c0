#pragma once
// What a document holds as one comparable value, for the tests and fuzz
// harnesses that check that a saved file reads back as the document.

#include <map>
#include <string>
#include <utility>

#include "framework/core/XIniDocument.h"
#include "framework/core/ZIniText.h"

// Every live entry: folded section, CR, folded key -> value and comment.
using XIniState = std::map<std::string, std::pair<std::string, std::string>>;

inline XIniState XIniStateOf(XIniDocument& doc) {
  XIniState state;
  for (int32_t s = 0; s < doc.GetSectionCount(); ++s) {
    const XString section = doc.GetSectionName(s);
    for (int32_t i = 0;; ++i) {
      const XString key = doc.GetKeyAt(section, i);
      if (key.length() == 0) break;
      const XString value = doc.GetString(section, key, "");
      const XString comment = doc.GetComment(section, key);
      state[ZIniFolded(section) + '\r' + ZIniFolded(key)] = {std::string(value.c_str(), value.length()),
                                                             std::string(comment.c_str(), comment.length())};
    }
  }
  return state;
}
