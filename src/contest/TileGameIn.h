#pragma once
// The tile game's screen, global `tile_game_panel`: it opens a slot's level on `tile_game`, lays
// the board out, keeps the combo banner, the reshuffle animation and the hint timing that the
// rules hand it, and finishes the level into the game's slot.
#include "core/CallLog.h"

#include <cstdint>

class TileGameIn : public StandIn {
public:
    static constexpr int32_t CELL = 44;
    static constexpr int32_t TOOL_OFFSETS[5] = {10, 73, 135, 198, 260};

    TileGameIn() : StandIn("TileGameIn") {}

    uint8_t visible = 0;
    uint8_t tutorial_running = 0; // the tile game's own tutorial runs
    int32_t slot = 0;
    uint32_t last_action_time = 0;
    int32_t panel_x0 = 140, panel_y0 = 565;
    int32_t board_left = 0, board_top = 0, board_right = 0, board_bottom = 0;
    int32_t select_row = -1, select_column = -1;
    uint8_t cell_selected = 0;
    int32_t tool_mode = 6;
    uint8_t hint_shown = 0;
    uint32_t hint_time_shown = 0, hint_time_hidden = 0;
    int32_t glow_alpha = 0, glow_direction = 1;
    float spin_angle = 0, reshuffle_scale = 1.0f;
    uint8_t reshuffle_shrinking = 1;
    uint8_t no_moves_message = 0, reshuffle_pending = 0, reshuffle_animating = 0;
    uint8_t combo_active = 0;
    int32_t combo_x1 = 0, combo_y1 = 0, combo_x2 = 0, combo_y2 = 0, combo_number = 0;
    float combo_scale = 0.5f;
    int32_t combo_alpha = 0;
    uint32_t combo_fade_end = 0, combo_end = 0;

    void update();
    // Ends the tile game's tutorial run and goes back to normal play.
    void skip_tutorial() {
        call_log.add("TileGameIn::skip_tutorial()");
        tutorial_running = 0;
    }
    // Plays a level for a challenge slot of the game: by file when `from_file` is set.
    void open(const char* level, int32_t slot_no, int32_t easier_count, int32_t from_file);
    void close();
    void reset_state();
    // Its input while shown: a click on the board starts a reshuffle that waits behind the
    // no-more-moves message; it draws nothing yet.
    int32_t detect();
    void disp(uint8_t layer) { call_log.add("TileGameIn::disp(%d)", layer); }
    // The running level counts as won with the score shown so far; the screen closes.
    void finish_won();
    void restart(bool easier);

    // Called by the rules.
    void layout_board();
    void show_combo(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t combo);
    void get_goal_slot_pos(int32_t k, int32_t& x, int32_t& y) const;
    void get_optional_slot_pos(int32_t k, int32_t& x, int32_t& y) const;
    void get_tool_button_centre(int32_t tool, int32_t& x, int32_t& y) const;
    // No move is left (with the message) or the set tool was used (without): a reshuffle waits.
    void request_reshuffle(bool with_message);
};

extern TileGameIn tile_game_panel;
