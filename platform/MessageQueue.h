#pragma once
// The first-in first-out queue of posted and input messages. Posting may
// come from any thread; taking is for the main thread's message loop.

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/Messages.h"

namespace platform {

class MessageQueue {
 public:
  using Filter = std::function<bool(const Message&)>;

  void Post(const Message& message);
  // Like Post, but a mouse move still waiting at the tail for the same window
  // with the same button state is replaced, so moves do not pile up.
  void PostMouseMove(const Message& message);
  // The first message that the filter accepts, removed when asked.
  bool Take(Message& out, const Filter& filter, bool remove);
  // Removes every message the filter accepts; answers how many went.
  size_t Remove(const Filter& filter);
  size_t Size() const;
  std::vector<Message> Snapshot() const;
  void Clear();

 private:
  mutable std::mutex m_mutex;
  std::deque<Message> m_messages;
};

// True when the message number lies in [first, last]; 0 and 0 take every number.
constexpr bool InMessageRange(uint32_t message, uint32_t first, uint32_t last) {
  if (first == 0 && last == 0) return true;
  return message >= first && message <= last;
}

}  // namespace platform
