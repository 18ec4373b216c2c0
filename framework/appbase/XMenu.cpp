#include "framework/appbase/XMenu.h"

#include <map>

namespace {

// Main thread only, like the command targets that set it.
std::map<uint32_t, bool>& States() {
  static std::map<uint32_t, bool> states;
  return states;
}

}  // namespace

void XMenu::EnableCommand(uint32_t commandId, bool enabled) {
  States()[commandId] = enabled;
}

std::optional<bool> XMenu::GetCommandState(uint32_t commandId) {
  const auto it = States().find(commandId);
  if (it == States().end()) return std::nullopt;
  return it->second;
}

void XMenu::ResetCommandStates() {
  States().clear();
}
