#pragma once
// Simple modal message boxes. Texts are in the program's 8-bit character set.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Messages.h"

namespace platform {

constexpr uint32_t MB_OK = 0x0;
constexpr uint32_t MB_OKCANCEL = 0x1;
constexpr uint32_t MB_ABORTRETRYIGNORE = 0x2;
constexpr uint32_t MB_YESNOCANCEL = 0x3;
constexpr uint32_t MB_YESNO = 0x4;
constexpr uint32_t MB_RETRYCANCEL = 0x5;
constexpr uint32_t MB_TYPEMASK = 0xF;
constexpr uint32_t MB_ICONERROR = 0x10;
constexpr uint32_t MB_ICONQUESTION = 0x20;
constexpr uint32_t MB_ICONEXCLAMATION = 0x30;
constexpr uint32_t MB_ICONINFORMATION = 0x40;
constexpr uint32_t MB_ICONMASK = 0xF0;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// The buttons of a box type, left to right (an unknown type has OK).
std::vector<int> MessageBoxButtons(uint32_t type);
// The answer of a box closed without a choice: Cancel, No or Abort where the
// box has one, else its only button.
int MessageBoxBackOutAnswer(uint32_t type);
// The button's label.
const char* MessageBoxButtonText(int id);

// Shows the box and waits for the answer (IDOK ...).
int MessageBox(WindowHandle owner, const std::string& text, const std::string& caption, uint32_t type);

}  // namespace platform
