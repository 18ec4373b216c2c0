/*
 * Keeps messages in arrival order in one deque. The mutex is held for the whole of each operation,
 * so finding a message and erasing it are one step for other threads. Filters run under that
 * mutex, which is not recursive, so a filter must not call back into the queue.
 */
#include "platform/MessageQueue.h"

#include <algorithm>

namespace platform {

void MessageQueue::Post(const Message& message) {
  std::lock_guard lock(m_mutex);
  m_messages.push_back(message);
}

void MessageQueue::PostMouseMove(const Message& message) {
  std::lock_guard lock(m_mutex);
  if (!m_messages.empty()) {
    Message& last = m_messages.back();
    // Only the tail is compared, so a move never overtakes a click queued after an earlier move.
    if (last.message == WM_MOUSEMOVE && last.hwnd == message.hwnd && last.wParam == message.wParam) {
      last = message;
      return;
    }
  }
  m_messages.push_back(message);
}

bool MessageQueue::Take(Message& out, const Filter& filter, bool remove) {
  std::lock_guard lock(m_mutex);
  auto it = std::find_if(m_messages.begin(), m_messages.end(), filter);
  if (it == m_messages.end()) return false;
  out = *it;
  if (remove) m_messages.erase(it);
  return true;
}

size_t MessageQueue::Remove(const Filter& filter) {
  std::lock_guard lock(m_mutex);
  return std::erase_if(m_messages, filter);
}

size_t MessageQueue::Size() const {
  std::lock_guard lock(m_mutex);
  return m_messages.size();
}

std::vector<Message> MessageQueue::Snapshot() const {
  std::lock_guard lock(m_mutex);
  return {m_messages.begin(), m_messages.end()};
}

void MessageQueue::Clear() {
  std::lock_guard lock(m_mutex);
  m_messages.clear();
}

}  // namespace platform
