/*
 * Packs members into one buffer that is sized up front and then filled by position. Each pass of
 * the loop writes a table entry and copies that member's bytes to the offset just recorded, so
 * table and data cannot drift apart.
 */
#include "content/kit/SetWriter.h"

#include <algorithm>

namespace kit {
namespace {

void Put32(Bytes& out, size_t at, uint32_t v, ByteOrder order) {
  for (int i = 0; i < 4; ++i) {
    const int shift = order == ByteOrder::big ? 24 - 8 * i : 8 * i;
    out[at + size_t(i)] = uint8_t(v >> shift);
  }
}

}  // namespace

Bytes BuildResourceSet(const std::vector<SetMember>& members, ByteOrder order) {
  // Offsets count from the start of the set, without padding: members of 3 and 5 bytes give a
  // 28-byte table, offsets 28 and 31, and 36 bytes in total.
  const size_t table = 4 + 12 * members.size();
  size_t total = table;
  for (const SetMember& m : members) total += m.bytes.size();
  Bytes out(total, 0);
  Put32(out, 0, uint32_t(members.size()), order);
  size_t offset = table;
  for (size_t i = 0; i < members.size(); ++i) {
    const SetMember& m = members[i];
    Put32(out, 4 + 12 * i, uint32_t(m.id), order);
    Put32(out, 8 + 12 * i, uint32_t(m.bytes.size()), order);
    Put32(out, 12 + 12 * i, uint32_t(offset), order);
    std::copy(m.bytes.begin(), m.bytes.end(), out.begin() + long(offset));
    offset += m.bytes.size();
  }
  return out;
}

}  // namespace kit
