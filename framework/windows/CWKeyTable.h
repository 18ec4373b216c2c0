#pragma once
// The characters key presses give, as on a US keyboard, and the
// accelerator table that turns key combinations into commands.

#include <cstdint>
#include <vector>

// The character of a virtual key with the shift key and Caps Lock as given;
// 0 for a key without one. Letters are lower case when both or neither are
// on; the other keys take their shifted character with Shift alone.
int32_t TranslateVirtualKey(uint32_t vk, bool shift, bool capsLock);

// One accelerator: a virtual key with exactly these modifiers gives the command.
struct CWAccelerator {
  uint32_t vk = 0;
  bool shift = false;
  bool control = false;
  bool alt = false;
  uint32_t command = 0;
};

class CWAcceleratorTable {
 public:
  explicit CWAcceleratorTable(std::vector<CWAccelerator> entries) : m_entries(std::move(entries)) {}
  // The main frame's table (resource 1000).
  static const CWAcceleratorTable& MainFrame();
  // The command of the key with these modifiers, or 0.
  uint32_t Find(uint32_t vk, bool shift, bool control, bool alt) const;
  const std::vector<CWAccelerator>& Entries() const { return m_entries; }

 private:
  std::vector<CWAccelerator> m_entries;
};

// Command ids of the frame and the shell.
namespace cw_commands {
constexpr uint32_t kSwitchModule = 5000;
constexpr uint32_t kCoverDesktop = 5007;
constexpr uint32_t kLoadPrefs = 5013;
constexpr uint32_t kSavePrefs = 5014;
constexpr uint32_t kDefaultPrefs = 5015;
constexpr uint32_t kAllowResizing = 5022;
constexpr uint32_t kAutoSize = 5023;
constexpr uint32_t kNothing5024 = 5024;
constexpr uint32_t kNothing5026 = 5026;
constexpr uint32_t ID_FILE_NEW = 57600;
constexpr uint32_t ID_FILE_OPEN = 57601;
constexpr uint32_t ID_FILE_SAVE = 57603;
constexpr uint32_t ID_FILE_PRINT_SETUP = 57606;
constexpr uint32_t ID_FILE_PRINT = 57607;
constexpr uint32_t ID_FILE_PRINT_PREVIEW = 57609;
constexpr uint32_t ID_FILE_SEND_MAIL = 57612;
constexpr uint32_t ID_EDIT_COPY = 57634;
constexpr uint32_t ID_EDIT_CUT = 57635;
constexpr uint32_t ID_EDIT_PASTE = 57637;
constexpr uint32_t ID_EDIT_UNDO = 57643;
constexpr uint32_t ID_APP_ABOUT = 57664;
constexpr uint32_t ID_APP_EXIT = 57665;
constexpr uint32_t ID_HELP_INDEX = 57666;
constexpr uint32_t ID_HELP_USING = 57668;
constexpr uint32_t ID_HELP = 57670;
constexpr uint32_t ID_NEXT_PANE = 57680;
constexpr uint32_t ID_PREV_PANE = 57681;
}  // namespace cw_commands
