/*
 * Delivers the end of a read, either by a direct call or by handing a callback to the installed
 * poster. The poster pointer is atomic because completions may run off the main thread.
 */
#include "framework/core/XCompletionFunctor.h"

#include <atomic>

namespace {

std::atomic<XMainThreadPoster*> g_poster{nullptr};

}  // namespace

void ZWinBufComplete::operator()(void* buffer, int32_t count) {
  if (m_callback) m_callback(buffer, count, m_userData);
}

void XMainThreadPoster::Install(XMainThreadPoster* poster) {
  g_poster.store(poster);
}

XMainThreadPoster* XMainThreadPoster::Installed() {
  return g_poster.load();
}

XPostedCallbackFunctor::~XPostedCallbackFunctor() {
  if (!m_callback) return;
  if (XMainThreadPoster* poster = XMainThreadPoster::Installed()) poster->Discard(m_callback);
}

void XPostedCallbackFunctor::operator()(void*, int32_t) {
  XPostedCallback* callback = m_callback;
  if (!callback) return;
  // Cleared before posting, since the queue then owns the callback: the destructor must not
  // discard it, and a second call posts nothing.
  m_callback = nullptr;
  if (XMainThreadPoster* poster = XMainThreadPoster::Installed()) poster->Post(callback);
}
