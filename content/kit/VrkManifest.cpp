/*
 * Turns manifest text into a filled VrkWriter, and a built container back into a folder of files
 * with a manifest. Each line is split into tokens and applied either as a setting for the whole
 * container or as one resource, whose bytes come from a generator looked up by name. The
 * generators live in one process-wide map guarded by a mutex. The parse helpers throw plain
 * exceptions, and ParseManifest adds the source name and line to them.
 */
#include "content/kit/VrkManifest.h"

#include <cctype>
#include <charconv>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

#include "platform/Exceptions.h"

namespace kit {
namespace {

namespace fs = std::filesystem;

struct Token {
  std::string text;
  char quote = 0;  // 0, '\'' or '"'
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = char(std::tolower(uint8_t(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads one double-quoted escape at line[i] (just after the backslash).
char ReadEscape(const std::string& line, size_t& i) {
  if (i >= line.size()) throw std::invalid_argument("unterminated string");
  const char c = line[i++];
  switch (c) {
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    case '0':
      return '\0';
    case '\\':
      return '\\';
    case '"':
      return '"';
    case 'x': {
      // Both positions are bounds-checked before i moves, so a "\x4" cut off by the line's end
      // throws here. "\x41" gives 4 * 16 + 1 = 65, an 'A'.
      const int hi = i < line.size() ? HexValue(line[i]) : -1;
      const int lo = i + 1 < line.size() ? HexValue(line[i + 1]) : -1;
      if (hi < 0 || lo < 0) throw std::invalid_argument("\\x needs two hex digits");
      i += 2;
      return char(hi * 16 + lo);
    }
    default:
      throw std::invalid_argument(std::string("unknown escape \\") + c);
  }
}

// A bare word ends only at whitespace, so IMG# stays whole; '#' starts a comment just where a new
// token would begin. A quoted token may be empty, and ends at its closing quote even with no space
// after it.
std::vector<Token> Tokenize(const std::string& line) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (std::isspace(uint8_t(c))) {
      ++i;
      continue;
    }
    if (c == '#') break;
    Token t;
    if (c == '"' || c == '\'') {
      t.quote = c;
      ++i;
      for (;;) {
        if (i >= line.size()) throw std::invalid_argument("unterminated quote");
        const char d = line[i++];
        if (d == c) break;
        // Backslashes are escapes in double quotes only. Single quotes take them literally and so
        // cannot hold an apostrophe.
        t.text += (d == '\\' && c == '"') ? ReadEscape(line, i) : d;
      }
    } else {
      while (i < line.size() && !std::isspace(uint8_t(line[i]))) t.text += line[i++];
    }
    tokens.push_back(std::move(t));
  }
  return tokens;
}

// "0x80" skips two characters and parses in base 16, giving 128; a lone "0x" is read as decimal
// and fails at the x. The parse must reach the end of the text, so "5k" is refused, and so is a
// sign.
uint64_t ParseUnsigned(const std::string& text, uint64_t max, const char* what) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* first = text.data() + (hex ? 2 : 0);
  const char* last = text.data() + text.size();
  uint64_t value = 0;
  const auto r = std::from_chars(first, last, value, hex ? 16 : 10);
  if (first == last || r.ec != std::errc() || r.ptr != last || value > max)
    throw std::invalid_argument(std::string("bad ") + what + " \"" + text + "\"");
  return value;
}

// Parsing into 64 bits lets 2147483648 be seen as too large instead of wrapping; a number too long
// even for that sets r.ec.
XResId ParseId(const std::string& text) {
  int64_t value = 0;
  const char* last = text.data() + text.size();
  const auto r = std::from_chars(text.data(), last, value, 10);
  if (text.empty() || r.ec != std::errc() || r.ptr != last || value < std::numeric_limits<int32_t>::min() ||
      value > std::numeric_limits<int32_t>::max())
    throw std::invalid_argument("bad id \"" + text + "\"");
  return XResId(value);
}

void ExpectArgs(const std::vector<std::string>& args, size_t least, size_t most, const char* usage) {
  if (args.size() < least || args.size() > most) throw std::invalid_argument(std::string("usage: ") + usage);
}

Bytes FileGenerator(const std::vector<std::string>& args, const GeneratorContext& context) {
  ExpectArgs(args, 1, 1, "file PATH");
  fs::path path(args[0]);
  if (path.is_relative() && !context.baseDir.empty()) path = fs::path(context.baseDir) / path;
  return ReadHostFile(path.string());
}

Bytes TextGenerator(const std::vector<std::string>& args, const GeneratorContext&) {
  ExpectArgs(args, 1, 1, "text \"STRING\"");
  return Bytes(args[0].begin(), args[0].end());
}

// Each word must hold whole bytes: "01 0304" gives 01 03 04, while "1 2" fails. No words at all
// give an empty resource.
Bytes HexGenerator(const std::vector<std::string>& args, const GeneratorContext&) {
  Bytes out;
  for (const auto& word : args) {
    if (word.size() % 2 != 0) throw std::invalid_argument("odd number of hex digits in \"" + word + "\"");
    for (size_t i = 0; i < word.size(); i += 2) {
      const int hi = HexValue(word[i]);
      const int lo = HexValue(word[i + 1]);
      if (hi < 0 || lo < 0) throw std::invalid_argument("bad hex \"" + word + "\"");
      out.push_back(uint8_t(hi * 16 + lo));
    }
  }
  return out;
}

Bytes FillGenerator(const std::vector<std::string>& args, const GeneratorContext&) {
  ExpectArgs(args, 1, 2, "fill COUNT [BYTE]");
  const uint64_t count = ParseUnsigned(args[0], uint64_t(1) << 30, "count");
  const uint64_t value = args.size() > 1 ? ParseUnsigned(args[1], 255, "byte") : 0;
  return Bytes(size_t(count), uint8_t(value));
}

std::mutex& RegistryMutex() {
  static std::mutex mutex;
  return mutex;
}

// Callers hold RegistryMutex for as long as they use the reference or an iterator into the map.
std::map<std::string, Generator>& Registry() {
  static std::map<std::string, Generator> registry = {
      {"file", FileGenerator}, {"text", TextGenerator}, {"hex", HexGenerator}, {"fill", FillGenerator}};
  return registry;
}

// Returns a copy, so the lock is released before the generator runs. A generator may then call
// MakeResourceBytes, which comes back here; holding the non-recursive mutex through that call
// would deadlock.
Generator FindGenerator(const std::string& name) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  const auto it = Registry().find(name);
  if (it == Registry().end()) throw std::invalid_argument("unknown generator \"" + name + "\"");
  return it->second;
}

struct ParseState {
  bool orderSeen = false;
  bool versionSeen = false;
};

void ApplyDirective(const std::vector<Token>& tokens, VrkWriter& writer, ParseState& state) {
  const std::string& name = tokens[0].text;
  if (tokens.size() != 2) throw std::invalid_argument("usage: " + name + " VALUE");
  const std::string& value = tokens[1].text;
  if (name == "order") {
    if (state.orderSeen) throw std::invalid_argument("order is given twice");
    state.orderSeen = true;
    if (value == "little")
      writer.SetByteOrder(ByteOrder::little);
    else if (value == "big")
      writer.SetByteOrder(ByteOrder::big);
    else
      throw std::invalid_argument("order is \"little\" or \"big\", not \"" + value + "\"");
    return;
  }
  if (state.versionSeen) throw std::invalid_argument("version is given twice");
  state.versionSeen = true;
  // Splits at the first dot: "3.4" gives 3 and 4, while "1.2.3" leaves "2.3" as the minor part,
  // which ParseUnsigned refuses.
  const size_t dot = value.find('.');
  if (dot == std::string::npos) throw std::invalid_argument("version is MAJOR.MINOR");
  writer.SetVersion(uint8_t(ParseUnsigned(value.substr(0, dot), 255, "version")),
                    uint8_t(ParseUnsigned(value.substr(dot + 1), 255, "version")));
}

void ApplyLine(const std::vector<Token>& tokens, const GeneratorContext& context, VrkWriter& writer,
               ParseState& state) {
  const bool directive = tokens[0].quote == 0 && (tokens[0].text == "order" || tokens[0].text == "version");
  if (directive) {
    // Generators receive the byte order when their line is read, so changing it after a resource
    // could leave bytes already made in the old order.
    if (writer.Count() > 0) throw std::invalid_argument(tokens[0].text + " must come before the resources");
    ApplyDirective(tokens, writer, state);
    return;
  }
  if (tokens.size() < 3) throw std::invalid_argument("expected TYPE ID GENERATOR [ARGUMENTS]");
  // Quotes are put back so that ParseTypeToken takes the text as characters: a quoted 0x41 is a
  // four-character type, a bare one is the number 65.
  const XResType type =
      tokens[0].quote ? ParseTypeToken("'" + tokens[0].text + "'") : ParseTypeToken(tokens[0].text);
  const XResId id = ParseId(tokens[1].text);
  const Generator generator = FindGenerator(tokens[2].text);
  std::vector<std::string> args;
  for (size_t i = 3; i < tokens.size(); ++i) args.push_back(tokens[i].text);
  // The copy takes the writer's current order, overriding whatever order the caller set.
  GeneratorContext resourceContext = context;
  resourceContext.order = writer.GetByteOrder();
  writer.Add(type, id, generator(args, resourceContext));
}

bool IsPlainTypeChar(char c) {
  return std::isalnum(uint8_t(c)) != 0;
}

}  // namespace

ManifestError::ManifestError(const std::string& source, int line, const std::string& message)
    : std::runtime_error(source + ":" + std::to_string(line) + ": " + message), m_line(line) {}

void RegisterGenerator(const std::string& name, Generator generator) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  Registry()[name] = std::move(generator);
}

Bytes MakeResourceBytes(const std::string& generator, const std::vector<std::string>& args,
                        const GeneratorContext& context) {
  return FindGenerator(generator)(args, context);
}

XResType ParseTypeToken(const std::string& token) {
  std::string chars = token;
  if (token.size() >= 2 && token.front() == '\'' && token.back() == '\'') {
    chars = token.substr(1, token.size() - 2);
  } else if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
    return XResType(ParseUnsigned(token, UINT32_MAX, "type"));
  }
  if (chars.empty() || chars.size() > 4) throw std::invalid_argument("a type has one to four characters");
  chars.resize(4, ' ');
  XResType type = 0;
  // The first character lands in the highest byte: "PCX" is padded to "PCX " and gives 0x50435820.
  // Without the uint8_t cast a negative char would sign-extend over the bytes before it.
  for (char c : chars) type = (type << 8) | uint8_t(c);
  return type;
}

std::string FormatTypeToken(XResType type) {
  const std::string chars = XResTypeChars(type);
  for (char c : chars) {
    // An apostrophe forces hex because the tokenizer would end the quoted type there. Where char
    // is signed, bytes from 0x80 up are negative and are caught by c < 0x20.
    if (c < 0x20 || c > 0x7E || c == '\'') {
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%08X", type);
      return hex;
    }
  }
  return "'" + chars + "'";
}

// Stops at the first bad line. Blank and comment lines yield no tokens but still count, so line
// numbers start at 1 and match the text.
VrkWriter ParseManifest(const std::string& text, const std::string& source, const GeneratorContext& context) {
  VrkWriter writer;
  ParseState state;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    try {
      const std::vector<Token> tokens = Tokenize(line);
      if (!tokens.empty()) ApplyLine(tokens, context, writer, state);
    } catch (const std::exception& e) {
      throw ManifestError(source, number, e.what());
    }
  }
  return writer;
}

// A bare file name has an empty parent path, so relative names then resolve from the current
// folder, which is where the manifest is. A manifest that cannot be read throws from ReadHostFile,
// without a line number.
VrkWriter ParseManifestFile(const std::string& hostPath) {
  const Bytes bytes = ReadHostFile(hostPath);
  GeneratorContext context;
  context.baseDir = fs::path(hostPath).parent_path().string();
  return ParseManifest(std::string(bytes.begin(), bytes.end()), hostPath, context);
}

// The order of steps matters: the header parser gets only a pointer, so the size is checked first,
// and the directory's bounds are checked before a pointer to it is formed.
ContainerListing ReadContainerListing(const Bytes& container) {
  if (container.size() < kVrkHeaderSize) throw CFileException(CFileException::endOfFile);
  ContainerListing listing;
  listing.header = ZParseVrkHeader(container.data());
  ZCheckVrkDirectoryBounds(listing.header, container.size());
  listing.entries = ZParseVrkDirectory(container.data() + listing.header.directoryOffset,
                                       listing.header.entryCount, listing.header.bigEndian, container.size());
  // The kit lists and extracts whole containers only.
  for (const ZVrkEntry& e : listing.entries) ZCheckVrkEntry(e);
  return listing;
}

// Characters other than letters and digits switch the name to hex, which keeps path separators
// out. The two forms cannot collide: a plain type has at most four characters, the hex form ten.
std::string ExtractedFileName(XResType type, XResId id) {
  std::string chars = XResTypeChars(type);
  while (!chars.empty() && chars.back() == ' ') chars.pop_back();
  bool plain = !chars.empty();
  for (char c : chars) plain = plain && IsPlainTypeChar(c);
  if (!plain) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", type);
    chars = hex;
  }
  return chars + "_" + std::to_string(id) + ".bin";
}

size_t ExtractContainer(const Bytes& container, const std::string& folder) {
  const ContainerListing listing = ReadContainerListing(container);
  // Entries with equal keys would share a file name and the second would overwrite the first, so
  // duplicates are refused before the folder is created.
  std::set<std::pair<XResType, XResId>> seen;
  for (const auto& e : listing.entries) {
    if (!seen.emplace(e.type, e.id).second)
      throw std::runtime_error("the container holds " + FormatTypeToken(e.type) + " " + std::to_string(e.id) +
                               " twice");
  }
  fs::create_directories(folder);
  std::ostringstream manifest;
  manifest << "order " << (listing.header.bigEndian ? "big" : "little") << "\n";
  manifest << "version " << int(listing.header.versionMajor) << "." << int(listing.header.versionMinor)
           << "\n";
  for (const auto& e : listing.entries) {
    const std::string name = ExtractedFileName(e.type, e.id);
    const auto begin = container.begin() + std::ptrdiff_t(e.offset);
    WriteHostFile((fs::path(folder) / name).string(), Bytes(begin, begin + std::ptrdiff_t(e.size)));
    // The name stays relative, since ParseManifestFile resolves it against the manifest's own
    // folder.
    manifest << FormatTypeToken(e.type) << " " << e.id << " file " << name << "\n";
  }
  const std::string text = manifest.str();
  // Written last, so a failed resource file leaves no new manifest behind.
  WriteHostFile((fs::path(folder) / "manifest.txt").string(), Bytes(text.begin(), text.end()));
  return listing.entries.size();
}

}  // namespace kit
