#pragma once
// Writes VRK containers for tests and sample content: the header, a directory
// sorted by type (unsigned) then id (signed), and the resources' bytes, in
// either byte order. The fields the reader ignores are written as 0.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/XResType.h"

namespace kit {

enum class ByteOrder { little, big };

using Bytes = std::vector<uint8_t>;

struct ResKeyLess {
  bool operator()(const std::pair<XResType, XResId>& a, const std::pair<XResType, XResId>& b) const {
    return XCompareResKeys(a.first, a.second, b.first, b.second) < 0;
  }
};

class VrkWriter {
 public:
  explicit VrkWriter(ByteOrder order = ByteOrder::little) : m_order(order) {}

  // Adds one resource; a second resource with the same (type, id) throws std::invalid_argument.
  void Add(XResType type, XResId id, Bytes bytes);
  void SetVersion(uint8_t major, uint8_t minor);
  void SetByteOrder(ByteOrder order) { m_order = order; }
  ByteOrder GetByteOrder() const { return m_order; }
  size_t Count() const { return m_resources.size(); }

  // The whole container: header at 0, directory at 92, then the resources in directory order.
  Bytes Build() const;
  // Builds and writes to a host path (through a temporary file renamed over it);
  // throws std::runtime_error naming the path when it cannot.
  void WriteFile(const std::string& hostPath) const;

 private:
  ByteOrder m_order;
  uint16_t m_version = 0x0100;
  std::map<std::pair<XResType, XResId>, Bytes, ResKeyLess> m_resources;
};

// Writes bytes to a host path through a temporary file in the same folder.
void WriteHostFile(const std::string& hostPath, const Bytes& bytes);
// Reads a whole host file; throws std::runtime_error naming the path.
Bytes ReadHostFile(const std::string& hostPath);

}  // namespace kit
