/*
 * Forwards can-close requests to one registered function pointer, and drops them while it is null.
 */
#include "activity/FActivityCanClose.h"

namespace {

FCanCloseSwitch g_switch = nullptr;

}  // namespace

void SetActivityCanCloseSwitch(FCanCloseSwitch canCloseSwitch) {
  g_switch = canCloseSwitch;
}

void SetActivityCanClose(bool canClose) {
  if (g_switch) g_switch(canClose);
}
