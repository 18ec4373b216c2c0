#pragma once
// Test tooling for formatted text: a fetcher of text resources at the head
// of the chain, embedded kinds that exist only in tests (the real kinds come
// with their own work), and a stand-in for the box that owns a text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/kit/MemoryFetcher.h"
#include "content/kit/TextResourceWriter.h"
#include "framework/core/XResourceMgr.h"
#include "toolkit/T_EmbedObj.h"
#include "toolkit/T_EmbedRead.h"
#include "toolkit/T_EmbedRef.h"
#include "toolkit/T_Text.h"
#include "toolkit/T_TextOwner.h"
#include "toolkit/T_TextTokenizer.h"

// Counts the objects alive, so tests see when the last reference goes.
class CountedObj : public T_EmbedObj {
 public:
  CountedObj() { ++s_alive; }
  ~CountedObj() override { --s_alive; }
  static inline int s_alive = 0;
};

// "sprt id x y": three numbers, each ended by one blank.
class NumbersObj : public CountedObj {
 public:
  void Read(T_Text& content, int32_t& pos) override {
    T_EmbedObj::Read(content, pos);
    T_TextTokenizer tokenizer(&content);
    tokenizer.NextLong(pos, id, ' ', 1, true);
    tokenizer.NextLong(pos, x, ' ', 1, true);
    tokenizer.NextLong(pos, y, ' ', 1, true);
  }
  int32_t id = -1, x = -1, y = -1;
};

// "frac {top} {bottom} a b": two text parameters, then two numbers.
class GroupsObj : public CountedObj {
 public:
  void Read(T_Text& content, int32_t& pos) override {
    T_EmbedObj::Read(content, pos);
    T_TextTokenizer tokenizer(&content);
    tokenizer.ReadGroup(pos, top);
    tokenizer.ReadGroup(pos, bottom);
    tokenizer.NextLong(pos, a, ' ', 1, true);
    tokenizer.NextLong(pos, b, ' ', 1, true);
  }
  T_Text top, bottom;
  int32_t a = -1, b = -1;
};

class StubOwner : public T_TextOwner {
 public:
  XArray<T_TabStop>& GetTabStops() override { return stops; }
  XArray<T_TabStop> stops;
};

constexpr uint32_t kColr = XMakeResType("colr");
constexpr uint32_t kSprt = XMakeResType("sprt");
constexpr uint32_t kFrac = XMakeResType("frac");

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_fetcher = new kit::MemoryFetcher;
    AddResourceFetcher(m_fetcher);
    m_old = {T_EmbedRead::SetKindFactory(kColr, [] { return static_cast<T_EmbedObj*>(new CountedObj); }),
             T_EmbedRead::SetKindFactory(kSprt, [] { return static_cast<T_EmbedObj*>(new NumbersObj); }),
             T_EmbedRead::SetKindFactory(kFrac, [] { return static_cast<T_EmbedObj*>(new GroupsObj); })};
  }
  void TearDown() override {
    T_EmbedRead::SetKindFactory(kColr, m_old[0]);
    T_EmbedRead::SetKindFactory(kSprt, m_old[1]);
    T_EmbedRead::SetKindFactory(kFrac, m_old[2]);
    T_EmbedRead::SetSharedReader(nullptr);
    RemoveAllResourceFetchers();
    EXPECT_EQ(CountedObj::s_alive, 0);
  }
  void AddText(XResType type, XResId id, const std::string& text) {
    m_fetcher->Add(type, id, kit::TextResource(text));
  }
  // A read object of the counting kind.
  static T_EmbedRef NewRef() {
    T_EmbedRef ref(new CountedObj);
    T_Text none("none");
    int32_t pos = 0;
    ref.GetObject()->Read(none, pos);
    return ref;
  }
  static std::string Chars(const T_Text& t) { return std::string(t.GetChars(), size_t(t.GetLength())); }
  static std::vector<int32_t> Positions(const T_Text& t) {
    std::vector<int32_t> out;
    if (!t.GetObjects()) return out;
    for (XPosition p = t.GetObjects()->GetHeadPosition(); p;)
      out.push_back(t.GetObjects()->GetNext(p)->GetPosition());
    return out;
  }

  kit::MemoryFetcher* m_fetcher = nullptr;
  std::vector<T_EmbedFactory> m_old;
};
