// The tile game's tutorial box: its pages, its finish into the slot's own level, and the note on
// frozen tiles.
#include "contest/TileTutorialBox.h"

#include "contest/TileGame.h"
#include "contest/TileGameIn.h"
#include "core/ErrorReport.h"
#include "game/Game.h"
#include "game/TutorialPanel.h"
#include "shell/Sys.h"
#include "tables/T_TGAME.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"

#include <algorithm>

namespace {
constexpr uint32_t TILE_BOX_WHITE = 0xFFFFFFFF, TILE_BOX_BLACK = 0xFF000000;

void tile_box_piece(const char* name, BmpRes* set, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    view_2d.draw_bitmap(x1, y1, name, set, TILE_BOX_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, x2, y2, 0.0f);
}
} // namespace

void TileTutorialBox::init(int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2) {
    // Set before the button is initialised, which takes its pictures from the same set.
    bitmaps = &tutorial_panel_res;
    width = WIDTH, height = HEIGHT;
    home_x = (sx2 - sx1 - WIDTH) / 2;
    home_y = (sy2 - sy1 - HEIGHT) / 2;
    page = 0;
    next_button.init(0, 0, bitmaps, "nexto", "nextd", "nexth", nullptr, 0, 0, 0, 1, 1, 0, 0, 0);
    move_home();
    clear_pointed();
    swap_done = 0;
    optional_row = optional_column = -1;
}

// The bitmap set is shared and only the pointer to it is dropped. Drawing the box after this ends
// in draw_frame's fatal error until init has run again.
void TileTutorialBox::deinit() {
    texture.release_all();
    x1 = y1 = x2 = y2 = 0;
    page = 0;
    next_button.deinit();
    bitmaps = nullptr;
}

// A value of zero or less keeps the current one, so -1 for w and h moves the box without resizing
// it, and the box cannot be moved to coordinate 0. The far corner and the button are then
// recomputed: moved to (300, 200), the box has its button at (565, 360).
void TileTutorialBox::move_to(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (x > 0) x1 = x;
    if (y > 0) y1 = y;
    if (w > 0) width = w;
    if (h > 0) height = h;
    x2 = x1 + width;
    y2 = y1 + height;
    if (next_button.created) next_button.move(int16_t(x1 + 265), int16_t(y1 + 160), -1, -1, 0);
}

void TileTutorialBox::avoid_cell(const TileCell& cell) {
    // The cell is widened by 24 pixels on each side to leave room for the arrows around it.
    const bool overlaps = x1 <= cell.base.x2 + 24 && x2 >= cell.base.x1 - 24 && y1 <= cell.base.y2 + 24 &&
                          y2 >= cell.base.y1 - 24;
    // 54 is the 24 pixels of the arrows plus a gap of 30, the same distance update keeps below the
    // hinted pair.
    if (overlaps) move_to(home_x, cell.base.y2 + 54, -1, -1);
}

// The test on row stops a negative row from ever counting as pointed at.
bool TileTutorialBox::is_pointed_cell(int32_t row, int32_t column) const {
    for (int32_t i = 0; i < 2; ++i)
        if (pointed_row[i] == row && pointed_column[i] == column && row >= 0) return true;
    return false;
}

bool TileTutorialBox::is_shown() const {
    return tile_game_panel.visible && tile_game.tutorial;
}

// Moves the tutorial along by page number. Pages 1, 3, 5 and 7 show text, while 0, 2, 4 and 6 draw
// nothing: they wait for the board or place the box for the page that follows.
void TileTutorialBox::update() {
    switch (page) {
    case 0: {
        TileCell* a = tile_game.get_hint_cell(0);
        TileCell* b = tile_game.get_hint_cell(1);
        // Waits until the board is at rest and has a hint, since the first page asks about that
        // very pair of cells.
        if (!a || !b || tile_game.state != TileGame::READY) break;
        pointed_row[0] = a->row, pointed_column[0] = a->column;
        pointed_row[1] = b->row, pointed_column[1] = b->column;
        const int32_t ax1 = std::min(a->base.x1, b->base.x1) - 24, ay1 = std::min(a->base.y1, b->base.y1) - 24;
        const int32_t ax2 = std::max(a->base.x2, b->base.x2) + 24, ay2 = std::max(a->base.y2, b->base.y2) + 24;
        if (x1 <= ax2 && x2 >= ax1 && y1 <= ay2 && y2 >= ay1) move_to(home_x, ay2 + 30, -1, -1);
        page = 1;
        break;
    }
    case 1:
        // The flag is cleared as it is used, so one swap moves the tutorial on only once.
        if (swap_done) {
            move_home();
            swap_done = 0;
            page = 2;
        }
        break;
    case 2:
        // The goals are explained only after the board has settled from the swap.
        if (tile_game.state == TileGame::READY) {
            clear_pointed();
            page = 3;
        }
        break;
    case 4:
        // Without an optional tile on the board there is nothing to point at, so page 5 is
        // skipped.
        if (TileCell* c = tile_game.find_optional_tile()) {
            optional_row = c->row, optional_column = c->column;
            move_to(home_x, c->base.y2 + 30, -1, -1);
            page = 5;
        } else {
            page = 6;
        }
        break;
    case 6: {
        const Button& first = tile_game_panel.tool_buttons[0];
        move_to(home_x, first.y2 + 30, -1, -1);
        page = 7;
        break;
    }
    case LAST_PAGE:
        finish();
        break;
    default:
        break;
    }
}

// Puts the box back to its first page and then starts the level the slot holds as its next one.
// With a slot number out of range only the reset happens.
void TileTutorialBox::finish() {
    tile_game_panel.reset_state();
    const int32_t slot = tile_game_panel.slot;
    const TileGameSlot* s = slot >= 0 && slot < Game::TILE_GAME_SLOTS ? &cur_game.tile_games[slot] : nullptr;
    page = 0;
    clear_pointed();
    swap_done = 0;
    move_home();
    if (!s) return;
    // Level and mode are copied first because s points into the very slot that set_tile_game is
    // about to set.
    const std::string level = s->next_level;
    const uint8_t mode = s->next_mode;
    cur_game.set_tile_game(slot, level.c_str(), mode, 0);
    cur_game.start_tile_game(slot);
}

bool TileTutorialBox::arrows_lit() const {
    // Blinks with a period of two seconds: dark from 0 to 999 ms, lit from 1000 to 1999 ms.
    return (sys.game_time_ms / 1000) % 2 == 1;
}

// Puts one arrow at each corner of the rectangle, just outside it; the 24 pixel offset is the room
// the left and upper arrows take.
void TileTutorialBox::draw_arrows_around(int32_t ax1, int32_t ay1, int32_t ax2, int32_t ay2) const {
    if (!arrows_lit()) return;
    tile_box_piece("rightd", bitmaps, ax1 - 24, ay1 - 24, -1, -1);
    tile_box_piece("downl", bitmaps, ax2, ay1 - 24, -1, -1);
    tile_box_piece("upr", bitmaps, ax1 - 24, ay2, -1, -1);
    tile_box_piece("leftu", bitmaps, ax2, ay2, -1, -1);
}

void TileTutorialBox::draw_pair_arrows() const {
    if (!arrows_lit() || !has_pointed_cells()) return;
    const TileCell* a = tile_game.get_cell(pointed_row[0], pointed_column[0]);
    const TileCell* b = tile_game.get_cell(pointed_row[1], pointed_column[1]);
    if (!a || !b) return;
    // Cells side by side get one arrow at each outer end and arrows above and below both. The
    // border between them is left free, where an arrow would cover the neighbouring tile.
    if (a->row == b->row) {
        const TileCell* l = a->column < b->column ? a : b;
        const TileCell* r = l == a ? b : a;
        // The offset of 10 centres a 24 pixel arrow on a 44 pixel cell.
        tile_box_piece("right", bitmaps, l->base.x1 - 24, l->base.y1 + 10, -1, -1);
        tile_box_piece("left", bitmaps, r->base.x2, r->base.y1 + 10, -1, -1);
        for (const TileCell* c : {a, b}) {
            tile_box_piece("down", bitmaps, c->base.x1 + 10, c->base.y1 - 24, -1, -1);
            tile_box_piece("up", bitmaps, c->base.x1 + 10, c->base.y2, -1, -1);
        }
    } else {
        // For cells one above the other the upper one is found by its screen position, as rows
        // count from the bottom.
        const TileCell* top = a->base.y1 < b->base.y1 ? a : b;
        const TileCell* low = top == a ? b : a;
        for (const TileCell* c : {a, b}) {
            tile_box_piece("right", bitmaps, c->base.x1 - 24, c->base.y1 + 10, -1, -1);
            tile_box_piece("left", bitmaps, c->base.x2, c->base.y1 + 10, -1, -1);
        }
        tile_box_piece("down", bitmaps, top->base.x1 + 10, top->base.y1 - 24, -1, -1);
        tile_box_piece("up", bitmaps, low->base.x1 + 10, low->base.y2, -1, -1);
    }
}

// Draws the box for one text. Layer bit 1 paints the frame and bit 4 the texts, and the button
// gets the whole mask. A caption number of 0 means no button, as on the page that waits for a
// swap.
void TileTutorialBox::draw_frame(uint8_t layer, int32_t text_no, int32_t caption_no) {
    const bool button = caption_no != 0;
    if (!bitmaps || !bitmaps->loaded) error_report.fatal("The tutorial's bitmap set \"TUTORIN\" is not loaded.");
    texture.take(0, "TUTORIN");
    if (layer & 1) {
        // Nine pieces: corners at fixed size, edges and middle stretched between them. The inner
        // boundaries are fixed offsets from the top left, so a change of width or height reaches
        // only the right and bottom pieces.
        tile_box_piece("TL", bitmaps, x1, y1, x1 + 15, y1 + 15);
        tile_box_piece("T", bitmaps, x1 + 16, y1, x1 + 275, y1 + 15);
        tile_box_piece("TR", bitmaps, x1 + 276, y1, x2, y1 + 15);
        tile_box_piece("L", bitmaps, x1, y1 + 16, x1 + 15, y1 + 155);
        tile_box_piece("1PX", bitmaps, x1 + 16, y1 + 16, x1 + 275, y1 + 155);
        tile_box_piece("R", bitmaps, x1 + 276, y1 + 16, x2, y1 + 155);
        tile_box_piece("BL", bitmaps, x1, y1 + 156, x1 + 15, y2);
        tile_box_piece("B", bitmaps, x1 + 16, y1 + 156, x1 + 275, y2);
        tile_box_piece("BR", bitmaps, x1 + 276, y1 + 156, x2, y2);
    }
    if (button) next_button.disp(layer);
    if (!(layer & 4)) return;
    // The text table shares one result buffer: each text is drawn before the next is asked for.
    font_verdana_10.put_paragraph(int16_t(x1 + 20), int16_t(y1 + 40), int16_t(x2 - 20), int16_t(y1 + 140),
                                  t_tgame.tutorial_n(text_no), TILE_BOX_BLACK, 0, 0, 1, TILE_TEXT_STAGE_A, TILE_TEXT_STAGE_B, 0, 1.0f, 1.0f, 0, -1);
    if (button) {
        // Caption 6 starts 90 pixels left of the button, the other captions 35.
        const int32_t dx = caption_no == 6 ? 90 : 35;
        font_verdana_10.put(int16_t(next_button.x1 - dx), int16_t(next_button.y1 + 1), t_tgame.tutorial_n(caption_no),
                            TILE_BOX_WHITE, -1, 0, TILE_TEXT_STAGE_A, TILE_TEXT_STAGE_B, 0, 1.0f, 1.0f);
    }
}

void TileTutorialBox::disp(uint8_t layer) {
    const TileGameIn& s = tile_game_panel;
    switch (page) {
    case 1:
        draw_frame(layer, 1, 0);
        if (layer & 1) draw_pair_arrows();
        break;
    case 3: {
        draw_frame(layer, 2, 7);
        int32_t gx1 = 0, gy = 0, gx2 = 0, unused = 0;
        s.get_goal_slot_pos(0, gx1, gy);
        // The frame of arrows runs from the first goal slot to the last. The lower bound of 0
        // keeps the slot number valid when no goal types are counted, and the second height is not
        // needed as the first serves for both.
        s.get_goal_slot_pos(std::max(0, tile_game.goal_type_count - 1), gx2, unused);
        if (layer & 1) draw_arrows_around(gx1 - 20, gy - 20, gx2 + 20, gy + 20);
        break;
    }
    case 5: {
        draw_frame(layer, 3, 7);
        const TileCell* c = tile_game.get_cell(optional_row, optional_column);
        // The cell is looked up anew on each draw from its stored row and column, and the arrows
        // are left out if there is none.
        if (c && (layer & 1)) draw_arrows_around(c->base.x1, c->base.y1, c->base.x2, c->base.y2);
        break;
    }
    case 7: {
        draw_frame(layer, 4, 6);
        // The first and the last of the five tool buttons span the whole row.
        if (layer & 1)
            draw_arrows_around(s.tool_buttons[0].x1, s.tool_buttons[0].y1, s.tool_buttons[4].x2, s.tool_buttons[4].y2);
        break;
    }
    default:
        break;
    }
}

// Uses the same box without touching the tutorial's page. The cell is the one validate_level
// recorded as the first frozen one.
void TileTutorialBox::disp_frozen_note(uint8_t layer) {
    draw_frame(layer, 5, 7);
    const TileCell* c = tile_game.get_cell(tile_game.frozen_row, tile_game.frozen_column);
    if (c && (layer & 1)) draw_arrows_around(c->base.x1, c->base.y1, c->base.x2, c->base.y2);
}
