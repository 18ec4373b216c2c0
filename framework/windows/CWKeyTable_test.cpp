/*
 * Pins down the character of each kind of key and the exact matching of accelerators. The
 * translation tests pass modifiers directly and need no window or keyboard, and several use raw
 * key codes in place of the platform's names, which also checks the values of those constants. The
 * accelerator test looks up the main frame's own table.
 */
#include "framework/windows/CWKeyTable.h"

#include <gtest/gtest.h>

#include "platform/Messages.h"

namespace {

TEST(TranslateVirtualKey, LettersFollowCapsLockAndShift) {
  // shift, caps lock -> character of 'A'
  EXPECT_EQ(TranslateVirtualKey('A', false, false), 'a');
  EXPECT_EQ(TranslateVirtualKey('A', true, false), 'A');
  EXPECT_EQ(TranslateVirtualKey('A', false, true), 'A');
  // Caps Lock reverses Shift for letters, so both together give lower case again.
  EXPECT_EQ(TranslateVirtualKey('A', true, true), 'a');
  EXPECT_EQ(TranslateVirtualKey('Z', false, false), 'z');
  // The key left of 1 follows the same rule; the other punctuation only Shift.
  EXPECT_EQ(TranslateVirtualKey(0xC0, false, false), '`');
  EXPECT_EQ(TranslateVirtualKey(0xC0, true, true), '`');
  EXPECT_EQ(TranslateVirtualKey(0xC0, true, false), '~');
  EXPECT_EQ(TranslateVirtualKey(0xC0, false, true), '~');
  // Caps Lock alone leaves the backslash key unshifted, unlike the key tested just above.
  EXPECT_EQ(TranslateVirtualKey(0xDC, false, true), '\\');
  EXPECT_EQ(TranslateVirtualKey(0xDC, true, true), '|');
}

TEST(TranslateVirtualKey, DigitsKeypadAndPunctuation) {
  const char* shifted = ")!@#$%^&*(";
  for (uint32_t d = 0; d < 10; ++d) {
    EXPECT_EQ(TranslateVirtualKey('0' + d, false, false), int32_t('0' + d));
    EXPECT_EQ(TranslateVirtualKey('0' + d, true, false), shifted[d]);
    // Shift is on here on purpose: the keypad must still give its digit.
    EXPECT_EQ(TranslateVirtualKey(platform::VK_NUMPAD0 + d, true, false), int32_t('0' + d));
  }
  struct Row {
    uint32_t vk;
    int32_t plain, shifted;
  };
  // The keypad operators and the space have the same character in both columns because Shift does
  // not change them.
  const Row rows[] = {{0x6A, '*', '*'}, {0x6B, '+', '+'},  {0x6D, '-', '-'}, {0x6E, '.', '.'},
                      {0x6F, '/', '/'}, {0xBA, ';', ':'},  {0xBB, '=', '+'}, {0xBC, ',', '<'},
                      {0xBD, '-', '_'}, {0xBE, '.', '>'},  {0xBF, '/', '?'}, {0xDB, '[', '{'},
                      {0xDD, ']', '}'}, {0xDE, '\'', '"'}, {0x20, ' ', ' '}};
  for (const Row& r : rows) {
    EXPECT_EQ(TranslateVirtualKey(r.vk, false, false), r.plain) << std::hex << r.vk;
    EXPECT_EQ(TranslateVirtualKey(r.vk, true, false), r.shifted) << std::hex << r.vk;
  }
  // Keys without a character.
  for (uint32_t vk : {platform::VK_RETURN, platform::VK_LEFT, platform::VK_F1, platform::VK_BACK, 0x6Cu})
    EXPECT_EQ(TranslateVirtualKey(vk, false, false), 0) << vk;
}

TEST(CWAcceleratorTable, ModifiersMustMatchExactly) {
  const CWAcceleratorTable& t = CWAcceleratorTable::MainFrame();
  EXPECT_EQ(t.Find('F', true, true, true), cw_commands::kCoverDesktop);
  // The same key without Shift finds nothing; a partial match does not count.
  EXPECT_EQ(t.Find('F', false, true, true), 0u);
  EXPECT_EQ(t.Find('S', true, true, true), cw_commands::kAutoSize);
  EXPECT_EQ(t.Find('R', true, true, true), cw_commands::kAllowResizing);
  EXPECT_EQ(t.Find('C', true, true, false), cw_commands::kNothing5026);
  EXPECT_EQ(t.Find('C', false, true, false), cw_commands::ID_EDIT_COPY);
  EXPECT_EQ(t.Find(platform::VK_INSERT, true, false, false), cw_commands::ID_EDIT_PASTE);
  EXPECT_EQ(t.Find(platform::VK_BACK, false, false, true), cw_commands::ID_EDIT_UNDO);
  // VK_F1 + 5 is F6, as the function keys are numbered in a row.
  EXPECT_EQ(t.Find(platform::VK_F1 + 5, true, false, false), cw_commands::ID_PREV_PANE);
  EXPECT_EQ(t.Find('A', false, false, false), 0u);
}

}  // namespace
