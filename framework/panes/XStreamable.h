#pragma once
// An object that is written to a stream and rebuilt from it. Its record
// begins with the unsigned 32-bit stream version; an object read from a
// stream keeps the version it was read with and writes it again. Each
// streamable class has a stream constructor that runs its base's stream
// constructor and then reads its own fields, so building an object from a
// stream consumes exactly its record; Read reads the same fields into an
// existing object.

#include <cstdint>

class XInStream;
class XOutStream;

class XStreamable {
 public:
  XStreamable() = default;
  // Reads the version (with this class's Read, not a subclass's).
  explicit XStreamable(XInStream& s);
  virtual ~XStreamable() = default;
  XStreamable(const XStreamable&) = default;
  XStreamable& operator=(const XStreamable&) = default;

  virtual void Read(XInStream& s);
  virtual void Write(XOutStream& s) const;
  virtual uint32_t GetStreamVersion() const { return m_streamVersion; }
  // The four-character tag the class is registered under.
  virtual uint32_t GetClassTag() const = 0;

 protected:
  uint32_t m_streamVersion = 1;
};
