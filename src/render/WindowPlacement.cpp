/*
 * Computes the client rectangle first, shrunk and centred for a window, then grows it by the frame
 * and pushes it back onto the desktop if needed.
 */
#include "render/WindowPlacement.h"

#include <algorithm>

PlacementRect compute_window_rect(int cw, int ch, int dw, int dh, const FrameWidths& frame, bool windowed) {
    PlacementRect r{0, 0, cw, ch};
    if (windowed) {
        const int max_w = dw * 9 / 10;
        const int max_h = dh * 9 / 10;
        const int framed_w = cw + frame.left + frame.right;
        const int framed_h = ch + frame.top + frame.bottom;
        if ((framed_w > max_w || framed_h > max_h) && cw > 0 && ch > 0) {
            // The smaller ratio fits both directions. A borderless 1024 x 768 window on a desktop
            // of that size has limits 921 and 691, becomes 921 x 690 and lands at 51, 39.
            const float s = std::min(float(max_w - frame.left - frame.right) / float(cw),
                                     float(max_h - frame.top - frame.bottom) / float(ch));
            r.right = int(float(cw) * s);
            r.bottom = int(float(ch) * s);
        }
        const int w = r.right - r.left, h = r.bottom - r.top;
        r = {(dw - w) / 2, (dh - h) / 2, (dw + w) / 2, (dh + h) / 2};
    }
    r.left -= frame.left;
    r.top -= frame.top;
    r.right += frame.right;
    r.bottom += frame.bottom;
    if (windowed) {
        if (r.top < 0) {
            // Moving the opposite edge by the same amount keeps the size: -20 to 700 becomes 0 to
            // 720.
            r.bottom -= r.top;
            r.top = 0;
        }
        if (r.left < 0) {
            r.right -= r.left;
            r.left = 0;
        }
    }
    return r;
}
