/*
 * Holds the process-wide current callback as a plain pointer without owning it, and forwards
 * ZAVICallback's reports to its dialog. Reports are dropped while the dialog is null.
 */
#include "framework/windows/ZAVIPlayCallback.h"

#include "framework/windows/CDlgSplashAVI.h"

namespace {

ZAVIPlayCallback* g_current = nullptr;  // main thread only

}  // namespace

ZAVIPlayCallback::~ZAVIPlayCallback() {
  // A callback that was already replaced must not clear its successor.
  if (g_current == this) g_current = nullptr;
}

ZAVIPlayCallback* SetCurrentAVICallback(ZAVIPlayCallback* callback) {
  ZAVIPlayCallback* previous = g_current;
  g_current = callback;
  // Returned so that the caller can restore it later.
  return previous;
}

ZAVIPlayCallback* GetCurrentAVICallback() {
  return g_current;
}

void ZAVICallback::OnError(const XString& text) {
  if (m_dialog) m_dialog->OnError(text);
}

void ZAVICallback::OnModeChange(const XString& modeName, int32_t mode) {
  if (m_dialog) m_dialog->OnModeChange(modeName, mode);
}

void ZAVICallback::OnPosition(int32_t elapsedMs) {
  if (m_dialog) m_dialog->OnPosition(elapsedMs);
}

void ZAVICallback::OnMedia(const XString& mediaName) {
  if (m_dialog) m_dialog->OnMedia(mediaName);
}

void ZAVICallback::OnSize(platform::WindowHandle window) {
  if (m_dialog) m_dialog->OnSize(window);
}

void ZAVICallback::OnAbort() {
  if (m_dialog) m_dialog->OnAbort();
}
