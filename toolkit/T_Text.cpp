/*
 * Keeps the bytes of a text and the references to its embedded objects in step. The bytes lie in
 * one block closed by a 0, and the text owns its references, so an edit has to move both, in an
 * order that suits the length checks of the helpers. Loading a resource fills the block, and
 * parsing then unescapes it and hands it to a reader, which may build further texts and so come
 * back here. Such nested parses share the depth, the work counts and the stack of resource ids
 * below.
 */
#include "toolkit/T_Text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "framework/core/XResourceMgr.h"
#include "platform/Exceptions.h"
#include "toolkit/T_EmbedObj.h"
#include "toolkit/T_EmbedRead.h"
#include "toolkit/T_EmbedRef.h"

namespace {

// Parsing recurses through text parameters and included resources; deeper
// than this a text stays as it is, so hostile nesting cannot exhaust the stack.
constexpr int kMaxParseDepth = 16;
// Zero means that no parse is running; the next one is then outermost and starts the work counts
// afresh.
int g_parseDepth = 0;
// Ids of the text resources being parsed, innermost last.
std::vector<XResId> g_loading;

// The work of one parse, its inclusions with it: each included text is
// parsed anew wherever it is named, so a few small resources that name
// each other several times over expand geometrically.
struct ParseWork {
  // Each parse adds the final object count of its text once its scan is done, so a nested parse
  // adds its share before the one around it.
  int64_t objects = 0;
  int64_t includedBytes = 0;
};
ParseWork g_parseWork;

// Counts the depth down again even when a scan throws. Otherwise the depth would stay above zero,
// the work counts would not be reset, and later parses would reach the limit early.
class DepthGuard {
 public:
  DepthGuard() { ++g_parseDepth; }
  ~DepthGuard() { --g_parseDepth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

// Pops the last id, which is its own because the guards live on the stack and end in reverse
// order, also on an exception.
class LoadingGuard {
 public:
  explicit LoadingGuard(XResId id) { g_loading.push_back(id); }
  ~LoadingGuard() { g_loading.pop_back(); }
  LoadingGuard(const LoadingGuard&) = delete;
  LoadingGuard& operator=(const LoadingGuard&) = delete;
};

int32_t Clamp0(int32_t n) {
  return n < 0 ? 0 : n;
}

// Folds ASCII letters alone and ignores the locale; bytes above 127 come back unchanged.
char Fold(char c) {
  return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Signed, as the text engine has always compared.
int CompareChar(char a, char b, bool caseSensitive) {
  if (!caseSensitive) {
    a = Fold(a);
    b = Fold(b);
  }
  // As signed values the bytes from 128 up are negative: 0xE9 is -23 and sorts before 'A', which
  // is 65.
  auto sa = static_cast<signed char>(a);
  auto sb = static_cast<signed char>(b);
  return sa < sb ? -1 : (sa > sb ? 1 : 0);
}

}  // namespace

T_Text::T_Text() : m_chars(1, true) {}

T_Text::T_Text(char ch) : T_Text() {
  SetChars(&ch, 1);
}

T_Text::T_Text(const char* chars, bool parse)
    : T_Text(chars, chars ? int32_t(std::strlen(chars)) : 0, parse) {}

T_Text::T_Text(const char* chars, int32_t length, bool parse) : T_Text() {
  // A null pointer is given length 0 whatever the caller passed, so SetChars does not read from
  // it.
  SetChars(chars, chars ? length : 0);
  if (parse) ParseMarkup();
}

T_Text::T_Text(const XString& s, bool parse) : T_Text(s.c_str(), int32_t(s.length()), parse) {}

T_Text::T_Text(const T_Text& other) : T_Text() {
  try {
    AssignRange(other, 0, other.m_length);
  } catch (...) {
    // The delegated constructor has finished, so the destructor runs as well; DeleteObjects leaves
    // the list null and its second call does nothing.
    DeleteObjects();
    throw;
  }
}

T_Text::T_Text(const T_Text& source, int32_t start, int32_t count) : T_Text() {
  // Compares by subtraction, as start + count could overflow. In a text of 5, start 3 with count 3
  // fails because only 2 remain.
  if (start < 0 || count < 0 || start > source.m_length || count > source.m_length - start) return;
  try {
    AssignRange(source, start, count);
  } catch (...) {
    DeleteObjects();
    throw;
  }
}

T_Text::T_Text(XResId resourceId, bool parse) : T_Text() {
  try {
    LoadTextResource(resourceId, parse);
  } catch (...) {
    DeleteObjects();
    throw;
  }
}

T_Text::~T_Text() {
  DeleteObjects();
}

// Returns the byte unsigned, so that a mark equals kObjectMark even where char is signed.
uint8_t T_Text::GetChar(int32_t pos) const {
  if (pos < 0 || pos >= m_length) return 0;
  return static_cast<uint8_t>(GetChars()[pos]);
}

// Enlarges the block or leaves it alone; Reserve is what shrinks it. The largest int32_t is
// refused because the terminator's extra byte would overflow. Callers that append or insert count
// on the old bytes surviving.
void T_Text::GrowBlock(int32_t n) {
  if (n < 0 || n == std::numeric_limits<int32_t>::max()) throw CMemoryException();
  if (m_chars.GetSize() < n + 1) m_chars.SetSize(n + 1);
}

void T_Text::SetChars(const char* bytes, int32_t n) {
  n = Clamp0(n);
  GrowBlock(n);
  // The bytes may overlap this block, hence memmove. A range inside the present text needs no
  // growth, so the pointer stays good.
  if (n > 0) std::memmove(Data(), bytes, size_t(n));
  m_length = n;
  Terminate();
}

void T_Text::AppendChars(const char* bytes, int32_t n) {
  if (n <= 0) return;
  // The 1 keeps room for the terminator within int32_t.
  if (n > std::numeric_limits<int32_t>::max() - 1 - m_length) throw CMemoryException();
  // The bytes may lie in this text's own block, which growing replaces.
  std::vector<char> copy(bytes, bytes + n);
  GrowBlock(m_length + n);
  std::memcpy(Data() + m_length, copy.data(), size_t(n));
  m_length += n;
  Terminate();
}

void T_Text::SetLength(int32_t n) {
  n = Clamp0(n);
  if (n == m_length) return;
  GrowBlock(n);
  m_length = n;
  Terminate();
}

void T_Text::Reserve(int32_t n) {
  n = Clamp0(n);
  if (m_chars.GetSize() == n + 1) return;
  if (n < m_length) {
    // Comes before the length drops, because RemoveObjectsInRange ends its range at the current
    // length.
    RemoveObjectsInRange(n, m_length - n);
    m_length = n;
  }
  m_chars.SetSize(n + 1);
  Terminate();
}

// Needs the new length set and a block of at least that length plus one byte.
char* T_Text::Terminate() {
  Data()[m_length] = 0;
  return Data();
}

char* T_Text::CharAt(int32_t pos) {
  if (pos < 0 || pos > m_length) throw XRangeException();
  return Data() + pos;
}

void T_Text::SetChar(int32_t pos, char ch) {
  if (pos < 0 || pos >= m_length) throw XRangeException();
  // The reference goes first, so that no position keeps one without its mark. InsertObject relies
  // on this when it replaces a mark, or two references would share a place.
  if (uint8_t(Data()[pos]) == kObjectMark && m_objects) RemoveObjectAt(pos);
  Data()[pos] = ch;
}

void T_Text::RemoveChar(char ch) {
  // Runs backwards: a deletion moves the characters behind it, and those have been looked at
  // already.
  for (int32_t i = m_length - 1; i >= 0; --i)
    if (GetChars()[i] == ch) Delete(i, 1);
}

// Stops at the first 0 byte, so a text that holds one comes out shorter than GetLength says.
// Object marks pass through as plain bytes 255.
XString T_Text::ToXString() const {
  return XString(GetChars(), uint32_t(std::strlen(GetChars())));
}

void T_Text::AssignRange(const T_Text& source, int32_t start, int32_t count) {
  if (&source == this) {
    // Needed because DeleteObjects below would destroy the very references that are to be copied.
    T_Text copy(source);
    AssignRange(copy, start, count);
    return;
  }
  DeleteObjects();
  start = std::clamp(start, 0, source.m_length);
  count = std::clamp(count, 0, source.m_length - start);
  SetChars(source.GetChars() + start, count);
  // Source positions become positions in the range: with start 5, the object at 7 lands at 2.
  CopyObjects(source, start, count, -start);
}

T_Text& T_Text::operator=(const T_Text& other) {
  if (&other != this) AssignRange(other, 0, other.m_length);
  return *this;
}

T_Text& T_Text::operator=(const char* s) {
  DeleteObjects();
  SetChars(s, s ? int32_t(std::strlen(s)) : 0);
  return *this;
}

T_Text& T_Text::operator=(char ch) {
  DeleteObjects();
  SetChars(&ch, 1);
  return *this;
}

void T_Text::AssignXString(const XString& s) {
  DeleteObjects();
  SetChars(s.c_str(), int32_t(s.length()));
}

T_Text& T_Text::operator+=(const T_Text& other) {
  if (&other == this) {
    // Without the copy, the list of references would grow while CopyObjects walks it.
    T_Text copy(other);
    return *this += copy;
  }
  int32_t oldLength = m_length;
  AppendChars(other.GetChars(), other.m_length);
  // Comes after the bytes, since InsertObject refuses to replace at a position past the end.
  CopyObjects(other, 0, other.m_length, oldLength);
  return *this;
}

T_Text& T_Text::operator+=(const char* s) {
  if (s) AppendChars(s, int32_t(std::strlen(s)));
  return *this;
}

T_Text& T_Text::operator+=(char ch) {
  AppendChars(&ch, 1);
  return *this;
}

T_Text T_Text::Mid(int32_t start, int32_t count) const {
  // Right asks for a negative start when n exceeds the length, and so gets an empty text rather
  // than the whole one.
  if (start < 0 || start > m_length || count < 0) return T_Text();
  return T_Text(*this, start, std::min(count, m_length - start));
}

// A position at or past the end appends; a negative one changes nothing.
void T_Text::Insert(const T_Text& text, int32_t pos) {
  if (pos < 0 || text.m_length == 0) return;
  if (&text == this) {
    T_Text copy(text);
    Insert(copy, pos);
    return;
  }
  if (pos >= m_length) {
    *this += text;
    return;
  }
  if (text.m_length > std::numeric_limits<int32_t>::max() - 1 - m_length) throw CMemoryException();
  int32_t n = text.m_length;
  GrowBlock(m_length + n);
  // Must see the old length, which bounds the positions it moves. Inserting 3 characters at 2
  // takes an object from 4 to 7.
  ShiftObjects(pos, n);
  std::memmove(Data() + pos + n, Data() + pos, size_t(m_length - pos));
  std::memcpy(Data() + pos, text.GetChars(), size_t(n));
  m_length += n;
  Terminate();
  CopyObjects(text, 0, n, pos);
}

void T_Text::Delete(int32_t pos, int32_t count) {
  if (count <= 0 || pos < 0 || pos >= m_length) return;
  count = std::min(count, m_length - pos);
  RemoveObjectsInRange(pos, count);
  // The deleted range has lost its references by now, so just those behind it move: Delete(2, 3)
  // drops an object at 3 and takes one from 6 to 3. The length must still be the old one.
  ShiftObjects(pos, -count);
  std::memmove(Data() + pos, Data() + pos + count, size_t(m_length - pos - count));
  m_length -= count;
  Terminate();
}

// The results are codes, not signs: kSmaller is 0 and kEqual is 1, so a caller has to compare with
// the constants. "abc" against "abcd" gives kSmaller, the reverse kLongerPrefix.
int16_t T_Text::CompareBytes(const char* s, int32_t n, bool caseSensitive) const {
  int32_t common = std::min(m_length, n);
  for (int32_t i = 0; i < common; ++i) {
    int c = CompareChar(GetChars()[i], s[i], caseSensitive);
    if (c != 0) return c < 0 ? kSmaller : kGreater;
  }
  // A shorter text that is a prefix is smaller, whatever the other's next byte.
  if (m_length < n) return kSmaller;
  return m_length == n ? kEqual : kLongerPrefix;
}

int16_t T_Text::Compare(const T_Text& other, bool caseSensitive) const {
  return CompareBytes(other.GetChars(), other.m_length, caseSensitive);
}

int16_t T_Text::Compare(const char* s, bool caseSensitive) const {
  if (!s) s = "";
  return CompareBytes(s, int32_t(std::strlen(s)), caseSensitive);
}

int16_t T_Text::CompareAt(int32_t start, const char* s, int32_t offset, int32_t end,
                          bool caseSensitive) const {
  if (!s) s = "";
  int64_t n = int64_t(std::strlen(s));
  for (int64_t i = std::max(start, 0); i < end; ++i) {
    // Summed in 64 bits, so an extreme offset cannot overflow. With start 4 and offset -4,
    // position 4 of the text meets byte 0 of the string.
    int64_t j = i + offset;
    if (j < 0 || j >= n) return kEqual;  // the string ended: a prefix test
    if (i >= m_length) return kSmaller;
    int c = CompareChar(GetChars()[i], s[j], caseSensitive);
    if (c != 0) return c < 0 ? kSmaller : kGreater;
  }
  return kEqual;
}

// Puts the mark into the bytes first and then files a reference of its own, so the caller keeps
// the one passed in. Returns false, with the text unchanged, for an object that is missing or not
// read, or for a position out of range.
bool T_Text::InsertObject(const T_EmbedRef& ref, int32_t pos, bool replace) {
  if (!ref.GetObject() || !ref.GetObject()->IsRead()) return false;
  if (pos < 0 || pos > m_length || (replace && pos == m_length)) return false;
  if (!m_objects) m_objects = new XPtrList<T_EmbedRef*>;
  if (replace) {
    SetChar(pos, char(kObjectMark));
  } else {
    char mark = char(kObjectMark);
    Insert(T_Text(&mark, 1), pos);
  }
  auto* copy = new T_EmbedRef(ref);
  copy->SetPosition(pos);
  try {
    m_objects->AddTail(copy);
  } catch (...) {
    delete copy;
    throw;
  }
  return true;
}

T_EmbedRef* T_Text::FindObjectRef(int32_t pos) const {
  if (!m_objects) return nullptr;
  for (XPosition p = m_objects->GetHeadPosition(); p;) {
    T_EmbedRef* ref = m_objects->GetNext(p);
    if (ref->GetPosition() == pos) return ref;
  }
  return nullptr;
}

bool T_Text::RemoveObjectAt(int32_t pos) {
  if (!m_objects) return false;
  for (XPosition p = m_objects->GetHeadPosition(); p;) {
    // GetNext has already moved p on, so the node kept here can be removed without losing the
    // walk.
    XPosition here = p;
    T_EmbedRef* ref = m_objects->GetNext(p);
    if (ref->GetPosition() != pos) continue;
    m_objects->RemoveAt(here);
    delete ref;
    return true;
  }
  return false;
}

void T_Text::RemoveObjectsInRange(int32_t start, int32_t count) {
  if (!m_objects || start > m_length || count <= 0) return;
  // Added in 64 bits so that a huge count means "to the end" instead of overflowing.
  int64_t end = std::min<int64_t>(int64_t(start) + count, m_length);
  for (XPosition p = m_objects->GetHeadPosition(); p;) {
    XPosition here = p;
    T_EmbedRef* ref = m_objects->GetNext(p);
    if (ref->GetPosition() < start || ref->GetPosition() >= end) continue;
    m_objects->RemoveAt(here);
    delete ref;
  }
}

// Bounds the positions by the current length, so callers run it before they change m_length.
void T_Text::ShiftObjects(int32_t from, int32_t delta) {
  if (!m_objects || from > m_length) return;
  for (XPosition p = m_objects->GetHeadPosition(); p;) {
    T_EmbedRef* ref = m_objects->GetNext(p);
    if (ref->GetPosition() >= from && ref->GetPosition() <= m_length)
      ref->SetPosition(ref->GetPosition() + delta);
  }
}

void T_Text::CopyObjects(const T_Text& source, int32_t start, int32_t count, int32_t delta) {
  if (!source.m_objects || start < 0 || count < 0 || start > source.m_length - count) return;
  for (XPosition p = source.m_objects->GetHeadPosition(); p;) {
    const T_EmbedRef* ref = source.m_objects->GetNext(p);
    int32_t at = ref->GetPosition();
    // Replaces, because the copied bytes already hold the mark; inserting would add a second one
    // and lengthen the text.
    if (at >= start && at < start + count) InsertObject(*ref, at + delta, true);
  }
}

void T_Text::DeleteObjects() {
  if (!m_objects) return;
  while (!m_objects->IsEmpty()) delete m_objects->RemoveTail();
  delete m_objects;
  m_objects = nullptr;
}

// Compares the objects' addresses. Copies of a text share objects and so match, while two separate
// objects with equal contents do not.
bool T_Text::SameObjectAt(const T_Text& other, int32_t pos, int32_t otherPos) const {
  if (!m_objects || !other.m_objects) return false;
  T_EmbedRef* a = FindObjectRef(pos);
  T_EmbedRef* b = other.FindObjectRef(otherPos);
  return a && b && a->GetObject() == b->GetObject();
}

// Works in place, as the write index never passes the read index. A backslash before any other
// character vanishes with that character, "a\qb" giving "ab", and one at the very end is dropped.
void T_Text::Unescape() {
  char* d = Data();
  int32_t out = 0;
  for (int32_t i = 0; i < m_length; ++i) {
    if (d[i] != '\\') {
      d[out++] = d[i];
      continue;
    }
    if (++i >= m_length) break;
    if (d[i] == '\\')
      d[out++] = '\\';
    else if (d[i] == 'r')
      d[out++] = '\r';
    else if (d[i] == 't')
      d[out++] = '\t';
  }
  m_length = out;
  Terminate();
}

void T_Text::ParseMarkup(T_EmbedRead* reader) {
  // Happens even at the depth limit, where the mark-up itself is left unread.
  Unescape();
  if (g_parseDepth >= kMaxParseDepth) return;
  if (g_parseDepth == 0) g_parseWork = ParseWork();
  DepthGuard depth;
  if (!reader) reader = T_EmbedRead::GetSharedReader();
  reader->Scan(*this);
  g_parseWork.objects += CountObjects();
  if (g_parseWork.objects > kMaxParseObjects)
    throw XParserException("The text's mark-up makes more than " + std::to_string(kMaxParseObjects) +
                           " objects");
}

void T_Text::LoadTextResource(XResId id, bool parse) {
  DeleteObjects();
  XResType type = ResourceExists(kTexType, id) ? kTexType : kTextType;
  if (type == kTextType && !ResourceExists(kTextType, id)) {
    char message[64];
    std::snprintf(message, sizeof message, "Couldn't find text resource #%ld", long(id));
    SetChars(message, int32_t(std::strlen(message)));
    return;
  }
  int32_t size = Clamp0(GetResourceSize(type, id));
  // Counted before it is read, so a hostile inclusion allocates nothing.
  if (parse && g_parseDepth > 0) {
    g_parseWork.includedBytes += size;
    if (g_parseWork.includedBytes > kMaxIncludedBytes)
      throw XParserException("The text includes more than " + std::to_string(kMaxIncludedBytes) +
                             " bytes of text resources");
  }
  // Makes the text empty first, so that a failed allocation or read leaves it so.
  SetLength(0);
  GrowBlock(size);
  try {
    ReadResource(type, id, Data());
  } catch (...) {
    // A read that broke off may have overwritten the 0 at the start.
    Terminate();
    throw;
  }
  m_length = size;
  Terminate();
  if (!parse) return;
  // The id stays listed just while its mark-up is parsed, which is when IsLoadingResource can
  // refuse an inclusion of itself.
  LoadingGuard loading(id);
  ParseMarkup();
}

bool T_Text::IsLoadingResource(XResId id) {
  return std::find(g_loading.begin(), g_loading.end(), id) != g_loading.end();
}

T_Text operator+(const T_Text& a, const T_Text& b) {
  T_Text sum(a);
  sum += b;
  return sum;
}

T_Text operator+(const T_Text& a, const char* b) {
  T_Text sum(a);
  sum += b;
  return sum;
}

T_Text operator+(const T_Text& a, char b) {
  T_Text sum(a);
  sum += b;
  return sum;
}
