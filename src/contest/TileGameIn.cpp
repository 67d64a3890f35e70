// The tile game's screen: opening a slot's level, the board's layout, the timed animations and
// the finish into the game's slot.
#include "contest/TileGameIn.h"

#include "contest/TileGame.h"
#include "contest/TileWinLos.h"
#include "game/Game.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"

#include <algorithm>
#include <climits>

void TileGameIn::reset_state() {
    select_row = select_column = -1;
    cell_selected = 0;
    tool_mode = 6;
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
    tile_game.extend_time(easier_count);
    slot = slot_no;
    tutorial_running = tile_game.tutorial;
    visible = 1;
}

void TileGameIn::close() {
    tile_game.reset(true);
    tile_game_win_lose_panel.close();
    tutorial_running = 0;
    visible = 0;
}

void TileGameIn::finish_won() {
    call_log.add("TileGameIn::finish_won()");
    if (visible) cur_game.set_tile_game_result(slot, tile_game.shown_score);
    close();
}

void TileGameIn::restart(bool easier) {
    cur_game.retry_tile_game(slot, easier ? 1 : 0);
}

void TileGameIn::layout_board() {
    const int32_t w = cur_display_mode.width;
    board_left = (440 - CELL * tile_game.columns) / 2 + (w - 440) / 2;
    board_right = board_left + CELL * tile_game.columns;
    board_top = (440 - CELL * tile_game.rows) / 2 + 100;
    board_bottom = board_top + CELL * tile_game.rows;
    int32_t x1 = INT_MAX, y1 = INT_MAX, x2 = INT_MIN, y2 = INT_MIN;
    for (int32_t r = 0; r < tile_game.rows; ++r)
        for (int32_t c = 0; c < tile_game.columns; ++c) {
            TileCell& cell = tile_game.cells[r][c];
            cell.base.x1 = board_left + CELL * c;
            cell.base.y1 = board_bottom - CELL * r - CELL;
            cell.base.x2 = cell.base.x1 + CELL;
            cell.base.y2 = cell.base.y1 + CELL;
            cell.current = cell.base;
            cell.target.set_none();
            cell.swapping = cell.falling = 0;
            x1 = std::min(x1, cell.base.x1), y1 = std::min(y1, cell.base.y1);
            x2 = std::max(x2, cell.base.x2), y2 = std::max(y2, cell.base.y2);
        }
    if (tile_game.rows > 0 && tile_game.columns > 0) {
        tile_game.bound_x1 = x1, tile_game.bound_y1 = y1;
        tile_game.bound_x2 = x2, tile_game.bound_y2 = y2;
    }
}

void TileGameIn::show_combo(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t combo) {
    if (combo < 1) return;
    combo_active = 1;
    combo_x1 = x1, combo_y1 = y1, combo_x2 = x2, combo_y2 = y2;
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
    x = (cur_display_mode.width - 1024) / 2 + 347 + TOOL_OFFSETS[t] + 55 / 2;
    y = 50;
}

void TileGameIn::request_reshuffle(bool with_message) {
    no_moves_message = with_message ? 1 : 0;
    reshuffle_pending = 1;
}

void TileGameIn::update() {
    if (visible) {
        const bool over = tile_game.started && (tile_game.goals_met || tile_game.time_up);
        if (!over) {
            // Without the message a pending reshuffle starts at once; with it, the player's
            // click on the board starts it (the screen's input).
            if (reshuffle_pending && !reshuffle_animating && !no_moves_message) {
                reshuffle_animating = 1;
                reshuffle_scale = 1.0f;
                reshuffle_shrinking = 1;
            }
            const uint32_t now = sys.game_time_ms;
            if (!tutorial_running && tile_game.state == TileGame::READY) {
                if (!hint_shown && now - last_action_time > 5000 && now - hint_time_hidden > 1000) {
                    hint_shown = 1;
                    hint_time_shown = now;
                } else if (hint_shown && now - hint_time_shown >= 1500) {
                    hint_shown = 0;
                    hint_time_hidden = now;
                }
            }
            if (combo_active) {
                combo_scale += 0.01f;
                combo_alpha = std::clamp(combo_alpha + (now < combo_fade_end ? 10 : -10), 0, 255);
                if (now >= combo_end) combo_active = 0;
            }
            glow_alpha += 5 * glow_direction;
            if (glow_alpha >= 255 || glow_alpha <= 0) {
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
                        no_moves_message = 0;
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
                hint_shown = 0;
                last_action_time = now;
            }
        }
    }
    tile_game_win_lose_panel.update();
}

int32_t TileGameIn::detect() {
    call_log.add("TileGameIn::detect()");
    if (!visible || !no_moves_message || !reshuffle_pending || reshuffle_animating) return 0;
    if (!input_device.is_pressed_in_area(board_left, board_top, board_right, board_bottom, BUTTON_LEFT)) return 1;
    reshuffle_animating = 1;
    reshuffle_scale = 1.0f;
    reshuffle_shrinking = 1;
    no_moves_message = 0;
    return 1;
}
