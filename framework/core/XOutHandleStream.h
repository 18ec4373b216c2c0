#pragma once
// A stream that writes into a memory block, which grows as it is written:
// it doubles, so n bytes written one value at a time cost O(log n) resizes.

#include "framework/core/XMemHandle.h"
#include "framework/core/XOutStream.h"

class XOutHandleStream : public XOutStream {
 public:
  static constexpr int32_t kInitialSize = 4;

  // A new block of 4 bytes.
  explicit XOutHandleStream(bool noHeader = false);
  // Writes into the block of the handle from the position.
  XOutHandleStream(const XMemHandle& handle, int32_t start = 0, bool noHeader = false);
  ~XOutHandleStream() override;

  void WriteBytes(const void* data, int32_t n) override;
  // Grows the block to twice its size or n, whichever is more; when that
  // cannot be had, to exactly n.
  virtual void Reserve(int32_t n);

  // Cuts the block to the bytes written and answers a handle sharing it.
  XMemHandle GetHandle();
  int32_t GetPosition() const { return m_position; }

 private:
  XMemHandle m_handle;
  int32_t m_position;
};
