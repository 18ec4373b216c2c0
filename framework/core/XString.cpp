/*
 * Implements a byte string that keeps its own length, so it may hold 0 bytes, and puts a 0 after
 * the text for C callers. An edit first clamps its positions, then gets room from DoGrow, and
 * finally writes the bytes, the length and the ending 0. Assignment does this itself and may
 * shrink the buffer. Append, insert, replace, remove and resize pass through ReplaceBytes, which
 * keeps the buffer when the text gets shorter. A string without a buffer has a null m_data and
 * zero length and capacity. Searches and comparisons work on bytes, not on characters of a locale.
 */
#include "framework/core/XString.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/Alloc.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

// A null pointer counts as no bytes whatever n says. npos means the text runs to its NUL, and any
// other n is taken as it stands, so the bytes may include zeros.
uint32_t CStringCount(const char* s, uint32_t n) {
  if (!s) return 0;
  return n == XString::npos ? static_cast<uint32_t>(std::strlen(s)) : n;
}

// memcmp promises just the sign of its result. This turns it into exactly -1, 0 or 1.
int Sign(int v) {
  return (v > 0) - (v < 0);
}

}  // namespace

XString::XString(const char* s, uint32_t n) {
  assign(s, n);
}

XString::XString(const XString& other) {
  assign(other);
}

XString::XString(const XString& source, uint32_t pos, uint32_t n) {
  assign(source, pos, n);
}

XString::XString(uint32_t n, char ch) {
  assign(n, ch);
}

XString::XString(XString&& other) noexcept
    : m_data(other.m_data), m_length(other.m_length), m_capacity(other.m_capacity) {
  // Without this both strings would own the same block and both destructors would free it.
  other.Tidy();
}

XString::~XString() {
  platform::Free(m_data);
}

XString& XString::operator=(XString&& s) noexcept {
  // Moving a string to itself would otherwise free the buffer and then keep the pointer to it.
  if (&s == this) return *this;
  platform::Free(m_data);
  m_data = s.m_data;
  m_length = s.m_length;
  m_capacity = s.m_capacity;
  s.Tidy();
  return *this;
}

const char* XString::c_str() const {
  return m_data ? m_data : "";
}

// Forgets the buffer without freeing it. Callers have either freed the block or handed it to
// another string.
void XString::Tidy() {
  m_data = nullptr;
  m_length = 0;
  m_capacity = 0;
}

// Prepares the buffer for a new length n; the caller writes the bytes, the
// length and the terminating 0. Answers false when there is nothing to copy.
bool XString::DoGrow(uint32_t n, bool trim) {
  // Capacity doesn't count the ending 0: a block has one byte more than its capacity.
  const uint32_t cap = m_data ? m_capacity : 0;
  if (n == 0) {
    // With trim, a buffer of 32 or more is given back, while the smallest rounded size, 31, stays
    // for reuse.
    if (trim && cap >= 32) {
      platform::Free(m_data);
      Tidy();
    } else if (m_data) {
      m_length = 0;
      m_data[0] = 0;
    }
    return false;
  }
  // Without trim, any buffer that is large enough will do. With trim, a larger one goes on to the
  // checks below and may be shrunk.
  if (n == cap || (n < cap && !trim)) return true;

  // Rounds up so that the block with its ending 0 is a multiple of 32: 5 becomes 31 and 32 becomes
  // 63. Near the top of the range this can reach npos, which is no valid length, so it steps back
  // by one.
  uint32_t stepped = n | 31;
  if (stepped == npos) stepped = npos - 1;
  // The buffer already has the rounded size. A string with capacity 31 that is assigned 5 bytes
  // ends here and isn't reallocated.
  if (stepped == cap) return true;
  uint32_t newCap = stepped;
  void* block = nullptr;
  // Both sizes are tried; while the memory manager can free something, again.
  for (;;) {
    newCap = stepped;
    block = platform::Realloc(m_data, size_t{stepped} + 1);
    if (!block) {
      newCap = n;
      // The exact size is the second choice when the rounded one can't be had.
      block = platform::Realloc(m_data, size_t{n} + 1);
    }
    // A failed shrink also stops here, because it isn't worth asking the handler to free memory
    // for it.
    if (block || n < cap) break;
    platform::AllocFailureHandler handler = platform::GetAllocFailureHandler();
    // The handler gets the smallest size that would help, and its answer decides whether both
    // sizes are tried again.
    if (!handler || !handler(size_t{n} + 1)) break;
  }
  if (!block) {
    // A shrink needs no memory: the old buffer still holds the new contents.
    if (n < cap) return true;
    XTrace("XWarning", "XString::DoGrow unable to allocate memory\n");
    // Thrown before any field changes, so the string still has its old buffer, length and text.
    throw CMemoryException();
  }
  m_data = static_cast<char*>(block);
  m_capacity = newCap;
  return true;
}

void XString::LengthError() {
  throw CMemoryException();
}

// A position equal to the length is valid and means the end. A larger one is traced and pulled
// back to the end, so that m_length - pos in the callers can't wrap below zero.
uint32_t XString::ClampPos(uint32_t pos, const char* operation) const {
  if (pos <= m_length) return pos;
  XTrace("XWarning", "XString::%s was passed a bad position.\n", operation);
  return m_length;
}

bool XString::Owns(const char* s) const {
  if (!s || !m_data) return false;
  // std::less_equal gives a defined order even for pointers into different blocks, where the plain
  // operator promises none. The upper bound is inclusive, so a pointer to the ending 0 of a full
  // buffer counts as inside.
  std::less_equal<const char*> le;
  return le(m_data, s) && le(s, m_data + m_capacity);
}

uint32_t XString::copy(char* buf, uint32_t n, uint32_t pos) const {
  pos = ClampPos(pos, "copy");
  const uint32_t count = std::min(n, m_length - pos);
  // No ending 0 is written; the caller goes by the returned count. The test also keeps memcpy away
  // from the null m_data of an empty string.
  if (count) std::memcpy(buf, m_data + pos, count);
  return count;
}

XString XString::Mid(uint32_t pos, uint32_t n) const {
  return XString(*this, pos, n);
}

// ---- assign ----

XString& XString::assign(const XString& s, uint32_t pos, uint32_t n) {
  pos = s.ClampPos(pos, "assign");
  n = std::min(n, s.m_length - pos);
  // Assigning a part of the string to itself is done by cutting in place. The tail goes first,
  // while pos + n still counts from the old start: "abcdef" with pos 2 and n 3 becomes "abcde" and
  // then "cde".
  if (&s == this) {
    remove(pos + n, npos);
    return remove(0, pos);
  }
  // For n of 0 DoGrow has already emptied the string and answers false, so nothing is left to
  // write.
  if (DoGrow(n, true)) {
    std::memcpy(m_data, s.m_data + pos, n);
    m_length = n;
    m_data[n] = 0;
  }
  return *this;
}

XString& XString::assign(const char* s, uint32_t n) {
  n = CStringCount(s, n);
  // Text that lives in this buffer would move or be overwritten while copied.
  if (Owns(s)) return assign(*this, static_cast<uint32_t>(s - m_data), n);
  if (DoGrow(n, true)) {
    std::memcpy(m_data, s, n);
    m_length = n;
    m_data[n] = 0;
  }
  return *this;
}

XString& XString::assign(uint32_t n, char ch) {
  // npos stands for "to the end" in the counts and for "not found" in the searches, so it can't be
  // a length.
  if (n == npos) LengthError();
  if (DoGrow(n, true)) {
    std::memset(m_data, static_cast<unsigned char>(ch), n);
    m_length = n;
    m_data[n] = 0;
  }
  return *this;
}

// ---- append, insert, replace, remove: one splice ----

// Removes n bytes at pos and puts m bytes there: copied from src, or copies
// of ch when src is null. pos and n are already clamped to this string.
XString& XString::ReplaceBytes(uint32_t pos, uint32_t n, const char* src, uint32_t m, bool fill, char ch) {
  // The new length m_length - n + m must stay below npos. Comparing m with the room left avoids a
  // sum that could wrap and look small.
  if (m >= npos - (m_length - n)) LengthError();
  if (n == 0 && m == 0) return *this;

  // A source inside this buffer: an append reads it after growing, by
  // offset; any other splice would move it, so it works on a copy.
  uint32_t srcOffset = npos;
  if (!fill && Owns(src)) {
    if (pos != m_length || n != 0) {
      // The copy has its own buffer, so the inner call doesn't come back to this branch.
      XString copy(src, m);
      return ReplaceBytes(pos, n, copy.m_data, m, false, ch);
    }
    // Growing may move the block and leave src pointing at freed memory, while the offset stays
    // right in the new block.
    srcOffset = static_cast<uint32_t>(src - m_data);
  }

  const uint32_t tail = m_length - pos - n;
  const uint32_t newLength = m_length - n + m;
  // When the text shrinks, the tail closes the gap first. For "abcdef" with pos 1, n 3 and m 1,
  // the tail "ef" moves from offset 4 to 2 and the new length is 4. memmove is needed because the
  // two ranges can overlap.
  if (m < n) std::memmove(m_data + pos + m, m_data + pos + n, tail);
  // False means the result is empty, and DoGrow has already set the length and the ending 0.
  if (!DoGrow(newLength, false)) return *this;
  // When the text grows, the tail can move right only after DoGrow has made the room, and it must
  // move before the new bytes are written over its old place.
  if (m > n) std::memmove(m_data + pos + m, m_data + pos + n, tail);
  if (fill) {
    std::memset(m_data + pos, static_cast<unsigned char>(ch), m);
  } else if (m) {
    std::memcpy(m_data + pos, srcOffset == npos ? src : m_data + srcOffset, m);
  }
  m_length = newLength;
  m_data[newLength] = 0;
  return *this;
}

XString& XString::AppendBytes(const char* s, uint32_t n) {
  return ReplaceBytes(m_length, 0, s, n, false, 0);
}

XString& XString::InsertBytes(uint32_t pos, const char* s, uint32_t n) {
  return ReplaceBytes(pos, 0, s, n, false, 0);
}

XString& XString::append(const XString& s, uint32_t pos, uint32_t n) {
  pos = s.ClampPos(pos, "append");
  n = std::min(n, s.m_length - pos);
  // s may be this same string: ReplaceBytes sees that the source lies in its buffer and reads it
  // by offset.
  return AppendBytes(s.c_str() + pos, n);
}

XString& XString::append(const char* s, uint32_t n) {
  n = CStringCount(s, n);
  return AppendBytes(s, n);
}

XString& XString::append(uint32_t n, char ch) {
  return ReplaceBytes(m_length, 0, nullptr, n, true, ch);
}

XString& XString::insert(uint32_t pos, const XString& s, uint32_t spos, uint32_t n) {
  pos = ClampPos(pos, "insert");
  // Each position is clamped against its own string: pos against this one and spos against s.
  spos = s.ClampPos(spos, "insert");
  n = std::min(n, s.m_length - spos);
  return InsertBytes(pos, s.c_str() + spos, n);
}

XString& XString::insert(uint32_t pos, const char* s, uint32_t n) {
  pos = ClampPos(pos, "insert");
  n = CStringCount(s, n);
  return InsertBytes(pos, s, n);
}

XString& XString::insert(uint32_t pos, uint32_t n, char ch) {
  pos = ClampPos(pos, "insert");
  return ReplaceBytes(pos, 0, nullptr, n, true, ch);
}

XString& XString::replace(uint32_t pos, uint32_t n, const XString& s, uint32_t spos, uint32_t m) {
  pos = ClampPos(pos, "replace");
  // Cutting n to the bytes after pos lets a caller pass npos for "up to the end", and it is what
  // ReplaceBytes relies on.
  n = std::min(n, m_length - pos);
  spos = s.ClampPos(spos, "replace");
  m = std::min(m, s.m_length - spos);
  return ReplaceBytes(pos, n, s.c_str() + spos, m, false, 0);
}

XString& XString::replace(uint32_t pos, uint32_t n, const char* s, uint32_t m) {
  pos = ClampPos(pos, "replace");
  n = std::min(n, m_length - pos);
  m = CStringCount(s, m);
  return ReplaceBytes(pos, n, s, m, false, 0);
}

XString& XString::replace(uint32_t pos, uint32_t n, uint32_t m, char ch) {
  pos = ClampPos(pos, "replace");
  n = std::min(n, m_length - pos);
  return ReplaceBytes(pos, n, nullptr, m, true, ch);
}

XString& XString::remove(uint32_t pos, uint32_t n) {
  pos = ClampPos(pos, "remove");
  n = std::min(n, m_length - pos);
  if (n == 0) return *this;
  // A fill of zero bytes: no source is read, and just the tail moves down.
  return ReplaceBytes(pos, n, nullptr, 0, true, 0);
}

// Growing adds copies of ch and shrinking cuts the end. The buffer isn't given back when the
// string shrinks, even to length 0.
XString& XString::resize(uint32_t n, char ch) {
  if (n > m_length) return append(n - m_length, ch);
  return remove(n, npos);
}

// ---- searches ----

uint32_t XString::FindBytes(const char* s, uint32_t pos, uint32_t n) const {
  // Empty text is found at 0 whatever pos is.
  if (n == 0) return 0;
  // pos is tested first, so the subtraction after it can't wrap.
  if (pos >= m_length || m_length - pos < n) return npos;
  const uint32_t last = m_length - n;  // last candidate start
  for (uint32_t i = pos; i <= last; ++i) {
    // memchr jumps to the next place where the first byte matches, looking just at starts that
    // leave room for n bytes. For "ab" in "aabab", last is 3: the hit at 0 fails the full
    // comparison and the hit at 1 matches.
    const void* hit = std::memchr(m_data + i, static_cast<unsigned char>(s[0]), last - i + 1);
    if (!hit) return npos;
    i = static_cast<uint32_t>(static_cast<const char*>(hit) - m_data);
    if (std::memcmp(m_data + i, s, n) == 0) return i;
  }
  return npos;
}

uint32_t XString::find(const char* s, uint32_t pos, uint32_t n) const {
  return FindBytes(s, pos, CStringCount(s, n));
}

uint32_t XString::find(const XString& s, uint32_t pos) const {
  return FindBytes(s.c_str(), pos, s.m_length);
}

uint32_t XString::find(char ch, uint32_t pos) const {
  return FindBytes(&ch, pos, 1);
}

uint32_t XString::rfind(const char* s, uint32_t pos, uint32_t n) const {
  n = CStringCount(s, n);
  if (n == 0) return 0;
  if (m_length < n) return npos;
  // pos is the latest start allowed, so a match may reach beyond it. The limit keeps the
  // comparison inside the text.
  pos = std::min(pos, m_length - n);
  // Testing before the decrement lets the unsigned index run down through 0 and then stop.
  for (uint32_t i = pos + 1; i-- > 0;) {
    if (m_data[i] == s[0] && std::memcmp(m_data + i, s, n) == 0) return i;
  }
  return npos;
}

uint32_t XString::rfind(char ch, uint32_t pos) const {
  return rfind(&ch, pos, 1);
}

// One loop serves both kinds of search: with inSet true it stops at the first byte in the set,
// otherwise at the first byte outside it. An empty set answers 0 in both cases, and a pos past the
// end gives npos.
uint32_t XString::FindFirstOf(const char* set, uint32_t pos, uint32_t n, bool inSet) const {
  if (n == 0) return 0;
  for (uint32_t i = pos; i < m_length; ++i) {
    if ((std::memchr(set, static_cast<unsigned char>(m_data[i]), n) != nullptr) == inSet) return i;
  }
  return npos;
}

uint32_t XString::FindLastOf(const char* set, uint32_t pos, uint32_t n, bool inSet) const {
  if (n == 0) return 0;
  // Must come before the next line, where m_length - 1 would wrap for an empty string.
  if (m_length == 0) return npos;
  pos = std::min(pos, m_length - 1);
  for (uint32_t i = pos + 1; i-- > 0;) {
    if ((std::memchr(set, static_cast<unsigned char>(m_data[i]), n) != nullptr) == inSet) return i;
  }
  return npos;
}

uint32_t XString::find_first_of(const char* s, uint32_t pos, uint32_t n) const {
  return FindFirstOf(s, pos, CStringCount(s, n), true);
}

uint32_t XString::find_first_of(const XString& s, uint32_t pos) const {
  return FindFirstOf(s.c_str(), pos, s.m_length, true);
}

uint32_t XString::find_first_not_of(const char* s, uint32_t pos, uint32_t n) const {
  return FindFirstOf(s, pos, CStringCount(s, n), false);
}

uint32_t XString::find_first_not_of(const XString& s, uint32_t pos) const {
  return FindFirstOf(s.c_str(), pos, s.m_length, false);
}

uint32_t XString::find_first_not_of(char ch, uint32_t pos) const {
  return FindFirstOf(&ch, pos, 1, false);
}

uint32_t XString::find_last_of(const char* s, uint32_t pos, uint32_t n) const {
  return FindLastOf(s, pos, CStringCount(s, n), true);
}

uint32_t XString::find_last_not_of(const char* s, uint32_t pos, uint32_t n) const {
  return FindLastOf(s, pos, CStringCount(s, n), false);
}

// ---- comparison ----

int XString::CompareBytes(const char* s, uint32_t n, uint32_t pos) const {
  // Compares everything from pos on with the n bytes at s. When the common part is equal the
  // shorter side is smaller, so "ab" against "abc" gives -1. Callers clamp pos first, so the
  // subtraction can't wrap.
  const uint32_t rem = m_length - pos;
  const uint32_t common = std::min(rem, n);
  if (common) {
    const int diff = std::memcmp(m_data + pos, s, common);
    if (diff) return Sign(diff);
  }
  return rem < n ? -1 : (rem > n ? 1 : 0);
}

int XString::compare(const XString& s, uint32_t pos, uint32_t n) const {
  pos = ClampPos(pos, "compare");
  // n limits s but not this string: comparing "abc" with "abc" and n of 2 gives 1, because one
  // byte is left over here.
  return CompareBytes(s.c_str(), std::min(n, s.m_length), pos);
}

int XString::compare(const char* s, uint32_t pos, uint32_t n) const {
  pos = ClampPos(pos, "compare");
  // A null s has a count of 0 and so compares like the empty string.
  return CompareBytes(s, CStringCount(s, n), pos);
}

int XString::compare(char ch, uint32_t pos, uint32_t n) const {
  pos = ClampPos(pos, "compare");
  const uint32_t rem = m_length - pos;
  const uint32_t common = std::min(rem, n);
  // Compares as if s were n copies of ch. Both sides are unsigned, as in memcmp, so bytes from
  // 0x80 up sort after ASCII here too.
  const auto b = static_cast<unsigned char>(ch);
  for (uint32_t i = 0; i < common; ++i) {
    const auto a = static_cast<unsigned char>(m_data[pos + i]);
    if (a != b) return a < b ? -1 : 1;
  }
  return rem < n ? -1 : (rem > n ? 1 : 0);
}

bool operator==(const XString& a, const XString& b) {
  // Unequal lengths settle it without reading the text. c_str supplies a valid pointer even when a
  // string has no buffer.
  return a.length() == b.length() && std::memcmp(a.c_str(), b.c_str(), a.length()) == 0;
}
bool operator==(const XString& a, const char* b) {
  return a.compare(b) == 0;
}
bool operator==(const char* a, const XString& b) {
  return b.compare(a) == 0;
}
bool operator==(const XString& a, char b) {
  return a.compare(b) == 0;
}
bool operator==(char a, const XString& b) {
  return b.compare(a) == 0;
}
bool operator!=(const XString& a, const XString& b) {
  return !(a == b);
}
bool operator!=(const XString& a, const char* b) {
  return !(a == b);
}
bool operator!=(const char* a, const XString& b) {
  return !(a == b);
}
bool operator!=(const XString& a, char b) {
  return !(a == b);
}
bool operator!=(char a, const XString& b) {
  return !(a == b);
}
bool operator<(const XString& a, const XString& b) {
  // Order is by unsigned byte value, so "Z" comes before "a".
  return a.compare(b) < 0;
}
bool operator<=(const XString& a, const XString& b) {
  return a.compare(b) <= 0;
}
bool operator>(const XString& a, const XString& b) {
  return a.compare(b) > 0;
}
bool operator>=(const XString& a, const XString& b) {
  return a.compare(b) >= 0;
}

XString operator+(const XString& a, const XString& b) {
  XString r(a);
  r.append(b);
  return r;
}

XString operator+(const char* a, const XString& b) {
  // A null a starts the result as an empty string.
  XString r(a);
  r.append(b);
  return r;
}

XString operator+(char a, const XString& b) {
  XString r(1, a);
  r.append(b);
  return r;
}

XString operator+(const XString& a, const char* b) {
  XString r(a);
  r.append(b);
  return r;
}

XString operator+(const XString& a, char b) {
  XString r(a);
  r.append(1, b);
  return r;
}
