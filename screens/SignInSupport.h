#pragma once
// What the sign-in's controls share: the commands between them and the
// dialog, the sound-button wait and the stop of the screen's sequences.

#include <cstdint>

#include "framework/graphics/XFont.h"

namespace SignIn {
constexpr uint32_t kDoubleClicked = 81000;
constexpr uint32_t kListTookFocus = 81002;
constexpr uint32_t kEnterPressed = 81003;
constexpr uint32_t kDialogClosed = 81004;
constexpr uint32_t kFillList = 210002;
constexpr uint32_t kSliderMoved = 210005;
constexpr uint32_t kSelectNext = 210006;
constexpr uint32_t kSelectPrevious = 210007;
// The listener mask of the screen's media sequences.
constexpr uint32_t kSequenceMask = 0x80000100u;
constexpr uint32_t kEnterKey = 13;
constexpr int32_t kUpKey = 38;
constexpr int32_t kDownKey = 40;
// The characters a typed name may hold.
constexpr int32_t kAllowedCharactersText = 8000100;
// At this many logical pixels per inch or more the face is made smaller.
constexpr int32_t kLargeFontDpi = 120;
}  // namespace SignIn

// Whether a sound-effect button still plays its click before it sends.
bool IsSoundButtonBusy();
// Stops the screen's media sequences (flush off, notify, skip the owned
// animations, defer deletes).
void StopScreenSequences();
// "Arial" at 10 points, or 8 at a screen of 120 dots per inch or more.
int32_t SignInFontSize(int32_t dpi);
XFont GetSignInFont(int32_t style = 0);
// The screen's vertical dots per inch.
int32_t GetScreenDpi();
