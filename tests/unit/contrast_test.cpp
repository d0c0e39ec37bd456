#include "core/contrast.h"

#include <gtest/gtest.h>

namespace {

constexpr fl::Rgb kWhite{255, 255, 255};
constexpr fl::Rgb kBlack{0, 0, 0};

TEST(Contrast, RatiosRunFromOneForTheSameColourToTwentyOneForBlackOnWhite) {
    const struct {
        fl::Rgb a;
        fl::Rgb b;
        double ratio;
    } cases[] = {
        {kBlack, kWhite, 21.0},
        {kWhite, kBlack, 21.0},  // either way round
        {kWhite, kWhite, 1.0},
        {{0x76, 0x76, 0x76}, kWhite, 4.54},  // the usual lightest grey for text on white
        {{0xBE, 0xBE, 0xBE}, kWhite, 1.86},
        {{0xFF, 0xFF, 0x00}, kWhite, 1.07},  // yellow on white: hardly there
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(fl::ContrastRatio(c.a, c.b), c.ratio, 0.01);
    }
}

TEST(Contrast, TowardContrastKeepsAColourThatStandsOutAndElseMovesJustFarEnough) {
    // Already 4.5:1 from both: kept.
    EXPECT_EQ(fl::TowardContrast({0x76, 0x76, 0x76}, kBlack, {kWhite, {0xF7, 0xF7, 0xF7}}, 3.0),
              (fl::Rgb{0x76, 0x76, 0x76}));
    // A light grey darkened toward black until 3:1 from both backgrounds, no further.
    const fl::Rgb moved =
        fl::TowardContrast({0xBE, 0xBE, 0xBE}, kBlack, {kWhite, {0xF7, 0xF7, 0xF7}}, 3.0);
    EXPECT_GE(fl::ContrastRatio(moved, kWhite), 3.0);
    EXPECT_GE(fl::ContrastRatio(moved, {0xF7, 0xF7, 0xF7}), 3.0);
    EXPECT_LT(fl::ContrastRatio(moved, {0xF7, 0xF7, 0xF7}), 3.5);
    // No colour stands 5:1 from black and white at once: the target.
    EXPECT_EQ(fl::TowardContrast({0x80, 0x80, 0x80}, {0x10, 0x20, 0x30}, {kWhite, kBlack}, 5.0),
              (fl::Rgb{0x10, 0x20, 0x30}));
}

}  // namespace
