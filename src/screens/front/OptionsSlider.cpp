/*
 * Gives a scroll bar the look of the options pages by installing paint as its drawing callback,
 * which chooses the thumb from the drag state and the mouse.
 */
#include "screens/front/OptionsSlider.h"

#include "shell/InputDevice.h"
#include "ui/BmpRes.h"
#include "ui/HScrollBar.h"
#include "ui/View2D.h"

void OptionsSlider::init(HScrollBar& slider, int16_t x, int16_t y) {
    // The corners are inclusive, hence the - 1: x = 100 gives a right edge of 249.
    slider.init_slider(x, y, int16_t(x + TRACK_W - 1), int16_t(y + TRACK_H - 1), THUMB_W, &OptionsSlider::paint, 0,
                       1, 1);
}

const char* OptionsSlider::thumb_bitmap(const HScrollBar& slider) {
    // Tested first, so the thumb stays pressed when a drag leaves the track.
    if (slider.dragging) return "sliderpD";
    if (input_device.is_mouse_in_area(slider.x1, slider.y1, slider.x2, slider.y2)) return "sliderpH";
    return "sliderpU";
}

int32_t OptionsSlider::paint(ScrollBar* bar, uint8_t layer) {
    if (!(layer & 1)) return 1;
    HScrollBar* slider = static_cast<HScrollBar*>(bar);
    const uint32_t white = 0xFFFFFFFF;
    view_2d.draw_bitmap(slider->x1 - 5, slider->y1, "slidebar", &game_option_ex_res, white, 0, 0, 0, -1, -1, -1, -1,
                        0, slider->x2 - 5, -1, 0.0f);
    view_2d.draw_bitmap(slider->thumb_left() + 6, slider->y1 - 4, thumb_bitmap(*slider), &game_option_res, white, 0,
                        0, 0, -1, -1, -1, -1, 0, -1, -1, 0.0f);
    return 1;
}
