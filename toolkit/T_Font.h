#pragma once
// The text engine's font: every text is measured and drawn through one.
// The measuring and drawing operations come with the font kinds; here is
// only what owners of a font need to hold and delete one.

class T_Font {
 public:
  T_Font() = default;
  virtual ~T_Font() = default;
  T_Font(const T_Font&) = delete;
  T_Font& operator=(const T_Font&) = delete;
};
