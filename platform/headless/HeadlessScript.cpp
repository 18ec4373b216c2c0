/*
 * Turns script text into calls on a HeadlessHost. LoadHeadlessScriptFile reads a file and passes
 * its text to LoadHeadlessScript, which splits it into lines and has ReadStep parse each into a
 * function that still needs a host. These functions run only after the last line has parsed, so a
 * bad line throws through Fail with the host untouched. Running them queues steps in the host, to
 * be played when its message loop asks for input.
 */
#include "platform/headless/HeadlessScript.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/Capture.h"
#include "platform/Exceptions.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"

namespace platform {

namespace {

using Step = std::function<void(HeadlessHost&)>;

// The message names the line, so whoever shows it points at the line.
[[noreturn]] void Fail(int line, const std::string& what) {
  throw XParserException("line " + std::to_string(line) + ": " + what, line);
}

// Every white-space character separates words: space, tab, vertical tab,
// form feed, carriage return.
bool IsBlank(char c) {
  // The cast keeps UTF-8 bytes above 0x7F from reaching std::isspace as negative values, for which
  // its behaviour is undefined.
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

size_t SkipBlanks(const std::string& text, size_t at) {
  while (at < text.size() && IsBlank(text[at])) ++at;
  return at;
}

size_t SkipWord(const std::string& text, size_t at) {
  while (at < text.size() && !IsBlank(text[at])) ++at;
  return at;
}

// Both skip helpers return the text size when they run off the end, so blanks at the end of a line
// add no empty word.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  for (size_t at = SkipBlanks(line, 0); at < line.size(); at = SkipBlanks(line, at)) {
    const size_t end = SkipWord(line, at);
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Reads the whole word as decimal, or as hexadecimal after 0x. The size test leaves a bare 0x to
// the decimal reading, which stops at the x and fails. Text after the digits, as in 12ms, a value
// too large for 64 bits and one outside low to high also end in Fail.
int64_t Number(const std::string& word, int64_t low, int64_t high, int line) {
  int64_t value = 0;
  int base = 10;
  std::string_view digits = word;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits.remove_prefix(2);
  }
  auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  if (err != std::errc() || end != digits.data() + digits.size() || value < low || value > high)
    Fail(line,
         "\"" + word + "\" is not a number from " + std::to_string(low) + " to " + std::to_string(high));
  return value;
}

MouseButton Button(const std::vector<std::string>& w, size_t at, int line) {
  if (w.size() <= at) return MouseButton::left;
  std::string b = Lower(w[at]);
  if (b == "left") return MouseButton::left;
  if (b == "right") return MouseButton::right;
  if (b == "middle") return MouseButton::middle;
  Fail(line, "unknown button \"" + w[at] + "\"");
}

uint32_t KeyCode(const std::string& name, int line) {
  static const std::map<std::string, uint32_t> kNames = {
      {"return", VK_RETURN},    {"enter", VK_RETURN},    {"escape", VK_ESCAPE}, {"space", VK_SPACE},
      {"tab", VK_TAB},          {"backspace", VK_BACK},  {"delete", VK_DELETE}, {"insert", VK_INSERT},
      {"home", VK_HOME},        {"end", VK_END},         {"pageup", VK_PRIOR},  {"pagedown", VK_NEXT},
      {"left", VK_LEFT},        {"right", VK_RIGHT},     {"up", VK_UP},         {"down", VK_DOWN},
      {"shift", VK_SHIFT},      {"control", VK_CONTROL}, {"ctrl", VK_CONTROL},  {"alt", VK_MENU},
      {"capslock", VK_CAPITAL},
  };
  std::string n = Lower(name);
  // Tested before the other forms, so f is the letter key and 5 the digit key, not code 5. The
  // virtual-key codes of letters and digits are their upper-case ASCII values: a gives 0x41.
  if (n.size() == 1 && std::isalnum(static_cast<unsigned char>(n[0])))
    return static_cast<uint32_t>(std::toupper(static_cast<unsigned char>(n[0])));
  if (auto it = kNames.find(n); it != kNames.end()) return it->second;
  if (n.size() >= 2 && n[0] == 'f' && std::isdigit(static_cast<unsigned char>(n[1]))) {
    // The function keys have consecutive codes, so f5 gives VK_F1 + 4; f25 fails the range.
    int64_t f = Number(n.substr(1), 1, 24, line);
    return VK_F1 + static_cast<uint32_t>(f - 1);
  }
  if (n.rfind("0x", 0) == 0) return static_cast<uint32_t>(Number(n, 1, 0xFE, line));
  Fail(line, "unknown key \"" + name + "\"");
}

int Answer(const std::string& word, int line) {
  static const std::map<std::string, int> kAnswers = {
      {"ok", IDOK},       {"cancel", IDCANCEL}, {"yes", IDYES},      {"no", IDNO},
      {"retry", IDRETRY}, {"abort", IDABORT},   {"ignore", IDIGNORE}};
  auto it = kAnswers.find(Lower(word));
  if (it == kAnswers.end()) Fail(line, "unknown answer \"" + word + "\"");
  return it->second;
}

// The limits count the verb too, so move with its two coordinates is 3. ReadPoint and the reads of
// w[1] index without a check of their own and rely on this one having passed.
void Expect(const std::vector<std::string>& w, size_t low, size_t high, int line) {
  if (w.size() < low || w.size() > high) Fail(line, "wrong number of values for \"" + w[0] + "\"");
}

Point ReadPoint(const std::vector<std::string>& w, int line) {
  return {static_cast<int32_t>(Number(w[1], -32768, 32767, line)),
          static_cast<int32_t>(Number(w[2], -32768, 32767, line))};
}

// A line with at least one word.
Step ReadStep(const std::string& text, const std::vector<std::string>& w, int line) {
  // Only the verb is lower-cased here; paths and typed text keep their case. Values are parsed now
  // and captured by copy, so script errors surface before a step touches the host.
  std::string verb = Lower(w[0]);
  if (verb == "move") {
    Expect(w, 3, 3, line);
    Point p = ReadPoint(w, line);
    return [p](HeadlessHost& h) { h.MoveMouse(p); };
  }
  if (verb == "down" || verb == "up") {
    Expect(w, 1, 2, line);
    MouseButton b = Button(w, 1, line);
    if (verb == "down") return [b](HeadlessHost& h) { h.Press(b); };
    return [b](HeadlessHost& h) { h.Release(b); };
  }
  if (verb == "click") {
    Expect(w, 3, 4, line);
    Point p = ReadPoint(w, line);
    MouseButton b = Button(w, 3, line);
    return [p, b](HeadlessHost& h) { h.Click(p, b); };
  }
  if (verb == "doubleclick") {
    Expect(w, 3, 3, line);
    Point p = ReadPoint(w, line);
    // No wait step lies between the clicks, so RunReady hands out both without moving the clock.
    return [p](HeadlessHost& h) {
      h.Click(p);
      h.Click(p);
    };
  }
  if (verb == "key" || verb == "keyup") {
    Expect(w, 2, 2, line);
    uint32_t vk = KeyCode(w[1], line);
    if (verb == "key") return [vk](HeadlessHost& h) { h.Key(vk); };
    return [vk](HeadlessHost& h) { h.KeyUp(vk); };
  }
  if (verb == "keydown") {
    Expect(w, 2, 3, line);
    uint32_t vk = KeyCode(w[1], line);
    if (w.size() == 3 && Lower(w[2]) != "repeat") Fail(line, "expected \"repeat\" after the key");
    bool repeat = w.size() == 3;
    return [vk, repeat](HeadlessHost& h) { h.KeyDown(vk, repeat); };
  }
  if (verb == "type") {
    // The rest of the line after the word and the blanks that follow it.
    const size_t start = SkipBlanks(text, SkipWord(text, SkipBlanks(text, 0)));
    if (start >= text.size()) Fail(line, "\"type\" needs a text");
    // Cut from the line rather than joined from the words, so blanks inside the text and at its
    // end are kept.
    std::string typed = text.substr(start);
    return [typed](HeadlessHost& h) { h.Type(typed); };
  }
  if (verb == "wait") {
    Expect(w, 2, 2, line);
    // The upper limit is one day in milliseconds. 0 is accepted but adds no step, as
    // HeadlessHost::Wait drops it.
    auto ms = static_cast<uint32_t>(Number(w[1], 0, 86400000, line));
    return [ms](HeadlessHost& h) { h.Wait(ms); };
  }
  if (verb == "activate" || verb == "deactivate") {
    Expect(w, 1, 1, line);
    bool on = verb == "activate";
    return [on](HeadlessHost& h) { h.Activate(on); };
  }
  if (verb == "close") {
    Expect(w, 1, 1, line);
    return [](HeadlessHost& h) { h.RequestClose(); };
  }
  if (verb == "expose") {
    Expect(w, 1, 1, line);
    return [](HeadlessHost& h) { h.Expose(); };
  }
  if (verb == "answer") {
    Expect(w, 2, 2, line);
    int answer = Answer(w[1], line);
    // Queued when the step is reached, so answers meet the boxes in script order.
    return [answer](HeadlessHost& h) { h.Do([&h, answer] { h.AnswerMessageBox(answer); }); };
  }
  if (verb == "choose") {
    // The rest of the line: a host path, or "cancel" (a file of that name is "./cancel").
    const size_t start = SkipBlanks(text, SkipWord(text, SkipBlanks(text, 0)));
    std::string path = start < text.size() ? text.substr(start) : std::string();
    while (!path.empty() && std::isspace(static_cast<unsigned char>(path.back()))) path.pop_back();
    if (path.empty()) Fail(line, "\"choose\" needs a path or \"cancel\"");
    std::optional<std::string> choice;
    // An empty choice stands for Cancel. The word matches in any letter case, and the trimming
    // above lets it match with blanks after it.
    if (Lower(path) != "cancel") choice = path;
    // Queued as an action, so a dialog already waiting for a choice reaches it through
    // RunActionsUntil. The reference to the host holds because the host itself stores the action.
    return [choice](HeadlessHost& h) { h.Do([&h, choice] { h.AnswerFileDialog(choice); }); };
  }
  if (verb == "capture") {
    Expect(w, 2, 2, line);
    // A single word, so this path cannot contain blanks, unlike that of choose. As an action, a
    // capture placed before an answer can run while the message box is still waiting for that
    // answer.
    std::string path = w[1];
    return [path](HeadlessHost& h) { h.Do([path] { CaptureMainWindowPng(path); }); };
  }
  Fail(line, "unknown step \"" + w[0] + "\"");
}

}  // namespace

void LoadHeadlessScript(HeadlessHost& host, const std::string& text) {
  std::vector<Step> steps;
  std::istringstream in(text);
  int line = 0;
  for (std::string s; std::getline(in, s);) {
    // Skipped lines count as well, so the number in an error matches the line in the script.
    ++line;
    // Removes the rest of a CRLF line end, which would otherwise become part of the text of a type
    // step.
    if (!s.empty() && s.back() == '\r') s.pop_back();
    const std::vector<std::string> words = Words(s);
    if (words.empty() || words[0][0] == '#') continue;
    steps.push_back(ReadStep(s, words, line));
  }
  for (const Step& step : steps) step(host);
}

void LoadHeadlessScriptFile(HeadlessHost& host, const std::string& path) {
  // A folder opens as a stream that reads nothing; it is no script.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) CFileException::ThrowErrno(errno, path);
  if (S_ISDIR(st.st_mode)) CFileException::ThrowErrno(EISDIR, path);
  std::ifstream file(path, std::ios::binary);
  // A failed open need not set errno, so 0 falls back to ENOENT.
  if (!file) CFileException::ThrowErrno(errno ? errno : ENOENT, path);
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) CFileException::ThrowErrno(EIO, path);
  LoadHeadlessScript(host, text.str());
}

}  // namespace platform
