#include "core/contrast.h"

#include <algorithm>
#include <cmath>

namespace fl {
namespace {

double Linear(std::uint8_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

std::uint8_t Mix(std::uint8_t from, std::uint8_t toward, double share) {
    return static_cast<std::uint8_t>(std::lround(from + (toward - from) * share));
}

bool StandsOut(Rgb colour, std::initializer_list<Rgb> backgrounds, double minimum) {
    return std::all_of(backgrounds.begin(), backgrounds.end(), [&](Rgb background) {
        return ContrastRatio(colour, background) >= minimum;
    });
}

}  // namespace

double RelativeLuminance(Rgb colour) {
    return 0.2126 * Linear(colour.red) + 0.7152 * Linear(colour.green) +
           0.0722 * Linear(colour.blue);
}

double ContrastRatio(Rgb a, Rgb b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb TowardContrast(Rgb from, Rgb toward, std::initializer_list<Rgb> backgrounds, double minimum) {
    constexpr int kSteps = 20;
    for (int step = 0; step <= kSteps; ++step) {
        const double share = static_cast<double>(step) / kSteps;
        const Rgb mixed{Mix(from.red, toward.red, share), Mix(from.green, toward.green, share),
                        Mix(from.blue, toward.blue, share)};
        if (StandsOut(mixed, backgrounds, minimum)) return mixed;
    }
    return toward;
}

}  // namespace fl
