/*
 * Pins down XString's behaviour at its edges: how buffers grow and shrink, how bad positions and
 * counts are treated, what searches return, and what is left after an allocation fails. Wider
 * behaviours are laid out as tables of rows, with a loop that builds a fresh string for each edit
 * and names the row in its failure message. Capacity serves as the visible trace of allocation, so
 * many checks read it beside the contents. The failure tests inject refused allocations through
 * scoped objects, and one of them swaps the process's failure handler and puts it back.
 */
#include "framework/core/XString.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/core/XStringTesting.h"
#include "platform/Alloc.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

// Plays two parts below: the "not found" result of searches, and the count at which lengths are
// refused.
constexpr uint32_t npos = XString::npos;

// Copies by length, not up to the first NUL, so a comparison also sees embedded NULs and bytes
// after them.
std::string Bytes(const XString& s) {
  return std::string(s.c_str(), s.length());
}

TEST(XStringStorage, GrowsInThirtyTwoByteSteps) {
  XString s;
  EXPECT_EQ(s.capacity(), 0u);
  EXPECT_STREQ(s.c_str(), "");
  // 31 characters and the terminator fill 32 bytes exactly. The next character needs 33, which
  // rounds up to 64 and gives a capacity of 63.
  for (int i = 0; i < 31; ++i) s += 'a';
  EXPECT_EQ(s.capacity(), 31u);
  s += 'b';
  EXPECT_EQ(s.length(), 32u);
  EXPECT_EQ(s.capacity(), 63u);
  EXPECT_EQ(s.c_str()[32], '\0');
}

// Capacity after an assignment depends on the old buffer: emptying keeps a 31-byte one but drops a
// 63-byte one to 0, and "abc" moves a 127-byte one down to 31.
TEST(XStringStorage, AssignTrimsAndReleasesOnlyLargeBuffers) {
  XString small(31, 'x');
  ASSERT_EQ(small.capacity(), 31u);
  small = "";
  EXPECT_EQ(small.capacity(), 31u);
  EXPECT_EQ(small.length(), 0u);
  EXPECT_STREQ(small.c_str(), "");

  XString large(40, 'x');
  ASSERT_EQ(large.capacity(), 63u);
  large = "";
  EXPECT_EQ(large.capacity(), 0u);
  // With no capacity left, c_str() must still point at a readable empty string, so callers need no
  // null check.
  ASSERT_NE(large.c_str(), nullptr);
  EXPECT_STREQ(large.c_str(), "");

  XString shrunk(100, 'x');
  shrunk.assign("abc");
  EXPECT_EQ(shrunk.capacity(), 31u);

  XString removed(100, 'x');
  removed.remove(0);
  EXPECT_EQ(removed.length(), 0u);
  EXPECT_EQ(removed.capacity(), 127u);  // only assignment gives memory back
}

TEST(XStringStorage, HoldsNulBytesInsideItsLength) {
  XString s("a\0b", 3);
  EXPECT_EQ(s.length(), 3u);
  // The two differ only after the NUL, so a comparison that stopped there would call them equal.
  EXPECT_NE(s, XString("a\0c", 3));
  EXPECT_EQ(s, XString("a\0b", 3));
  s.append("c\0d");  // a C string without a count stops at its NUL
  EXPECT_EQ(Bytes(s), std::string("a\0bc", 4));
  // The last argument is the pattern's length. Without it the pattern would end at its leading NUL
  // and count as empty.
  EXPECT_EQ(s.find("\0b", 0, 2), 1u);
}

TEST(XStringStorage, MovingHandsOverTheBuffer) {
  XString a(40, 'x');
  // The address is kept because an equal pointer after the move shows that the buffer itself
  // changed hands and nothing was copied.
  const char* buffer = a.c_str();
  XString b(std::move(a));
  EXPECT_EQ(b.c_str(), buffer);
  EXPECT_EQ(a.capacity(), 0u);  // NOLINT(bugprone-use-after-move): defined as empty
  // A moved-from string stays usable as a target, and takes the 40 characters back.
  a = std::move(b);
  EXPECT_EQ(a.length(), 40u);
}

// Each row edits "abc"; bad positions clamp and trace, long counts cut silently.
TEST(XStringModify, ClampsPositionsAndCutsCounts) {
  // The edit runs on its own copy of "abc", so rows don't depend on their order. For example,
  // replace(1, 100, "Z") has only two bytes to cut after position 1 and gives "aZ" without a
  // trace, while replace(10, 1, "z") moves the position to the end, traces, and gives "abcz".
  struct Row {
    const char* name;
    std::function<void(XString&)> edit;
    const char* result;
    const char* trace;  // nullptr: no line
  } rows[] = {
      {"insert past end", [](XString& s) { s.insert(10, "x"); }, "abcx",
       "XString::insert was passed a bad position.\n"},
      {"insert bad source", [](XString& s) { s.insert(1, XString("hi"), 9); }, "abc",
       "XString::insert was passed a bad position.\n"},
      {"insert bytes", [](XString& s) { s.insert(1, 2, '-'); }, "a--bc", nullptr},
      {"append cut", [](XString& s) { s.append(XString("hello"), 2, 100); }, "abcllo", nullptr},
      {"append bad source", [](XString& s) { s.append(XString("hi"), 3); }, "abc",
       "XString::append was passed a bad position.\n"},
      {"assign bad source", [](XString& s) { s.assign(XString("hi"), 3); }, "",
       "XString::assign was passed a bad position.\n"},
      {"assign count", [](XString& s) { s.assign("hello", 2); }, "he", nullptr},
      {"assign bytes", [](XString& s) { s.assign(2, 'z'); }, "zz", nullptr},
      {"replace past end", [](XString& s) { s.replace(10, 1, "z"); }, "abcz",
       "XString::replace was passed a bad position.\n"},
      {"replace bad source", [](XString& s) { s.replace(0, 1, XString("hi"), 7); }, "bc",
       "XString::replace was passed a bad position.\n"},
      {"replace shorter", [](XString& s) { s.replace(1, 100, "Z"); }, "aZ", nullptr},
      {"replace longer", [](XString& s) { s.replace(1, 1, "XYZ"); }, "aXYZc", nullptr},
      {"replace bytes", [](XString& s) { s.replace(0, 2, 3, '.'); }, "...c", nullptr},
      {"replace all by nothing", [](XString& s) { s.replace(0, 3, ""); }, "", nullptr},
      {"remove past end", [](XString& s) { s.remove(10); }, "abc",
       "XString::remove was passed a bad position.\n"},
      {"remove cut", [](XString& s) { s.remove(1, 100); }, "a", nullptr},
      {"remove middle", [](XString& s) { s.remove(1, 1); }, "ac", nullptr},
      {"resize longer", [](XString& s) { s.resize(5, '.'); }, "abc..", nullptr},
      {"resize shorter", [](XString& s) { s.resize(1, '.'); }, "a", nullptr},
  };
  for (const auto& r : rows) {
    // Made anew for each row, so the count below covers this row's edit alone.
    platform::TraceCapture capture;
    XString s("abc");
    r.edit(s);
    EXPECT_EQ(Bytes(s), r.result) << r.name;
    // Checks the terminator separately, since Bytes reads only up to the length and would not
    // notice it missing.
    EXPECT_EQ(s.c_str()[s.length()], '\0') << r.name;
    if (r.trace) {
      // An assertion rather than an expectation, because the lines below index the first captured
      // entry.
      ASSERT_EQ(capture.Count(), 1u) << r.name;
      EXPECT_EQ(capture.Lines()[0].category, "XWarning") << r.name;
      EXPECT_EQ(capture.Lines()[0].text, r.trace) << r.name;
    } else {
      EXPECT_EQ(capture.Count(), 0u) << r.name;
    }
  }
}

TEST(XStringModify, ReadsClampAndTraceToo) {
  platform::TraceCapture capture;
  XString s("abc");
  char buf[8] = {};
  // Only two bytes follow position 1, so the result is 2 although 100 were asked for. The zeroed
  // buffer supplies the terminator for the string built from it next.
  EXPECT_EQ(s.copy(buf, 100, 1), 2u);
  EXPECT_EQ(std::string(buf), "bc");
  EXPECT_EQ(s.copy(buf, 2, 9), 0u);
  EXPECT_TRUE(capture.Contains("XString::copy was passed a bad position."));
  // Position 9 is clamped to the end, which leaves nothing to compare, and nothing equals "".
  EXPECT_EQ(s.compare("", 9), 0);
  EXPECT_TRUE(capture.Contains("XString::compare was passed a bad position."));

  XString hello("hello");
  EXPECT_EQ(hello.Mid(1, 3), "ell");
  EXPECT_EQ(hello.Mid(3, 100), "lo");
  EXPECT_EQ(XString(hello, 4), "o");
  EXPECT_EQ(hello.Mid(9), "");
}

// Sources that live inside the string itself, including C text that points
// into its buffer, with buffers full enough that the edit must reallocate.
TEST(XStringModify, SourcesInsideTheStringItself) {
  // At 31 characters there is no room for one more, so edits that lengthen the string need a new
  // buffer. The source then lies in the old one, which has to stay readable until the bytes are
  // copied.
  const std::string b = "0123456789012345678901234567890";  // a full 31-byte buffer
  struct Row {
    const char* name;
    std::function<void(XString&)> edit;
    std::string result;
  } rows[] = {
      {"self append", [](XString& s) { s.append(s); }, b + b},
      {"self append part", [](XString& s) { s.append(s, 29); }, b + "90"},
      {"append own text", [](XString& s) { s.append(s.c_str() + 30); }, b + "0"},
      {"self insert", [](XString& s) { s.insert(1, s); }, b.substr(0, 1) + b + b.substr(1)},
      {"insert own text", [](XString& s) { s.insert(0, s.c_str(), 2); }, "01" + b},
      {"replace by own text", [](XString& s) { s.replace(0, 1, s.c_str(), 5); }, "01234" + b.substr(1)},
      {"assign own text", [](XString& s) { s.assign(s.c_str() + 1, 2); }, "12"},
  };
  for (const auto& r : rows) {
    // Built from the C text so that it has its own buffer. The lambdas take their source pointers
    // from this string at the moment of the edit.
    XString s(b.c_str());
    r.edit(s);
    EXPECT_EQ(Bytes(s), r.result) << r.name;
  }

  XString hello("hello");
  // Source and destination overlap in one buffer: "el" moves down from position 1 to 0.
  hello.assign(hello, 1, 2);
  EXPECT_EQ(hello, "el");
  XString abc("abc");
  // Opening the gap at 1 shifts the source "bc" itself, so the copy must allow for its new place:
  // "a" + "bc" + "bc".
  abc.insert(1, abc, 1, 2);  // the source straddles the gap
  EXPECT_EQ(abc, "abcbc");
  // The source is "bc" from position 3 of "abcbc". It replaces "ab", leaving "bc" + "cbc".
  abc.replace(0, 2, abc, 3);
  EXPECT_EQ(abc, "bccbc");
}

TEST(XStringSearch, PositionsOrNotFound) {
  const XString abc("abc"), abcb("abcb"), empty;
  // The searches run while the table is built, and the loop only compares. The position is where a
  // forward search starts and the highest index a backward one may return: in "abcb", rfind('b',
  // 2) gives 1 but from npos it gives 3. An empty pattern matches at 0 here even when the start
  // lies past the end.
  struct Row {
    const char* name;
    uint32_t got;
    uint32_t want;
  } rows[] = {
      {"empty pattern past end", abc.find("", 10), 0},
      {"empty set past end", abc.find_first_of("", 10), 0},
      {"empty rfind", empty.rfind(""), 0},
      {"find from past end", abc.find("a", 5), npos},
      {"find", abcb.find("b", 2), 3},
      {"find string", abcb.find(XString("cb")), 2},
      {"find byte", abcb.find('c'), 2},
      {"find tail too short", abc.find("bcd"), npos},
      {"rfind longer pattern", abc.rfind("abcd"), npos},
      {"rfind from end", abcb.rfind("b", npos), 3},
      {"rfind from pos", abcb.rfind('b', 2), 1},
      {"rfind none", abcb.rfind("x"), npos},
      {"first of", abcb.find_first_of("cb", 2), 2},
      {"first of string", abcb.find_first_of(XString("xc")), 2},
      {"first of past end", abc.find_first_of("a", 3), npos},
      {"first not of", abcb.find_first_not_of("ab"), 2},
      {"first not of byte", abcb.find_first_not_of('a'), 1},
      {"first not of none", abcb.find_first_not_of(XString("abc")), npos},
      {"last of", abcb.find_last_of("a", 100), 0},
      {"last of on empty", empty.find_last_of("x"), npos},
      {"last not of", abcb.find_last_not_of("b"), 2},
      {"last not of from pos", abcb.find_last_not_of("a", 0), npos},
  };
  for (const auto& r : rows) EXPECT_EQ(r.got, r.want) << r.name;
}

TEST(XStringCompare, BytesAreUnsignedAndShorterSortsFirst) {
  EXPECT_LT(XString("ab"), XString("abc"));
  EXPECT_GT(XString("abc"), XString("ab"));
  // 0xE9 is 233 as an unsigned byte but negative as a signed char, which would reverse the order.
  EXPECT_GT(XString("\xE9"), XString("\x41"));
  EXPECT_GT(XString("\xE9").compare('\x41'), 0);
  EXPECT_LE(XString("ab"), XString("ab"));
  EXPECT_GE(XString("b"), XString("abc"));
  EXPECT_EQ(XString("xabc").compare("abc", 1), 0);
  // Position 1 skips the "x", leaving "ab" against "abc". With the count of 2 in the next check,
  // only "ab" of the argument takes part and the two are equal.
  EXPECT_LT(XString("xab").compare(XString("abc"), 1), 0);
  EXPECT_EQ(XString("xab").compare(XString("abc"), 1, 2), 0);
  // For a single byte the count repeats it: "aa" is compared with two times 'a'.
  EXPECT_EQ(XString("aa").compare('a', 0, 2), 0);

  // A byte equals a string only when it is the whole string, so "aa" and the empty string both
  // differ from 'a'.
  EXPECT_TRUE(XString("a") == 'a');
  EXPECT_TRUE('a' == XString("a"));
  EXPECT_TRUE(XString("aa") != 'a');
  EXPECT_TRUE(XString() != 'a');
  EXPECT_TRUE("abc" == XString("abc"));
  EXPECT_TRUE(XString("abc") != "abd");
}

TEST(XStringCompare, ConcatenationCopiesTheLeftOperand) {
  const XString b("b");
  EXPECT_EQ(XString("a") + b, "ab");
  EXPECT_EQ("a" + b, "ab");
  EXPECT_EQ('a' + b, "ab");
  EXPECT_EQ(b + "c", "bc");
  EXPECT_EQ(b + 'c', "bc");
  // The same b was the left operand twice, so an operator that appended in place would show here.
  EXPECT_EQ(b, "b");
}

// Counts that would take the length to 0xFFFFFFFF fail before anything is
// allocated or changed.
TEST(XStringFailure, LengthLimitRaisesAndChangesNothing) {
  // The counts are chosen to land exactly on npos. Appending gives 3 + (npos - 3), and replacing
  // one of three bytes gives 2 + (npos - 2). The text row names far more bytes than its literal
  // has, so the length must be refused before the source is read.
  struct Row {
    const char* name;
    std::function<void(XString&)> edit;
  } rows[] = {
      {"append bytes", [](XString& s) { s.append(npos - 3, 'x'); }},
      {"append text", [](XString& s) { s.append("x", npos - 3); }},
      {"insert bytes", [](XString& s) { s.insert(1, npos - 3, 'x'); }},
      {"replace bytes", [](XString& s) { s.replace(0, 1, npos - 2, 'x'); }},
      {"assign bytes", [](XString& s) { s.assign(npos, 'x'); }},
  };
  for (const auto& r : rows) {
    XString s("abc");
    EXPECT_THROW(r.edit(s), CMemoryException) << r.name;
    EXPECT_EQ(s, "abc") << r.name;
    // An unchanged capacity shows that the buffer was not replaced on the way to the exception.
    EXPECT_EQ(s.capacity(), 31u) << r.name;
  }
}

// The memory manager's handler gets its chance to free memory before a growth fails.
int g_handlerCalls = 0;
// Nonzero tells the allocator to try again, and zero to give up. Only the first call after the
// counter is set to 0 reports success; starting the counter at 1 makes it refuse at once.
int FreeOnce(size_t) { return ++g_handlerCalls == 1; }

TEST(XStringFailure, GrowthAsksTheMemoryManagerBeforeFailing) {
  XString s(31, 'a');
  platform::AllocFailureHandler previous = platform::SetAllocFailureHandler(FreeOnce);
  g_handlerCalls = 0;
  {
    platform::ScopedAllocFailure fail(0, 2);  // both sizes fail once, then memory is there
    s.append("b");
  }
  EXPECT_EQ(g_handlerCalls, 1);
  // The retry after the handler starts again from the rounded size; settling for the exact size
  // would have left 32.
  EXPECT_EQ(s.capacity(), 63u);
  g_handlerCalls = 1;  // the handler has nothing more to free
  {
    platform::ScopedAllocFailure fail;
    // 32 + 40 characters don't fit in 63, so this append has to allocate.
    EXPECT_THROW(s.append(std::string(40, 'c').c_str()), CMemoryException);
  }
  EXPECT_EQ(g_handlerCalls, 2);
  EXPECT_EQ(s.length(), 32u);
  // The handler is global, so the earlier one goes back for later tests. The checks above are
  // expectations, which don't leave the test early and skip this.
  platform::SetAllocFailureHandler(previous);
}

TEST(XStringFailure, FailedGrowthKeepsTheOldContents) {
  XString s(31, 'a');
  const char* buffer = s.c_str();
  {
    platform::TraceCapture capture;
    platform::ScopedAllocFailure fail(0, 2);
    EXPECT_THROW(s.append("b"), CMemoryException);
    // The two failures are the rounded size and then the exact size, tried in that order before
    // giving up.
    EXPECT_EQ(fail.Failures(), 2);
    EXPECT_TRUE(capture.Contains("XString::DoGrow unable to allocate memory\n"));
  }
  EXPECT_EQ(s.c_str(), buffer);
  EXPECT_EQ(Bytes(s), std::string(31, 'a'));
  EXPECT_EQ(s.capacity(), 31u);

  {
    platform::ScopedAllocFailure fail(0, 1);  // the exact-size retry succeeds
    s.append("b");
  }
  // Only the rounded request failed, so the buffer holds just 32 characters and the terminator,
  // not the usual 63.
  EXPECT_EQ(s.capacity(), 32u);
  EXPECT_EQ(Bytes(s), std::string(31, 'a') + "b");

  {
    platform::ScopedAllocFailure fail;  // the top of the range must not wrap
    // The new length would be npos - 1, just under the limit, so the length check lets it pass.
    // Adding the terminator and rounding up to 32 would reach 2^32, which is 0 in 32 bits.
    EXPECT_THROW(s.append(npos - 1 - s.length(), 'x'), CMemoryException);
  }
  EXPECT_EQ(s.length(), 32u);
}

TEST(XStringFailure, FailedShrinkKeepsTheLargerBuffer) {
  XString s(100, 'x');
  platform::ScopedAllocFailure fail;
  // Trimming to 31 needs a new block, which is refused here. That is no error for an assignment
  // that already fits, so the text goes into the old buffer.
  s.assign("abc");
  EXPECT_EQ(s, "abc");
  EXPECT_EQ(s.capacity(), 127u);
}

}  // namespace
