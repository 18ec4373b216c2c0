#include "framework/core/XResourceHooks.h"

#include <atomic>

namespace {

XResourceMessageHook g_message = nullptr;
XFetcherSweepHook g_sweeps[3] = {nullptr, nullptr, nullptr};
XSoundStreamingHook g_streaming = nullptr;
// Read from reading threads when a load ends.
std::atomic<void (*)(XPostedCallback*)> g_post{nullptr};
std::atomic<void (*)(XPostedCallback*)> g_discard{nullptr};
std::atomic<XPostedCallback* (*)()> g_makeDefault{nullptr};

}  // namespace

void XSetResourceMessageHook(XResourceMessageHook hook) { g_message = hook; }
XResourceMessageHook XGetResourceMessageHook() { return g_message; }

void XSetFetcherSweepHook(XFetcherSweep which, XFetcherSweepHook hook) { g_sweeps[int(which)] = hook; }

void XRunFetcherSweeps(XResourceFetcher* fetcher) {
  for (XFetcherSweepHook hook : g_sweeps) {
    if (hook) hook(fetcher);
  }
}

void XSetSoundStreamingHook(XSoundStreamingHook hook) { g_streaming = hook; }
bool XIsSoundStreaming() { return g_streaming && g_streaming(); }

void XSetCompletionHooks(const XCompletionHooks& hooks) {
  g_post.store(hooks.post);
  g_discard.store(hooks.discard);
  g_makeDefault.store(hooks.makeDefault);
}

XPostedCallback* XCompletionOrDefault(XPostedCallback* callback) {
  if (callback) return callback;
  const auto makeDefault = g_makeDefault.load();
  return makeDefault ? makeDefault() : nullptr;
}

void XPostCompletion(XPostedCallback* callback) {
  if (!callback) return;
  if (const auto post = g_post.load())
    post(callback);
  else
    XDiscardCompletion(callback);
}

void XDiscardCompletion(XPostedCallback* callback) {
  if (!callback) return;
  if (const auto discard = g_discard.load()) discard(callback);
}
