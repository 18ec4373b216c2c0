#pragma once
// The framework's one string type: a growable, counted, NUL-terminated byte
// string with value semantics. Positions and counts are unsigned 32-bit;
// npos (-1) means "to the end" as a count and "not found" as a result.
// A position past the end is pulled back to the end with a diagnostic, a
// count past the end is cut silently, and a length that would not fit in 32
// bits raises CMemoryException. Storage grows in 32-byte steps.

#include <cstdint>

class XString {
 public:
  static constexpr uint32_t npos = 0xFFFFFFFF;

  XString() = default;
  XString(const char* s, uint32_t n = npos);  // NOLINT: strings convert from C text
  XString(const XString& other);
  XString(const XString& source, uint32_t pos, uint32_t n = npos);
  XString(uint32_t n, char ch);
  XString(XString&& other) noexcept;
  ~XString();

  uint32_t length() const { return m_length; }
  // Largest length the buffer holds without reallocating; 0 without a buffer.
  uint32_t capacity() const { return m_capacity; }
  // Never null: a string without a buffer reads as "".
  const char* c_str() const;
  // Unchecked: the caller keeps the index below the length.
  char operator[](uint32_t i) const { return c_str()[i]; }
  char& operator[](uint32_t i) { return m_data[i]; }

  // Copies up to n bytes from pos into buf (no NUL added); answers the count.
  uint32_t copy(char* buf, uint32_t n, uint32_t pos = 0) const;
  XString Mid(uint32_t pos, uint32_t n = npos) const;

  // Only the assign forms shrink or release the buffer.
  XString& assign(const XString& s, uint32_t pos = 0, uint32_t n = npos);
  XString& assign(const char* s, uint32_t n = npos);
  XString& assign(uint32_t n, char ch);

  XString& append(const XString& s, uint32_t pos = 0, uint32_t n = npos);
  XString& append(const char* s, uint32_t n = npos);
  XString& append(uint32_t n, char ch);

  XString& insert(uint32_t pos, const XString& s, uint32_t spos = 0, uint32_t n = npos);
  XString& insert(uint32_t pos, const char* s, uint32_t n = npos);
  XString& insert(uint32_t pos, uint32_t n, char ch);

  XString& replace(uint32_t pos, uint32_t n, const XString& s, uint32_t spos = 0, uint32_t m = npos);
  XString& replace(uint32_t pos, uint32_t n, const char* s, uint32_t m = npos);
  XString& replace(uint32_t pos, uint32_t n, uint32_t m, char ch);

  XString& remove(uint32_t pos = 0, uint32_t n = npos);
  XString& resize(uint32_t n, char ch);

  XString& operator=(const XString& s) { return assign(s); }
  XString& operator=(XString&& s) noexcept;
  XString& operator=(const char* s) { return assign(s); }
  XString& operator+=(const XString& s) { return append(s); }
  XString& operator+=(const char* s) { return append(s); }
  XString& operator+=(char ch) { return append(1, ch); }

  // Searches answer a position or npos. An empty pattern or set answers 0.
  uint32_t find(const char* s, uint32_t pos = 0, uint32_t n = npos) const;
  uint32_t find(const XString& s, uint32_t pos = 0) const;
  uint32_t find(char ch, uint32_t pos = 0) const;
  uint32_t rfind(const char* s, uint32_t pos = npos, uint32_t n = npos) const;
  uint32_t rfind(char ch, uint32_t pos = npos) const;
  uint32_t find_first_of(const char* s, uint32_t pos = 0, uint32_t n = npos) const;
  uint32_t find_first_of(const XString& s, uint32_t pos = 0) const;
  uint32_t find_first_not_of(const char* s, uint32_t pos = 0, uint32_t n = npos) const;
  uint32_t find_first_not_of(const XString& s, uint32_t pos = 0) const;
  uint32_t find_first_not_of(char ch, uint32_t pos = 0) const;
  uint32_t find_last_of(const char* s, uint32_t pos = npos, uint32_t n = npos) const;
  uint32_t find_last_not_of(const char* s, uint32_t pos = npos, uint32_t n = npos) const;

  // This string from pos to its end against the first n bytes of the other
  // operand, bytes compared unsigned; negative, zero or positive.
  int compare(const XString& s, uint32_t pos = 0, uint32_t n = npos) const;
  int compare(const char* s, uint32_t pos = 0, uint32_t n = npos) const;
  int compare(char ch, uint32_t pos = 0, uint32_t n = 1) const;

 private:
  void Tidy();
  bool DoGrow(uint32_t n, bool trim);
  [[noreturn]] static void LengthError();
  uint32_t ClampPos(uint32_t pos, const char* operation) const;
  bool Owns(const char* s) const;
  int CompareBytes(const char* s, uint32_t n, uint32_t pos) const;
  XString& AppendBytes(const char* s, uint32_t n);
  XString& InsertBytes(uint32_t pos, const char* s, uint32_t n);
  XString& ReplaceBytes(uint32_t pos, uint32_t n, const char* s, uint32_t m, bool fill, char ch);
  uint32_t FindBytes(const char* s, uint32_t pos, uint32_t n) const;
  uint32_t FindFirstOf(const char* set, uint32_t pos, uint32_t n, bool inSet) const;
  uint32_t FindLastOf(const char* set, uint32_t pos, uint32_t n, bool inSet) const;

  char* m_data = nullptr;
  uint32_t m_length = 0;
  uint32_t m_capacity = 0;
};

bool operator==(const XString& a, const XString& b);
bool operator==(const XString& a, const char* b);
bool operator==(const char* a, const XString& b);
bool operator==(const XString& a, char b);
bool operator==(char a, const XString& b);
bool operator!=(const XString& a, const XString& b);
bool operator!=(const XString& a, const char* b);
bool operator!=(const char* a, const XString& b);
bool operator!=(const XString& a, char b);
bool operator!=(char a, const XString& b);
bool operator<(const XString& a, const XString& b);
bool operator<=(const XString& a, const XString& b);
bool operator>(const XString& a, const XString& b);
bool operator>=(const XString& a, const XString& b);

XString operator+(const XString& a, const XString& b);
XString operator+(const char* a, const XString& b);
XString operator+(char a, const XString& b);
XString operator+(const XString& a, const char* b);
XString operator+(const XString& a, char b);
