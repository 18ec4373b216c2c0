#pragma once
// Lets background resource loads report to the main thread: a completion
// given to LoadAsync is posted when the load ends, and without one the
// command 'ASRD' goes to the target that has the focus when it runs (a
// target that had the focus when the load began may be gone by then). The
// application installs this when it opens.

#include <cstdint>

#include "framework/core/XResType.h"

constexpr uint32_t kResourceLoadedCommand = XMakeResType("ASRD");

void XInstallResourceCompletion();
