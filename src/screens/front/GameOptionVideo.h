#pragma once
// The video tab page of the options dialog: an overall quality preset that drives an interior
// and a city preset and eleven single settings, the screen size (offered only over the title
// menu), the window switch, brightness and draw distance. A change of a single setting turns
// the presets above it to "custom"; Apply writes both option files, resets the display when its
// mode changed and, after a new screen size, has the interface made again for it.
#include "screens/front/OptionsTabPage.h"

#include <cstdint>

class AdapterModeSource;

class GameOptionVideo : public OptionsTabPage {
public:
    enum List : int32_t {
        LIST_QUALITY = 0,
        LIST_INTERIOR = 1,
        LIST_CITY = 2,
        LIST_FILTER = 3,
        LIST_MULTISAMPLE = 4,
        LIST_FLOOR = 5,
        LIST_WATER = 6,
        LIST_VIEW = 7,
        LIST_EFFECT = 8,
        LIST_INTERIOR_SHADOW = 9,
        LIST_CITY_SHADOW = 10,
        LIST_RESOLUTION = 11,
        LIST_COUNT = 12
    };
    enum Pair : int32_t { PAIR_FLY = 0, PAIR_WINDOWED = 1, PAIR_SCREEN_EFFECT = 2, PAIR_INTERIOR_EFFECTS = 3 };
    static constexpr int32_t SLIDER_BRIGHTNESS = 0, SLIDER_DISTANCE = 2;
    static constexpr int16_t PRESETS = 4, CUSTOM = 4;
    static constexpr int32_t SLIDER_MAX = 99;
    static constexpr int32_t DISTANCE_MIN = 7000, DISTANCE_SPAN = 13000;
    // The display-mode rows the page offers, when the display has them.
    static constexpr int32_t RESOLUTION_ROWS[2] = {2, 4};

    // The modes the offered resolutions are read from; null: the device's.
    static AdapterModeSource* mode_source;

    void init(int32_t button_total, int32_t list_total, int32_t slider_total) override;
    void leave() override {}
    void enter() override;
    int32_t detect(int32_t key) override;
    void disp(uint8_t layer) override;
    void apply(uint8_t now) override;
    void reload() override;
    void move() override;

    // The controls set by the presets, as the lists' reactions and `reload` set them.
    void apply_quality_preset(int32_t q);
    void apply_interior_preset(int32_t a);
    void apply_city_preset(int32_t b);
    // The page's reaction to list `list` taking `choice`.
    void react(int32_t list, int16_t choice);

    // Slider positions and values; a position stored and read back is itself.
    static int32_t brightness_position(float brightness);
    static float brightness_for(int32_t position);
    static int32_t distance_position(int32_t distance);
    static int32_t distance_for(int32_t position);
    // Whether display-mode row `row` can be offered: the display has that exact size in 32-bit
    // colour and the device can draw in it.
    static bool resolution_offered(AdapterModeSource& source, int32_t row);
    // The entry counts the device allows, from the capability bytes of the options.
    static int32_t filter_entries();
    static int32_t multisample_entries();
    static int32_t capped_entries(int32_t maximum, int32_t capability);

private:
    void fill_list(int32_t list, const int32_t* texts, int32_t count);
    void fill_resolutions(bool again);
    void place_rows();
};
