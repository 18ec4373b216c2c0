#pragma once
// Walks the bytes of a text held in a sized memory handle and skips
// separators. The separator set is a table filled once, on first use,
// from the overridable IsSeparator.

#include <cstdint>

#include "framework/core/XMemHandle.h"

class XScanner {
 public:
  // Shares the caller's block; position 0.
  explicit XScanner(const XSizedHandle& text) : m_text(text) { ResetTable(); }
  virtual ~XScanner() = default;
  XScanner(const XScanner&) = delete;
  XScanner& operator=(const XScanner&) = delete;

  // Another text from position 0; the separator table stays.
  virtual void Reset(const XSizedHandle& text);
  // ASCII white space: space, tab, line feed, vertical tab, form feed, CR.
  virtual bool IsSeparator(uint8_t byte);
  // Advances over separators while inside the text.
  virtual void SkipSeparators();

  // Fills the table on first use, then skips separators. Every reader calls it.
  void PrepareAndSkip();
  // The byte at position + offset, or 0 outside the text.
  uint8_t Peek(int32_t offset = 0);
  void Advance(int32_t count = 1) { m_position += count; }
  int32_t GetPosition() const { return m_position; }
  bool AtEnd() const { return m_position >= m_text.GetByteCount(); }
  int32_t GetByteCount() const { return m_text.GetByteCount(); }
  // Carriage returns from the start up to and including the current byte
  // (the whole text at or past the end): lines count from 0.
  int32_t GetLineNumber();

 protected:
  bool InTable(uint8_t byte) const { return m_separators[byte] != 0; }

 private:
  void ResetTable();

  XSizedHandle m_text;
  int32_t m_position = 0;
  uint8_t m_separators[256];
  bool m_tableReady = false;
};
