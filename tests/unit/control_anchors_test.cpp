/*
 * Captures how three controls sit in a client area once, at 624x300, then applies the same anchors
 * to the initial, a larger and a smaller size. Each expected rectangle is derived from the capture
 * alone, so no result may build on an earlier resize.
 */
#include "core/control_anchors.h"

#include <gtest/gtest.h>

namespace {

TEST(ControlAnchors, TheTableStretchesAndTheButtonsAndTheFilterKeepTheirCornerDistance) {
    const fl::ClientSize initial{624, 300};
    const fl::ControlRect table{10, 11, 603, 250};
    const fl::ControlRect exit{539, 269, 75, 23};
    const fl::ControlRect filter{10, 269, 190, 23};
    const fl::StretchAnchor tableAnchor = fl::CaptureStretch(initial, table);
    const fl::CornerAnchor exitAnchor = fl::CaptureCorner(initial, exit);
    const fl::LeftCornerAnchor filterAnchor = fl::CaptureLeftCorner(initial, filter);

    EXPECT_EQ(fl::ApplyStretch(initial, tableAnchor), table);
    EXPECT_EQ(fl::ApplyCorner(initial, exitAnchor), exit);
    EXPECT_EQ(fl::ApplyLeftCorner(initial, filterAnchor), filter);

    const fl::ClientSize larger{824, 400};
    EXPECT_EQ(fl::ApplyStretch(larger, tableAnchor), (fl::ControlRect{10, 11, 803, 350}));
    EXPECT_EQ(fl::ApplyCorner(larger, exitAnchor), (fl::ControlRect{739, 369, 75, 23}));
    EXPECT_EQ(fl::ApplyLeftCorner(larger, filterAnchor), (fl::ControlRect{10, 369, 190, 23}));

    // The client shrinks by 430 and 170, so the table goes from 603x250 to 173x80, while the
    // corner button moves to 539-430=109, 269-170=99 at unchanged size.
    const fl::ClientSize smaller{194, 130};
    EXPECT_EQ(fl::ApplyStretch(smaller, tableAnchor), (fl::ControlRect{10, 11, 173, 80}));
    EXPECT_EQ(fl::ApplyCorner(smaller, exitAnchor), (fl::ControlRect{109, 99, 75, 23}));
    EXPECT_EQ(fl::ApplyLeftCorner(smaller, filterAnchor), (fl::ControlRect{10, 99, 190, 23}));
}

}  // namespace
