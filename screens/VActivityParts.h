#pragma once
// The activity screen's parts that the screens build: the browser of saved
// works (and its import and export variant), the save prompt and the
// disk-space test of a save, added to the activity's own built parts.

#include "activity/FKestoParts.h"

// FKestoParts::Built() with the screens' browser, save prompt and test.
FKestoParts VActivityParts();
