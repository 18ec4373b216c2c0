#pragma once
// Reads a formatted text piece by piece: tokens between separators, lines,
// numbers, searches and delimited groups, and the text parameters and
// tab-stop commands of mark-up. Positions are character indexes into the
// source, passed by reference and advanced; every operation keeps them
// inside the text whatever they were given.

#include <cstdint>
#include <string>

#include "toolkit/T_TextNumber.h"

class T_TextTokenizer {
 public:
  // Tab, line feed, carriage return, blank, comma and the 0 byte.
  static const char kDefaultSeparators[6];
  static constexpr int16_t kSeparatorSet = -1;

  // Points a tokenizer at another text for a scope.
  class SourceSwitch {
   public:
    SourceSwitch(T_TextTokenizer& tokenizer, T_Text* source)
        : m_tokenizer(tokenizer), m_old(tokenizer.m_source) {
      tokenizer.m_source = source;
    }
    ~SourceSwitch() { m_tokenizer.m_source = m_old; }
    SourceSwitch(const SourceSwitch&) = delete;
    SourceSwitch& operator=(const SourceSwitch&) = delete;

   private:
    T_TextTokenizer& m_tokenizer;
    T_Text* m_old;
  };

  // The source is not owned; no separators given means the default set.
  explicit T_TextTokenizer(T_Text* source = nullptr, const char* separators = nullptr, int32_t count = 0);
  T_TextTokenizer(const T_TextTokenizer&) = delete;
  T_TextTokenizer& operator=(const T_TextTokenizer&) = delete;

  T_Text* GetSource() const { return m_source; }
  void SetSeparators(const char* bytes, int32_t count);
  bool IsSeparator(char ch) const;
  // Move by step (+1 or -1) while the character is (is not) a separator;
  // true when the stop lies inside the text.
  bool SkipSeparators(int32_t& pos, int32_t step) const;
  bool SkipToSeparator(int32_t& pos, int32_t step) const;
  // To the occurrence-th ch at or after pos; false (pos unchanged) when fewer.
  bool FindChar(int32_t& pos, char ch, int32_t occurrence, bool caseSensitive) const;
  int32_t CountChar(char ch, int32_t start, int32_t count, bool caseSensitive) const;

  // A separator of -1 means the separator set.
  bool NextToken(int32_t& pos, T_Text& out, int16_t separator, int32_t occurrence, bool allowRest);
  bool NextLine(int32_t& pos, T_Text& out, int32_t occurrence, bool allowRest);
  bool NextChar(int32_t& pos, char& out, int16_t separator, int32_t occurrence, bool allowRest);
  bool NextShort(int32_t& pos, int16_t& out, int16_t separator, int32_t occurrence, bool allowRest);
  bool NextLong(int32_t& pos, int32_t& out, int16_t separator, int32_t occurrence, bool allowRest);

  // To the start of the occurrence-th occurrence at or after pos; false
  // with pos at the end. A 255 matches only the same embedded object.
  bool Find(int32_t& pos, const T_Text& pattern, int32_t occurrence, bool caseSensitive) const;
  // Every occurrence from pos on; answers how many.
  int32_t ReplaceAll(int32_t pos, const T_Text& pattern, const T_Text& replacement, bool caseSensitive);
  // A group between delimiters, nested when asked; its content goes to out.
  bool FindGroup(int32_t& pos, const T_Text& left, const T_Text& right, T_Text& out, int32_t occurrence,
                 bool removeDelimiters, bool removeContent, bool nest);
  // A text parameter in "{" and "}", parsed, or the text resource it names.
  bool ReadGroup(int32_t& pos, T_Text& out);
  // "tab " adds a stop to the box that owns the text.
  bool ReadTabStopCommand(T_Text& text, T_Text& content, int32_t& pos, uint32_t keyword);

 private:
  int32_t Length() const { return m_source ? m_source->GetLength() : 0; }
  bool MatchAt(int32_t at, const T_Text& pattern, bool caseSensitive) const;
  bool RestRule(int32_t& pos, T_Text& out, bool allowRest);

  T_Text* m_source;
  T_TextNumber m_work;
  std::string m_separators;
};
