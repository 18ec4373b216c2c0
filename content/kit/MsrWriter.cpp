/*
 * Flattens a sequence into one run of bytes, from the outside in: WriteMsr writes the header and
 * the groups, WriteSet a set and WritePlayer its players. All of them append to one Out, which
 * fixes the byte order for the whole resource. Each list follows its count and nothing is padded,
 * so the order and width of the calls are the format.
 */
#include "content/kit/MsrWriter.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace kit {
namespace {

class Out {
 public:
  explicit Out(ByteOrder order) : m_big(order == ByteOrder::big) {}
  void S16(int16_t v) { Put(uint32_t(uint16_t(v)), 2); }
  void U32(uint32_t v) { Put(v, 4); }
  void S32(int32_t v) { Put(uint32_t(v), 4); }
  // Copies the bytes as they lie in memory and ignores m_big.
  void Native(double d) {
    uint8_t b[sizeof d];
    std::memcpy(b, &d, sizeof d);
    bytes.insert(bytes.end(), b, b + sizeof d);
  }
  Bytes bytes;

 private:
  void Put(uint32_t v, int n) {
    // For 0x0302 in two bytes, big order shifts by 8 then 0 and gives 03 02; little order gives 02
    // 03.
    for (int i = 0; i < n; ++i) bytes.push_back(uint8_t(v >> (8 * (m_big ? n - 1 - i : i))));
  }
  bool m_big;
};

// The counts are s16: a longer list cannot be written.
int16_t Count(size_t n, const char* what) {
  // Tested before the cast, which would turn 32768 into a negative count.
  if (n > size_t(INT16_MAX)) throw std::invalid_argument(std::string("more than 32767 ") + what);
  return int16_t(n);
}

void WritePlayer(Out& out, const MsrPlayer& p) {
  out.S16(p.type);
  switch (p.type) {
    case 0:
      out.S16(p.tableIndex);
      out.S16(p.hideAtEnd);
      out.S16(p.showFirst);
      out.S16(p.trackCount);
      out.S16(p.h);
      out.S16(p.v);
      out.S32(p.stacking);
      out.S32(p.scale16);
      out.U32(p.weight);
      out.S16(Count(p.animIds.size(), "animation ids in a player"));
      for (int32_t id : p.animIds) out.S32(id);
      break;
    case 1:
      out.S16(p.tableIndex);
      out.S16(p.hideAtEnd);
      out.S16(p.showFirst);
      out.S32(p.initialSpriteId);
      out.S16(p.h);
      out.S16(p.v);
      out.S32(p.stacking);
      // Tells the reader which scale follows: two bytes of thousandths or an eight-byte double.
      out.S16(p.scaleForm);
      if (p.scaleForm != 0)
        out.S16(p.scaleThousandths);
      else
        out.Native(p.scaleDouble);
      out.U32(p.weight);
      break;
    case 2:
      out.S32(p.soundId);
      out.S32(p.pollMs);
      out.U32(p.weight);
      break;
    case 3:
      out.S32(p.durationMs);
      out.U32(p.weight);
      break;
    default:
      // Any other type is written as its type number alone.
      break;
  }
}

void WriteSet(Out& out, const MsrSet& s) {
  out.S32(0);
  out.S32(0);
  out.U32(s.id);
  out.S16(Count(s.players.size(), "players in a set"));
  out.S16(s.weighted);
  out.S16(s.startMode);
  out.U32(s.triggerId);
  out.S32(s.delay);
  out.S32(s.mark);
  for (const MsrPlayer& p : s.players) WritePlayer(out, p);
}

}  // namespace

Bytes WriteMsr(const MsrSequence& sequence, ByteOrder order) {
  Out out(order);
  // These two bytes are the same in both orders; the 2 after them follows the chosen order.
  out.bytes = {0x00, 0x01};
  out.S16(2);
  out.U32(sequence.tag);
  out.S16(sequence.version);
  out.S32(0);
  out.S32(sequence.sequenceId);
  out.S16(Count(sequence.groups.size(), "groups"));
  for (const MsrGroup& g : sequence.groups) {
    out.S16(Count(g.sets.size(), "sets in a group"));
    for (const MsrSet& s : g.sets) WriteSet(out, s);
  }
  out.U32(sequence.trailer);
  return out.bytes;
}

}  // namespace kit
