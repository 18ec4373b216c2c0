#pragma once
// An input stream over one resource that can also deliver the resource in
// chunks, read in the background into a small pool of buffers: Prime fills
// the first buffer; StartStreaming hands it to the handler and fills every
// free buffer; the handler gives each buffer back (Release) when it is done
// with it and asks for the next chunk (Refill). Buffers reach the handler in
// the order their reads were started, whatever order the reads end in, so
// chunks arrive in resource order, one handler call at a time. With the
// loop flag, reading wraps to the start at the end, so a
// buffer that straddles the end is completed from the beginning.
//
// Reads finish on a reading thread. When the application's posted-callback
// queue is there (XMainThreadPoster), filled buffers reach the handler on
// the main thread; without it, on the thread that finished the read. The
// stream's state is kept under one lock either way, and the waits for a read
// (ReadBytes, StartStreaming) sleep until the read has ended.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "framework/core/XInStream.h"
#include "framework/core/XPointer.h"
#include "framework/core/XResource.h"

class XResourceStream;
struct ZStreamLink;

class XStreamBuffer {
 public:
  enum State : uint8_t { kIdle = 0, kBeingRead = 1, kFilled = 2 };

  // A block of `capacity` bytes, not zero-filled.
  XStreamBuffer(int32_t capacity, XResourceStream* stream);
  virtual ~XStreamBuffer() = default;
  XStreamBuffer(const XStreamBuffer&) = delete;
  XStreamBuffer& operator=(const XStreamBuffer&) = delete;

  void* GetData() { return m_data.GetPtr(); }
  int32_t GetCapacity() const { return m_data.GetSize(); }
  // The holders of the buffer; at 0 it is free and back with its stream.
  void AddUse();
  void Release();

  int32_t GetBytes() const;
  State GetState() const;
  // The read that filled it took the stream to the resource's end.
  bool GetReachedEnd() const;
  int32_t GetUseCount() const;

 private:
  friend class XResourceStream;

  XPointer m_data;
  int32_t m_bytes = 0;
  XResourceStream* m_stream;
  uint8_t m_useCount = 0;
  State m_state = kIdle;
  bool m_reachedEnd = false;
  int32_t m_asked = 0;   // the bytes its last read asked for
  bool m_short = false;  // its last read brought fewer
  // The thread inside the start of a read of it: a completion that arrives
  // on that thread before the start returns leaves the next read of a
  // looping fill to the starter.
  std::thread::id m_starter;
  bool m_again = false;
  int32_t m_nextOffset = 0;
  int32_t m_nextCount = 0;
  // The delivery run that last handed it out.
  uint32_t m_deliveredIn = 0;
};

// The handler of filled buffers.
class XBufferFilledFunctor {
 public:
  virtual ~XBufferFilledFunctor() = default;
  // A buffer the handler wants to keep gets a use (AddUse) here; the stream
  // releases its own use when the call returns.
  virtual void operator()(XStreamBuffer* buffer) = 0;
};

class XResourceStream : public XInStream {
 public:
  // Shares the resource and owns the handler. Makes bufferCount buffers of
  // bufferSize bytes, all free.
  XResourceStream(const XResource& resource, XBufferFilledFunctor* handler, int32_t bufferCount,
                  int32_t bufferSize, bool loop);
  // Stops streaming and waits for the reads under way. The buffers it still
  // holds are deleted; those the handler keeps must have been released.
  ~XResourceStream() override;

  bool AtEnd() override;
  int32_t GetPosition() override;
  void SetPosition(int32_t position) override;
  int64_t GetRemaining() override;
  // Reads n bytes at the position and returns once they are in the buffer;
  // fewer bytes (the end of the resource, a failed read) raise
  // XRangeException after the position has moved past those that came.
  void ReadBytes(void* buffer, int32_t n) override;
  // Back to the start offset (0 unless set).
  virtual void Rewind();
  // Where Rewind and a looping read go back to.
  void SetStart(int32_t offset);
  void SetLoop(bool loop);
  // Starts reading the first buffer; it is delivered by StartStreaming.
  virtual void Prime();
  // Waits for the primed buffer, delivers it, then fills each buffer that
  // is free at that point once, so that it returns also when reads end at
  // once and the handler gives every buffer straight back.
  virtual void StartStreaming();
  // Filled buffers are no longer handed out; reads under way still end, and
  // their buffers wait for the next StartStreaming.
  virtual void StopStreaming();
  // Starts filling a buffer (with null, the oldest free one), then hands out
  // what is ready. Answers true at the resource's end, where nothing is
  // started.
  virtual bool Refill(XStreamBuffer* buffer);
  // The resource's partial read; the callback gets (buffer, count, user data).
  virtual void ReadPartial(void* buffer, int32_t offset, int32_t n, XPartialReadProc callback,
                           void* userData);

  bool IsStreaming();
  int32_t GetSize() const { return m_size; }
  int32_t CountFreeBuffers();

 private:
  friend class XStreamBuffer;
  struct ZByteWait;

  static void OnPrimeRead(void* data, int32_t count, void* userData);
  static void OnRefillRead(void* data, int32_t count, void* userData);
  static void OnBytesRead(void* data, int32_t count, void* userData);

  // The start of a fill under the lock: the buffer's fields and the
  // position; answers the offset to read at and the count.
  void BeginFill(XStreamBuffer* buffer, int32_t& offset, int32_t& n);
  // A refill's completion, on the thread that finished the read.
  void DeliverRead(XStreamBuffer* buffer, int32_t count);
  // A filled buffer: completed from the start when looping, else handed
  // out (or held while streaming is stopped). fromRead: count is what a
  // read brought, not the primed buffer's delivery.
  void OnBufferRead(XStreamBuffer* buffer, int32_t count, bool fromRead = true);
  // Starts reading n bytes at the offset into the buffer after its bytes;
  // reads that end before the start returns are continued here, in a loop.
  void StartRead(XStreamBuffer* buffer, int32_t offset, int32_t n);
  // Hands the filled buffers at the head of the order to the handler, by
  // one thread at a time. A run hands each buffer out once: one that comes
  // round again (read at once and given straight back) waits for the next
  // run, so a looping stream over reads that end at once cannot spin.
  void DeliverReady();
  // Hands the first buffer in order to the handler if it is ready and not yet
  // handed out in this run; false when it stops the run. Called locked.
  bool DeliverFront(std::unique_lock<std::mutex>& lock, uint32_t run);
  void ReadEnded();
  bool AtEndLocked() const { return m_position >= m_size; }

  XResource m_resource;
  std::unique_ptr<XBufferFilledFunctor> m_handler;
  std::deque<XStreamBuffer*> m_free;
  // Buffers being filled or filled and not yet handed out, oldest read first.
  std::deque<XStreamBuffer*> m_order;
  XStreamBuffer* m_current = nullptr;
  bool m_delivering = false;
  uint32_t m_deliveryRun = 0;
  // The thread of the delivery under way, and whether a read that another
  // thread ended meanwhile asks for one more pass.
  std::thread::id m_deliverer;
  bool m_redeliver = false;
  int32_t m_position = 0;
  int32_t m_start = 0;
  int32_t m_size;
  bool m_streaming = false;
  bool m_loop;

  std::mutex m_mutex;
  std::condition_variable m_changed;
  int32_t m_readsUnderWay = 0;
  // What completions posted to the main thread find the stream by.
  std::shared_ptr<ZStreamLink> m_link;
};
