#pragma once
// The modal error box the framework shows before it gives up on an operation
// (a path too long for the system, for one). The application installs the
// platform's message box at start; until then, and in tests, the text goes
// to the trace under "XError" and the call returns at once.

#include <functional>

#include "framework/core/XString.h"

using XErrorBoxHandler = std::function<void(const XString& text)>;

// Shows the text with the error icon and returns when the user has seen it.
void XShowErrorBox(const XString& text);
// Installs the box (an empty handler restores the trace); answers the old one.
XErrorBoxHandler XSetErrorBoxHandler(XErrorBoxHandler handler);
