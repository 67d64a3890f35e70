#pragma once
// The tile game's tutorial box, a member of `tile_game_panel`: it walks the player through a
// tutorial level page by page, pointing at cells, the goal counters, an optional tile and the
// tool shelf, and shows, once per campaign, the note on frozen tiles.
#include "ui/Button.h"
#include "ui/ScreenTextureHold.h"

#include <cstdint>

class BmpRes;
class TileCell;

class TileTutorialBox {
public:
    static constexpr int32_t WIDTH = 300, HEIGHT = 200;
    static constexpr int32_t LAST_PAGE = 8;

    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int32_t home_x = 0, home_y = 0, width = WIDTH, height = HEIGHT;
    int32_t page = 0;
    ScreenTextureHold texture; // "TUTORIN"
    BmpRes* bitmaps = nullptr;
    Button next_button;
    // The two pointed cells (row, column; -1 none) and whether the player swapped them.
    int32_t pointed_row[2] = {-1, -1}, pointed_column[2] = {-1, -1};
    uint8_t swap_done = 0;
    int32_t optional_row = -1, optional_column = -1;

    // Centred on the screen's rectangle.
    void init(int32_t screen_x1, int32_t screen_y1, int32_t screen_x2, int32_t screen_y2);
    void deinit();
    // Arguments above 0 replace the stored ones; the button follows.
    void move_to(int32_t x, int32_t y, int32_t w, int32_t h);
    void move_home() { move_to(home_x, home_y, width, height); }
    // Moves below the cell when the box covers it (grown by 24 pixels).
    void avoid_cell(const TileCell& cell);
    bool is_pointed_cell(int32_t row, int32_t column) const;
    bool has_pointed_cells() const { return pointed_row[0] >= 0 && pointed_row[1] >= 0; }
    void clear_pointed() { pointed_row[0] = pointed_row[1] = pointed_column[0] = pointed_column[1] = -1; }

    void update();
    // The pages of a running tutorial.
    void disp(uint8_t layer);
    void disp_frozen_note(uint8_t layer);
    // Ends the tutorial: the slot's own level starts without it.
    void finish();
    // Shown while the level of the screen is a tutorial.
    bool is_shown() const;

private:
    // The frame with TUTORIAL `text_no`; with `caption_no` (not 0) the next button and its caption.
    void draw_frame(uint8_t layer, int32_t text_no, int32_t caption_no);
    void draw_arrows_around(int32_t ax1, int32_t ay1, int32_t ax2, int32_t ay2) const;
    void draw_pair_arrows() const;
    bool arrows_lit() const;
};
