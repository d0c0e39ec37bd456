// How the main window's controls follow its size: the table stretches with the
// window, the buttons keep their size and their distance from the lower right
// corner, the filter beside them its distance from the lower left one. Measured once from the
// initial layout, applied on every resize.
#pragma once

namespace fl {

struct ClientSize {
    int width;
    int height;
};

struct ControlRect {
    int x;
    int y;
    int width;
    int height;
    friend bool operator==(const ControlRect&, const ControlRect&) = default;
};

// A control whose left and top stay and whose right and bottom edges keep
// their distance from the client area's.
struct StretchAnchor {
    int left;
    int top;
    int rightDistance;
    int bottomDistance;
};

// A control of fixed size whose right and bottom edges keep their distance
// from the client area's.
struct CornerAnchor {
    int width;
    int height;
    int rightDistance;
    int bottomDistance;
};

// A control of fixed size whose left edge stays and whose bottom edge keeps its
// distance from the client area's.
struct LeftCornerAnchor {
    int left;
    int width;
    int height;
    int bottomDistance;
};

StretchAnchor CaptureStretch(ClientSize client, ControlRect control);
ControlRect ApplyStretch(ClientSize client, const StretchAnchor& anchor);

CornerAnchor CaptureCorner(ClientSize client, ControlRect control);
ControlRect ApplyCorner(ClientSize client, const CornerAnchor& anchor);

LeftCornerAnchor CaptureLeftCorner(ClientSize client, ControlRect control);
ControlRect ApplyLeftCorner(ClientSize client, const LeftCornerAnchor& anchor);

}  // namespace fl
