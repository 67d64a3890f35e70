#pragma once
// The tile game's screen, global `tile_game_panel`: the board of `tile_game` with its goal
// counters, optional slots, tool shelf, clock, score, hint arrows, messages and combo banner.
// It turns the mouse into swaps and tool uses, hosts the tutorial box and the result window,
// and finishes a level into the game's slot.
#include "contest/TileTutorialBox.h"
#include "ui/Button.h"
#include "ui/ScreenTextureHold.h"
#include "ui/Widget.h"

#include <cstdint>

class BmpRes;
class TileCell;

// The tinting texture state of the screens' texts: the glyphs take the text's colour.
constexpr int16_t TILE_TEXT_STAGE_A = 2, TILE_TEXT_STAGE_B = 0;

class TileGameIn : public Widget {
public:
    static constexpr int32_t CELL = 44;
    static constexpr int32_t TOOL_OFFSETS[5] = {10, 73, 135, 198, 260};
    static constexpr int32_t NO_TOOL = 6;
    enum : int { TEXTURE_TILEGAME = 0, TEXTURE_INGRPREV = 1 };

    ScreenTextureHold textures; // "TILEGAME", "INGRPREV"
    BmpRes* tile_bitmaps = nullptr;
    BmpRes* ingredient_bitmaps = nullptr;
    int32_t select_row = -1, select_column = -1;
    uint8_t cell_selected = 0;
    Button tool_buttons[5];
    uint32_t last_action_time = 0;
    int32_t panel_x0 = 140, panel_y0 = 565;
    int32_t slot = 0;
    TileTutorialBox tutorial_box;
    int32_t board_left = 0, board_top = 0, board_right = 0, board_bottom = 0;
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
    int32_t popup_step = 5;
    uint8_t wiggle_on = 1, popups_on = 1, combo_on = 1;
    uint8_t frozen_note_shown = 0;
    int32_t tool_mode = NO_TOOL;

    int32_t init() override;
    int32_t deinit() override;
    int32_t detect(uint8_t already_handled) override;
    int32_t disp(uint8_t layer) override;
    void update();

    // Plays a level for a challenge slot of the game: by file when `from_file` is set.
    void open(const char* level, int32_t slot_no, int32_t easier_count, int32_t from_file);
    void close();
    void reset_state();
    // The running level counts as won with the score shown so far; the screen closes.
    void finish_won();
    void restart(bool easier);
    // The lost level left unwon: the slot is finished with no score (its script goes on as after
    // a win, and no fame is won) and the screen closes.
    void give_up();
    void select_cell(int32_t row, int32_t column);
    bool is_adjacent_to_selection(int32_t row, int32_t column) const;
    // The cell under a screen point; edges belong to the lower row and column.
    TileCell* cell_at(int32_t x, int32_t y) const;
    bool level_over() const;

    // Called by the rules.
    void layout_board();
    void show_combo(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t combo);
    void get_goal_slot_pos(int32_t k, int32_t& x, int32_t& y) const;
    void get_optional_slot_pos(int32_t k, int32_t& x, int32_t& y) const;
    void get_tool_button_centre(int32_t tool, int32_t& x, int32_t& y) const;
    // No move is left (with the message) or the set tool was used (without): a reshuffle waits.
    void request_reshuffle(bool with_message);
    // The input of the board with the pointed cells only (tutorial) or any cell.
    int32_t detect_board(bool pointed_only);

private:
    void start_reshuffle_animation();
    bool in_tool_reach(int32_t row, int32_t column, const TileCell* under) const;
    void draw_cell_frame(const TileCell& cell);
    void draw_tile(const TileCell& cell, float scale, float angle);
    void draw_popup(TileCell& cell);
    void draw_goal_bar();
    void draw_optional_bar();
    void draw_clock();
    void draw_hint_arrows();
    void draw_combo();
    void draw_score();
    void draw_layer_1();
};

extern TileGameIn tile_game_panel;

// The screen's tool buttons draw themselves from their tool's charge.
int32_t tile_tool_button_draw(Button* button, uint8_t layer);
