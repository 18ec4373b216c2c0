/*
 * Keeps one shared pointer to the latest screen buffer and a count of those alive, both updated as
 * buffers are made and destroyed.
 */
#include "framework/graphics/XScreenBuffer.h"

#include "framework/graphics/CDibG.h"
#include "platform/Exceptions.h"

namespace {

XScreenBuffer* g_screenBuffer = nullptr;
int32_t g_screenBufferCount = 0;

}  // namespace

XScreenBuffer::XScreenBuffer(const XSize& size, bool isScreen)
    : XPixelMap(size, 0, isScreen), m_isScreen(isScreen) {
  // Throwing before the registration leaves the pointer and count as they were, since no
  // destructor body runs for a half-built object.
  if (!GetStorage() || !GetStorage()->IsValid()) throw CMemoryException();
  if (!m_isScreen) return;
  g_screenBuffer = this;
  ++g_screenBufferCount;
}

XScreenBuffer::~XScreenBuffer() {
  if (!m_isScreen) return;
  // A newer screen buffer keeps its place when an older one goes.
  if (g_screenBuffer == this) g_screenBuffer = nullptr;
  --g_screenBufferCount;
}

XScreenBuffer* XScreenBuffer::GetScreenBuffer() {
  return g_screenBuffer;
}

int32_t XScreenBuffer::GetScreenBufferCount() {
  return g_screenBufferCount;
}
