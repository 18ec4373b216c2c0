/*
 * Steps through the bytes of a text, with a 256-entry table deciding which ones are skipped.
 */
#include "framework/core/XScanner.h"

void XScanner::ResetTable() {
  // Marks every byte as a candidate; PrepareAndSkip then clears those that IsSeparator refuses, so
  // it has to run before the table is consulted.
  for (uint8_t& entry : m_separators) entry = 1;
  m_tableReady = false;
}

void XScanner::Reset(const XSizedHandle& text) {
  m_text = text;
  m_position = 0;
}

bool XScanner::IsSeparator(uint8_t byte) {
  return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

void XScanner::SkipSeparators() {
  while (!AtEnd() && InTable(m_text.GetByte(m_position))) ++m_position;
}

void XScanner::PrepareAndSkip() {
  if (!m_tableReady) {
    for (int value = 0; value < 256; ++value)
      if (m_separators[value]) m_separators[value] = IsSeparator(static_cast<uint8_t>(value)) ? 1 : 0;
    m_tableReady = true;
  }
  SkipSeparators();
}

uint8_t XScanner::Peek(int32_t offset) {
  // The sum is made in 64 bits so that a large offset cannot overflow before the range check.
  int64_t index = static_cast<int64_t>(m_position) + offset;
  if (index < 0 || index >= m_text.GetByteCount()) return 0;
  return m_text.GetByte(static_cast<int32_t>(index));
}

int32_t XScanner::GetLineNumber() {
  int32_t count = m_text.GetByteCount();
  // An empty text gives last = -1, so the loop reads nothing and the answer is 0.
  int32_t last = m_position < count ? m_position : count - 1;
  int32_t lines = 0;
  for (int32_t i = 0; i <= last; ++i)
    if (m_text.GetByte(i) == '\r') ++lines;
  return lines;
}
