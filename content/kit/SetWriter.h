#pragma once
// Writes resource sets: a count, one {id, size, offset} entry per member,
// then the members' bytes in member order, numbers in either byte order.

#include <vector>

#include "content/kit/VrkWriter.h"

namespace kit {

struct SetMember {
  XResId id;
  Bytes bytes;
};

Bytes BuildResourceSet(const std::vector<SetMember>& members, ByteOrder order = ByteOrder::little);

}  // namespace kit
