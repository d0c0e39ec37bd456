/*
 * Each capture function measures a control once against one client size, and its apply partner
 * turns those distances into a rectangle for another size. Applying an anchor to the client size
 * it was captured with gives back the original rectangle. Nothing is stored here: the caller keeps
 * the anchors.
 */
#include "core/control_anchors.h"

namespace fl {

StretchAnchor CaptureStretch(ClientSize client, ControlRect control) {
    return StretchAnchor{control.x, control.y, client.width - (control.x + control.width),
                         client.height - (control.y + control.height)};
}

ControlRect ApplyStretch(ClientSize client, const StretchAnchor& anchor) {
    // Both side distances are taken off the width: left 10 and right distance 10 in a client area
    // 500 wide give 480.
    return ControlRect{anchor.left, anchor.top, client.width - anchor.rightDistance - anchor.left,
                       client.height - anchor.bottomDistance - anchor.top};
}

CornerAnchor CaptureCorner(ClientSize client, ControlRect control) {
    return CornerAnchor{control.width, control.height, client.width - (control.x + control.width),
                        client.height - (control.y + control.height)};
}

ControlRect ApplyCorner(ClientSize client, const CornerAnchor& anchor) {
    // Found from the far edge back: a 75 wide button with right distance 10 in a client area 500
    // wide starts at 415.
    return ControlRect{client.width - anchor.rightDistance - anchor.width,
                       client.height - anchor.bottomDistance - anchor.height, anchor.width,
                       anchor.height};
}

LeftCornerAnchor CaptureLeftCorner(ClientSize client, ControlRect control) {
    return LeftCornerAnchor{control.x, control.width, control.height,
                            client.height - (control.y + control.height)};
}

ControlRect ApplyLeftCorner(ClientSize client, const LeftCornerAnchor& anchor) {
    return ControlRect{anchor.left, client.height - anchor.bottomDistance - anchor.height,
                       anchor.width, anchor.height};
}

}  // namespace fl
