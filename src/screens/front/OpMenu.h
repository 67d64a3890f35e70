#pragma once
// The in-game option menu, global `option_menu`: the small pause menu of a game in progress
// (options, save or skip the tutorial, load, restart the chapter, back to the title menu, quit,
// continue), with its confirmation windows and the restart choice box.
#include "screens/PauseGuard.h"
#include "ui/Button.h"
#include "ui/PopUpWin.h"
#include "ui/ScreenTextureHold.h"
#include "ui/Widget.h"

#include <cstdint>

class BmpRes;

class OpMenu : public Widget {
public:
    enum Row : int32_t { ROW_OPTIONS, ROW_SAVE, ROW_LOAD, ROW_RESTART, ROW_MAIN, ROW_QUIT, ROW_CONTINUE };
    static constexpr int32_t MAX_ROWS = 7;
    static constexpr int32_t WIDTH = 226;
    // The menu stands this far inside the screen's right edge: its frame, drawn WIDTH wide,
    // shows whole.
    static constexpr int32_t RIGHT_MARGIN = 6;
    static constexpr int32_t ROW_PITCH = 35;
    static constexpr int32_t INTERIOR_ROW_OFFSET = 40;

    BmpRes* bitmaps = nullptr;
    ScreenTextureHold texture; // "OPMENU"
    Button retry_button, easier_button;
    PopUpWin quit_title_window, quit_windows_window, restart_window, lost_box, skip_window;
    PauseGuard pause; // what `open` did to game time and the cursor
    uint8_t save_allowed = 0;
    uint8_t restart_allowed = 1;
    int16_t row_offset = 0;
    // The open flag the pop-up windows' tutorial rule reads: the menu's visible flag.
    uint8_t& is_open = visible;
    // Text colours of the rows, remembered by the bitmap pass for the text pass.
    uint32_t row_colours[MAX_ROWS] = {};

    OpMenu() = default;
    // A menu still created at exit (the game never unloaded) releases itself.
    ~OpMenu() override {
        if (created) destroy();
    }

    int32_t init() override;
    int32_t deinit() override;
    int32_t detect(uint8_t already_handled) override;
    int32_t disp(uint8_t layer) override;

    void load_textures();
    void open();
    void close();
    void update();
    void forbid_save() { save_allowed = 0; }
    void allow_save() { save_allowed = 1; }
    void enter_interior() { row_offset = INTERIOR_ROW_OFFSET; }
    void leave_interior() { row_offset = 0; }
    void quit_to_title(uint8_t with_loading_screen);
    void disp_popups(uint8_t layer);

    // The layout of the moment: the frame's height and the top of its rows' area.
    struct Geometry {
        int32_t width, height, top;
    };
    Geometry geometry() const;
    // The rows shown, top to bottom (the restart row only while a chapter runs); their count.
    int32_t rows(Row out[MAX_ROWS]) const;
    // Row k (from 0): its top and its hit area.
    int32_t row_top(int32_t k) const { return geometry().top + 16 + ROW_PITCH * k; }
    bool row_enabled(Row row) const;
    // The save row reads as the tutorial's skip entry.
    static bool skip_shown();
    bool any_window_open() const;

private:
    // Runs the row's action; true when it reacted.
    bool act(Row row);
    void end_tutorial();
    static void click();
};

extern OpMenu option_menu;
