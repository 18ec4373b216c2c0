#pragma once
// Readers of texts held in memory: bounded decimal numbers through a
// parser plug-in, and strings enclosed in a delimiter. Every error raises
// XParserException with the line where it was found. The credits text is a
// sequence of double-quoted strings separated by white space.

#include <cstdint>
#include <memory>

#include "framework/core/XScanner.h"
#include "framework/core/XString.h"

class XPlugInParser {
 public:
  virtual ~XPlugInParser() = default;
  void SetScanner(XScanner* scanner) { m_scanner = scanner; }

 protected:
  [[noreturn]] void Fail(const char* message);
  XScanner* m_scanner = nullptr;  // not owned
};

class XIntegerParser : public XPlugInParser {
 public:
  // An optional sign, optional separators, then decimal digits; the number
  // ends at the first byte that is not a digit, which stays unread.
  virtual int16_t ReadShort();
  virtual int32_t ReadLong();
};

class XParser {
 public:
  explicit XParser(const XSizedHandle& text);
  virtual ~XParser() = default;
  XParser(const XParser&) = delete;
  XParser& operator=(const XParser&) = delete;

  // One string enclosed in the delimiter, without it; separators inside are
  // kept, and with lowerCase the ASCII letters are lowered. There is no
  // escape for the delimiter.
  XString ReadDelimitedString(bool lowerCase, char delimiter);
  virtual int16_t ReadShort() { return m_integers->ReadShort(); }
  virtual int32_t ReadLong() { return m_integers->ReadLong(); }
  // Skips separators; true at the end of the text.
  bool AtEnd();
  // Raises XParserException with the current line.
  virtual void SyntaxError();

  XScanner& GetScanner() { return *m_scanner; }

 private:
  [[noreturn]] void RaiseSyntaxError();

  std::unique_ptr<XScanner> m_scanner;
  std::unique_ptr<XIntegerParser> m_integers;
};
