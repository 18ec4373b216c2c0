#pragma once
// What the resource manager asks of the layers above it. Each hook is set by
// the layer that owns the service (the application, the sprite and sound
// code, resource sets); until it is set the manager does without it.

#include <cstdint>

#include "framework/core/XString.h"

class XResourceFetcher;

// Shows the missing-resource message to the user and returns when it has
// been confirmed; set while an application object exists.
using XResourceMessageHook = void (*)(const XString& text);
void XSetResourceMessageHook(XResourceMessageHook hook);
XResourceMessageHook XGetResourceMessageHook();

// The clean-ups a fetcher's end runs first, in the order of this enum: the
// sounds, then the sprites, then the resource sets made from the fetcher
// that nobody holds any more.
enum class XFetcherSweep { sounds, sprites, sets };
using XFetcherSweepHook = void (*)(XResourceFetcher* fetcher);
void XSetFetcherSweepHook(XFetcherSweep which, XFetcherSweepHook hook);
void XRunFetcherSweeps(XResourceFetcher* fetcher);

// Whether the sound device is streaming, so that a synchronous container read
// is marked as a possible cause of static.
using XSoundStreamingHook = bool (*)();
void XSetSoundStreamingHook(XSoundStreamingHook hook);
bool XIsSoundStreaming();
