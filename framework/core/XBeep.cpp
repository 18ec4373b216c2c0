/*
 * Forwards the beep to the platform layer, keeping no state.
 */
#include "framework/core/XBeep.h"

#include "platform/Beep.h"

void XBeep() {
  platform::Beep();
}
