#include "framework/core/XResourceStream.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <utility>

#include "framework/core/XCompletionFunctor.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

// Posted completions find their stream through this; the stream clears it
// when it goes, and both sides touch it only on the main thread.
struct ZStreamLink {
  XResourceStream* stream;
};

// A ReadBytes waiting for its read.
struct XResourceStream::ZByteWait {
  XResourceStream* stream;
  bool done = false;
  int32_t count = 0;
};

namespace {

// Queues work for the main thread; false when nothing can take it there.
bool PostToMainThread(std::function<void()> work) {
  XMainThreadPoster* poster = XMainThreadPoster::Installed();
  if (!poster) return false;
  XPostedCallback* callback = nullptr;
  try {
    callback = poster->MakeWork(std::move(work));
  } catch (const CException&) {
    return false;
  }
  if (!callback) return false;
  poster->Post(callback);
  return true;
}

}  // namespace

// ---- buffers

XStreamBuffer::XStreamBuffer(int32_t capacity, XResourceStream* stream)
    : m_data(capacity), m_stream(stream) {}

void XStreamBuffer::AddUse() {
  std::lock_guard<std::mutex> lock(m_stream->m_mutex);
  ++m_useCount;
}

void XStreamBuffer::Release() {
  XResourceStream* stream = m_stream;
  std::lock_guard<std::mutex> lock(stream->m_mutex);
  if (m_useCount == 0) {
    XTrace("XWarning", "XStreamBuffer::Release() of a free buffer\n");
    return;
  }
  if (--m_useCount == 0) stream->m_free.push_back(this);
}

int32_t XStreamBuffer::GetBytes() const {
  std::lock_guard<std::mutex> lock(m_stream->m_mutex);
  return m_bytes;
}

XStreamBuffer::State XStreamBuffer::GetState() const {
  std::lock_guard<std::mutex> lock(m_stream->m_mutex);
  return m_state;
}

bool XStreamBuffer::GetReachedEnd() const {
  std::lock_guard<std::mutex> lock(m_stream->m_mutex);
  return m_reachedEnd;
}

int32_t XStreamBuffer::GetUseCount() const {
  std::lock_guard<std::mutex> lock(m_stream->m_mutex);
  return m_useCount;
}

// ---- the stream

XResourceStream::XResourceStream(const XResource& resource, XBufferFilledFunctor* handler,
                                 int32_t bufferCount, int32_t bufferSize, bool loop)
    : XInStream(true),
      m_resource(resource),
      m_handler(handler),
      m_size(m_resource.GetSize()),
      m_loop(loop),
      m_link(std::make_shared<ZStreamLink>(ZStreamLink{this})) {
  try {
    for (int32_t i = 0; i < bufferCount; ++i) {
      auto buffer = std::make_unique<XStreamBuffer>(bufferSize, this);
      m_free.push_back(buffer.get());
      buffer.release();
    }
  } catch (...) {
    for (XStreamBuffer* b : m_free) delete b;
    throw;
  }
}

XResourceStream::~XResourceStream() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_streaming = false;
  // The reads write into buffers and call back into the stream.
  m_changed.wait(lock, [&] { return m_readsUnderWay == 0; });
  m_link->stream = nullptr;
  for (XStreamBuffer* b : m_free) delete b;
  // A buffer still being read has its completion waiting in the main
  // thread's queue, which deletes it.
  for (XStreamBuffer* b : m_order) {
    if (b->m_state != XStreamBuffer::kBeingRead) delete b;
  }
}

bool XResourceStream::AtEnd() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return AtEndLocked();
}

int32_t XResourceStream::GetPosition() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_position;
}

void XResourceStream::SetPosition(int32_t position) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_position = position;
}

int64_t XResourceStream::GetRemaining() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return std::max<int64_t>(0, int64_t(m_size) - m_position);
}

void XResourceStream::Rewind() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_position = m_start;
}

void XResourceStream::SetStart(int32_t offset) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_start = std::clamp(offset, 0, m_size);
}

void XResourceStream::SetLoop(bool loop) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_loop = loop;
}

bool XResourceStream::IsStreaming() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_streaming;
}

int32_t XResourceStream::CountFreeBuffers() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return int32_t(m_free.size());
}

void XResourceStream::ReadPartial(void* buffer, int32_t offset, int32_t n, XPartialReadProc callback,
                                  void* userData) {
  m_resource.ReadPartialAsync(buffer, offset, n, callback, userData);
}

void XResourceStream::ReadEnded() {
  // Notified under the lock: once it is released the reading thread no
  // longer touches the stream, which may then go.
  std::lock_guard<std::mutex> lock(m_mutex);
  --m_readsUnderWay;
  m_changed.notify_all();
}

// ---- whole reads

void XResourceStream::ReadBytes(void* buffer, int32_t n) {
  if (n <= 0) return;
  ZByteWait wait{this};
  int32_t offset;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    offset = m_position;
    m_position += n;
    ++m_readsUnderWay;
  }
  ReadPartial(buffer, offset, n, &OnBytesRead, &wait);
  std::unique_lock<std::mutex> lock(m_mutex);
  m_changed.wait(lock, [&] { return wait.done; });
  if (wait.count >= n) return;
  m_position = offset + std::max(wait.count, 0);
  lock.unlock();
  ThrowPastEnd();
}

void XResourceStream::OnBytesRead(void*, int32_t count, void* userData) {
  auto* wait = static_cast<ZByteWait*>(userData);
  XResourceStream* stream = wait->stream;
  std::lock_guard<std::mutex> lock(stream->m_mutex);
  wait->count = count;
  wait->done = true;
  --stream->m_readsUnderWay;
  stream->m_changed.notify_all();
}

// ---- chunks

void XResourceStream::BeginFill(XStreamBuffer* buffer, int32_t& offset, int32_t& n) {
  ++buffer->m_useCount;
  buffer->m_bytes = 0;
  buffer->m_state = XStreamBuffer::kBeingRead;
  offset = m_position;
  n = std::max(0, std::min(buffer->GetCapacity(), m_size - m_position));
  m_position += n;
  buffer->m_reachedEnd = AtEndLocked();
  buffer->m_asked = n;
  buffer->m_short = false;
  m_order.push_back(buffer);
  ++m_readsUnderWay;
}

void XResourceStream::Prime() {
  XStreamBuffer* buffer;
  int32_t offset, n;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_free.empty() || m_current) return;
    buffer = m_free.front();
    m_free.pop_front();
    m_current = buffer;
    std::memset(buffer->GetData(), 0, size_t(buffer->GetCapacity()));
    BeginFill(buffer, offset, n);
  }
  ReadPartial(buffer->GetData(), offset, n, &OnPrimeRead, buffer);
}

void XResourceStream::OnPrimeRead(void*, int32_t count, void* userData) {
  auto* buffer = static_cast<XStreamBuffer*>(userData);
  XResourceStream* stream = buffer->m_stream;
  std::lock_guard<std::mutex> lock(stream->m_mutex);
  buffer->m_bytes = std::max(count, 0);
  buffer->m_short = count < buffer->m_asked;
  buffer->m_state = XStreamBuffer::kFilled;
  --stream->m_readsUnderWay;
  stream->m_changed.notify_all();
}

bool XResourceStream::Refill(XStreamBuffer* buffer) {
  int32_t offset = 0, n = 0;
  bool atEnd;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    atEnd = AtEndLocked();
    if (atEnd) {
      buffer = nullptr;
    } else if (buffer) {
      const auto it = std::find(m_free.begin(), m_free.end(), buffer);
      if (it != m_free.end()) m_free.erase(it);
    } else if (!m_free.empty()) {
      buffer = m_free.front();
      m_free.pop_front();
    }
    if (buffer) BeginFill(buffer, offset, n);
  }
  if (buffer) StartRead(buffer, offset, n);
  // Buffers that a run left for later go out now.
  DeliverReady();
  return atEnd;
}

void XResourceStream::StartRead(XStreamBuffer* buffer, int32_t offset, int32_t n) {
  const std::thread::id me = std::this_thread::get_id();
  for (;;) {
    void* into;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      buffer->m_starter = me;
      buffer->m_again = false;
      into = static_cast<char*>(buffer->GetData()) + buffer->m_bytes;
    }
    ReadPartial(into, offset, n, &OnRefillRead, buffer);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (buffer->m_starter != me) return;
    buffer->m_starter = std::thread::id();
    if (!buffer->m_again) return;
    offset = buffer->m_nextOffset;
    n = buffer->m_nextCount;
  }
}

void XResourceStream::OnRefillRead(void*, int32_t count, void* userData) {
  auto* buffer = static_cast<XStreamBuffer*>(userData);
  buffer->m_stream->DeliverRead(buffer, count);
}

void XResourceStream::DeliverRead(XStreamBuffer* buffer, int32_t count) {
  // The link is only read here: the stream waits for this read to end
  // before it lets go of it.
  const std::shared_ptr<ZStreamLink> link = m_link;
  const bool posted = PostToMainThread([link, buffer, count] {
    if (link->stream) {
      link->stream->OnBufferRead(buffer, count);
    } else {
      delete buffer;  // the stream went meanwhile; nobody else holds it
    }
  });
  if (!posted) OnBufferRead(buffer, count);
  ReadEnded();
}

void XResourceStream::OnBufferRead(XStreamBuffer* buffer, int32_t count, bool fromRead) {
  std::unique_lock<std::mutex> lock(m_mutex);
  if (fromRead) {
    buffer->m_bytes += std::max(count, 0);
    buffer->m_short = count < buffer->m_asked;
  }
  // A short read ends the buffer with what came, so a failing resource
  // cannot keep a looping buffer going round.
  if (m_loop && buffer->m_reachedEnd && !buffer->m_short) {
    m_position = m_start;
    buffer->m_reachedEnd = false;
    const int32_t n = std::min(buffer->GetCapacity() - buffer->m_bytes, m_size - m_position);
    if (n > 0) {
      const int32_t offset = m_position;
      m_position += n;
      buffer->m_reachedEnd = AtEndLocked();
      buffer->m_asked = n;
      ++m_readsUnderWay;
      // A read that ended inside its own start (a resource in memory, no
      // threads) is continued by that start: one recursion per pass round
      // a short resource would overflow the stack.
      if (buffer->m_starter == std::this_thread::get_id()) {
        buffer->m_again = true;
        buffer->m_nextOffset = offset;
        buffer->m_nextCount = n;
        return;
      }
      lock.unlock();
      StartRead(buffer, offset, n);
      return;
    }
  }
  buffer->m_state = XStreamBuffer::kFilled;
  m_changed.notify_all();
  lock.unlock();
  DeliverReady();
}

void XResourceStream::DeliverReady() {
  std::unique_lock<std::mutex> lock(m_mutex);
  // A handler that refills may end a read at once: the delivery under way
  // picks that buffer up, in its turn.
  if (m_delivering) {
    // A read ended on another thread may fill a buffer that the pass under
    // way has already handed out once; that pass runs again for it, or the
    // buffer would wait with nobody to deliver it.
    if (m_deliverer != std::this_thread::get_id()) m_redeliver = true;
    return;
  }
  m_delivering = true;
  m_deliverer = std::this_thread::get_id();
  m_redeliver = false;
  uint32_t run = ++m_deliveryRun;
  for (;;) {
    if (!m_streaming || m_order.empty() || !DeliverFront(lock, run)) {
      if (!m_redeliver) break;
      m_redeliver = false;
      run = ++m_deliveryRun;
    }
  }
  m_delivering = false;
  m_deliverer = std::thread::id();
}

bool XResourceStream::DeliverFront(std::unique_lock<std::mutex>& lock, uint32_t run) {
  XStreamBuffer* buffer = m_order.front();
  // The primed buffer goes out only through StartStreaming.
  if (buffer == m_current || buffer->m_state != XStreamBuffer::kFilled) return false;
  if (buffer->m_deliveredIn == run) return false;
  buffer->m_deliveredIn = run;
  m_order.pop_front();
  lock.unlock();
  try {
    (*m_handler)(buffer);
  } catch (...) {
    buffer->Release();
    lock.lock();
    m_delivering = false;
    m_deliverer = std::thread::id();
    throw;
  }
  buffer->Release();
  lock.lock();
  return true;
}

void XResourceStream::StartStreaming() {
  XStreamBuffer* current;
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_streaming = true;
    current = m_current;
    if (current) m_changed.wait(lock, [&] { return current->m_state != XStreamBuffer::kBeingRead; });
    m_current = nullptr;
  }
  // The primed buffer first (completed from the start when looping), then
  // whatever was filled while streaming was stopped.
  if (current) {
    OnBufferRead(current, 0, false);
  } else {
    DeliverReady();
  }
  // Each buffer free now is filled once: a buffer that comes straight back
  // (a read that ended at once, a handler that keeps nothing) would keep a
  // looping stream here for ever.
  size_t left;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    left = m_free.size();
  }
  for (; left > 0; --left) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_free.empty() || AtEndLocked()) return;
    }
    Refill(nullptr);
  }
}

void XResourceStream::StopStreaming() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_streaming = false;
}
