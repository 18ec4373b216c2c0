/*
 * Turns virtual keys into characters and key combinations into command ids. TranslateVirtualKey
 * tries letters, space, digits and keypad in turn, then the punctuation table, while
 * CWAcceleratorTable searches a fixed list of combinations. Neither keeps any state of the
 * keyboard: the caller passes the modifiers with each call, and 0 means no character or no
 * command.
 */
#include "framework/windows/CWKeyTable.h"

#include "platform/Messages.h"

namespace {

// The unshifted and shifted characters of the punctuation keys.
struct Punctuation {
  uint32_t vk;
  char plain;
  char shifted;
};

constexpr Punctuation kPunctuation[] = {
    {platform::VK_OEM_1, ';', ':'},      {platform::VK_OEM_PLUS, '=', '+'},
    {platform::VK_OEM_COMMA, ',', '<'},  {platform::VK_OEM_MINUS, '-', '_'},
    {platform::VK_OEM_PERIOD, '.', '>'}, {platform::VK_OEM_2, '/', '?'},
    {platform::VK_OEM_4, '[', '{'},      {platform::VK_OEM_5, '\\', '|'},
    {platform::VK_OEM_6, ']', '}'},      {platform::VK_OEM_7, '\'', '"'},
};

// Indexed by the digit's value, so Shift with 2 gives the entry at index 2, '@'.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

}  // namespace

int32_t TranslateVirtualKey(uint32_t vk, bool shift, bool capsLock) {
  // True when Shift and Caps Lock are both on or both off, as they cancel each other out.
  const bool lower = shift == capsLock;
  // Letter keys have the codes of the capitals, so only lower case needs working out: 'A' is 65
  // and becomes 65 - 65 + 97 = 97, 'a'.
  if (vk >= 'A' && vk <= 'Z') return lower ? static_cast<int32_t>(vk - 'A' + 'a') : static_cast<int32_t>(vk);
  if (vk == platform::VK_SPACE) return ' ';
  if (vk >= '0' && vk <= '9') return shift ? kShiftedDigits[vk - '0'] : static_cast<int32_t>(vk);
  if (vk >= platform::VK_NUMPAD0 && vk <= platform::VK_NUMPAD9)
    return static_cast<int32_t>('0' + vk - platform::VK_NUMPAD0);
  switch (vk) {
    case platform::VK_MULTIPLY:
      return '*';
    case platform::VK_ADD:
      return '+';
    case platform::VK_SUBTRACT:
      return '-';
    case platform::VK_DECIMAL:
      return '.';
    case platform::VK_DIVIDE:
      return '/';
    // This key follows Caps Lock as the letters do.
    case platform::VK_OEM_3:
      return lower ? '`' : '~';
    default:
      break;
  }
  for (const Punctuation& p : kPunctuation)
    if (p.vk == vk) return shift ? p.shifted : p.plain;
  return 0;
}

const CWAcceleratorTable& CWAcceleratorTable::MainFrame() {
  using namespace cw_commands;
  constexpr bool S = true, C = true, A = true, _ = false;
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const CWAcceleratorTable table({
      {'F', S, C, A, kCoverDesktop},
      {'S', S, C, A, kAutoSize},
      {'R', S, C, A, kAllowResizing},
      {'C', S, C, _, kNothing5026},
      {'N', _, C, _, ID_FILE_NEW},
      {'P', _, C, _, ID_FILE_PRINT},
      {'C', _, C, _, ID_EDIT_COPY},
      {platform::VK_INSERT, _, C, _, ID_EDIT_COPY},
      {'V', _, C, _, ID_EDIT_PASTE},
      {platform::VK_INSERT, S, _, _, ID_EDIT_PASTE},
      {'X', _, C, _, ID_EDIT_CUT},
      {platform::VK_DELETE, S, _, _, ID_EDIT_CUT},
      {'Z', _, C, _, ID_EDIT_UNDO},
      {platform::VK_BACK, _, _, A, ID_EDIT_UNDO},
      {platform::VK_F1 + 5, _, _, _, ID_NEXT_PANE},
      {platform::VK_F1 + 5, S, _, _, ID_PREV_PANE},
  });
  return table;
}

uint32_t CWAcceleratorTable::Find(uint32_t vk, bool shift, bool control, bool alt) const {
  // All three modifiers must be equal, not merely present, so Ctrl+C and Ctrl+Shift+C stay
  // separate commands.
  for (const CWAccelerator& a : m_entries)
    if (a.vk == vk && a.shift == shift && a.control == control && a.alt == alt) return a.command;
  return 0;
}
