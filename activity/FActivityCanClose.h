#pragma once
// Whether the activity screen may close now. The modal dialogs of that
// screen hold it open while they run; the screen puts its own switch here
// while it is the current module, and without one nothing is held.

using FCanCloseSwitch = void (*)(bool canClose);

// None: no activity screen is current.
void SetActivityCanCloseSwitch(FCanCloseSwitch canCloseSwitch);
void SetActivityCanClose(bool canClose);
