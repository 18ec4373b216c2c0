/*
 * Turns the words of an "anim" manifest line into an AnimSequence and lays that out as the bytes
 * of a resource. AnimGenerator walks the words, collects references and frames, and passes the
 * result to WriteAnim with the manifest's byte order. WriteAnim sends header, references, frames
 * and track entries, in that order, through Out, which applies the byte order to each number.
 * Malformed input ends in std::invalid_argument, so no partly written resource is returned.
 * RegisterAnimGenerators must run before a manifest uses the word.
 */
#include "content/kit/AnimWriter.h"

#include <charconv>
#include <stdexcept>
#include <string>

#include "content/kit/VrkManifest.h"

namespace kit {
namespace {

constexpr size_t kHeaderSize = 52;

class Out {
 public:
  explicit Out(ByteOrder order) : m_big(order == ByteOrder::big) {}
  void U16(uint16_t v) {
    const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    Put(b, 2);
  }
  void U32(uint32_t v) {
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    Put(b, 4);
  }
  void Raw(uint8_t v) { bytes.push_back(v); }
  Bytes bytes;

 private:
  // The bytes arrive lowest first and are emitted backwards for big-endian: 0x0102 becomes 02 01
  // in little and 01 02 in big order.
  void Put(const uint8_t* b, size_t n) {
    for (size_t i = 0; i < n; ++i) bytes.push_back(b[m_big ? n - 1 - i : i]);
  }
  bool m_big;
};

// The whole text must be a number within lo and hi: "12x" fails because parsing stops early, and
// an empty text fails too. The 64-bit value lets one function cover both signed fields and the
// full unsigned sprite id range.
int64_t ParseNumber(const std::string& text, int64_t lo, int64_t hi, const char* what) {
  int64_t value = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  const auto r = std::from_chars(first, last, value);
  if (first == last || r.ec != std::errc() || r.ptr != last || value < lo || value > hi)
    throw std::invalid_argument(std::string("bad ") + what + " \"" + text + "\"");
  return value;
}

AnimTrack ParseEntry(const std::string& text) {
  AnimTrack entry;
  if (text == "-") {
    entry.present = false;
    return entry;
  }
  // Splitting keeps empty parts, so "1::2" has three parts and is then refused by ParseNumber.
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == ':')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  if (parts.size() != 3 && parts.size() != 5)
    throw std::invalid_argument("a track entry is - or SPRITE:H:V[:WIDTH:HEIGHT], not \"" + text + "\"");
  entry.spriteId = uint32_t(ParseNumber(parts[0], 0, UINT32_MAX, "sprite id"));
  entry.h = int16_t(ParseNumber(parts[1], INT16_MIN, INT16_MAX, "offset"));
  entry.v = int16_t(ParseNumber(parts[2], INT16_MIN, INT16_MAX, "offset"));
  if (parts.size() == 5) {
    entry.widthChange = int16_t(ParseNumber(parts[3], INT16_MIN, INT16_MAX, "width change"));
    entry.heightChange = int16_t(ParseNumber(parts[4], INT16_MIN, INT16_MAX, "height change"));
  }
  return entry;
}

XResType ParseReferenceType(const std::string& text) {
  // A word of up to four characters is put back in quotes before it is parsed, unless it starts
  // with 0x. Longer words and 0x forms go through as they stand.
  if (text.size() <= 4 && text.rfind("0x", 0) != 0) return ParseTypeToken("'" + text + "'");
  return ParseTypeToken(text);
}

Bytes AnimGenerator(const std::vector<std::string>& args, const GeneratorContext& context) {
  if (args.empty())
    throw std::invalid_argument("usage: anim TRACKS {ref TYPE ID | frame MS CUE SOUND1 SOUND2 ENTRY...}");
  AnimSequence sequence;
  // The track count has to be known first, because it decides how many words each frame takes.
  sequence.tracks = uint32_t(ParseNumber(args[0], 0, 48, "track count"));
  size_t i = 1;
  while (i < args.size()) {
    const std::string& word = args[i];
    if (word == "ref") {
      if (i + 2 >= args.size()) throw std::invalid_argument("usage: ref TYPE ID");
      sequence.references.push_back(
          {ParseReferenceType(args[i + 1]), XResId(ParseNumber(args[i + 2], INT32_MIN, INT32_MAX, "id"))});
      i += 3;
      continue;
    }
    if (word != "frame") throw std::invalid_argument("expected ref or frame, not \"" + word + "\"");
    // Counts the word "frame", its four numbers and one entry per track, so 7 words with 2 tracks.
    const size_t need = 5 + size_t(sequence.tracks);
    if (i + need > args.size())
      throw std::invalid_argument("a frame is MS CUE SOUND1 SOUND2 and one entry a track");
    AnimFrame frame;
    frame.duration = int32_t(ParseNumber(args[i + 1], INT32_MIN, INT32_MAX, "duration"));
    frame.cue = int32_t(ParseNumber(args[i + 2], INT32_MIN, INT32_MAX, "cue"));
    frame.sound1 = int32_t(ParseNumber(args[i + 3], INT32_MIN, INT32_MAX, "sound id"));
    frame.sound2 = int32_t(ParseNumber(args[i + 4], INT32_MIN, INT32_MAX, "sound id"));
    for (size_t t = 0; t < sequence.tracks; ++t) frame.tracks.push_back(ParseEntry(args[i + 5 + t]));
    sequence.frames.push_back(std::move(frame));
    i += need;
  }
  return WriteAnim(sequence, context.order);
}

}  // namespace

Bytes WriteAnim(const AnimSequence& sequence, ByteOrder order) {
  // Without this check the subtraction for r1 below would wrap around to a huge size.
  if (sequence.secondList > sequence.references.size())
    throw std::invalid_argument("the second reference list is longer than the references");
  Out out(order);
  // Both list sizes are in bytes, 8 for each reference. With 3 references and secondList 1, r2 is
  // 8 and r1 is 16. The references are written as one run, so these sizes alone mark the split.
  const uint32_t r2 = uint32_t(sequence.secondList * 8);
  const uint32_t r1 = uint32_t(sequence.references.size() * 8) - r2;
  out.U16(1);
  out.U16(0);
  out.U32(0);
  out.U32(0);
  out.U32(uint32_t(sequence.frames.size()));
  out.U32(sequence.tracks);
  out.U32(0);
  out.U32(r1);
  out.U32(r2);
  out.U32(0);
  // The fields above take 36 bytes, and zeros fill the header up to 52.
  for (size_t i = 36; i < kHeaderSize; ++i) out.Raw(0);
  for (const AnimReference& r : sequence.references) {
    // The type's characters go out highest byte first in either order, while the id follows the
    // byte order.
    for (int shift = 24; shift >= 0; shift -= 8) out.Raw(uint8_t(r.type >> shift));
    out.U32(uint32_t(r.id));
  }
  for (const AnimFrame& f : sequence.frames) {
    if (f.tracks.size() > sequence.tracks)
      throw std::invalid_argument("a frame has more entries than tracks");
    out.U32(uint32_t(f.duration));
    out.U32(0);
    out.U32(uint32_t(f.cue));
    out.U32(uint32_t(f.sound1));
    out.U32(uint32_t(f.sound2));
  }
  // Track entries start only after the last frame record, grouped by frame. A frame with fewer
  // entries than tracks is filled up with absent ones, so each frame takes tracks x 16 bytes.
  for (const AnimFrame& f : sequence.frames) {
    for (size_t t = 0; t < sequence.tracks; ++t) {
      const AnimTrack entry = t < f.tracks.size() ? f.tracks[t] : AnimTrack{0, false};
      out.U32(entry.spriteId);
      out.Raw(entry.present ? 1 : 0);
      out.Raw(0);
      // The vertical offset is stored before the horizontal one, the reverse of the order in
      // AnimTrack and in the manifest.
      out.U16(uint16_t(entry.v));
      out.U16(uint16_t(entry.h));
      out.U16(0);
      out.U16(uint16_t(entry.widthChange));
      out.U16(uint16_t(entry.heightChange));
    }
  }
  return std::move(out.bytes);
}

void RegisterAnimGenerators() {
  RegisterGenerator("anim", AnimGenerator);
}

}  // namespace kit
