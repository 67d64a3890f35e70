#pragma once
// Presses for a whole run driven from a timer that polls the game as a player looks at it:
// a press goes down on one poll and comes up on the next.
#include "SdlClick.h"
#include "ui/Button.h"
#include "ui/View2D.h"

struct PolledPresses {
    bool release_due = false; // a press waits for its release on the next poll
    int release_x = 0, release_y = 0;
    int last_x = -1, last_y = -1;

    // The release of the last press, when one is due; true when it went out this poll.
    bool release() {
        if (!release_due) return false;
        push_sdl_left(false, release_x, release_y);
        release_due = false;
        return true;
    }
    // A screen that opens slides or settles into place over a few frames: a place is pressed
    // only once two polls in a row find it at the same point.
    bool press_at(int x, int y) {
        if (x != last_x || y != last_y) {
            last_x = x, last_y = y;
            return false;
        }
        push_sdl_pointer(x, y);
        push_sdl_left(true, x, y);
        release_due = true;
        release_x = x, release_y = y;
        return true;
    }
    // The middle of a button's place on the screen: a button laid out for 1024 x 768 is scaled
    // to the display mode the game runs in.
    bool press(const Button& b) {
        int32_t r[4] = {b.hit_x1, b.hit_y1, b.hit_x2, b.hit_y2};
        if (b.head.scale) {
            float fx = 0, fy = 0;
            View2D::scale_to_screen(b.hit_x1, b.hit_y1, b.hit_x2, b.hit_y2, &fx, &fy, &r[0], &r[1], &r[2], &r[3]);
        }
        return press_at((r[0] + r[2]) / 2, (r[1] + r[3]) / 2);
    }
};
