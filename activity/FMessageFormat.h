#pragma once
// Message texts with one value put in: a number where the text says %d or
// %ld, a string (often a name a child typed) where it says %s. Only the
// first such mark takes the value; %% is a percent sign and any other %
// stays as it is, so a text can never make the formatting read what it was
// not given. The result keeps at most kMaxMessageLength bytes, the room
// the dialogs have always had for a message.

#include <cstdint>

#include "framework/core/XString.h"

constexpr uint32_t kMaxMessageLength = 119;

XString FormatMessageNumber(const XString& text, int32_t number);
XString FormatMessageString(const XString& text, const XString& argument);
