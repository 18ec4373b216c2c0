/*
 * Turns mark-up commands into embedded objects. Scan has the tokenizer cut out one command after
 * another and hands the content to ReadCommand, which finds the kind by keyword, makes the object,
 * lets it read its parameters and inserts it where the command stood. The kind table and the
 * shared reader are process-wide, so a factory affects the parses that come after its
 * registration.
 */
#include "toolkit/T_EmbedRead.h"

#include <iterator>
#include <stdexcept>

#include "toolkit/T_EmbedObj.h"
#include "toolkit/T_EmbedRef.h"
#include "toolkit/T_TextNumber.h"
#include "toolkit/T_TextTokenizer.h"

namespace {

constexpr uint32_t kNone = 0x6E6F6E65;  // 'none'

struct KindEntry {
  uint32_t keyword;
  T_EmbedFactory factory;
};

KindEntry g_kinds[] = {
    {0x616E696D, nullptr},  // 'anim'
    {0x636F6C72, nullptr},  // 'colr'
    {0x666F6E74, nullptr},  // 'font'
    {0x66726163, nullptr},  // 'frac'
    {0x6C696E6B, nullptr},  // 'link'
    {0x73707274, nullptr},  // 'sprt'
    {0x74616262, nullptr},  // 'tabb'
    {0x756E6472, nullptr},  // 'undr'
};

KindEntry* FindKind(uint32_t keyword) {
  for (KindEntry& entry : g_kinds)
    if (entry.keyword == keyword) return &entry;
  return nullptr;
}

T_EmbedObj* NewPlaceholder() {
  return new T_EmbedObj;
}

T_EmbedRead* g_shared = nullptr;

const T_Text& OpenCommand() {
  static const T_Text text("<<");
  return text;
}
const T_Text& CloseCommand() {
  static const T_Text text(">>");
  return text;
}

}  // namespace

T_EmbedRead::T_EmbedRead() : m_work(new T_TextNumber) {
  m_work->Reserve();
}

T_EmbedRead::~T_EmbedRead() {
  delete m_work;
}

void T_EmbedRead::Scan(T_Text& text) {
  T_TextTokenizer tokenizer(&text);
  T_Text content;
  // Each pass removes at least "<<>>" and puts back at most one character.
  for (int32_t pos = 0;
       tokenizer.FindGroup(pos, OpenCommand(), CloseCommand(), content, 1, true, true, true);) {
    if (!content.IsEmpty()) ReadCommand(text, pos, content);
  }
}

bool T_EmbedRead::ReadCommand(T_Text& text, int32_t pos, T_Text& content) {
  uint32_t keyword = 0;
  // Shorter content leaves the keyword 0, which has no table entry, so "<<col>>" makes no object.
  if (content.GetLength() >= 4) {
    m_work->AssignRange(content, 0, 4);
    keyword = m_work->ToFourCharCode();
  }
  if (keyword == kNone) return false;
  if (KindEntry* kind = FindKind(keyword)) {
    // The ref owns the new object at once, so an exception from Read still frees it.
    T_EmbedRef ref(kind->factory ? kind->factory() : NewPlaceholder(), pos);
    // Reading starts at 0, not behind the keyword, because the object's Read takes the keyword
    // itself.
    int32_t readPos = 0;
    ref.GetObject()->Read(content, readPos);
    return text.InsertObject(ref, pos, false);
  }
  int32_t readPos = 0;
  T_TextTokenizer().ReadTabStopCommand(text, content, readPos, keyword);
  return false;
}

bool T_EmbedRead::IsKnownKeyword(uint32_t keyword) {
  return keyword == kNone || FindKind(keyword);
}

T_EmbedFactory T_EmbedRead::SetKindFactory(uint32_t keyword, T_EmbedFactory factory) {
  KindEntry* kind = FindKind(keyword);
  // 'none' has no table entry either, so it is refused here although IsKnownKeyword accepts it.
  if (!kind) throw std::invalid_argument("not a mark-up keyword");
  T_EmbedFactory old = kind->factory;
  kind->factory = factory;
  return old;
}

T_EmbedRead* T_EmbedRead::GetSharedReader() {
  if (!g_shared) g_shared = new T_EmbedRead;
  return g_shared;
}

void T_EmbedRead::SetSharedReader(T_EmbedRead* reader) {
  // Without this test, passing the current reader would delete it and then keep the dead pointer.
  if (reader == g_shared) return;
  delete g_shared;
  g_shared = reader;
}
