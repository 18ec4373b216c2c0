#pragma once
// The mark-up reader: cuts every "<<...>>" command out of a text and puts
// the command's embedded object in its place, one character 255. The kind
// of object is chosen by the command's first four characters through a
// table of known keywords whose factories the object kinds register; a
// known keyword without a registered kind gets the placeholder base object.

#include <cstdint>

class T_EmbedObj;
class T_Text;
class T_TextNumber;

using T_EmbedFactory = T_EmbedObj* (*)();

class T_EmbedRead {
 public:
  T_EmbedRead();
  virtual ~T_EmbedRead();
  T_EmbedRead(const T_EmbedRead&) = delete;
  T_EmbedRead& operator=(const T_EmbedRead&) = delete;

  // Replaces every command of the text; an unclosed "<<" and all after it
  // stay as they are.
  void Scan(T_Text& text);
  // The object of one command, inserted at pos; false when the command
  // left nothing ("none", an unknown keyword, a tab stop).
  virtual bool ReadCommand(T_Text& text, int32_t pos, T_Text& content);

  // anim, colr, font, frac, link, sprt, tabb and undr ("none" is known too,
  // and makes nothing).
  static bool IsKnownKeyword(uint32_t keyword);
  // Registers the kind of a known keyword (null: the placeholder again) and
  // answers the one it replaces; an unknown keyword is refused with
  // std::invalid_argument.
  static T_EmbedFactory SetKindFactory(uint32_t keyword, T_EmbedFactory factory);

  // The reader of parses that name none, made on first use.
  static T_EmbedRead* GetSharedReader();
  // Deletes the shared reader and installs another (null: made again on
  // the next use); the toolkit module calls it with null when it closes.
  static void SetSharedReader(T_EmbedRead* reader);

 private:
  T_TextNumber* m_work;
};
