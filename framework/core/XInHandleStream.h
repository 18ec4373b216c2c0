#pragma once
// A stream that reads a memory block, such as a whole resource.

#include "framework/core/XInStream.h"
#include "framework/core/XMemHandle.h"

class XInHandleStream : public XInStream {
 public:
  // Shares the block of the handle and starts at the position.
  XInHandleStream(const XMemHandle& handle, int32_t start = 0, bool noHeader = false);
  // Reads the whole resource (type, id) into a block of its own.
  XInHandleStream(uint32_t type, int32_t id, int32_t start = 0, bool noHeader = false);
  ~XInHandleStream() override;

  bool AtEnd() override;
  int32_t GetPosition() override { return m_position; }
  void SetPosition(int32_t position) override { m_position = position; }
  // A range outside the block raises XRangeException, reads nothing and
  // leaves the position as it was.
  void ReadBytes(void* buffer, int32_t n) override;
  int64_t GetRemaining() override;

  const XMemHandle& GetHandle() const { return m_handle; }

 private:
  XMemHandle m_handle;
  int32_t m_position;
};
