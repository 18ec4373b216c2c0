/*
 * Checks the tag parser on in-memory streams: which tags reach the handler, and how a tag's text
 * splits into attributes. TagsOf runs a whole parse through RecordingParser and returns what it
 * saw, while AttributesOf calls the static ParseAttributes on a scratch buffer. Both turn the
 * results into owned strings, so that the tables of cases can compare them after the buffers are
 * gone.
 */
#include "framework/core/XHTMLTagParser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/XInHandleStream.h"
#include "framework/core/XLockable.h"
#include "platform/Exceptions.h"

namespace {

// Copies the text into a block of exactly its size, without a closing NUL, so the parser has to
// stop by the stream's end. The block is locked while its data pointer is in use.
XMemHandle HandleOf(const std::string& text) {
  XMemHandle h(static_cast<int32_t>(text.size()));
  XLockGuard lock(h);
  if (!text.empty()) std::memcpy(h.GetData(), text.data(), text.size());
  return h;
}

struct Tag {
  std::string name;
  std::string text;
  bool operator==(const Tag&) const = default;
};

// GoogleTest finds this by its name and argument type and uses it to show a Tag when a comparison
// fails.
void PrintTo(const Tag& tag, std::ostream* os) {
  *os << "{" << tag.name << ", " << tag.text << "}";
}

class RecordingParser : public XHTMLTagParser {
 public:
  using XHTMLTagParser::XHTMLTagParser;
  std::vector<Tag> tags;
  bool throwOnTag = false;

 protected:
  void DoHandleTag(const char* name, const char* text) override {
    // Builds std::string copies, since the pointers are good only during the call. The tag is
    // recorded before the throw, so a test can count the tags that were reached.
    tags.push_back({name, text});
    if (throwOnTag) throw CUserException();
  }
};

std::vector<Tag> TagsOf(const std::string& markup) {
  // The last argument marks the stream as having no header: the block holds nothing but mark-up.
  XInHandleStream stream(HandleOf(markup), 0, true);
  RecordingParser parser(stream);
  parser.Parse();
  return parser.tags;
}

TEST(XHTMLTagParser, HandsOverEachTagInOrderAndSkipsText) {
  struct Case {
    const char* markup;
    std::vector<Tag> tags;
  };
  const Case cases[] = {
      {"text <a b=1> more </a> end", {{"a", "<a b=1>"}, {"/a", "</a>"}}},
      // A quoted ">" does not end the tag, in start and end tags alike.
      {R"(<qmz files="a>b" x>)", {{"qmz", R"(<qmz files="a>b" x>)"}}},
      {R"(</x y=">">)", {{"/x", R"(</x y=">">)"}}},
      {"stray > and >> in text<b>", {{"b", "<b>"}}},
      {"<a\tb>", {{"a", "<a\tb>"}}},
      // A comment hides its tags; it ends at "->" or "- >".
      {"<!-- <a> --><b>", {{"b", "<b>"}}},
      {"<!-- x - > <c>", {{"c", "<c>"}}},
      {"<!-- -x> <d>", {{"d", "<d>"}}},
      // After a dash, white space then a letter reopen the comment.
      {"<!-- - x> <e> --><f>", {{"f", "<f>"}}},
      // "<!" with anything but two dashes is dropped and scanning goes on.
      {"<!x<g>", {{"g", "<g>"}}},
      {"<!-x<h>", {{"h", "<h>"}}},
      {"<!DOCTYPE html><i>", {{"i", "<i>"}}},
      // Left open at the end: dropped.
      {"<a b=\"c>", {}},
      {"<!-- <a>", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(TagsOf(c.markup), c.tags) << c.markup;

  // NUL bytes are skipped.
  const std::string withNul("<j\0k>", 5);
  // The length of 5 is given above because a plain C string would end at the NUL; the tag then
  // arrives as "jk" with the NUL gone.
  EXPECT_EQ(TagsOf(withNul), (std::vector<Tag>{{"jk", "<jk>"}}));
}

TEST(XHTMLTagParser, AnExceptionOfTheHandlerPassesOnAndTheStreamsEndIsQuiet) {
  XInHandleStream stream(HandleOf("<a><b>"), 0, true);
  RecordingParser parser(stream);
  parser.throwOnTag = true;
  EXPECT_THROW(parser.Parse(), CUserException);
  // Only "<a>" was handed over: the exception left Parse before "<b>" was read.
  EXPECT_EQ(parser.tags.size(), 1u);

  XInHandleStream empty(HandleOf(""), 0, true);
  RecordingParser none(empty);
  none.Parse();
  EXPECT_TRUE(none.tags.empty());
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs AttributesOf(const std::string& tag, bool strip = true, int32_t maxCount = 16) {
  // ParseAttributes writes into its buffer, so it gets a copy of the tag with a NUL added.
  std::vector<char> buffer(tag.begin(), tag.end());
  buffer.push_back('\0');
  std::vector<XHTMLAttribute> pairs(static_cast<size_t>(maxCount));
  const int32_t n = XHTMLTagParser::ParseAttributes(buffer.data(), pairs.data(), maxCount, strip);
  Pairs out;
  // The pairs point into the local buffer and must become strings before it goes out of scope.
  for (int32_t i = 0; i < n; ++i) out.emplace_back(pairs[size_t(i)].name, pairs[size_t(i)].value);
  return out;
}

TEST(XHTMLTagParserAttributes, SplitsNamesAndValues) {
  struct Case {
    const char* tag;
    bool strip;
    Pairs pairs;
  };
  const Case cases[] = {
      {R"(<qmz module="Main Menu" files=a.vrk,b.vrk>)",
       true,
       {{"module", "Main Menu"}, {"files", "a.vrk,b.vrk"}}},
      {R"(<qmz module="Main Menu">)", false, {{"module", "\"Main Menu\""}}},
      // An unquoted value ends at white space; a bare name has no value.
      {"<t a=b c d = e >", true, {{"a", "b"}, {"c", ""}, {"d", "e"}}},
      {"<t progress>", true, {{"progress", ""}}},
      {"<t a= \"x y\"  b=\"\">", true, {{"a", "x y"}, {"b", ""}}},
      {"<t >", true, {}},
      {"<t>", true, {}},
      {"t a=1", true, {{"a", "1"}}},
      // Unterminated quotes and a missing ">" stay inside the buffer.
      {"<t a=\"xy", true, {{"a", "xy"}}},
      {"<t a=\"xy", false, {{"a", "\"xy"}}},
      {"<t a=\"xy\"", false, {{"a", "\"xy\""}}},
      {"<t a=\"x>y\" b=2>", true, {{"a", "x"}, {"y\"", ""}, {"b", "2"}}},
      {"<t a=", true, {{"a", ""}}},
      {"<t =v>", true, {{"", "v"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(AttributesOf(c.tag, c.strip), c.pairs) << c.tag;
}

TEST(XHTMLTagParserAttributes, StopsAtTheMaximum) {
  std::string tag = "<t";
  // Makes twenty attributes, a0=0 to a19=19, so a limit of 16 has to end at a15.
  for (int i = 0; i < 20; ++i) tag += " a" + std::to_string(i) + "=" + std::to_string(i);
  tag += ">";
  const Pairs pairs = AttributesOf(tag, true, 16);
  ASSERT_EQ(pairs.size(), 16u);
  EXPECT_EQ(pairs.back(), (std::pair<std::string, std::string>{"a15", "15"}));
  // With a maximum of 0 the loop ends before it touches the array, which has no elements here.
  EXPECT_TRUE(AttributesOf(tag, true, 0).empty());
}

}  // namespace
