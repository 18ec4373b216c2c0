#pragma once
// Formatted text: 8-bit characters in which every embedded object takes one
// character 255, with a reference per object carrying its position.
// Operations that move characters move the references with them; the plain
// character setters leave them alone. Copies share the objects.
//
// Mark-up is parsed only when a constructor is asked to or ParseMarkup is
// called, never on the way characters come in otherwise, so what a child
// types stays plain text.

#include <cstdint>

#include "framework/core/XPointer.h"
#include "framework/core/XPtrList.h"
#include "framework/core/XResType.h"
#include "framework/core/XString.h"

class T_EmbedRead;
class T_EmbedRef;
class T_TextOwner;

class T_Text {
 public:
  static constexpr uint8_t kObjectMark = 255;
  // Results of Compare and CompareAt.
  static constexpr int16_t kSmaller = 0;
  static constexpr int16_t kEqual = 1;
  static constexpr int16_t kGreater = 2;
  static constexpr int16_t kLongerPrefix = 5;
  static constexpr XResType kTexType = 0x54455820;   // 'TEX '
  static constexpr XResType kTextType = 0x54455854;  // 'TEXT'

  T_Text();
  explicit T_Text(char ch);
  T_Text(const char* chars, bool parse = false);  // NOLINT: texts convert from C text
  T_Text(const char* chars, int32_t length, bool parse = false);
  T_Text(const XString& s, bool parse = false);  // NOLINT
  T_Text(const T_Text& other);
  // A valid range of another text; an invalid one gives the empty text.
  T_Text(const T_Text& source, int32_t start, int32_t count);
  explicit T_Text(XResId resourceId, bool parse = false);
  virtual ~T_Text();

  int32_t GetLength() const { return m_length; }
  bool IsEmpty() const { return m_length == 0; }
  const char* GetChars() const { return static_cast<const char*>(m_chars.GetPtr()); }
  // The character at pos, 0 outside the text.
  uint8_t GetChar(int32_t pos) const;

  // Characters, leaving the references alone.
  void SetChars(const char* bytes, int32_t n);
  void AppendChars(const char* bytes, int32_t n);
  // New bytes are not cleared.
  void SetLength(int32_t n);
  // The block becomes n + 1 bytes; a shorter text is cut with its objects.
  void Reserve(int32_t n);
  char* Terminate();
  // Address of the character at pos; pos must lie in [0, length]
  // (the terminator included), else XRangeException.
  char* CharAt(int32_t pos);
  // Removes an object at pos first; pos outside the text throws XRangeException.
  void SetChar(int32_t pos, char ch);
  void RemoveChar(char ch);
  XString ToXString() const;

  void AssignRange(const T_Text& source, int32_t start, int32_t count);
  T_Text& operator=(const T_Text& other);
  T_Text& operator=(const char* s);
  T_Text& operator=(char ch);
  void AssignXString(const XString& s);
  T_Text& operator+=(const T_Text& other);
  T_Text& operator+=(const char* s);
  T_Text& operator+=(char ch);

  T_Text Mid(int32_t start, int32_t count) const;
  T_Text Left(int32_t n) const { return Mid(0, n); }
  T_Text Right(int32_t n) const { return Mid(m_length - n, n); }
  void Insert(const T_Text& text, int32_t pos);
  void Delete(int32_t pos, int32_t count);

  // From position 0 over the other's length: kSmaller, kEqual, kGreater or
  // kLongerPrefix. Bytes compare signed; only 'A'-'Z' fold when not sensitive.
  int16_t Compare(const T_Text& other, bool caseSensitive = true) const;
  int16_t Compare(const char* s, bool caseSensitive = true) const;
  // Positions [start, end) against the string's bytes at the same positions
  // plus the offset; a text that runs on past the string answers kEqual.
  int16_t CompareAt(int32_t start, const char* s, int32_t offset, int32_t end, bool caseSensitive) const;

  // Embedded objects.
  bool InsertObject(const T_EmbedRef& ref, int32_t pos, bool replace);
  T_EmbedRef* FindObjectRef(int32_t pos) const;
  bool RemoveObjectAt(int32_t pos);
  void RemoveObjectsInRange(int32_t start, int32_t count);
  void ShiftObjects(int32_t from, int32_t delta);
  void CopyObjects(const T_Text& source, int32_t start, int32_t count, int32_t delta);
  void DeleteObjects();
  bool SameObjectAt(const T_Text& other, int32_t pos, int32_t otherPos) const;
  int32_t CountObjects() const { return m_objects ? m_objects->GetCount() : 0; }
  // The references in insertion order; null before the first.
  const XPtrList<T_EmbedRef*>* GetObjects() const { return m_objects; }

  // Mark-up and resources.
  void Unescape();
  // The most objects one parse makes, those of included texts and text
  // parameters counted in, and the most bytes of text resources it
  // includes; beyond either the parse stops with XParserException.
  static constexpr int64_t kMaxParseObjects = 50000;
  static constexpr int64_t kMaxIncludedBytes = 8 << 20;
  // With no reader, the shared one.
  void ParseMarkup(T_EmbedRead* reader = nullptr);
  // 'TEX ' before 'TEXT'; neither gives "Couldn't find text resource #<id>",
  // never parsed.
  void LoadTextResource(XResId id, bool parse);
  // Whether a load of this id is parsing right now (deeper on the stack),
  // so a text resource that includes itself can be refused.
  static bool IsLoadingResource(XResId id);

  T_TextOwner* GetOwner() const { return m_owner; }
  // Only the box that shows the text sets it; never copied.
  void SetOwner(T_TextOwner* owner) { m_owner = owner; }

 private:
  char* Data() { return static_cast<char*>(m_chars.GetPtr()); }
  // The block holds at least n + 1 bytes afterwards.
  void GrowBlock(int32_t n);
  int16_t CompareBytes(const char* s, int32_t n, bool caseSensitive) const;

  XPointer m_chars;
  int32_t m_length = 0;
  XPtrList<T_EmbedRef*>* m_objects = nullptr;
  T_TextOwner* m_owner = nullptr;
};

T_Text operator+(const T_Text& a, const T_Text& b);
T_Text operator+(const T_Text& a, const char* b);
T_Text operator+(const T_Text& a, char b);
