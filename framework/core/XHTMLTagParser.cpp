/*
 * Finds tags in a byte stream with a state machine that takes one character at a time, and splits
 * a tag's text into attributes. Parse feeds the bytes to Scan, which collects a tag in m_tag and
 * at the closing ">" has HandTagOver pass it to the subclass. What the machine remembers between
 * characters lives in members, so Scan needs no look-ahead. ParseAttributes stands apart: it is
 * static, works in place on the caller's buffer and uses none of that state.
 */
#include "framework/core/XHTMLTagParser.h"

#include <memory>

#include "framework/core/XInStream.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

// The C library's white space, independent of the locale.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

char* SkipSpace(char* p) {
  while (IsSpace(*p)) ++p;
  return p;
}

// Ends a text at p and answers the byte after it; at the buffer's own NUL
// nothing is written and p is answered, so the scan never leaves the buffer.
char* Terminate(char* p) {
  if (*p == '\0') return p;
  *p = '\0';
  return p + 1;
}

const char kEmpty[] = "";

}  // namespace

XHTMLTagParser::XHTMLTagParser(XInStream& stream) : m_stream(stream) {}

void XHTMLTagParser::Parse() {
  for (;;) {
    char c;
    try {
      if (m_stream.AtEnd()) return;
      // ReadBytes is the raw read, so no stream header is looked for in the mark-up. Scan stays
      // outside the try, or an exception of the handler would be taken for the end of the stream.
      m_stream.ReadBytes(&c, 1);
    } catch (const CException&) {
      return;
    }
    // A NUL kept in m_tag would cut the text short for HandTagOver and the handler, which both see
    // a C string.
    if (c != '\0') Scan(c);
  }
}

void XHTMLTagParser::Scan(char c) {
  switch (m_state) {
    case kText:
    case kAfterTag:
      if (c == '<') {
        m_tag = "<";
        m_inTag = true;
        m_state = kAfterLess;
      } else {
        m_inTag = false;
        m_state = kText;
      }
      return;
    case kAfterLess:
      if (c == '!') {
        m_inTag = false;
        m_state = kAfterBang;
        return;
      }
      m_tag += c;
      m_state = c == '/' ? kEndTag : kStartTag;
      return;
    case kStartTag:
    case kEndTag:
      m_tag += c;
      if (c == '"') {
        m_state = m_state == kStartTag ? kStartTagQuote : kEndTagQuote;
      } else if (c == '>') {
        // The state moves on before the handler runs, so a handler that throws leaves the parser
        // between tags and not inside the finished one.
        m_state = kAfterTag;
        HandTagOver();
      }
      return;
    case kStartTagQuote:
    case kEndTagQuote:
      m_tag += c;
      if (c == '"') m_state = m_state == kStartTagQuote ? kStartTag : kEndTag;
      return;
    case kAfterBang:
      m_state = c == '-' ? kAfterBangDash : kText;
      return;
    case kAfterBangDash:
      m_state = c == '-' ? kComment : kText;
      return;
    case kComment:
      if (c == '-') m_state = kCommentDash;
      return;
    case kCommentDash:
      if (c == '>') {
        m_state = kText;
      } else if (IsSpace(c)) {
        m_state = kCommentDashSpace;
      }
      return;
    case kCommentDashSpace:
      if (c == '>') {
        m_state = kText;
      } else if (!IsSpace(c)) {
        m_state = kComment;
      }
      return;
    default:
      XTrace("XDebug", "Invalid state in XHTMLTagParser::Parse()!\n");
      return;
  }
}

void XHTMLTagParser::HandTagOver() {
  const char* text = m_tag.c_str();
  // Starts past the "<". For "<a b=1>" the scan stops at 2, which gives the name "a" of length 1.
  uint32_t end = 1;
  while (text[end] != '\0' && !IsSpace(text[end]) && text[end] != '>') ++end;
  // The name is a copy of its own: DoHandleTag may not keep either text.
  const XString name(text + 1, end - 1);
  DoHandleTag(name.c_str(), text);
}

int32_t XHTMLTagParser::ParseAttributes(char* buffer, XHTMLAttribute* pairs, int32_t maxCount,
                                        bool stripQuotes) {
  char* p = buffer;
  if (*p == '<') ++p;
  while (*p != '\0' && !IsSpace(*p) && *p != '>') ++p;

  int32_t count = 0;
  while (count < maxCount && *p != '\0' && *p != '>') {
    p = SkipSpace(p);
    // Trailing blanks before the ">" make no attribute of their own.
    if (*p == '\0' || *p == '>') break;
    XHTMLAttribute& pair = pairs[count++];
    pair.name = p;
    while (*p != '\0' && *p != '=' && *p != '>' && !IsSpace(*p)) ++p;

    // Settled before the name is ended, because the NUL may overwrite the very "=" that tells.
    bool hasValue;
    if (IsSpace(*p)) {
      *p = '\0';
      // Blanks may stand before the "=". In "d = e" the "=" is found and stepped over; in "c d"
      // the next character is "d", so c has no value and p already stands at the next name.
      p = SkipSpace(p + 1);
      hasValue = *p == '=';
      if (hasValue) ++p;
    } else {
      hasValue = *p == '=';
      p = Terminate(p);
    }

    if (!hasValue) {
      pair.value = kEmpty;
    } else {
      p = SkipSpace(p);
      if (*p == '"') {
        char* close = p + 1;
        while (*close != '\0' && *close != '"' && *close != '>') ++close;
        if (stripQuotes) {
          pair.value = p + 1;
          p = Terminate(close);
        } else {
          pair.value = p;
          // The value keeps its closing quote when there is one.
          p = Terminate(*close == '"' ? close + 1 : close);
        }
      } else {
        pair.value = p;
        while (*p != '\0' && *p != '>' && !IsSpace(*p)) ++p;
        p = Terminate(p);
      }
    }
    p = SkipSpace(p);
  }
  return count;
}
