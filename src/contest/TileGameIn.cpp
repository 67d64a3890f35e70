// The tile game's screen: opening a slot's level, the board's layout, the timed animations, the
// finish into the game's slot, and the player's input.
#include "contest/TileGameIn.h"

#include "audio/SoundMan.h"
#include "contest/TileGame.h"
#include "contest/TileWinLos.h"
#include "game/CampaignVarArray.h"
#include "game/Game.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "ui/BmpRes.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

// Runs the tile game's screen: it lays out the board, times the visual effects and turns mouse
// input into calls on tile_game. Opening a level resets the screen, loads the level and remembers
// the slot that will receive the score. After that, update() advances hints, banners and the
// reshuffle animation, while detect() offers input to whichever overlay is active before the board
// and tools. The two share flags with the rules: a waiting reshuffle or an open note keeps the
// game paused until an animation or a click here resumes it.
int32_t TileGameIn::init() {
    x1 = y1 = 0;
    x2 = int16_t(cur_display_mode.width - 1);
    y2 = int16_t(cur_display_mode.height - 1);
    w = int16_t(cur_display_mode.width);
    h = int16_t(cur_display_mode.height);
    tile_bitmaps = &tile_game_res;
    ingredient_bitmaps = &ingredient_preview_res;
    textures.release_all();
    // The layout is 1024 wide and centred, so a screen width of 1280 shifts the tool shelf by 128,
    // giving 475.
    const int32_t left = (cur_display_mode.width - 1024) / 2 + 347;
    for (int32_t n = 0; n < 5; ++n) {
        Button& b = tool_buttons[n];
        b.init_custom(int16_t(left + TOOL_OFFSETS[n]), 20, int16_t(left + TOOL_OFFSETS[n] + 54), 80,
                      tile_tool_button_draw, 0, 0, 0, 1, 1);
        // The five buttons share one draw function, so each carries its own tool index.
        b.user_word_1 = uint32_t(n);
    }
    reset_state();
    tutorial_box.init(x1, y1, x2, y2);
    return 1;
}

int32_t TileGameIn::deinit() {
    textures.release_all();
    tile_bitmaps = ingredient_bitmaps = nullptr;
    for (Button& b : tool_buttons)
        b.deinit();
    tutorial_box.deinit();
    return 1;
}

// Puts selection, tool, hints and animations back to their starting values. The slot, visibility
// and frozen_note_shown are left alone; close() clears the latter two itself.
void TileGameIn::reset_state() {
    select_cell(-1, -1);
    tool_mode = NO_TOOL;
    last_action_time = sys.game_time_ms;
    hint_shown = 0;
    hint_time_shown = hint_time_hidden = 0;
    glow_alpha = 0;
    glow_direction = 1;
    spin_angle = 0;
    no_moves_message = reshuffle_pending = reshuffle_animating = 0;
    reshuffle_scale = 1.0f;
    reshuffle_shrinking = 1;
    combo_active = 0;
    combo_scale = 0.5f;
    combo_alpha = 0;
    popup_step = 5;
    wiggle_on = popups_on = combo_on = 1;
    const int32_t id = cur_display_mode.mode_id;
    panel_x0 = id == 3 || id == 4 ? 175 : 140;
    panel_y0 = id == 3 || id == 4 ? 755 : 565;
}

void TileGameIn::open(const char* level, int32_t slot_no, int32_t easier_count, int32_t from_file) {
    reset_state();
    if (from_file)
        tile_game.load_level_file(level);
    else
        tile_game.load_level(level);
    // Must follow the load, because it scales the time limit of the level now in tile_game. A
    // count of zero leaves the limit as it is.
    tile_game.extend_time(easier_count);
    slot = slot_no;
    tutorial_box.page = 0;
    tutorial_box.clear_pointed();
    tutorial_box.swap_done = 0;
    tutorial_box.move_home();
    visible = 1;
    drawn = 0;
}

void TileGameIn::close() {
    reset_state();
    tile_game.reset(true);
    tile_game_win_lose_panel.close();
    frozen_note_shown = 0;
    textures.closed(sys.frame_time_ms);
    visible = 0;
}

void TileGameIn::finish_won() {
    // The score is read before close(), which resets tile_game. The value passed on is the
    // displayed score, which may still be climbing towards the real one.
    if (visible) cur_game.set_tile_game_result(slot, tile_game.shown_score);
    close();
}

void TileGameIn::restart(bool easier) {
    cur_game.retry_tile_game(slot, easier ? 1 : 0);
}

void TileGameIn::give_up() {
    if (visible) cur_game.set_tile_game_result(slot, 0);
    close();
}

bool TileGameIn::level_over() const {
    return tile_game.started && (tile_game.goals_met || tile_game.time_up);
}

// Coordinates off the board are stored but leave nothing selected, so select_cell(-1, -1) is the
// way to clear a selection. Test cell_selected before using the row and column.
void TileGameIn::select_cell(int32_t row, int32_t column) {
    select_row = row;
    select_column = column;
    cell_selected = row >= 0 && column >= 0 && row < tile_game.rows && column < tile_game.columns;
}

bool TileGameIn::is_adjacent_to_selection(int32_t row, int32_t column) const {
    if (!cell_selected) return false;
    return (row == select_row && std::abs(column - select_column) == 1) ||
           (column == select_column && std::abs(row - select_row) == 1);
}

// Finds the column and row by testing each cell's inclusive bounds and stopping at the first hit.
// With the board at 100, x = 144 touches columns 0 and 1 and gives 0. Rows count upwards from the
// bottom edge, and callers must expect null outside the board.
TileCell* TileGameIn::cell_at(int32_t x, int32_t y) const {
    int32_t column = -1, row = -1;
    for (int32_t i = 0; i < tile_game.columns && column < 0; ++i)
        if (board_left + CELL * i <= x && x <= board_left + CELL * i + CELL) column = i;
    for (int32_t j = 0; j < tile_game.rows && row < 0; ++j)
        if (board_bottom - CELL * j - CELL <= y && y <= board_bottom - CELL * j) row = j;
    return tile_game.get_cell(row, column);
}

void TileGameIn::layout_board() {
    const int32_t width = cur_display_mode.width;
    // Centres the board in a 440 pixel square in the middle of the screen. Eight columns on a
    // width of 1024 give 44 + 292 = 336.
    board_left = (440 - CELL * tile_game.columns) / 2 + (width - 440) / 2;
    board_right = board_left + CELL * tile_game.columns;
    board_top = (440 - CELL * tile_game.rows) / 2 + 100;
    board_bottom = board_top + CELL * tile_game.rows;
    int32_t bx1 = INT_MAX, by1 = INT_MAX, bx2 = INT_MIN, by2 = INT_MIN;
    for (int32_t r = 0; r < tile_game.rows; ++r)
        for (int32_t c = 0; c < tile_game.columns; ++c) {
            TileCell& cell = tile_game.cells[r][c];
            cell.base.x1 = board_left + CELL * c;
            // Row 0 is the bottom row, so higher rows get smaller y values.
            cell.base.y1 = board_bottom - CELL * r - CELL;
            cell.base.x2 = cell.base.x1 + CELL;
            cell.base.y2 = cell.base.y1 + CELL;
            // Snaps the cell to its place and drops any movement in progress, since old targets
            // would refer to the previous layout.
            cell.current = cell.base;
            cell.target.set_none();
            cell.swapping = cell.falling = 0;
            bx1 = std::min(bx1, cell.base.x1), by1 = std::min(by1, cell.base.y1);
            bx2 = std::max(bx2, cell.base.x2), by2 = std::max(by2, cell.base.y2);
        }
    // An empty board would leave the INT_MAX and INT_MIN starting values in the bounds, so they
    // are not stored then.
    if (tile_game.rows > 0 && tile_game.columns > 0) {
        tile_game.bound_x1 = bx1, tile_game.bound_y1 = by1;
        tile_game.bound_x2 = bx2, tile_game.bound_y2 = by2;
    }
}

// Starts the banner over, replacing one still on screen. It fades in for 1.5 seconds and out
// during the next one; update() does the stepping.
void TileGameIn::show_combo(int32_t cx1, int32_t cy1, int32_t cx2, int32_t cy2, int32_t combo) {
    if (combo < 1) return;
    combo_active = 1;
    combo_x1 = cx1, combo_y1 = cy1, combo_x2 = cx2, combo_y2 = cy2;
    combo_number = combo;
    combo_scale = 0.5f;
    combo_alpha = 0;
    combo_fade_end = sys.game_time_ms + 1500;
    combo_end = sys.game_time_ms + 2500;
}

void TileGameIn::get_goal_slot_pos(int32_t k, int32_t& x, int32_t& y) const {
    x = panel_x0 + 60 * k - 50;
    y = panel_y0 + 51;
}

void TileGameIn::get_optional_slot_pos(int32_t k, int32_t& x, int32_t& y) const {
    x = panel_x0 + 60 * k - 90;
    y = panel_y0 + 147;
}

void TileGameIn::get_tool_button_centre(int32_t tool, int32_t& x, int32_t& y) const {
    const int32_t t = std::clamp(tool, 0, 4);
    // The last term is half a button's width in whole pixels, 27. For tool 2 on a width of 1024
    // the result is 347 + 135 + 27 = 509.
    x = (cur_display_mode.width - 1024) / 2 + 347 + TOOL_OFFSETS[t] + 55 / 2;
    y = 50;
}

// Only marks the reshuffle as waiting. The caller pauses the game, and detect() starts the
// animation, at once or after a click when there is a message.
void TileGameIn::request_reshuffle(bool with_message) {
    no_moves_message = with_message ? 1 : 0;
    reshuffle_pending = 1;
}

void TileGameIn::start_reshuffle_animation() {
    reshuffle_animating = 1;
    reshuffle_scale = 1.0f;
    reshuffle_shrinking = 1;
}

void TileGameIn::update() {
    textures.update(visible != 0, sys.frame_time_ms);
    // The note on frozen cells appears once per campaign, recorded by the variable "frozen". It
    // waits for READY so that the board is at rest when the game pauses.
    if (visible && !tile_game.tutorial && !frozen_note_shown && tile_game.has_frozen &&
        tile_game.state == TileGame::READY && !campaign_var_array.find_var("frozen")) {
        tile_game.pause();
        frozen_note_shown = 1;
        if (const TileCell* c = tile_game.get_cell(tile_game.frozen_row, tile_game.frozen_column))
            tutorial_box.avoid_cell(*c);
        campaign_var_array.add("frozen");
    }
    // While the note is open, hints, effects and the result window stand still; detect() closes
    // it.
    if (frozen_note_shown) return;
    if (visible && !level_over()) {
        const uint32_t now = sys.game_time_ms;
        if (tile_game.tutorial) {
            // A hint appears after more than five seconds without action, stays for 1.5 seconds
            // and then hides for at least one second before it returns.
            hint_shown = 0;
        } else if (!hint_shown && now - last_action_time > 5000 && now - hint_time_hidden > 1000) {
            hint_shown = 1;
            hint_time_shown = now;
        } else if (hint_shown && now - hint_time_shown >= 1500) {
            hint_shown = 0;
            hint_time_hidden = now;
        }
        if (combo_active) {
            combo_scale += 0.01f;
            // Alpha moves by 10 per update and is clamped, so it reaches 255 after 26 updates and
            // holds there until the fade begins.
            combo_alpha = std::clamp(combo_alpha + (now < combo_fade_end ? 10 : -10), 0, 255);
            if (now >= combo_end) combo_active = 0;
        }
        glow_alpha += 5 * glow_direction;
        if (glow_alpha >= 255 || glow_alpha <= 0) {
            // Clamping before the turn puts the value exactly on the limit, so the next step leads
            // back inside and the direction does not flip twice.
            glow_alpha = std::clamp(glow_alpha, 0, 255);
            glow_direction = -glow_direction;
        }
        spin_angle += 0.1f;
        if (spin_angle > 360.0f) spin_angle = 0;
        if (reshuffle_animating) {
            if (reshuffle_shrinking) {
                reshuffle_scale -= 0.01f;
                // Steps of 0.01 in floats land near, not on, 0 and 1.
                if (reshuffle_scale < 0.005f) {
                    reshuffle_scale = 0;
                    reshuffle_shrinking = 0;
                    reshuffle_pending = 0;
                    // The game resumes at scale zero, so process() mixes the tiles while they
                    // cannot be seen. They then grow back with the game already running.
                    tile_game.resume();
                }
            } else {
                reshuffle_scale += 0.01f;
                if (reshuffle_scale > 0.995f) {
                    reshuffle_scale = 1.0f;
                    reshuffle_animating = 0;
                    reshuffle_shrinking = 1;
                }
            }
            // Holding hints back and renewing the action time gives the player a full five seconds
            // on the new board.
            hint_shown = 0;
            last_action_time = now;
        }
        if (tile_game.tutorial) tutorial_box.update();
    }
    tile_game_win_lose_panel.update();
}

// ---- input

int32_t TileGameIn::detect_board(bool pointed_only) {
    const InputDevice& in = input_device;
    TileCell* under = cell_at(in.mouse_x, in.mouse_y);
    auto allowed = [&](const TileCell* c) {
        return c && (!pointed_only || tutorial_box.is_pointed_cell(c->row, c->column));
    };
    if (allowed(under) && wiggle_on && !under->wiggling && !under->gap && under->layers < 2) {
        under->wiggling = 1;
        under->wiggle_ticks = 0;
    }
    if (in.get_press_count(BUTTON_RIGHT)) {
        select_cell(-1, -1);
        return 1;
    }
    auto swap_with_selection = [&](TileCell* c) {
        if (!tile_game.start_swap(select_row, select_column, c->row, c->column)) return false;
        if (pointed_only) tutorial_box.swap_done = 1;
        return true;
    };
    auto can_select = [](const TileCell* c) {
        return c->shown && c->holds_tiles && c->layers < 2 && !c->gap && !c->is_empty();
    };
    // A held button without a new press is a drag. Entering a neighbour of the selected cell tries
    // a swap, while entering a more distant cell moves the selection there. A refused swap keeps
    // the selection.
    if (tile_game.state == TileGame::READY && cell_selected && in.left_down && !in.get_press_count(BUTTON_LEFT)) {
        if (allowed(under) && !(under->row == select_row && under->column == select_column)) {
            if (!is_adjacent_to_selection(under->row, under->column)) {
                if (can_select(under)) select_cell(under->row, under->column);
            } else if (swap_with_selection(under)) {
                select_cell(-1, -1);
                if (pointed_only) sound_man.try_play_sound("I_BUTTON", 0, 0, 0);
            }
            hint_shown = 0;
            last_action_time = sys.game_time_ms;
        }
        return 1;
    }
    if (tile_game.state == TileGame::READY &&
        in.get_press_count_in_area(board_left, board_top, board_right, board_bottom, BUTTON_LEFT)) {
        TileCell* c = cell_at(in.mouse_x, in.mouse_y);
        if (!c) return 0;
        // Reports the click as handled, so a press on a cell outside the tutorial's choice goes no
        // further.
        if (!allowed(c)) return 1;
        if (!cell_selected) {
            if (can_select(c)) {
                select_cell(c->row, c->column);
                sound_man.try_play_sound("I_BUTTON", 0, 0, 0);
            }
        } else {
            if (is_adjacent_to_selection(c->row, c->column) && swap_with_selection(c)) {
                last_action_time = sys.game_time_ms;
                sound_man.try_play_sound("I_BUTTON", 0, 0, 0);
            }
            // The second click ends the selection whatever its outcome: swapped, refused or too
            // far away.
            select_cell(-1, -1);
        }
        return 1;
    }
    return 0;
}

// The checks run in order of precedence: tutorial, frozen note, result window, waiting reshuffle,
// then board and tools. Returning 1 marks the input as used.
int32_t TileGameIn::detect(uint8_t already_handled) {
    if (!visible || already_handled) return 0;
    const InputDevice& in = input_device;
    if (tile_game.tutorial) {
        if (tutorial_box.next_button.detect()) {
            ++tutorial_box.page;
            return 1;
        }
        if (!tutorial_box.has_pointed_cells()) return 0;
        return detect_board(true);
    }
    if (frozen_note_shown) {
        if (tutorial_box.next_button.detect()) {
            frozen_note_shown = 0;
            tile_game.resume();
        }
        return 1;
    }
    if (tile_game_win_lose_panel.is_visible()) return tile_game_win_lose_panel.detect(0);
    // This must come before the paused check below, because a waiting reshuffle has paused the
    // game and would otherwise not get started. With the message shown, it waits for a left click
    // on the board.
    if (reshuffle_pending && !reshuffle_animating) {
        if (!no_moves_message) {
            start_reshuffle_animation();
            return 1;
        }
        if (in.get_press_count_in_area(board_left, board_top, board_right, board_bottom, BUTTON_LEFT)) {
            start_reshuffle_animation();
            no_moves_message = 0;
        }
        return 1;
    }
    if (level_over() || tile_game.paused) return 0;
    if (tool_mode == NO_TOOL) {
        const int32_t handled = detect_board(false);
        if (handled) return handled;
        for (int32_t n = 0; n < 5; ++n) {
            if (!tool_buttons[n].detect() || tile_game.get_tool_charge(n) <= 99) continue;
            // The clock and the set need no target and act at once, hence the -1 coordinates. The
            // other tools are armed here and used by a later click on a cell.
            if (n == TileGame::CLOCK || n == TileGame::SET) {
                if (tile_game.use_tool(n, -1, -1)) tool_mode = NO_TOOL;
            } else {
                tool_mode = n;
            }
            select_cell(-1, -1);
        }
        return 0;
    }
    if (in.get_press_count(BUTTON_RIGHT)) {
        tool_mode = NO_TOOL;
    } else if (in.get_press_count(BUTTON_LEFT)) {
        const TileCell* c = cell_at(in.mouse_x, in.mouse_y);
        // The tool stays armed if use_tool() refuses, for example while tiles are still falling,
        // so the player can click again. A right click puts it away.
        if (c && c->holds_tiles && tile_game.use_tool(tool_mode, c->row, c->column)) tool_mode = NO_TOOL;
    }
    // An armed tool takes all input, so no tile can be selected or swapped in the meantime.
    return 1;
}
