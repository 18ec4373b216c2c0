#pragma once
// The pixel map a buffered layer composes into. One of them, the one made
// with the is-screen flag, is the screen buffer: the buffer whose pixels
// the window shows, which the back-end hands palette changes to.

#include <cstdint>

#include "framework/graphics/XPixelMap.h"

class XScreenBuffer : public XPixelMap {
 public:
  // CMemoryException when the surface gets no pixels. With isScreen the
  // buffer becomes the current screen buffer.
  XScreenBuffer(const XSize& size, bool isScreen);
  ~XScreenBuffer() override;

  bool IsScreen() const { return m_isScreen; }

  // The current screen buffer, or null.
  static XScreenBuffer* GetScreenBuffer();
  // How many screen buffers live.
  static int32_t GetScreenBufferCount();

 private:
  bool m_isScreen;
};
