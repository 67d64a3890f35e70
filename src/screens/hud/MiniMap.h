#pragma once
// The minimap, global `mini_map`: a panel in the upper right corner of the city view that shows
// the shown city one screen pixel per cell, coloured by ownership, profit or land value, with the
// outline of the ground the camera sees, the city's landmarks with their help tips and a title.
// Pressing on the map sends the city camera to the pressed cell. It is opened by `relayout`
// followed by `open`, and closed by `close` followed by `after_close`.
#include "ui/Button.h"

#include <cstdint>
#include <vector>

class City;
class Texture;

class MiniMap {
public:
    static constexpr uint32_t TEXTURE_DELAY = 10000; // ms the textures outlive a close
    static constexpr int32_t LANDMARKS = 9;
    // The six held textures: the sheet, the four city pictures, the overlay.
    enum : int { SHEET = 0, PICTURE_1 = 1, OVERLAY = 5, TEXTURES = 6 };

    Button close_button, all_button, mine_button, opponents_button;
    Button ownership_button, profit_button, land_value_button;
    Button landmark_buttons[LANDMARKS];
    Texture* textures[TEXTURES] = {};
    uint8_t visible = 0;         // the panel is open
    uint8_t overlay_built = 0;   // the overlay holds the colours of the current settings
    std::vector<uint32_t> overlay_texels; // what the overlay holds, row by row, for drawing it in runs
    int16_t show_mode = 0;       // what the overlay colours: 0 ownership, 1 profit, 2 land value
    int16_t overlay_mode = 0;    // which restaurants it shows: 0 all, 1 the player's, 2 the opponents'
    uint32_t close_time = 0;     // frame time of the last close; 0 while open and before any
    int32_t screen_rect[4] = {}; // left, right, top, bottom
    int16_t panel_left = 0, panel_right = 0;
    int16_t extra_height = 0, extra_width = 0; // cells the city exceeds 100 by, 0 when it does not
    City* city = nullptr;                      // at the last relayout
    City* overlay_city = nullptr;              // the city the held overlay was built for

    MiniMap() = default;
    MiniMap(const MiniMap&) = delete;
    MiniMap& operator=(const MiniMap&) = delete;

    void init();
    void deinit();
    void relayout();
    void open() {
        visible = 1;
        close_time = 0;
    }
    void close();
    void after_close() {}
    void refresh_overlay();
    void build_overlay();
    int32_t disp(uint8_t layer);
    int32_t detect();
    int32_t detect_if_active(uint8_t already_handled) { return already_handled ? 0 : detect(); }
    void update();
    void sync_buttons();
    // The cell under a screen point, mirrored as the overlay is: x in -1 to width - 1.
    void pick_ground_cell(int32_t sx, int32_t sy, int32_t* cell_x, int32_t* cell_y) const;

    int32_t map_width() const;
    int32_t map_height() const;
    // Screen pixels a side of a cell takes: the map fills the hundred pixels the panel is made
    // for, so a small city is not a speck in its corner (1 for a city 100 cells across or more).
    int32_t cell_pixels() const;
    Texture* overlay() const { return textures[OVERLAY]; }

private:
    void draw_overlay(int32_t x0, int32_t y0);
    void release_overlay();
    void release_textures();
    void rebuild_overlay();
};

// The overlay's texels of one city, row by row (`width` texels a row), as `build_overlay`
// writes them: the colours of `view_mode` and `filter`, the wizard's colours while
// `wizard_shown`.
void mini_map_colour_cells(const City& city, int32_t view_mode, int32_t filter, bool wizard_shown,
                           uint32_t* texels, int32_t pitch_words);

// The graded colours of the overlay (0xAARRGGBB, green always 0): a land value of 0 to 100 runs
// from blue to red, a month's profit of -1000 to 1000 from dark to purple.
uint32_t mini_map_land_colour(int32_t land_value);
uint32_t mini_map_profit_colour(float profit);

extern MiniMap mini_map;
