/*
 * Shows the campaign's two lists of goals, either as the full-screen result at the end of a
 * chapter or as a progress board inside a popup window. open() fixes the result and the mode and
 * places the scroll bars; after that disp() paints in passes chosen by layer bits while detect()
 * acts on clicks. Drawing and input are tied together, because disp_buttons() sets the visible
 * flags that detect() tests before it tries the restart, next and quit buttons. close() lets the
 * game run again and stamps a time, from which update() later frees the textures. A won chapter
 * leads to the next scenario or to the campaign's ending, and a restart goes through retry(),
 * which reloads an autosave or starts chapter 1 afresh.
 */
#include "screens/front/WinLosIn.h"

#include "audio/SoundMan.h"
#include "core/DateInfo.h"
#include "core/ErrorReport.h"
#include "core/Misc.h"
#include "game/CampaignRes.h"
#include "game/EndCond.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "interior/Place.h"
#include "save/GameFile.h"
#include "save/GameFileArray.h"
#include "screens/front/MainMenu.h"
#include "screens/front/OpMenu.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/EndMonth.h"
#include "screens/hud/TopBar.h"
#include "screens/menu/RecipRep.h"
#include "shell/DisplayMode.h"
#include "shell/Sys.h"
#include "tables/EndCondRes.h"
#include "tables/RestaurantNameRes.h"
#include "tables/ScenaRes.h"
#include "tables/T_BASIC.h"
#include "tables/T_ERROR.h"
#include "tables/T_WINLOS.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/ScrollBarPainter.h"
#include "ui/View2D.h"
#include "view/CinematicsPanel.h"
#include "view/CityView.h"
#include "view/PlaceView.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {
constexpr uint32_t WL_WHITE = 0xFFFFFFFF;
constexpr uint32_t WL_BLACK = 0xFF000000;
constexpr uint32_t WL_YELLOW = 0xFF00FFFF; // red and green full, as the fonts take colours
constexpr int16_t WL_TEXT_STAGES = 4;      // glyphs take the text colour: texture times colour
constexpr const char* WL_AUTOSAVE = "SAVE\\MVAUTO.SAV";
// Distance from the top of the board to the first row of each list. Rows are 32 pixels high, so
// the second visible row of list 1 starts at 160 + 32 = 192.
constexpr int32_t WL_SCROLL_TOP[2] = {56, 160};

void wl_draw(int32_t x, int32_t y, const char* name, BmpRes* set) {
    view_2d.draw_bitmap(x, y, name, set, WL_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1, 0.0f);
}

// Positions are worked out in 32 bits and narrowed here for the calls that take 16; nothing is
// clamped, so a value must already fit.
int16_t s16(int32_t v) {
    return int16_t(v);
}

// Each text of the tables shares one buffer: copied before the next is asked for.
std::string wl_copy(const char* text) {
    // A null text becomes an empty string, since building a std::string from a null pointer is
    // undefined.
    return text ? text : "";
}

const std::vector<EndCond>& goal_list(int32_t list) {
    // The index is not checked; callers pass 0 or 1, the same index that picks a scroll bar and a
    // row count.
    return cur_game.end_conds[list];
}

int32_t kind_code_of(const EndCond& goal) {
    // A goal with no condition, or whose id has no table entry, gets kind 0. That kind is shown as
    // a plain number, has a name line and does not count as one that can be eased.
    const EndCondInfo* info = goal.cond_id ? end_cond_res[goal.cond_id] : nullptr;
    return info ? info->kind : 0;
}
} // namespace

// ---- arithmetic

void WinLosIn::split_two_digits(int32_t n, int32_t& tens, int32_t& units) {
    // Just the last two digits survive: 7 gives 0 and 7, 12 gives 1 and 2, and 123 gives 2 and 3.
    // A negative number gives 0 and 0, so both results can index digit_names.
    if (n > 9) {
        tens = (n / 10) % 10;
        units = n % 10;
    } else {
        tens = 0;
        units = std::max(n, 0);
    }
}

// The share of the time used up, from 0 to 1. With start day 100 and deadline day 400, day 175
// gives 75 / 300 = 0.25. Days outside the span are clamped, and a span of zero or less counts as
// full, which also avoids a division by zero.
float WinLosIn::gauge_fraction(int32_t today, int32_t start_day, int32_t deadline_day) {
    const int32_t span = deadline_day - start_day;
    if (span <= 0) return 1.0f;
    return std::clamp(float(today - start_day) / float(span), 0.0f, 1.0f);
}

// Counts calendar months and ignores the day of the month: from 31 January to 1 February is 1, and
// from November to the next February is 2 + 12 - 11 = 3. The result is 0 within the deadline's own
// month and negative after it.
int32_t WinLosIn::months_left(int32_t today, int32_t deadline_day) {
    int32_t ty = 0, tm = 0, td = 0, dy = 0, dm = 0, dd = 0;
    date_info.day_to_date(today, ty, tm, td);
    date_info.day_to_date(deadline_day, dy, dm, dd);
    return dm + 12 * dy - tm - 12 * ty;
}

std::string WinLosIn::months_left_text(int32_t months) {
    // One, two and three months have texts of their own; any other count, zero and negatives
    // included, goes into the general text as a number.
    switch (months) {
    case 1:
        return wl_copy(t_winlos.winlosin_6());
    case 2:
        return wl_copy(t_winlos.winlosin_7());
    case 3:
        return wl_copy(t_winlos.winlosin_8());
    default:
        return wl_copy(t_winlos.winlosin_9(months));
    }
}

std::string WinLosIn::format_goal_value(int32_t kind, float value, bool is_target) const {
    // The goal's kind picks the number format. Whole-number formats cut the fraction off, so 12.9
    // is shown as 12, while kinds 3 to 7 keep it by going through format_float.
    switch (kind) {
    case 2:
    case 13:
    case 14:
    case 15:
    case 19:
        return wl_copy(misc.format_number(int32_t(value), 3));
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
        return wl_copy(misc.format_float(double(value), 1));
    case 8:
    case 9:
    case 18:
    case 20:
        return wl_copy(misc.format_number(int32_t(value), 2));
    case 25:
        // Kind 25 reads differently in its two columns. A target of 1 to 3 picks one of the texts
        // stored by init(), so 2 gives target_texts[1], and other targets are printed as numbers.
        // The value reached is just zero or not zero, with a text for each.
        if (is_target) {
            const int32_t n = int32_t(value);
            return n >= 1 && n <= 3 ? target_texts[n - 1] : wl_copy(misc.format_number(n, 1));
        }
        return wl_copy(value != 0 ? t_basic.report_146() : t_basic.report_147());
    case 26:
        // The number plays no part for this kind: target and value show the same fixed text.
        return wl_copy(t_basic.report_157());
    default:
        return wl_copy(misc.format_number(int32_t(value), 1));
    }
}

bool WinLosIn::kind_has_name_line(int32_t kind, int16_t restaurant) {
    // Tells whether a goal takes two lines, a restaurant name above its own text. Kind 26 has the
    // name line only when it is tied to a restaurant; the remaining kinds have it even with
    // restaurant 0, where a general text stands in for the name.
    if (kind == 23 || kind == 24 || kind == 25) return false;
    if (kind == 26) return restaurant != 0;
    return true;
}

bool WinLosIn::can_ease_goals() const {
    // Looks at the first list alone, and one goal that can be eased is enough. Kind 25 counts
    // without asking for its scaling, and kind 0 is ruled out before the scaling is asked for. The
    // answer decides whether the restart button opens the choice popup or restarts at once.
    for (const EndCond& goal : goal_list(0)) {
        const int32_t kind = kind_code_of(goal);
        if (kind == 25 || (kind >= 1 && Game::get_end_cond_scaling(kind) != 0)) return true;
    }
    return false;
}

bool WinLosIn::restart_offered() const {
    // Chapter 1 needs no autosave, because retry() starts it from the beginning.
    return game_file_array.find(autosave_file_name) || cur_game.scenario_id == 1;
}

// ---- life cycle

void WinLosIn::place_scroll_bars() {
    // Centres the board in the screen area, then moves it up by board_shift. Since the shift
    // differs between the two modes, open() calls this again, and each bar is therefore released
    // before it is set up anew.
    const int32_t bx = (x1 + x2 - BOARD_W) / 2, by = (y1 + y2 - BOARD_H) / 2 - board_shift;
    for (int32_t list = 0; list < 2; ++list) {
        scroll_bars[list].deinit();
        scroll_bars[list].init(s16(bx + 523), s16(by + WL_SCROLL_TOP[list]), s16(bx + 532),
                               s16(by + WL_SCROLL_TOP[list] + 64), rows_per_page[list],
                               &WinLosIn::draw_scroll_bar, 0, 1, 1);
        // A placeholder range that also puts the bar back at the top; set_scroll_ranges() must run
        // afterwards to fit it to the goals.
        scroll_bars[list].set_range(0, 1, 0);
    }
}

int32_t WinLosIn::draw_scroll_bar(ScrollBar* bar, uint8_t layer) {
    // Callback handed to both bars in place_scroll_bars(). The cast holds because those bars are
    // VScrollBar objects; giving this function to another kind of bar would break it. Passes
    // without layer bit 1 draw nothing.
    if (!(layer & 1)) return 1;
    paint_vscroll_skin(static_cast<VScrollBar*>(bar), win_lose_screen.bitmaps, false);
    return 1;
}

int32_t WinLosIn::init() {
    // The digits double as bitmap names, used by disp() to draw the chapter number.
    for (int32_t d = 0; d < 10; ++d)
        std::snprintf(digit_names[d], sizeof digit_names[d], "%d", d);
    // Set means that no music is waiting to start. open() clears it, and the first disp() that
    // gets past the reports plays the tune and sets it again.
    music_started = 1;
    close_time = 0;
    texture.release_all();
    texture.close_time = 0;
    bitmaps = &win_lose_screen_res;
    // Kept as copies because format_goal_value() returns them long after the table's shared buffer
    // has been reused.
    target_texts[0] = wl_copy(t_basic.report_143());
    target_texts[1] = wl_copy(t_basic.report_144());
    target_texts[2] = wl_copy(t_basic.report_145());

    const int32_t sw = cur_display_mode.width, sh = cur_display_mode.height;
    progress_popup.init(s16((sw - 576) / 2), s16((sh - 380) / 2), 576, 380, 0, &font_verdana_12_bold, 1, 200);
    progress_popup.state = 0;
    restart_popup.init(s16((sw - 200) / 2), s16((sh - 100) / 2), 200, 100, 1, &font_verdana_12_bold, 0, 200);
    restart_popup.set_text(t_winlos.winlosin_14());
    restart_popup.state = 0;
    // Read after the popup's init(), because the two choice buttons are placed relative to its
    // corner.
    const int32_t px = restart_popup.x1, py = restart_popup.y1;

    auto make = [&](Button& b, int32_t x, int32_t y, const char* up, const char* dn, const char* hl,
                    const char* help) {
        b.init(s16(x), s16(y), bitmaps, up, dn, hl, nullptr, 0, 0, 0, 1, 0, 0, 0, 0);
        if (help) b.set_help_key(help);
    };
    // The quit and next buttons share one spot on the screen. They don't clash, because
    // disp_buttons() shows next after a win and quit otherwise.
    make(quit_button, x2 - 45, y2 - 75, "cont_up", "cont_dn", "cont_hl", "QuitMain");
    make(easier_button, px + 95, py + 75, "easierU", "easierD", "easierO", "EasyGoal");
    make(retry_button, px + 140, py + 75, "retryU", "retryD", "retryO", "TryAgain");
    make(restart_button, x2 - 201, y2 - 75, "again_up", "again_dn", "again_hl", "Restart");
    make(next_button, x2 - 45, y2 - 75, "nextU", "nextD", "nextO", nullptr);

    // The shift and the row counts must be set before place_scroll_bars(), which reads them.
    board_shift = 0;
    rows_per_page[0] = rows_per_page[1] = 2;
    place_scroll_bars();
    visible = 0;
    return 1;
}

int32_t WinLosIn::deinit() {
    music_started = 1;
    for (VScrollBar& bar : scroll_bars)
        bar.deinit();
    for (Button* b : {&retry_button, &easier_button, &quit_button, &restart_button, &next_button})
        b->deinit();
    progress_popup.deinit();
    restart_popup.deinit();
    bitmaps = nullptr;
    texture.release_all();
    return 1;
}

void WinLosIn::take_screen() {
    // Called by open() and again by each disp(), so the picture is taken only when slot 0 is
    // empty.
    if (!texture.get(0)) texture.take(0, "WINLOSIN");
}

void WinLosIn::set_scroll_ranges() {
    for (int32_t list = 0; list < 2; ++list) {
        const int32_t count = int32_t(goal_list(list).size());
        // The maximum is the number of different rows a page can start on. Five goals at two rows
        // a page give 5 - 2 + 1 = 4, for first rows 0 to 3; a list that fits on one page gives 1.
        const int32_t max = count > rows_per_page[list] ? count - rows_per_page[list] + 1 : 1;
        scroll_bars[list].set_range(0, max, 0);
    }
}

void WinLosIn::open(int32_t won_or_lost, int32_t open_mode) {
    // A second call while the board is up is ignored, so it can't change the result or the mode
    // being shown.
    if (visible) return;
    take_screen();
    result = int16_t(won_or_lost);
    mode = int16_t(open_mode);
    if (mode == MODE_PROGRESS) {
        progress_popup.open();
        board_shift = 15;
    } else {
        board_shift = 0;
    }
    // The order matters here: placing the bars uses the board_shift just chosen and resets their
    // ranges, so the real ranges have to be set after it.
    place_scroll_bars();
    set_scroll_ranges();
    // A copy, so the number on the board doesn't move when detect() raises scenario_id to go on to
    // the next chapter.
    chapter = cur_game.scenario_id;
    music_started = 0;
    visible = 1;
    drawn = 0;
}

void WinLosIn::close() {
    // Zero means that no release is pending, so a frame time of 0 is stored as 1 to keep update()
    // from missing it.
    close_time = sys.frame_time_ms ? sys.frame_time_ms : 1;
    texture.closed(sys.frame_time_ms);
    top_menu_bar.shown = 1;
    bot_menu_bar.shown = 1;
    sys.resume_game();
    // Without a scenario the running flag is left as it was.
    if (cur_game.scenario_id) sys.running = 1;
    // Clears the open bit alone and leaves the other state bits as they are.
    progress_popup.state &= uint8_t(~PopUpWin::OPEN);
    restart_popup.state &= uint8_t(~PopUpWin::OPEN);
    visible = 0;
    drawn = 0;
    // Both fades are asked for whatever the result was, so this path needn't know which tune was
    // started.
    sound_man.play_music(MUSIC_WIN_FADE);
    sound_man.play_music(MUSIC_LOSE_FADE);
    music_started = 1;
}

void WinLosIn::update() {
    // The textures outlive the board by TEXTURE_DELAY, so opening it again soon needs no reload.
    // While the board is visible nothing is freed, even if an earlier close_time is still set.
    if (visible || !close_time) return;
    if (sys.frame_time_ms - close_time > TEXTURE_DELAY) {
        texture.release_all();
        texture.close_time = 0;
        close_time = 0;
    }
}

// ---- drawing

bool WinLosIn::reports_up() const {
    // While either report is showing, the board neither draws nor takes input, and its music waits
    // as well.
    return recipe_research_report.is_visible() || end_of_month_report.is_visible();
}

int32_t WinLosIn::disp(uint8_t layers) {
    take_screen();
    if (reports_up()) return 0;
    // Runs once per opening. A result other than 1 or -1 stops the financial report's music but
    // starts neither tune.
    if (!music_started) {
        sound_man.play_music(MUSIC_FINANCIAL_REPORT_STOP);
        if (result == 1) sound_man.play_music(MUSIC_WIN);
        if (result == -1) sound_man.play_music(MUSIC_LOSE);
        music_started = 1;
    }
    // Tested on each pass, so a game set running again behind the board is paused once more.
    if (sys.running && sys.view_mode == VIEW_MODE_CITY) sys.pause_game();
    if (mode == MODE_END) {
        top_menu_bar.shown = 0;
        bot_menu_bar.shown = 0;
    }
    city_view.close_all_panels(true, true, false);

    // Layer bit 2 brings the black strips at the top and bottom, bit 1 without bit 2 the pictures,
    // and bit 4 without the other two the texts. A pass may carry several bits, which is why the
    // tests also exclude bits.
    if ((layers & 2) && mode == MODE_END) {
        view_2d.draw_quad(x1, y1, x2, y1 + 23, WL_BLACK, nullptr, 0, 0, 0, -1, -1, -1, -1, 0, 0, 0.0f);
        view_2d.draw_quad(x1, y2 - 39, x2, y2, WL_BLACK, nullptr, 0, 0, 0, -1, -1, -1, -1, 0, 0, 0.0f);
    }
    if ((layers & 1) && !(layers & 2)) {
        if (mode == MODE_END) {
            view_2d.draw_panel(x1, y1 + 24, x1 + 296, y1 + 63, "topback", bitmaps, WL_WHITE, 0, 0, 0, 0.0f);
            view_2d.draw_panel(x2 - 296, y2 - 79, x2, y2 - 40, "botback", bitmaps, WL_WHITE, 0, 0, 0, 0.0f);
            wl_draw((x1 + x2 - 520) / 2, (y1 + y2 - 296) / 2 + 306, "scoreLst", bitmaps);
            view_2d.draw_panel(x1 + 40, y2 - 72, x1 + 248, y2 - 48, "scoreTo", bitmaps, WL_WHITE, 0, 0, 0,
                               0.0f);
            wl_draw(x1 + 3, y1 + 24, "sc", bitmaps);
            int32_t tens = 0, units = 0;
            // Two digits are drawn even for a small number: chapter 7 appears as 0 and 7.
            split_two_digits(chapter, tens, units);
            wl_draw(x1 + 179, y1 + 24, digit_names[tens], bitmaps);
            wl_draw(x1 + 202, y1 + 24, digit_names[units], bitmaps);
        } else {
            progress_popup.disp(layers);
        }
        const int32_t bx = board_x(), by = board_y();
        view_2d.draw_panel(bx, by, bx + BOARD_W, by + BOARD_H, "midback", bitmaps, WL_WHITE, 0, 0, 0, 0.0f);
        disp_goal_board(layers);
    } else if (mode == MODE_PROGRESS && (layers & 4)) {
        progress_popup.disp(layers);
    }
    if ((layers & 4) && !(layers & 3)) {
        if (mode == MODE_END) disp_result_texts();
        disp_goal_texts();
    }
    disp_buttons(layers);
    return 1;
}

void WinLosIn::disp_buttons(uint8_t layers) {
    // Hide all five first, then show those that fit the result. detect() relies on these flags, so
    // a button left visible from an earlier state would still take clicks. In progress mode all of
    // them stay hidden.
    for (Button* b : {&retry_button, &easier_button, &quit_button, &restart_button, &next_button})
        b->head.visible = 0;
    if (mode != MODE_END) return;
    if (result == 1) {
        next_button.head.visible = 1;
        next_button.disp(layers);
        return;
    }
    if (restart_offered()) {
        restart_button.head.visible = 1;
        restart_button.disp(layers);
    }
    quit_button.head.visible = 1;
    quit_button.disp(layers);
    // The restart choice's two buttons are shown by its own (later) pass.
    retry_button.head.visible = easier_button.head.visible = (restart_popup.state & PopUpWin::OPEN) ? 1 : 0;
}

void WinLosIn::disp_goal_board(uint8_t layers) {
    const int32_t bx = board_x(), by = board_y();
    for (VScrollBar& bar : scroll_bars)
        bar.disp(layers);
    wl_draw(bx + 8, by + 40, "goalHead", bitmaps);
    wl_draw(bx + 8, by + 144, "goalHead", bitmaps);
    if (mode == MODE_PROGRESS) {
        wl_draw(bx + 38, by + 229, "guageBk", bitmaps);
        // The filled part of the gauge, cut to length: a quarter of the time gives a quarter of
        // GAUGE_W. A width of 0 is skipped rather than drawn.
        const int32_t width = int32_t(
            float(GAUGE_W) * gauge_fraction(game_time.day_no, cur_game.start_day, cur_game.deadline_day));
        if (width > 0)
            view_2d.draw_bitmap(bx + 39, by + 231, "guage", bitmaps, WL_WHITE, 0, 0, 0, 0, 0, width, 8, 0, -1,
                                -1, 0.0f);
    }
    wl_draw(bx + 32, by + 260, "infoBar", bitmaps);
    for (int32_t list = 0; list < 2; ++list) {
        // Striped rows are painted for at least four entries, so a short or empty list still looks
        // like a table; disp_goal_texts() fills just those that have a goal.
        const int32_t rows = std::max(int32_t(goal_list(list).size()), 4);
        const int32_t first = scroll_bars[list].position;
        // The stripe follows the goal's index, not its place on the screen, so a row keeps its
        // shade while the list scrolls. At position 1 the top row is goal 1, drawn with "goalLi".
        for (int32_t row = first; row < rows && row < first + rows_per_page[list]; ++row)
            wl_draw(bx + 8, by + WL_SCROLL_TOP[list] + 32 * (row - first), row % 2 == 0 ? "goalDa" : "goalLi",
                    bitmaps);
    }
    if (mode == MODE_END && result == 1)
        wl_draw((x1 + x2 - 389) / 2, (y1 + y2 - 296) / 2 + 228, "congrats", bitmaps);
    if (mode == MODE_END && result == -1)
        wl_draw((x1 + x2 - 353) / 2, (y1 + y2 - 296) / 2 + 228, "failed", bitmaps);
}

void WinLosIn::disp_result_texts() {
    const int32_t bx = board_x(), by = board_y();
    font_verdana_12_bold.put(s16(bx + 8), s16(by + 22), t_basic.winlosin_1(), WL_WHITE, -1, 0, WL_TEXT_STAGES,
                             WL_TEXT_STAGES, 0, 1, 1);
    font_verdana12_bold_outline.put(s16(x1 + 40), s16(y2 - 88), t_basic.report_91(), WL_BLACK, -1, 0,
                                    WL_TEXT_STAGES, WL_TEXT_STAGES, 0, 1, 1);
    // The score is goal kind 0 evaluated for the current game, cut to a whole number.
    const std::string score = wl_copy(misc.format_number(int32_t(cur_game.get_goal_value(0, true, 1)), 1));
    font_verdana_12_bold.put_right(s16(x1 + 240), s16(y2 - 68), score.c_str(), WL_BLACK, 0, WL_TEXT_STAGES,
                                   WL_TEXT_STAGES, 0, 1, 1);
    const int32_t sx = (x1 + x2 - 520) / 2;
    font_verdana_10.put_centre(s16(sx), s16(by + 306), s16(sx + 520), s16(by + 322),
                               result == 1 ? t_basic.winlosin_9() : t_basic.winlosin_2(), WL_BLACK, 0,
                               WL_TEXT_STAGES, WL_TEXT_STAGES, 0, 1, 1);
    // These labels belong to the buttons chosen in disp_buttons(): the next button's after a win,
    // otherwise quit's and, under the same restart_offered() test, restart's. The two methods must
    // change together.
    if (result == 1) {
        font_verdana_10_bold.put(s16(x2 - 256), s16(y2 - 68), t_basic.winlosin_8(), WL_BLACK, -1, 0,
                                 WL_TEXT_STAGES, WL_TEXT_STAGES, 0, 1, 1);
        font_verdana_10.put_right(s16(x2 - 50), s16(y2 - 68), t_basic.winlosin_7(), WL_BLACK, 0,
                                  WL_TEXT_STAGES, WL_TEXT_STAGES, 0, 1, 1);
        return;
    }
    if (restart_offered())
        font_verdana_10.put_right(s16(x2 - 206), s16(y2 - 66), t_basic.winlosin_5(), WL_BLACK, 0,
                                  WL_TEXT_STAGES, WL_TEXT_STAGES, 0, 1, 1);
    font_verdana_10.put_right(s16(x2 - 50), s16(y2 - 66), t_basic.winlosin_6(), WL_BLACK, 0, WL_TEXT_STAGES,
                              WL_TEXT_STAGES, 0, 1, 1);
}

void WinLosIn::disp_goal_texts() {
    const int32_t bx = board_x(), by = board_y();
    const int32_t title_x[2] = {bx + 152, bx + 156}, title_y[2] = {by + 22, by + 126};
    const int32_t head_y[2] = {by + 40, by + 144};
    for (int32_t list = 0; list < 2; ++list) {
        const std::vector<EndCond>& goals = goal_list(list);
        // The title counts over the whole list, not just the rows in view. Lists of fewer than two
        // goals, an empty one included, use a different wording.
        int32_t met = 0;
        for (const EndCond& g : goals)
            met += g.is_met(EndCond::LAST_MONTH) ? 1 : 0;
        const int32_t n = int32_t(goals.size());
        const char* title = list == 0 ? (n < 2 ? t_basic.report_93(met, n) : t_basic.report_171(met, n))
                                      : (n < 2 ? t_basic.report_94(met, n) : t_basic.report_172(met, n));
        font_verdana_10_bold.put(s16(title_x[list]), s16(title_y[list]), title, WL_WHITE, -1, 0,
                                 WL_TEXT_STAGES, WL_TEXT_STAGES, 0, 1, 1);
        const int32_t hy = head_y[list];
        font_verdana_10_bold.put(s16(bx + 16), s16(hy), t_basic.report_95(), WL_BLACK, -1, 0, WL_TEXT_STAGES,
                                 WL_TEXT_STAGES, 0, 1, 1);
        font_verdana_10_bold.put_centre(s16(bx + 216), s16(hy), s16(bx + 318), s16(hy + 16),
                                        t_basic.report_96(), WL_BLACK, 0, WL_TEXT_STAGES, WL_TEXT_STAGES, 0,
                                        1, 1);
        font_verdana_10_bold.put_centre(s16(bx + 318), s16(hy), s16(bx + 447), s16(hy + 16),
                                        t_basic.report_97(), WL_BLACK, 0, WL_TEXT_STAGES, WL_TEXT_STAGES, 0,
                                        1, 1);
        font_verdana_10_bold.put_centre(s16(bx + 447), s16(hy), s16(bx + 520), s16(hy + 16),
                                        t_basic.report_98(), WL_BLACK, 0, WL_TEXT_STAGES, WL_TEXT_STAGES, 0,
                                        1, 1);

        const int32_t first = scroll_bars[list].position;
        // Same paging as in disp_goal_board(), so that texts land on their stripes, but ending at
        // the real number of goals.
        for (int32_t row = first; row < n && row < first + rows_per_page[list]; ++row) {
            const EndCond& goal = goals[size_t(row)];
            const int32_t top = by + WL_SCROLL_TOP[list] + 32 * (row - first);
            const int32_t kind = kind_code_of(goal);
            const std::string target = format_goal_value(kind, goal.target, true);
            font_verdana_10_bold.put_centre(s16(bx + 216), s16(top), s16(bx + 318), s16(top + 32),
                                            target.c_str(), WL_WHITE, 0, WL_TEXT_STAGES, WL_TEXT_STAGES, 0, 1,
                                            1);
            const std::string value = format_goal_value(kind, goal.evaluate(EndCond::LAST_MONTH), false);
            font_verdana_10_bold.put_centre(s16(bx + 318), s16(top), s16(bx + 447), s16(top + 32),
                                            value.c_str(), WL_WHITE, 0, WL_TEXT_STAGES, WL_TEXT_STAGES, 0, 1,
                                            1);
            const bool name_line = kind_has_name_line(kind, goal.restaurant);
            if (name_line) {
                std::string name;
                // Restaurant 0 and an id without a table entry both leave this null and lead to
                // the general text below.
                const RestaurantNameInfo* info =
                    goal.restaurant ? restaurant_name_res[goal.restaurant] : nullptr;
                if (info) {
                    // Holds 95 characters and the terminator; snprintf cuts a longer name instead
                    // of overrunning. An empty display name falls back to the plain one.
                    char line[96];
                    std::snprintf(line, sizeof line,
                                  "%s:", info->display_name[0] ? info->display_name : info->name);
                    name = line;
                } else {
                    name = wl_copy(t_basic.report_158());
                }
                font_verdana_10_bold.put(s16(bx + 16), s16(top + 2), name.c_str(), WL_WHITE, -1, 0,
                                         WL_TEXT_STAGES, WL_TEXT_STAGES, 0, 1, 1);
            }
            const char* text = goal.format_value(EndCond::LAST_MONTH);
            // The goal's text may be null and is then left out. It sits 16 pixels down when a name
            // is above it, and 10 when it has the row to itself.
            if (text)
                font_verdana_10_bold.put(s16(bx + 16), s16(top + (name_line ? 16 : 10)), text, WL_WHITE,
                                         s16(bx + 208), 0, WL_TEXT_STAGES, WL_TEXT_STAGES, 0, 1, 1);
            const bool met_goal = goal.is_met(EndCond::LAST_MONTH);
            font_verdana_10_bold.put_centre(s16(bx + 447), s16(top), s16(bx + 520), s16(top + 32),
                                            met_goal ? t_basic.report_167() : t_basic.report_168(),
                                            met_goal ? WL_YELLOW : WL_WHITE, 0, WL_TEXT_STAGES,
                                            WL_TEXT_STAGES, 0, 1, 1);
        }
    }

    // The info bar: dates, the game time and the real time played.
    int32_t y = 0, m = 0, d = 0;
    date_info.day_to_date(cur_game.start_day, y, m, d);
    const std::string start = wl_copy(t_basic.date_1(d, m, y));
    date_info.day_to_date(cur_game.deadline_day, y, m, d);
    const std::string deadline = wl_copy(t_basic.date_1(d, m, y));
    // Copied before it is passed on, as the next call takes it as an argument while writing a text
    // of its own.
    const std::string span = wl_copy(t_basic.date_span(cur_game.start_day, game_time.day_no, 0, 0));
    const std::string elapsed = wl_copy(t_basic.report_100(span.c_str()));
    // Adds the seconds since set_real_time to the stored field_56. The floor of 0 covers a system
    // clock that was put back in the meantime.
    const int32_t played =
        std::max(0, game_time.field_56 + int32_t(std::time(nullptr)) - game_time.set_real_time);
    // Splits the seconds into hours, minutes and seconds: 3725 gives 1, 2 and 5.
    const std::string hms =
        wl_copy(t_basic.time_span_text(played / 3600, played / 60 % 60, played % 60, 0, 0, 0));
    const std::string real = wl_copy(t_basic.report_101(hms.c_str()));
    font_verdana_10.put(s16(bx + 40), s16(by + 264), start.c_str(), WL_BLACK, -1, 0, WL_TEXT_STAGES,
                        WL_TEXT_STAGES, 0, 1, 1);
    font_verdana_10.put_centre(s16(bx + 32), s16(by + 264), s16(bx + 504), s16(by + 274), elapsed.c_str(),
                               WL_BLACK, 0, WL_TEXT_STAGES, WL_TEXT_STAGES, 0, 1, 1);
    font_verdana_10.put_right(s16(bx + 496), s16(by + 264), deadline.c_str(), WL_BLACK, 0, WL_TEXT_STAGES,
                              WL_TEXT_STAGES, 0, 1, 1);
    font_verdana_10.put(s16(bx + 40), s16(by + 275), t_basic.report_141(), WL_BLACK, -1, 0, WL_TEXT_STAGES,
                        WL_TEXT_STAGES, 0, 1, 1);
    font_verdana_10.put_centre(s16(bx + 32), s16(by + 275), s16(bx + 504), s16(by + 285), real.c_str(),
                               WL_BLACK, 0, WL_TEXT_STAGES, WL_TEXT_STAGES, 0, 1, 1);
    font_verdana_10.put_right(s16(bx + 496), s16(by + 275), t_basic.report_142(), WL_BLACK, 0, WL_TEXT_STAGES,
                              WL_TEXT_STAGES, 0, 1, 1);

    // What follows belongs to the progress board: the months left under the gauge, and its
    // headings and hint.
    if (mode != MODE_PROGRESS) return;
    const std::string left = months_left_text(months_left(game_time.day_no, cur_game.deadline_day));
    font_verdana_12_bold.put_centre(s16(bx), s16(by + 245), s16(bx + BOARD_W), s16(by + 258), left.c_str(),
                                    WL_WHITE, 0, WL_TEXT_STAGES, WL_TEXT_STAGES, 0, 1, 1);
    font_verdana_12_bold.put(s16(bx), s16(by - 2), t_winlos.winlosin_10(), WL_WHITE, -1, 0, WL_TEXT_STAGES,
                             WL_TEXT_STAGES, 0, 1, 1);
    font_verdana_12_bold.put(s16(bx + 8), s16(by + 21), t_winlos.winlosin_13(), WL_WHITE, -1, 0,
                             WL_TEXT_STAGES, WL_TEXT_STAGES, 0, 1, 1);
    font_verdana_12.put_right(s16(bx + 500), s16(by + 312), t_winlos.winlosin_12(), WL_WHITE, 0,
                              WL_TEXT_STAGES, WL_TEXT_STAGES, 0, 1, 1);
}

void WinLosIn::disp_confirm(uint8_t layers) {
    // A pass of its own for the restart choice, which exists only on a lost board. It sets the
    // flags of its two buttons itself, so they appear and vanish with the popup.
    if (!visible || result != -1) return;
    if (restart_popup.state & PopUpWin::OPEN) {
        restart_popup.disp(layers);
        retry_button.head.visible = easier_button.head.visible = 1;
        retry_button.disp(layers);
        easier_button.disp(layers);
    } else {
        retry_button.head.visible = easier_button.head.visible = 0;
    }
}

// ---- input

int32_t WinLosIn::detect(uint8_t pass) {
    if (reports_up() || pass != 0) return 0;
    // While the choice is open it has the input to itself: each path in this block returns, so the
    // buttons beneath can't be pressed.
    if (restart_popup.state & PopUpWin::OPEN) {
        if (retry_button.detect()) {
            // A failed retry returns 0 and the board is not closed here. Either the old game is
            // still there to go back to, or retry() has closed the board itself.
            if (retry_scenario()) close();
            return 1;
        }
        if (easier_button.detect()) {
            if (retry_scenario_easier()) close();
            return 1;
        }
        // Backing out of the choice closes the popup and leaves the result board up.
        if (restart_popup.detect() == -1) {
            restart_popup.state &= uint8_t(~PopUpWin::OPEN);
            return 1;
        }
        return 0;
    }
    if (restart_button.head.visible && restart_button.detect()) {
        // The choice is offered only when an easier try would change something; otherwise the
        // chapter restarts at once.
        if (can_ease_goals()) {
            restart_popup.open();
            retry_button.pressed = easier_button.pressed = 0;
        } else if (retry_scenario()) {
            close();
        }
        return 1;
    }
    if (next_button.head.visible && next_button.detect()) {
        if (result == 1) {
            // The autosave is written and the bonus score taken while scenario_id still names the
            // chapter just won. Raising it earlier would tie both to the wrong chapter.
            game_file_array.write_scenario_autosave();
            cur_game.difficulty = 0;
            cur_game.bonus_score = cur_game.get_goal_value(5, true, 0);
            ++cur_game.scenario_id;
            const ScenaRes* campaign = campaign_res.get_cur_campaign();
            // With a scenario_count of 3, winning chapter 3 makes scenario_id 4 and ends the
            // campaign. A campaign that can't be found ends the same way.
            if (!campaign || cur_game.scenario_id > campaign->scenario_count) {
                // The campaign is won: rather than a game with no chapter left, whose goals
                // would bring this board back every month, its ending and the credits.
                close();
                end_campaign(cur_game.campaign_id != 2);
                return 1;
            }
            cur_game.start_scenario();
        }
        close();
        return 1;
    }
    if (quit_button.head.visible && quit_button.detect()) {
        quit_to_main_menu();
        return 1;
    }
    for (VScrollBar& bar : scroll_bars)
        if (bar.detect()) return 1;
    // The open popup swallows the input that got this far, whether or not it closes the board, so
    // nothing behind it reacts.
    if (progress_popup.state & PopUpWin::OPEN) {
        if (progress_popup.detect() == 1) close();
        return 1;
    }
    return 0;
}

void WinLosIn::end_campaign(bool first_campaign) {
    // Recorded first, while the won game is still the current one; quit_to_title() below replaces
    // it.
    cur_game.add_campaign_completion();
    // As the options menu gives a game up: a fresh game behind the title menu, with the wait
    // cursor while it is made.
    cur_game.begin_wait();
    option_menu.quit_to_title(0);
    cur_game.end_wait();
    // The script is set only if the place could be entered and is there; the switch to the place
    // view happens either way.
    if (place_view.enter_place_by_name("Intro"))
        if (Place* intro = place_view.get_place())
            intro->set_script(first_campaign ? "Ending.txt" : "S2_016-Celebrate.txt");
    cinematics_panel.set_caption("");
    sys.set_mode(VIEW_MODE_PLACE, 0);
}

// ---- restarting the chapter

int32_t WinLosIn::retry_scenario() {
    return retry(false);
}

int32_t WinLosIn::retry_scenario_easier() {
    return retry(true);
}

// The autosave is looked up and checked before the game in progress ends: a missing or
// damaged file leaves the game running with the list's error text. A fault the check could
// not see ends in a fresh background game with the title menu.
int32_t WinLosIn::retry(bool easier) {
    // Worked out before deinit_game() ends the game it is read from. From difficulty 1, an easier
    // retry asks for 2; a plain retry passes 0.
    const int32_t level = easier ? cur_game.difficulty + 1 : 0;
    // The first chapter is started anew without touching the save list, so this path has no
    // failure to report.
    if (cur_game.scenario_id == 1) {
        sys.set_mode(VIEW_MODE_FRONT, 1);
        cur_game.deinit_game();
        main_menu.start_first_chapter(level);
        cur_game.in_game = 1;
        return 1;
    }
    GameFile* entry = game_file_array.find(autosave_file_name);
    // The scenario's own autosave comes first, the general one second.
    if (!entry) entry = game_file_array.find(WL_AUTOSAVE);
    // Drops any older error, so that the text shown below belongs to this attempt.
    game_file_array.clear_error();
    if (!entry) {
        GameFile::set_error(t_error.id_12(), WL_AUTOSAVE);
        error_report.answer("%s", GameFile::error_text());
        return 0;
    }
    if (!GameFile::check(entry->file_name)) {
        error_report.answer("%s", GameFile::error_text());
        return 0;
    }
    // Works on a copy, so loading doesn't depend on the list's entry staying in place once the old
    // game is taken down.
    GameFile save = *entry;
    sys.set_mode(VIEW_MODE_FRONT, 1);
    cur_game.deinit_game();
    // By now the old game is gone, so a failure can't simply return to it: the board is closed and
    // the title menu brought up. The 0 keeps detect() from closing a second time.
    if (!save.load(level)) {
        error_report.answer("%s", GameFile::error_text());
        close();
        cur_game.in_game = 1;
        option_menu.quit_to_title(0);
        return 0;
    }
    // Set after loading, so the raised level stands whatever the save held.
    if (easier) cur_game.difficulty = int16_t(level);
    cur_game.in_game = 1;
    return 1;
}

void WinLosIn::quit_to_main_menu() {
    // close() must come first, because it reads the scenario of the game being left to decide
    // whether the clock runs.
    close();
    cur_game.deinit_game();
    cur_game.new_game();
    sys.set_mode(VIEW_MODE_CITY, 1);
    city_view.goto_default_camera(true);
    main_menu.load_textures();
    main_menu.open();
}
