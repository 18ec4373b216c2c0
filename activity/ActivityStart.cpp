/*
 * Defines the start flag, initially set to open a new activity.
 */
#include "activity/ActivityStart.h"

bool gStartNewActivity = true;
