#pragma once
// Reads a byte stream of HTML-like mark-up and hands every complete tag to a
// subclass, in stream order; text between tags is skipped. Comments open
// with "<!--" and end at a ">" that follows a "-" directly or after white
// space only. A ">" inside a double-quoted value does not end a tag. A tag
// or comment left open at the end of the stream is dropped.

#include <cstdint>

#include "framework/core/XString.h"

class XInStream;

// One attribute of a tag; both texts point into the caller's buffer (or at a
// constant empty text for an attribute without a value).
struct XHTMLAttribute {
  const char* name;
  const char* value;
};

class XHTMLTagParser {
 public:
  enum State : int32_t {
    kText = 0,
    kAfterLess = 1,
    kStartTag = 2,
    kEndTag = 3,
    kStartTagQuote = 4,
    kEndTagQuote = 5,
    kAfterTag = 6,
    kAfterBang = 10,
    kAfterBangDash = 11,
    kComment = 20,
    kCommentDash = 21,
    kCommentDashSpace = 22,
  };

  // The stream is not owned and must outlive the parser.
  explicit XHTMLTagParser(XInStream& stream);
  virtual ~XHTMLTagParser() = default;
  XHTMLTagParser(const XHTMLTagParser&) = delete;
  XHTMLTagParser& operator=(const XHTMLTagParser&) = delete;

  // Reads the stream to its end. The end of the stream, or any exception
  // while reading, ends the parse quietly; exceptions of DoHandleTag pass on.
  void Parse();

  // Splits a tag's text into at most maxCount attribute pairs and answers
  // how many it filled. The tag name is skipped. It writes NUL bytes into the
  // buffer, which must be a writable, NUL-terminated copy of the tag. With
  // stripQuotes a double-quoted value loses its quotes; without, it keeps
  // both.
  static int32_t ParseAttributes(char* buffer, XHTMLAttribute* pairs, int32_t maxCount, bool stripQuotes);

 protected:
  // name: the text between "<" and the first white space or ">" (an end
  // tag's keeps its "/"); text: the whole tag, "<" to ">". Both are valid
  // only during the call.
  virtual void DoHandleTag(const char* name, const char* text) {}

 private:
  void Scan(char c);
  void HandTagOver();

  XInStream& m_stream;
  XString m_tag;
  bool m_inTag = false;
  int32_t m_state = kText;
};
