#pragma once
// The position of a pass over a container whose entries the callee of the
// pass may remove or delete, or whose owner it may delete. The container
// keeps the innermost running pass (passes nest on one thread) and tells
// every running pass when the entry it is about to visit goes away, or when
// the container itself does.

// The container keeps the address of a pass on the stack only while the
// pass runs; the destructor takes it back.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif

template <class Pos>
class ZPassCursor {
 public:
  ZPassCursor(ZPassCursor*& innermost, Pos next) : m_innermost(innermost), m_outer(innermost), m_next(next) {
    innermost = this;
  }
  ~ZPassCursor() {
    if (!m_ended) m_innermost = m_outer;
  }
  ZPassCursor(const ZPassCursor&) = delete;
  ZPassCursor& operator=(const ZPassCursor&) = delete;

  // True while the container lives and entries remain.
  bool More() const { return !m_ended && m_next; }
  bool Ended() const { return m_ended; }
  Pos& Next() { return m_next; }

  // The entry at `removed` is going; passes about to visit it go on with
  // `replacement` instead.
  static void Retarget(ZPassCursor* innermost, Pos removed, Pos replacement) {
    for (ZPassCursor* c = innermost; c; c = c->m_outer) {
      if (c->m_next == removed) c->m_next = replacement;
    }
  }
  // An entry was added just before `following` in the order of the pass
  // (null: at the end). Passes about to visit `following` have visited all
  // that precedes the new entry, so they visit it first.
  static void Inserted(ZPassCursor* innermost, Pos added, Pos following) {
    for (ZPassCursor* c = innermost; c; c = c->m_outer) {
      if (!c->m_ended && c->m_next == following) c->m_next = added;
    }
  }
  // The container is going: every running pass ends and forgets it.
  static void EndAll(ZPassCursor*& innermost) {
    for (ZPassCursor* c = innermost; c; c = c->m_outer) c->m_ended = true;
    innermost = nullptr;
  }

 private:
  ZPassCursor*& m_innermost;
  ZPassCursor* m_outer;
  Pos m_next;
  bool m_ended = false;
};

#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic pop
#endif
