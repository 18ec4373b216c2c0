// The program's 'StrM' resources. None ship, so every logical name maps to
// itself. To add one, list it here:
//   constexpr std::array kResources{XStringMapResource{128, kText, sizeof kText - 1}};
#include <array>

#include "framework/core/XStringMap.h"

namespace {
constexpr std::array<XStringMapResource, 0> kResources{};
}  // namespace

const XStringMapResource* GetProgramStringMaps(size_t& count) {
  count = kResources.size();
  return kResources.data();
}
