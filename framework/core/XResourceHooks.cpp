/*
 * Stores one function pointer per service, null until set, and skips or answers false for a
 * service without a hook.
 */
#include "framework/core/XResourceHooks.h"

namespace {

XResourceMessageHook g_message = nullptr;
// Indexed by XFetcherSweep: a front-to-back walk gives the enum's order, and a new enumerator
// needs another slot.
XFetcherSweepHook g_sweeps[3] = {nullptr, nullptr, nullptr};
XSoundStreamingHook g_streaming = nullptr;

}  // namespace

void XSetResourceMessageHook(XResourceMessageHook hook) {
  g_message = hook;
}
XResourceMessageHook XGetResourceMessageHook() {
  return g_message;
}

void XSetFetcherSweepHook(XFetcherSweep which, XFetcherSweepHook hook) {
  g_sweeps[int(which)] = hook;
}

void XRunFetcherSweeps(XResourceFetcher* fetcher) {
  for (XFetcherSweepHook hook : g_sweeps) {
    if (hook) hook(fetcher);
  }
}

void XSetSoundStreamingHook(XSoundStreamingHook hook) {
  g_streaming = hook;
}
bool XIsSoundStreaming() {
  return g_streaming && g_streaming();
}
