/*
 * Turns text lines into media sequences and manifest words into resource sets. ReadMsrText builds
 * the sequence from top to bottom: each set joins the last group and each player the last set, so
 * the order of the lines is the structure. The two generators take their arguments from a manifest
 * line and return finished bytes in the byte order of the context. Bad input is thrown as
 * std::invalid_argument from the helpers.
 */
#include "content/kit/MsrText.h"

#include <filesystem>
#include <limits>
#include <stdexcept>

#include "content/kit/RecordText.h"
#include "content/kit/SetWriter.h"
#include "content/kit/VrkManifest.h"

namespace kit {
namespace {

// Limits are 64-bit so that signed and unsigned 32-bit ranges can go through the same number
// parser.
constexpr int64_t kS32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kS32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kU32 = 0xFFFFFFFFll;

// Checks that the word exists before reading it, so callers can pass i + 1 without looking at the
// length.
int64_t At(const std::vector<std::string>& w, size_t i, int64_t least, int64_t most, const char* what) {
  if (i >= w.size()) throw std::invalid_argument(std::string("missing ") + what);
  return ParseRecordNumber(w[i], least, most, what);
}

std::vector<int32_t> ParseIdList(const std::string& word) {
  std::vector<int32_t> ids;
  size_t start = 0;
  // For "1,2" the pieces start at 0 and 2, then start becomes 4, past the size of 3, and the loop
  // ends. The <= lets a trailing comma hand an empty last piece to the number parser instead of
  // dropping it.
  while (start <= word.size()) {
    const size_t comma = std::min(word.find(',', start), word.size());
    ids.push_back(int32_t(ParseRecordNumber(word.substr(start, comma - start), kS32Min, kS32Max, "animation id")));
    start = comma + 1;
  }
  return ids;
}

// Flags take one word and the other options two. An option given twice keeps its last value. The
// type in p must be set before the call, because "poll" is accepted only for type 2.
void ReadPlayerOptions(const std::vector<std::string>& w, size_t i, MsrPlayer& p) {
  while (i < w.size()) {
    const std::string& key = w[i];
    if (key == "hide") {
      p.hideAtEnd = 1;
      ++i;
    } else if (key == "first") {
      p.showFirst = 1;
      ++i;
    } else if (key == "h") {
      p.h = int16_t(At(w, i + 1, INT16_MIN, INT16_MAX, "h")), i += 2;
    } else if (key == "v") {
      p.v = int16_t(At(w, i + 1, INT16_MIN, INT16_MAX, "v")), i += 2;
    } else if (key == "stacking") {
      p.stacking = int32_t(At(w, i + 1, kS32Min, kS32Max, "stacking")), i += 2;
    } else if (key == "table") {
      // -1, the default of the field, is allowed here; lower values are not.
      p.tableIndex = int16_t(At(w, i + 1, -1, INT16_MAX, "table index")), i += 2;
    } else if (key == "tracks") {
      p.trackCount = int16_t(At(w, i + 1, 1, INT16_MAX, "track count")), i += 2;
    } else if (key == "weight") {
      p.weight = uint32_t(At(w, i + 1, 0, kU32, "weight")), i += 2;
    } else if (key == "poll" && p.type == 2) {
      p.pollMs = int32_t(At(w, i + 1, 1, kS32Max, "poll interval")), i += 2;
    } else {
      throw std::invalid_argument("unexpected \"" + key + "\"");
    }
  }
}

MsrPlayer ReadPlayer(const std::vector<std::string>& w) {
  if (w.size() < 3) throw std::invalid_argument("usage: player anim|classic|sound|pause VALUE [OPTIONS]");
  MsrPlayer p;
  const std::string& kind = w[1];
  if (kind == "anim") {
    p.type = 0;
    p.animIds = ParseIdList(w[2]);
  } else if (kind == "classic") {
    p.type = 1;
    p.initialSpriteId = int32_t(At(w, 2, kS32Min, kS32Max, "sprite id"));
  } else if (kind == "sound") {
    p.type = 2;
    p.soundId = int32_t(At(w, 2, kS32Min, kS32Max, "sound id"));
  } else if (kind == "pause") {
    p.type = 3;
    p.durationMs = int32_t(At(w, 2, 0, kS32Max, "pause"));
  } else {
    throw std::invalid_argument("a player is anim, classic, sound or pause, not \"" + kind + "\"");
  }
  // Words 0 to 2 are "player", the kind and its value, so options start at 3.
  ReadPlayerOptions(w, 3, p);
  return p;
}

// Fields that are not named on the line keep the defaults of MsrSet.
MsrSet ReadSet(const std::vector<std::string>& w) {
  MsrSet s;
  s.id = uint32_t(At(w, 1, 0, kU32, "set id"));
  for (size_t i = 2; i < w.size();) {
    const std::string& key = w[i];
    if (key == "weighted") {
      s.weighted = 1;
      ++i;
    } else if (key == "start") {
      s.startMode = int16_t(At(w, i + 1, INT16_MIN, INT16_MAX, "start mode")), i += 2;
    } else if (key == "trigger") {
      s.triggerId = uint32_t(At(w, i + 1, 0, kU32, "trigger id")), i += 2;
    } else if (key == "delay") {
      s.delay = int32_t(At(w, i + 1, kS32Min, kS32Max, "delay")), i += 2;
    } else if (key == "mark") {
      s.mark = int32_t(At(w, i + 1, kS32Min, kS32Max, "mark")), i += 2;
    } else {
      throw std::invalid_argument("unexpected \"" + key + "\"");
    }
  }
  return s;
}

Bytes MsrGenerator(const std::vector<std::string>& args, const GeneratorContext& context) {
  if (args.size() != 1) throw std::invalid_argument("usage: msr FILE");
  std::filesystem::path path(args[0]);
  // An absolute path, or any path when there is no base folder, is used as given.
  if (path.is_relative() && !context.baseDir.empty()) path = std::filesystem::path(context.baseDir) / path;
  const Bytes bytes = ReadHostFile(path.string());
  return WriteMsr(ReadMsrText(std::string(bytes.begin(), bytes.end()), path.string()), context.order);
}

// Cuts the arguments into parts at each ";". For "30 hex 0102 ; 31 text abc" the first part is
// words 0 to 2, and i goes on from word 4. A single ";" at the end adds nothing, but an empty part
// between two of them is refused.
Bytes SetGenerator(const std::vector<std::string>& args, const GeneratorContext& context) {
  std::vector<SetMember> members;
  size_t i = 0;
  while (i < args.size()) {
    size_t end = i;
    while (end < args.size() && args[end] != ";") ++end;
    // The shortest part is an id and a generator name; whether the generator needs arguments is
    // left to the generator.
    if (end - i < 2) throw std::invalid_argument("usage: set ID GENERATOR ARGS... [; ID GENERATOR ARGS...]");
    const XResId id = XResId(ParseRecordNumber(args[i], kS32Min, kS32Max, "member id"));
    // Members are found by id: a second one of an id could never be read.
    for (const SetMember& m : members)
      if (m.id == id) throw std::invalid_argument("member " + std::to_string(id) + " is given twice");
    // The arguments of an inner set would be cut at the same ";" as the outer ones.
    if (args[i + 1] == "set") throw std::invalid_argument("a set holds no sets");
    // Skips the id and the generator name; the list is empty when the part has only those two
    // words.
    const std::vector<std::string> memberArgs(args.begin() + long(i) + 2, args.begin() + long(end));
    members.push_back({id, MakeResourceBytes(args[i + 1], memberArgs, context)});
    i = end + 1;
  }
  // Reached with no members when "set" has no arguments at all, as the loop then never runs.
  if (members.empty()) throw std::invalid_argument("a set holds at least one member");
  return BuildResourceSet(members, context.order);
}

}  // namespace

MsrSequence ReadMsrText(const std::string& text, const std::string& source) {
  MsrSequence sequence;
  // The callback reads w[0] unchecked, so it relies on being given lines with at least one word.
  ForEachRecordLine(text, source, [&](const std::vector<std::string>& w) {
    if (w[0] == "sequence") {
      if (w.size() != 2) throw std::invalid_argument("usage: sequence ID");
      // The line may stand anywhere: without one the id stays 0, and a later one replaces an
      // earlier one.
      sequence.sequenceId = int32_t(At(w, 1, kS32Min, kS32Max, "sequence id"));
    } else if (w[0] == "group") {
      if (w.size() != 1) throw std::invalid_argument("usage: group");
      // A group may stay empty; it is still written and counted.
      sequence.groups.emplace_back();
    } else if (w[0] == "set") {
      if (sequence.groups.empty()) throw std::invalid_argument("a set comes after its group");
      sequence.groups.back().sets.push_back(ReadSet(w));
    } else if (w[0] == "player") {
      // The group is tested first, since back() on an empty vector is undefined.
      if (sequence.groups.empty() || sequence.groups.back().sets.empty())
        throw std::invalid_argument("a player comes after its set");
      sequence.groups.back().sets.back().players.push_back(ReadPlayer(w));
    } else {
      throw std::invalid_argument("expected \"sequence\", \"group\", \"set\" or \"player\"");
    }
  });
  return sequence;
}

// Must run before a manifest that uses either word is parsed.
void RegisterMsrAndSetGenerators() {
  RegisterGenerator("msr", MsrGenerator);
  RegisterGenerator("set", SetGenerator);
}

}  // namespace kit
