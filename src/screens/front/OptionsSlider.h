#pragma once
// The look every slider of the options pages shares: a 150 x 20 track with a 40-pixel thumb,
// painted from the options dialog's bitmap sets in the bitmap layer only.
#include <cstdint>

class HScrollBar;
class ScrollBar;

class OptionsSlider {
public:
    static constexpr int16_t TRACK_W = 150, TRACK_H = 20, THUMB_W = 40;

    // Makes the slider at (x, y) with the options look, unscaled, enabled and shown.
    static void init(HScrollBar& slider, int16_t x, int16_t y);
    // The bar "slidebar" stretched along the track and over it the thumb: "sliderpD" while it is
    // dragged, "sliderpH" while the mouse is over the track, else "sliderpU".
    static int32_t paint(ScrollBar* bar, uint8_t layer);
    // The thumb's bitmap for the slider's state.
    static const char* thumb_bitmap(const HScrollBar& slider);
};
