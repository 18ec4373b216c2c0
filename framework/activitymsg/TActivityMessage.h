#pragma once
// The product's messages: a 32-bit id, with a payload in subclasses. A
// message belongs to whoever built it; broadcasting neither keeps nor frees it.

#include <cstdint>

class TActivityMessage {
 public:
  explicit TActivityMessage(uint32_t id) : m_id(id) {}
  virtual ~TActivityMessage() = default;

  uint32_t GetId() const { return m_id; }

 private:
  uint32_t m_id;
};
