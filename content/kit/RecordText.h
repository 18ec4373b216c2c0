#pragma once
// The small text files that records are written from: one item a line,
// words separated by spaces, a word in double quotes may hold spaces, "#"
// starts a comment. Errors name the file and the line.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kit {

// The words of one line; throws std::invalid_argument for an open quote.
std::vector<std::string> SplitRecordWords(const std::string& line);

// Calls `item` with the words of every line that has any; an exception from
// it comes out as std::runtime_error with "FILE:LINE: " in front.
void ForEachRecordLine(const std::string& text, const std::string& source,
                       const std::function<void(const std::vector<std::string>&)>& item);

// A decimal or 0x number within [least, most]; throws std::invalid_argument naming `what`.
int64_t ParseRecordNumber(const std::string& word, int64_t least, int64_t most, const char* what);

}  // namespace kit
