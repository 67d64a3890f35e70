/*
 * Runs the options dialog: it owns the tab pages and buttons, places them relative to one corner
 * and passes input and drawing on to the page shown. init builds everything, and the first open
 * then chooses the placement and the starting page. Opening also notes whether it paused the game
 * or showed the cursor, so that closing undoes just that. Only the page shown is applied, after
 * which the options and the video configuration are saved.
 */
#include "screens/front/GameOpEx.h"

#include "render/VideoConfig.h"
#include "screens/front/GameOptionInput.h"
#include "screens/front/GameOptionSound.h"
#include "screens/front/PanelInput.h"
#include "shell/DisplayMode.h"
#include "shell/GameOption.h"
#include "shell/InputDevice.h"
#include "shell/MouseCursor.h"
#include "shell/Sys.h"
#include "tables/T_GAMEOP.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"

namespace {
constexpr uint32_t OPEX_WHITE = 0xFFFFFFFF;

struct OpExButtonLook {
    BmpRes* set;
    const char *up, *down, *over, *disabled;
    int16_t x, y;
    uint8_t press_stage;
};

void opex_piece(const char* name, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    view_2d.draw_bitmap(x1, y1, name, game_option_ex.frame_bitmaps, OPEX_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, x2, y2,
                        0.0f);
}

void opex_fill(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
    view_2d.draw_quad(x1, y1, x2, y2, colour, nullptr, 0, 0, 0, -1, -1, -1, -1, 0, 3, 0.0f);
}
} // namespace

int32_t GameOpEx::init() {
    // A second init (the resources' creation after the start-up's) makes everything anew.
    release_pages();
    for (Button& b : tab_buttons)
        b.deinit();
    for (Button& b : command_buttons)
        b.deinit();
    x1 = 8, y1 = 32, w = WIDTH, h = HEIGHT;
    x2 = int16_t(x1 + WIDTH - 1), y2 = int16_t(y1 + HEIGHT - 1);
    // No placement has this value, so the first open with either one always lays the dialog out.
    mode = 0;
    frame_bitmaps = &performance_panel_res;
    page_bitmaps = &game_option_ex_res;
    button_bitmaps = &game_option_res;
    const OpExButtonLook tabs[TAB_COUNT] = {
        {page_bitmaps, "vs_b_D", "vs_b_O", "vs_b_N", "vs_b_D", 166, 18, 0},
        {page_bitmaps, "ms_b_D", "ms_b_O", "ms_b_N", "ms_b_D", 232, 18, 0},
        {page_bitmaps, "is_b_D", "is_b_O", "is_b_N", "is_b_D", 298, 18, 0},
    };
    const OpExButtonLook commands[CMD_COUNT] = {
        {button_bitmaps, "okU", "okD", "okH", nullptr, 276, 657, 1},
        {button_bitmaps, "cancelU", "cancelD", "cancelH", nullptr, 311, 657, 1},
        {page_bitmaps, "app_b_D", "app_b_O", "app_b_N", "app_b_D", 202, 657, 1},
        {page_bitmaps, "de_b_D", "de_b_O", "de_b_N", "de_b_D", 166, 657, 1},
    };
    // Buttons are made at (0, 0); move_to at the end of init gives them their real positions.
    auto make = [](Button& b, const OpExButtonLook& l) {
        b.init(0, 0, l.set, l.up, l.down, l.over, l.disabled, l.press_stage, 0, 0, 1, 1, 0, 0, 0);
    };
    for (int32_t i = 0; i < TAB_COUNT; ++i)
        make(tab_buttons[i], tabs[i]);
    for (int32_t i = 0; i < CMD_COUNT; ++i)
        make(command_buttons[i], commands[i]);

    auto video = std::make_unique<GameOptionVideo>();
    // A plain pointer taken before ownership moves into `pages`. It must be cleared whenever that
    // page is released.
    video_page = video.get();
    pages[TAB_VIDEO] = std::move(video);
    pages[TAB_SOUND] = std::make_unique<GameOptionSound>();
    pages[TAB_INPUT] = std::make_unique<GameOptionInput>();
    pages[TAB_VIDEO]->init(8, 12, 3);
    pages[TAB_SOUND]->init(0, 0, 2);
    // The input page's two buttons are the page-turn pair.
    pages[TAB_INPUT]->init(2, 1, 1);
    // This has to follow the creation of the pages, since move_to skips a page that does not
    // exist.
    move_to(x1, y1);
    return 1;
}

// Each page is freed before its object is deleted. `current` and `video_page` point into these
// pages without owning them, so they are cleared as well.
void GameOpEx::release_pages() {
    for (std::unique_ptr<OptionsTabPage>& p : pages)
        if (p) {
            p->free();
            p.reset();
        }
    current = nullptr;
    video_page = nullptr;
}

int32_t GameOpEx::deinit() {
    frame_bitmaps = page_bitmaps = button_bitmaps = nullptr;
    textures.release_all();
    for (int32_t i = 0; i < TAB_COUNT; ++i) {
        tab_buttons[i].deinit();
        if (pages[i]) {
            pages[i]->free();
            pages[i].reset();
        }
    }
    current = nullptr;
    video_page = nullptr;
    for (Button& b : command_buttons)
        b.deinit();
    return 1;
}

// The far corner is inclusive: at (8, 32) the dialog ends at (507, 731). Buttons are placed at
// fixed offsets from the corner, while the pages work out their own places in move.
void GameOpEx::move_to(int32_t x, int32_t y) {
    x1 = int16_t(x);
    y1 = int16_t(y);
    w = WIDTH;
    h = HEIGHT;
    x2 = int16_t(x + WIDTH - 1);
    y2 = int16_t(y + HEIGHT - 1);
    const int16_t tab_x[TAB_COUNT] = {166, 232, 298};
    const int16_t command_x[CMD_COUNT] = {276, 311, 202, 166};
    for (int32_t i = 0; i < TAB_COUNT; ++i)
        tab_buttons[i].move(int16_t(x + tab_x[i]), int16_t(y + 18), -1, -1, 0);
    for (int32_t i = 0; i < CMD_COUNT; ++i)
        command_buttons[i].move(int16_t(x + command_x[i]), int16_t(y + 657), -1, -1, 0);
    for (std::unique_ptr<OptionsTabPage>& p : pages)
        if (p) p->move();
}

void GameOpEx::open(int32_t placement) {
    const bool was_visible = visible != 0;
    visible = 1;
    drawn = 0;
    // Layout is done only when the placement differs from the last one, so reopening in the same
    // placement keeps the position and the state of the resolution list.
    if (placement != mode) {
        mode = int8_t(placement);
        OptionsTabPage* video = pages[TAB_VIDEO].get();
        // Index 11 exists only if the page has at least 12 lists; otherwise the pointer stays null
        // and the resolution steps are skipped.
        DropDownList* resolutions =
            video && video->list_count > RESOLUTION_LIST ? &video->lists[RESOLUTION_LIST] : nullptr;
        if (mode == CENTRED) {
            // On a 1280 x 1024 screen the corner lands at (390, 162), which puts the video tab at
            // (556, 180).
            move_to((cur_display_mode.width - WIDTH) / 2, (cur_display_mode.height - HEIGHT) / 2);
            if (resolutions) resolutions->enabled = 1;
        } else {
            move_to(8, 32);
            // The list is closed as well as disabled: a disabled list ignores input, so a column
            // left open would still be drawn and could not be shut by a click.
            if (resolutions) resolutions->enabled = resolutions->open = 0;
        }
    }
    // Shown again without a close (a rebuild of the interface): what the first open did to
    // game time and the cursor still stands.
    if (!was_visible) {
        // Only a running game is paused here. One that was already paused leaves the flag at 0, so
        // closing the dialog does not start it again.
        paused_game = mode == IN_GAME && sys.running;
        if (paused_game) sys.pause_game();
        showed_cursor = mouse_cursor.hidden != 0;
        if (showed_cursor) input_device.show_cursor();
    }
    if (current) {
        // Clearing `loaded` before enter makes the page read the stored options again, so edits
        // abandoned with Cancel do not come back.
        current->loaded = 0;
        current->enter();
    } else {
        select_page(TAB_VIDEO);
    }
    // The frame that opened the dialog is not its input.
    input_frame = sys.frame_count;
}

void GameOpEx::close() {
    visible = 0;
    drawn = 0;
    give_back_pause(paused_game);
    // The flag is cleared once used, so a second close does not hide a cursor that something else
    // has shown since.
    if (showed_cursor) {
        input_device.hide_cursor();
        showed_cursor = 0;
    }
}

void GameOpEx::select_page(int32_t n) {
    // A bad index or a missing page leaves the present page in place.
    if (n < 0 || n >= TAB_COUNT || !pages[n]) return;
    if (current) current->leave();
    current = pages[n].get();
    current->enter();
    // The tabs act as a radio group: all are released, then the chosen one is held down. This
    // comes after every page change, including the first one made by open.
    for (Button& b : tab_buttons)
        b.pressed = 0;
    tab_buttons[n].pressed = 1;
}

void GameOpEx::apply() {
    // With no page shown nothing is applied and neither file is written.
    if (!current) return;
    current->apply(1);
    game_option.save();
    video_config.save("VCONFIG.DAT");
}

void GameOpEx::ok() {
    apply();
    close();
}

void GameOpEx::set_defaults() {
    if (!current) return;
    game_option.detect_video_card();
    // The page is reloaded after the detection so that it shows the new values. This method makes
    // no save call of its own; that is left to apply.
    current->reload();
}

// The first taker ends the search, in the order Escape, tabs, command buttons, page. The page
// therefore sees only input that the dialog's own controls did not want.
int32_t GameOpEx::detect(uint8_t) {
    if (!visible || !take_frame_input(input_frame)) return 0;
    if (escape_key()) {
        close();
        return 1;
    }
    for (int32_t i = 0; i < TAB_COUNT; ++i)
        if (tab_buttons[i].detect()) {
            select_page(i);
            return 1;
        }
    for (int32_t i = 0; i < CMD_COUNT; ++i) {
        if (!command_buttons[i].detect()) continue;
        switch (i) {
        case CMD_OK: ok(); break;
        case CMD_CANCEL: close(); break;
        case CMD_APPLY: apply(); break;
        default: set_defaults(); break;
        }
        return 1;
    }
    return current ? current->detect(input_device.event_char) : 0;
}

// The frame is a grid of pieces with inclusive edges, each starting one pixel after its neighbour.
// The title's width moves the joints in the top row: with l = 8, r = 507 and tw = 100, the pieces
// cover x 8 to 30, 31 to 130, 131 to 158, 159 to 484 and 485 to 507.
void GameOpEx::paint_frame() {
    const int32_t l = x1, t = y1, r = x2, b = y2;
    const char* title = t_gameop.gmoptiin_44();
    const int32_t tw = font_verdana10_bold_outline.text_width(title, -1, 0, 0, 1.0f);
    opex_piece("i_ub_l", l, t, l + 22, t + 21);
    opex_piece("i_ub_m", l + 23, t, l + 22 + tw, t + 21);
    font_verdana10_bold_outline.put_centre(int16_t(l + 23), int16_t(t + 3), int16_t(l + 22 + tw), int16_t(t + 10),
                                           title, OPEX_WHITE, 0, 2, 2, 0, 1.0f, 1.0f);
    opex_piece("i_ub_end", l + 23 + tw, t, l + 50 + tw, t + 21);
    opex_piece("i_ub_m2", l + 51 + tw, t, r - 23, t + 21);
    opex_piece("i_ub_r", r - 22, t, r, t + 21);
    // The middle row fills whatever height lies between the 22 pixel top row and the 21 pixel
    // bottom row.
    opex_piece("i_lb_m", l, t + 22, l + 22, b - 21);
    opex_piece("i_m_m", l + 23, t + 22, r - 23, b - 21);
    opex_piece("i_rb_m", r - 22, t + 22, r, b - 21);
    opex_piece("i_lb_b", l, b - 20, l + 22, b);
    opex_piece("i_m_b", l + 23, b - 20, r - 23, b);
    opex_piece("i_rb_b", r - 22, b - 20, r, b);
    // The two rules lie on the middle piece, so they must be drawn after it.
    opex_fill(l + 33, t + 65, r - 39, t + 67, RULE_DARK);
    opex_fill(l + 34, t + 67, r - 40, t + 68, RULE_LIGHT);
}

int32_t GameOpEx::disp(uint8_t layer) {
    if (!visible) return 1;
    // A texture that cannot be had yet is asked for again at the next draw.
    textures.take(0, "PERFIN");
    textures.take(1, "GAMEOPEX");
    textures.take(2, "GameOpti");
    // The frame belongs to the bitmap layer alone, while buttons and page receive `layer` and sort
    // it out themselves. It goes first because it is the background.
    if (layer & 1) paint_frame();
    for (Button& b : tab_buttons)
        b.disp(layer);
    for (Button& b : command_buttons)
        b.disp(layer);
    // The page is drawn last, so whatever it lays over the command buttons, such as an open list
    // column, stays in front.
    if (current) current->disp(layer);
    return 1;
}
