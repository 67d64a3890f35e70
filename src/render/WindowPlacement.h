#pragma once
// Where the game window goes for a display mode. Full screen, the client area is the mode
// at the desktop's origin. In a window it is centred on the desktop and, when its framed
// size would not fit nine tenths of the desktop, scaled down keeping its aspect ratio.
struct PlacementRect {
    int left, top, right, bottom;
};

// The frame's widths around the client area (0 for a borderless window).
struct FrameWidths {
    int left, top, right, bottom;
};

// Returns the outer rectangle of the window (client area grown by the frame) on the
// desktop; a window whose frame would start above or left of the desktop is moved onto it.
PlacementRect compute_window_rect(int client_width, int client_height, int desktop_width, int desktop_height,
                                  const FrameWidths& frame, bool windowed);
