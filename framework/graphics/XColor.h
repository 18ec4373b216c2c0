#pragma once
// An RGB colour, stored blue, green, red and a fourth byte that is always
// zero, so that it moves as one 32-bit value 0x00RRGGBB. Arithmetic works
// per component and saturates to 0..255; a number operand counts only with
// its low byte.

#include <cstdint>

class XColor {
 public:
  constexpr XColor() = default;
  constexpr XColor(uint8_t red, uint8_t green, uint8_t blue) : m_blue(blue), m_green(green), m_red(red) {}
  // From 0x00RRGGBB.
  constexpr explicit XColor(uint32_t value)
      : m_blue(static_cast<uint8_t>(value)),
        m_green(static_cast<uint8_t>(value >> 8)),
        m_red(static_cast<uint8_t>(value >> 16)) {}
  // From a Windows colour reference 0x00BBGGRR (red in the low byte).
  static constexpr XColor FromColorRef(uint32_t value) {
    return XColor(static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                  static_cast<uint8_t>(value >> 16));
  }
  // The Windows colour reference 0x00BBGGRR.
  constexpr uint32_t ToColorRef() const {
    return static_cast<uint32_t>(m_red) | static_cast<uint32_t>(m_green) << 8 |
           static_cast<uint32_t>(m_blue) << 16;
  }

  constexpr uint8_t GetRed() const { return m_red; }
  constexpr uint8_t GetGreen() const { return m_green; }
  constexpr uint8_t GetBlue() const { return m_blue; }
  constexpr void SetRed(uint8_t v) { m_red = v; }
  constexpr void SetGreen(uint8_t v) { m_green = v; }
  constexpr void SetBlue(uint8_t v) { m_blue = v; }
  constexpr void Set(uint8_t red, uint8_t green, uint8_t blue) {
    m_red = red;
    m_green = green;
    m_blue = blue;
  }
  // 0x00RRGGBB.
  constexpr uint32_t GetValue() const {
    return static_cast<uint32_t>(m_red) << 16 | static_cast<uint32_t>(m_green) << 8 | m_blue;
  }

  friend constexpr bool operator==(const XColor& a, const XColor& b) {
    return a.m_red == b.m_red && a.m_green == b.m_green && a.m_blue == b.m_blue;
  }
  // By the 32-bit value: -1, 0 or 1.
  int Compare(const XColor& other) const;

  // (30 red + 59 green + 11 blue) / 100.
  int GetLuminance() const;
  // 255 x (x / 255)^(1 / gamma), rounded, for each component; nothing for
  // a gamma of exactly 1.0 or one that is not a positive finite number.
  void ApplyGamma(double gamma);

  XColor& operator+=(const XColor& c);
  XColor& operator-=(const XColor& c);
  XColor& operator+=(int32_t n);
  XColor& operator-=(int32_t n);
  XColor& operator*=(int32_t n);
  // The integer quotient of each component; a divisor whose low byte is 0
  // leaves the colour as it is.
  XColor& operator/=(int32_t n);
  friend XColor operator+(XColor a, const XColor& b) { return a += b; }
  friend XColor operator-(XColor a, const XColor& b) { return a -= b; }
  friend XColor operator+(XColor a, int32_t n) { return a += n; }
  friend XColor operator-(XColor a, int32_t n) { return a -= n; }
  friend XColor operator*(XColor a, int32_t n) { return a *= n; }
  friend XColor operator/(XColor a, int32_t n) { return a /= n; }

  static const XColor kBlack;
  static const XColor kWhite;
  static const XColor kRed;
  static const XColor kYellow;
  static const XColor kBlue;
  static const XColor kGreen;
  static const XColor kLightGrey;
  static const XColor kDarkGrey;

 private:
  uint8_t m_blue = 0;
  uint8_t m_green = 0;
  uint8_t m_red = 0;
  uint8_t m_unused = 0;
};

static_assert(sizeof(XColor) == 4);

inline constexpr XColor XColor::kBlack{0, 0, 0};
inline constexpr XColor XColor::kWhite{255, 255, 255};
inline constexpr XColor XColor::kRed{255, 0, 0};
inline constexpr XColor XColor::kYellow{255, 255, 0};
inline constexpr XColor XColor::kBlue{0, 0, 255};
inline constexpr XColor XColor::kGreen{0, 255, 0};
inline constexpr XColor XColor::kLightGrey{197, 197, 197};
inline constexpr XColor XColor::kDarkGrey{128, 128, 128};
