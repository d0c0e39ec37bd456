// How far apart two colours stand for the eye: the contrast ratio of their
// relative luminances (sRGB), 1 for the same colour up to 21 for black on
// white. A mark in a row must stand at least kMarkContrast from the row's
// background, or people with weak sight miss it.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace fl {

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr double kMarkContrast = 3.0;

double RelativeLuminance(Rgb colour);
double ContrastRatio(Rgb a, Rgb b);

// from itself when it stands at least minimum from every background; else
// the first of the colours between from and toward (in 5 % steps) that does;
// toward when none does.
Rgb TowardContrast(Rgb from, Rgb toward, std::initializer_list<Rgb> backgrounds, double minimum);

}  // namespace fl
