#pragma once
// The document's sounds (a background's spot, an item deleted) start as
// one-sound media sequences through the media centre, heard by a listener
// of mask 0x80000100 that relays the sequence's messages with the given
// mask. Tests put their own starter in to hear which sound starts.

#include <cstdint>

#include "framework/core/XResType.h"

using TSoundStarter = void (*)(XResType type, int32_t id, uint32_t sequenceId, uint32_t relayMask);

void StartActivitySound(XResType type, int32_t id, uint32_t sequenceId, uint32_t relayMask);
// None: the media centre's.
void SetActivitySoundStarter(TSoundStarter starter);
