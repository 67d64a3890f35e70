#pragma once
// The load and save panel, global `game_option_menu`: the list of saved games with the details
// of the selected one, on the Load page (load, delete) or the Save page (a new save, overwrite,
// delete). Over the title menu it is centred and loads at once; in a game it sits at (8, 32),
// pauses running game time while shown and asks before it loads.
//
// It has no screen base: the views, the title menu, the option menu and the shell's quick save
// call it by name.
#include "screens/PauseGuard.h"
#include "ui/Button.h"
#include "ui/HelpKeyRects.h"
#include "ui/InputBox.h"
#include "ui/PopUpWin.h"
#include "ui/ScreenTextureHold.h"
#include "ui/VScrollBar.h"

#include <cstdint>
#include <vector>

class BmpRes;
class GameFile;
class Texture;

// One row of the list: its button, the save's 1-based number in `game_file_array` and its kind.
struct SaveListEntry {
    static constexpr uint8_t SAVE_ROW = 0, NEW_SAVE_ROW = 3;
    Button button;
    int32_t file_index = 0;
    uint8_t kind = SAVE_ROW;
};

class GameOpti {
public:
    static constexpr int16_t WIDTH = 519, HEIGHT = 407;
    static constexpr int32_t LOAD_PAGE = 0, SAVE_PAGE = 1;
    static constexpr int32_t VISIBLE_ROWS = 13;
    static constexpr int32_t ROW_PITCH = 24;
    static constexpr int32_t ROW_GROWTH = 30;
    enum PromptMode : uint8_t { PROMPT_DELETE = 0, PROMPT_OVERWRITE = 1, PROMPT_NEW_SAVE = 2, PROMPT_LOAD = 3 };
    // Textures hidden for longer than this are given back.
    static constexpr uint32_t TEXTURE_DELAY_MS = 9999;
    // Control places, relative to the panel's corner.
    static constexpr ScreenRect CLOSE_BUTTON = {488, 0, 518, 20};
    static constexpr int32_t THUMB_X = 30, THUMB_Y = 100, THUMB_W = 128, THUMB_H = 96;
    static constexpr int32_t NAME_FIELD_MARGIN = 4;
    static constexpr uint32_t NAME_FIELD_FRAME = 0xFF6A3A2A; // 0xAABBGGRR: a dark blue
    static constexpr int32_t COLOUR_X1 = 18, COLOUR_Y1 = 215, COLOUR_X2 = 28, COLOUR_Y2 = 225;

    int16_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
    int16_t width = WIDTH, height = HEIGHT;
    BmpRes* bitmaps = nullptr;
    ScreenTextureHold textures; // slot 0 the panel's "GameOpti", slot 1 the selected save's picture
    Button ok_button, close_button;
    std::vector<SaveListEntry> entries; // rows numbered from 1
    int32_t selection = -1;
    Button delete_button;
    VScrollBar scroll_bar;
    PopUpWin confirm_window;
    uint8_t prompt_mode = PROMPT_DELETE;
    // The new-save row was picked and its name not yet asked for: a letter typed names it.
    uint8_t typing_names = 0;
    InputBox name_box;
    uint8_t music_table_read = 0;
    int32_t music_table[11] = {};
    int32_t page = LOAD_PAGE;
    uint32_t close_time = 0;
    uint8_t visible = 0;
    PauseGuard pause; // what `open` did to game time and the cursor
    uint8_t controls_made = 0;
    int32_t input_frame = -1; // the frame whose input the panel last answered

    // ---- what the tutorials read ----
    ScreenRect window = {0, 0, -1, -1};
    // The confirmation window and the name box, while shown.
    ScreenRect areas[2] = {{0, 0, -1, -1}, {0, 0, -1, -1}};

    GameOpti() = default;
    // At exit the texture cache frees its own textures: the windows only forget theirs.
    ~GameOpti() {
        confirm_window.frame_texture = nullptr;
        name_box.frame_texture = nullptr;
    }
    GameOpti(const GameOpti&) = delete;
    GameOpti& operator=(const GameOpti&) = delete;

    // With the screens: the controls, an empty list on the Load page, hidden.
    void init();
    void deinit();
    void open();
    void close();
    // Per tick: gives the textures back once the panel has been hidden long enough.
    void update();
    // Nonzero when the panel took the frame's input.
    int32_t detect();
    void disp(uint8_t layer);
    bool is_visible() const { return visible != 0; }

    // 0 the Load page, 1 the Save page; the selection goes and the list is built anew.
    void set_page(int32_t new_page);
    void clear_selection();
    // The rows anew from the saved-game list, the save of that number (0 none) selected and
    // scrolled into view.
    void rebuild_list(int32_t save_index);
    // The music volume for a slider position 0-100, from the tuning curve read on first use.
    int32_t music_volume_for(int32_t position);
    // The interior view's Escape: the panel changes no option, so there is nothing to undo.
    void restore_options();

    // Places the panel and its controls, takes its texture and lists the saves, none selected.
    void refresh();
    bool front_end() const;
    int32_t row_count() const { return int32_t(entries.size()); }
    // Row i (from 1), null outside the list.
    SaveListEntry* row(int32_t i);
    const SaveListEntry* row(int32_t i) const;
    // The save of row i when the row is a save row whose number is still in the list.
    GameFile* save_of_row(int32_t i) const;
    GameFile* selected_save() const { return save_of_row(selection); }
    // The first visible row and the last (inclusive).
    int32_t first_visible() const;
    int32_t last_visible() const;
    bool confirm_open() const;
    bool name_box_open() const;

    // The answers of the windows and the actions behind the buttons, also used by the tests.
    void activate_selection();
    void ask_delete();
    void save_named(const char* title);
    // The direct path (front end) or the confirmed one (in game). Nonzero when the save loaded.
    int32_t load_saved_game(GameFile* entry, bool confirmed);
    // The loading screen's picture for the save's campaign.
    static int32_t loading_kind(const GameFile* save);
    void load_thumbnail(const GameFile* entry);
    void release_thumbnail();
    Texture* thumbnail() { return textures.get(1); }

    // The details' game clock: the 12-hour hour of a time of day in minutes and whether it
    // takes the PM text.
    static int32_t twelve_hour(float minutes, bool* pm);
    // The file name after the last '\'.
    static const char* bare_file_name(const char* file_name);
    // The save time's date and 12-hour clock texts, local time ("  " between them).
    static void save_date_text(uint64_t utc_file_time, char* out, int32_t size);
    // The list's scroll bar painter.
    static int32_t draw_list_scroll_bar(ScrollBar* bar, uint8_t layer);

private:
    void place_controls();
    void select_row(int32_t i);
    void prompt_name(bool overwrite);
    void show_confirm(const char* text, uint8_t mode);
    int32_t detect_windows();
    int32_t detect_rows();
    void set_help_areas();
    void disp_name_field();
    void disp_details(uint8_t layer, GameFile* save);
    void disp_rows(uint8_t layer);
    void update_tutorial_areas();
};

extern GameOpti game_option_menu;
