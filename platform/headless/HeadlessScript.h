#pragma once
// Scripts of input for the headless back-end, one step a line:
//   move X Y                     mouse to a screen point
//   down [left|right|middle]     press at the mouse (also: up)
//   click X Y [button]           move, press, release
//   doubleclick X Y              two clicks
//   key NAME                     press and release (also: keydown NAME [repeat], keyup NAME)
//   type TEXT                    the rest of the line, as typed text (UTF-8)
//   wait MS                      let time pass on the manual clock
//   activate | deactivate | close | expose
//   answer ok|cancel|yes|no|retry|abort|ignore    the next message box's answer
//   choose PATH|cancel           the next file dialog's choice (the rest of the line, a host path)
//   capture FILE.png             the main window as the display shows it
// Key names: a letter or digit, return, escape, space, tab, backspace,
// delete, insert, home, end, pageup, pagedown, left, right, up, down, shift,
// control, alt, capslock, f1-f24, or a code such as 0x41. Any white space
// (space, tab, vertical tab, form feed, carriage return) separates words; a
// line without words, or whose first word begins with "#", is skipped.

#include <string>

#include "platform/headless/HeadlessHost.h"

namespace platform {

// Adds the script's steps to the host. Throws XParserException for a line
// it cannot read (the line number in m_line and at the head of the
// message, "line 3: ..."); then no step is added.
void LoadHeadlessScript(HeadlessHost& host, const std::string& text);
// The same from a file; throws CFileException when it cannot be read.
void LoadHeadlessScriptFile(HeadlessHost& host, const std::string& path);

}  // namespace platform
