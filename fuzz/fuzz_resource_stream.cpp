// The resource stream over a resource of any size, with buffers of any size,
// looping or not, driven the way a player drives it. Reads end at once (no
// threads, the bytes in memory), which is where a looping fill could recurse
// or never return. Whatever the input, every call returns, and the bytes
// handed out are the resource's in order: from the start and, when looping,
// round again.
//
// Input: byte 0 flags (bit 0 loop, bit 1 prime first, bit 2 the handler
// gives buffers straight back, bit 3 it refills from inside the call, bit 4
// typed reads instead of chunks, bits 5-6 buffer count - 1); bytes 1-2 the
// buffer size - 1 (big-endian), times 16 when bit 7 is set; byte 3 the
// script length k; k script bytes; the rest is the resource.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <vector>

#include "framework/core/XFileResourceRef.h"
#include "framework/core/XResource.h"
#include "framework/core/XResourceStream.h"
#include "framework/core/ZResourceFile.h"
#include "fuzz/FuzzRefusal.h"
#include "platform/Exceptions.h"
#include "platform/Threads.h"

namespace {

// Buffers are at most this many bytes in all, and a run fills them so often
// that it moves about kMaxBytes at most, in about kMaxReads reads round a
// short resource: a run stays short. Tens of thousands of passes round a
// tiny resource in one fill are still reached, which is what once
// overflowed the stack.
constexpr size_t kMaxBufferBytes = 1 << 20;
constexpr size_t kMaxBytes = 1 << 22;
constexpr size_t kMaxReads = 1 << 16;

// Checks each delivered chunk against the resource as it goes.
class Checker : public XBufferFilledFunctor {
 public:
  Checker(const uint8_t* bytes, size_t size, bool loop, bool keep, bool refill)
      : m_bytes(bytes), m_size(size), m_loop(loop), m_keep(keep), m_refill(refill) {}

  void operator()(XStreamBuffer* buffer) override {
    const auto* p = static_cast<const uint8_t*>(buffer->GetData());
    const size_t n = size_t(std::max(buffer->GetBytes(), 0));
    if (n > size_t(buffer->GetCapacity())) std::abort();
    for (size_t i = 0; i < n; ++i) {
      if (m_size == 0 || (!m_loop && m_next >= m_size)) std::abort();  // more than it holds
      if (p[i] != m_bytes[m_next % m_size]) std::abort();
      ++m_next;
    }
    if (m_keep) {
      buffer->AddUse();
      held.push_back(buffer);
    }
    if (m_refill) stream->Refill(nullptr);
  }

  XResourceStream* stream = nullptr;
  std::deque<XStreamBuffer*> held;

 private:
  const uint8_t* m_bytes;
  size_t m_size;
  bool m_loop;
  bool m_keep;
  bool m_refill;
  size_t m_next = 0;
};

void ReleaseOldest(Checker& checker) {
  if (checker.held.empty()) return;
  checker.held.front()->Release();
  checker.held.pop_front();
}

// Reads the resource through the stream's typed reads, checking each byte.
void ReadTyped(XResourceStream& stream, const uint8_t* script, size_t k, const uint8_t* bytes, size_t size) {
  for (size_t i = 0; i < k; ++i) {
    const int32_t position = stream.GetPosition();
    const int32_t n = script[i] % 17;
    uint8_t got[16];
    try {
      stream.ReadBytes(got, n);
    } catch (const XRangeException&) {
      // Past the end: the position stops at the end.
      if (size_t(stream.GetPosition()) != size) std::abort();
      return;
    }
    for (int32_t j = 0; j < n; ++j)
      if (got[j] != bytes[size_t(position + j)]) std::abort();
  }
}

void Drive(XResourceStream& stream, Checker& checker, const uint8_t* script, size_t k, bool prime) {
  if (prime) stream.Prime();
  stream.StartStreaming();
  for (size_t i = 0; i < k; ++i) {
    switch (script[i] % 5) {
      case 0:
        ReleaseOldest(checker);
        break;
      case 1:
        ReleaseOldest(checker);
        stream.Refill(nullptr);
        break;
      case 2:
        stream.StopStreaming();
        break;
      case 3:
        stream.StartStreaming();
        break;
      default:
        stream.Refill(nullptr);
    }
  }
  stream.StopStreaming();
  while (!checker.held.empty()) ReleaseOldest(checker);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return FuzzRefused();
  const uint8_t flags = data[0];
  const bool loop = flags & 1;
  const bool prime = flags & 2;
  const bool keep = !(flags & 4);
  const bool refill = flags & 8;
  const bool typed = flags & 16;
  const int32_t count = ((flags >> 5) & 3) + 1;
  const size_t bufferSize = (size_t((data[1] << 8) | data[2]) + 1) * ((flags & 128) ? 16 : 1);
  if (bufferSize * size_t(count) > kMaxBufferBytes) return FuzzRefused();
  size_t k = std::min<size_t>(data[3], size - 4);
  const uint8_t* script = data + 4;
  const uint8_t* bytes = script + k;
  const size_t length = size - 4 - k;
  // The start and each step fill at most every buffer once.
  const size_t readsPerStep = bufferSize * size_t(count) / std::max<size_t>(length, 1) + 1;
  if (readsPerStep > kMaxReads) return FuzzRefused();
  k = std::min({k, kMaxReads / readsPerStep - 1, kMaxBytes / (bufferSize * size_t(count)) - 1});

  platform::ScopedNoThreads noThreads;
  auto* ref = new XFileResourceRef(std::make_unique<ZMemoryResourceFile>(bytes, length));
  {
    XResource resource(ref);
    ref->RemoveReference();
    auto* checker = new Checker(bytes, length, loop, keep, refill);
    XResourceStream stream(resource, checker, count, int32_t(bufferSize), loop);
    checker->stream = &stream;
    if (typed) {
      ReadTyped(stream, script, k, bytes, length);
    } else {
      Drive(stream, *checker, script, k, prime);
    }
  }
  return 0;
}
