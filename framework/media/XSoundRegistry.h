#pragma once
// The sound side of the creator registries: which resource types hold
// sounds ('WVS ', 'IMA ', 'WAVE', registered by the sound code) and the
// search that makes a sound reference for an id. The image side is
// XRegisterImageCreator and XMakeImageRef of the image resources.

#include "framework/core/XResType.h"

class XSoundRef;

using XSoundCreator = XSoundRef* (*)(XResType type, XResId id);

// Appends the pair; a null creator is ignored.
void XRegisterSoundCreator(XResType type, XSoundCreator creator);
bool XIsSoundTypeRegistered(XResType type);
// For the fetchers of the chain in order, the registered types in order:
// the first type a fetcher holds under the id has its creator make the
// reference. CResourceException when nothing is made; a creator's own
// exception passes through.
XSoundRef* XMakeSoundRef(XResId id);
// Empties the registry (for tests).
void XClearSoundCreators();
