#pragma once
// The menu bar's command states. The program's window has no menu bar, so
// enabling a command only records its state: a command that no menu holds
// is never an error.

#include <cstdint>
#include <optional>

class XMenu {
 public:
  // Records whether the command is enabled; never raises.
  static void EnableCommand(uint32_t commandId, bool enabled);
  // The state last recorded for the command; none when never set.
  static std::optional<bool> GetCommandState(uint32_t commandId);
  // Forgets every recorded state.
  static void ResetCommandStates();
};
