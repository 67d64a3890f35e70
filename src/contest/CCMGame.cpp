// The mini-games' shared frame: layout, opening an attempt with its time limit and optional help
// panel, the clock with the help time counted as pause, the time bar, the panels' input, the
// finish into the cooking screen's bonus, and closing, which counts the attempt.
#include "contest/CCMGame.h"

#include "audio/SoundMan.h"
#include "contest/CCcksIn.h"
#include "contest/CookCont.h"
#include "contest/CookContDesc.h"
#include "core/ErrorReport.h"
#include "core/Misc.h"
#include "game/CampaignRes.h"
#include "game/Game.h"
#include "game/Tutorial.h"
#include "game/TutorialPanel.h"
#include "people/UnitChef.h"
#include "screens/TutorialGate.h"
#include "shell/DisplayMode.h"
#include "shell/GameOption.h"
#include "shell/Sys.h"
#include "tables/StaffRes.h"
#include "tables/T_CKCONT.h"
#include "tables/TuningValue.h"
#include "ui/BmpRes.h"
#include "shell/InputDevice.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {
constexpr uint32_t CCMG_WHITE = 0xFFFFFFFF, CCMG_BLACK = 0xFF000000;
constexpr int32_t CCMG_PANEL_W = 300;
// The tinting texture state of the panels' texts: the glyphs take the text's colour.
constexpr int16_t CCMG_TEXT_STAGE = 2;

void ccmg_sound_at_listener(const char* name) {
    sound_man.try_play_sound(name, 0, 0, 0);
}

// A bitmap at a screen position, stretched to (x2, y2) where given.
void ccmg_draw(BmpRes* set, const char* name, int32_t x, int32_t y, uint32_t colour = CCMG_WHITE,
               int32_t x2 = -1, int32_t y2 = -1) {
    view_2d.draw_bitmap(x, y, name, set, colour, 0, 0, 0, -1, -1, -1, -1, 0, x2, y2, 0.0f);
}

// The checkbox of the help panel: the box, the tick when checked, and its caption.
int32_t ccmg_checkbox_draw(Button* b, uint8_t layer) {
    // Bit 1 of the layer mask draws bitmaps and bit 4 draws text, so one button is drawn over
    // several passes.
    if (layer & 1) {
        ccmg_draw(b->bitmap_set, "checkbox", b->x1, b->y1);
        if (b->pressed) ccmg_draw(b->bitmap_set, "check", b->x1 - 1, b->y1 - 1);
    }
    if (layer & 4) {
        // Centred between the OK button's top and bottom, which the panel keeps in the words.
        const int32_t top = int32_t(b->user_word_1), bottom = int32_t(b->user_word_2);
        const int32_t y = (top + bottom) / 2 - font_verdana_10.height_scaled(1.0f) / 2;
        font_verdana_10.put(int16_t(b->x1 + 10), int16_t(y), t_ckcont.minigame_30(), CCMG_WHITE, b->x2, 0,
                            CCMG_TEXT_STAGE, 0, 0, 1.0f, 1.0f);
    }
    return 1;
}
} // namespace

void (*CCMGame::play_sound)(const char* name) = ccmg_sound_at_listener;

// Nothing is drawn for a button neither held nor hovered, so its resting look is whatever the
// background already shows there.
int32_t ccmg_hit_button_draw(Button* b, uint8_t layer) {
    if (!(layer & 1)) return 1;
    // The pictures are larger than the hit area, so they start up and left of its corner by the
    // offsets init_hit_button stores.
    const int32_t x = b->x1 - int32_t(b->user_word_1), y = b->y1 - int32_t(b->user_word_2);
    if (b->pressed)
        ccmg_draw(b->bitmap_set, "ButtonDn", x, y);
    else if (input_device.is_mouse_in_area(b->x1, b->y1, b->x2, b->y2))
        ccmg_draw(b->bitmap_set, "ButtonHL", x, y);
    return 1;
}

// Computes the centred rectangle first, since the buttons and the init_game hook place themselves
// relative to x1 and y1.
int32_t CCMGame::init() {
    w = PANEL_W;
    h = look.height;
    x1 = int16_t((cur_display_mode.width - PANEL_W) / 2);
    y1 = int16_t((cur_display_mode.height - look.height) / 2);
    // The far corner is inclusive, hence the minus one: 288 pixels from x1 end at x1 + 287.
    x2 = int16_t(x1 + w - 1);
    y2 = int16_t(y1 + h - 1);
    window = {x1, y1, x2, y2};
    bitmap_set = look.set;
    texture.release_all();
    texture.close_time = 0;
    attempt_count = 0;
    const int16_t by = int16_t(y1 + h - 50);
    help_button.init(int16_t(x1 + 15), by, bitmap_set, "help_Up", "help_Dn", "help_Hl", "help_Ds", 0, 0, 0, 1,
                     1, 0, 0, 0);
    help_button.set_help_key("MGHELP");
    exit_button.init(int16_t(x1 + 238), by, bitmap_set, "exit_Up", "exit_Dn", "exit_Hl", "exit_Ds", 1, 0, 0,
                     1, 1, 0, 0, 0);
    exit_button.set_help_key("MGQUIT");
    // The OK button and the checkbox get their real places in disp_panel, because the help and
    // result panels differ in height.
    ok_button.init(0, 0, bitmap_set, "OKU", "okD", "OKH", nullptr, 1, 0, 0, 1, 0, 0, 0, 0);
    help_checkbox.init_custom(0, 0, 9, 9, ccmg_checkbox_draw, 0, 0, 0, 1, 0);
    help_checkbox.bitmap_set = bitmap_set;
    // Runs last so that a game's own controls can use the finished rectangle and bitmap set, as
    // init_hit_button does.
    init_game();
    return 1;
}

// Clears the set pointer, so drawing again before another init ends in need_set's fatal error.
int32_t CCMGame::deinit() {
    bitmap_set = nullptr;
    texture.release_all();
    for (Button* b : {&help_button, &exit_button, &ok_button, &help_checkbox})
        b->deinit();
    deinit_game();
    return 1;
}

BmpRes* CCMGame::need_set() const {
    if (!bitmap_set || !bitmap_set->loaded)
        error_report.fatal("The mini-game's bitmap set \"%s\" is not loaded.", look.set_name);
    return bitmap_set;
}

CookCont* CCMGame::current_contest() {
    return CCcksIn::current_contest();
}

CookContDesc* CCMGame::current_desc() {
    CookCont* c = current_contest();
    return c ? c->get_desc() : nullptr;
}

// Without a campaign (or with one of no scenarios) the games keep their speeds.
double CCMGame::campaign_speed_factor() {
    if (cur_game.campaign_id == 0) return 1.0;
    ScenaRes* campaign = campaign_res.get_cur_campaign();
    if (!campaign || campaign->scenario_count <= 0) return 1.0;
    const double n = double(campaign->scenario_count);
    // With 4 scenarios, scenario 2 gives (2 + 4) / 4 = 1.5. The count was tested above, so the
    // division is never by zero.
    return (double(cur_game.scenario_id) + n) / n;
}

bool CCMGame::help_at_start() const {
    // Games 1 to 4 share one option byte, game n at bit n - 1, so game 3 tests bit 2. Game 5 has
    // an option of its own.
    if (look.game == 5) return game_option.mini_game5_help != 0;
    return (game_option.mini_game_help >> (look.game - 1)) & 1;
}

void CCMGame::set_help_at_start(bool on) {
    if (look.game == 5) {
        game_option.mini_game5_help = on ? 1 : 0;
        return;
    }
    const uint8_t bit = uint8_t(1u << (look.game - 1));
    game_option.mini_game_help =
        uint8_t(on ? game_option.mini_game_help | bit : game_option.mini_game_help & ~bit);
}

uint32_t CCMGame::played_ms() const {
    // Unsigned arithmetic keeps the difference right when the millisecond clock wraps. A help
    // pause still in progress is not yet in paused_total, so the result keeps growing until the
    // panel closes.
    return Misc::get_time() - start_time - paused_total;
}

// Resets what the previous attempt left behind, lets the game set itself up, then loads this
// attempt's time limit and starts the clock.
void CCMGame::open() {
    visible = 1;
    drawn = 0;
    state = PLAYING;
    for (Button* b : {&ok_button, &help_checkbox}) {
        b->head.visible = 0;
        b->pressed = 0;
    }
    help_button.pressed = 0;
    exit_button.pressed = 0;
    open_game();
    char key[32];
    // The first attempt reads TIMER0, the second TIMER1, and from the tenth on TIMER9 is reused.
    std::snprintf(key, sizeof key, "TIMER%d", key_suffix());
    // A negative tuning value is raised to 0 before the cast, which would otherwise turn it into
    // an enormous limit.
    time_limit = uint32_t(std::max(0, tuning_whole(look.timer_section, key)));
    elapsed = 0;
    paused_total = 0;
    bar_width = BAR_FULL;
    if (help_at_start()) open_help();
    start_time = Misc::get_time();
    after_help_start();
}

// Shows the help panel and notes when the pause began; detect_panel adds the pause to paused_total
// when OK is pressed.
void CCMGame::open_help() {
    state = HELP;
    ok_button.head.visible = 1;
    help_checkbox.head.visible = 1;
    // The checkbox holds the opposite of the option: checked means help does not open at the
    // start. detect_panel inverts it again when storing.
    help_checkbox.pressed = help_at_start() ? 0 : 1;
    help_button.pressed = 1;
    pause_start = Misc::get_time();
}

// Reached both from OK on a result and from Exit during play, so a game that is quit also counts
// as an attempt and moves the next one to another TIMER key.
void CCMGame::close() {
    visible = 0;
    drawn = 0;
    texture.closed(sys.frame_time_ms);
    ++attempt_count;
    if (tutorial_state.tutorial_number != 0) {
        tutorial_panel.mini_game_closed = 1;
        tutorial_panel.restore();
    }
}

// The sign of the raw score decides between won and lost before any halving. In a final, 7 points
// become 3.
void CCMGame::finish(int32_t p) {
    if (p > 0) {
        CookContDesc* d = current_desc();
        if (d && d->is_final_contest()) p /= 2;
        // A reference into the cooking screen's panel: points add to what earlier attempts earned,
        // and the sum is clamped to the 16-bit range instead of wrapping.
        int16_t& bonus = cook_cont_cs_panel.mini_game_bonus;
        bonus = int16_t(std::clamp(int32_t(bonus) + p, int32_t(INT16_MIN), int32_t(INT16_MAX)));
        points = int16_t(std::min(p, int32_t(INT16_MAX)));
        state = WON;
        // Games 3 and 4 sound their completion before the score is known.
        if (look.game != 3 && look.game != 4) play_sound("SWS27");
    } else {
        state = LOST;
        points = 0;
        play_sound("SWS20");
    }
    show_ok();
}

// Ends the attempt without touching the cooking screen's bonus. The state passed in records
// whether it was an ordinary loss or a time-out.
void CCMGame::lose(int8_t how) {
    state = how;
    points = 0;
    play_sound("SWS20");
    show_ok();
}

void CCMGame::test_time_out() {
    // Strictly greater, so an attempt at exactly its limit is still running.
    if (played_ms() > time_limit) lose(LOST);
}

// The hit area is 35 pixels each way, placed relative to the panel, so init must have set x1 and
// y1 already.
void CCMGame::init_hit_button(Button& b, int32_t y, int32_t dy) {
    b.init_custom(int16_t(x1 + 122), int16_t(y1 + y), int16_t(x1 + 157), int16_t(y1 + y + 35),
                  ccmg_hit_button_draw, 1, 0, 0, 1, 1);
    b.bitmap_set = bitmap_set;
    b.set_sound("SWS11");
    // Read back by ccmg_hit_button_draw as the distance from the hit area's corner to the
    // picture's.
    b.user_word_1 = 14, b.user_word_2 = uint32_t(dy);
}

void CCMGame::init_toggles(Button (&b)[6], int32_t left, int32_t top, int32_t size,
                           Button::DrawCallback draw) {
    for (int32_t k = 0; k < 6; ++k) {
        // Fills two rows of three: k = 4 lands in the second column of the second row and gets
        // number 5.
        const int32_t x = x1 + left + 81 * (k % 3), y = y1 + top + 81 * (k / 3);
        b[k].init_custom(int16_t(x), int16_t(y), int16_t(x + size), int16_t(y + size), draw, 0, 0, 0, 1, 1);
        b[k].set_sound("");
        b[k].user_word_1 = uint32_t(k + 1);
    }
}

void CCMGame::time_out_then_complete(bool complete) {
    // The qualified call runs the shared test even where a game overrides test_time_out. If time
    // has run out, the state is no longer PLAYING and a completed row does not win.
    CCMGame::test_time_out();
    if (state != PLAYING || !complete) return;
    state = WON;
    play_sound("SWS27");
    const uint32_t left = time_limit - played_ms(); // never negative after the time-out test
    // The score is CONSTA plus CONSTB for each second left. With 20 and 3 and 4500 ms left, 20 +
    // 4.5 * 3 = 33.5 is cut to 33. finish sets the final state, so a score of zero or less ends as
    // a loss.
    finish(int32_t(double(tuning_whole(look.points_section, "CONSTA")) +
                   double(left) / 1000.0 * double(tuning_whole(look.points_section, "CONSTB"))));
}

void CCMGame::update() {
    if (!visible) {
        // A hidden game only keeps its held texture up to date, measured against the time close
        // recorded.
        texture.update(false, sys.frame_time_ms, TEXTURE_HOLD_MS, ScreenTextureHold::AFTER);
        return;
    }
    step();
    // The step may itself have finished or lost the attempt, so the state is checked again to keep
    // a time-out from replacing that result.
    if (state == PLAYING) test_time_out();
}

int32_t CCMGame::detect(uint8_t taken) {
    if (taken || !visible || tutorial_gate_closed()) return 0;
    // Any state but PLAYING has a panel up, which keeps the game's controls, Help and Exit from
    // receiving input.
    if (state != PLAYING) return detect_panel();
    return detect_play();
}

int32_t CCMGame::detect_help() {
    if (!help_button.detect()) return 0;
    open_help();
    return 1;
}

// Quits at once, with no result panel and no change to the bonus.
int32_t CCMGame::detect_exit() {
    if (!exit_button.detect()) return 0;
    close();
    return 1;
}

int32_t CCMGame::detect_help_exit() {
    return detect_help() || detect_exit() ? 1 : 0;
}

// While a panel shows, every input is the panel's.
int32_t CCMGame::detect_panel() {
    if (ok_button.detect()) {
        ok_button.head.visible = 0;
        if (state == HELP) {
            state = PLAYING;
            // The option is stored and saved only here, when OK closes the help panel; ticking the
            // box alone changes nothing lasting.
            set_help_at_start(!help_checkbox.pressed);
            game_option.save();
            help_checkbox.head.visible = 0;
            help_button.pressed = 0;
            // Completes the pause begun in open_help. It comes before help_closed so that the hook
            // sees a played time without the pause.
            paused_total += Misc::get_time() - pause_start;
            help_closed();
        } else {
            // Leaves the state at PLAYING, so a closed game holds no old result.
            state = PLAYING;
            close();
        }
        return 1;
    }
    if (state == HELP) help_checkbox.detect();
    return 1;
}

void CCMGame::piece(const char* name, int32_t x, int32_t y, uint32_t colour, int32_t px2, int32_t py2) {
    // A negative far corner is passed on as -1, meaning unstretched; adding the panel's origin
    // would turn it into a real coordinate.
    ccmg_draw(bitmap_set, name, x1 + x, y1 + y, colour, px2 < 0 ? -1 : x1 + px2, py2 < 0 ? -1 : y1 + py2);
}

int32_t CCMGame::disp(uint8_t layer) {
    if (tutorial_gate_closed()) return 0;
    need_set();
    texture.take(0, look.texture);
    if (layer & 1) {
        piece("BackTop", 0, 0);
        // Stretched from below the top piece to the row just above the bottom piece, which lets
        // panels of different heights share the same art.
        piece("Back1px", 0, 312, CCMG_WHITE, PANEL_W - 1, look.height - 29);
        piece("BackBot", 0, look.height - 28);
    }
    draw_game(layer);
    disp_help_exit(layer);
    return 1;
}

void CCMGame::disp_help_exit(uint8_t layer) {
    // Set from the state at each draw, so the Help button looks held exactly while its panel is
    // open.
    help_button.pressed = state == HELP ? 1 : 0;
    help_button.disp(layer);
    exit_button.disp(layer);
}

// Counts down to 1 during the last second and shows 0 only once the limit is passed. With a 30000
// ms limit, 1 ms elapsed gives 29999 / 1000 + 1 = 30.
int32_t CCMGame::seconds_shown() const {
    if (look.game == 2 && state == TIMED_OUT) return 0;
    if (elapsed > time_limit) return 0;
    // Capped one below the 16-bit maximum before adding one, so the number shown never exceeds
    // 32767.
    return std::min((time_limit - elapsed) / 1000u, uint32_t(INT16_MAX - 1)) + 1;
}

uint32_t CCMGame::seconds_alpha() const {
    // Game 2 keeps its digit fully opaque once the bar is empty instead of fading it.
    if (look.game == 2 && bar_width <= 0) return 255;
    // Each number fades over its second: 250 ms in, 255 * 0.75 gives 191, and the next second
    // starts at 255 again.
    return uint32_t(255.0 * (1.0 - double(elapsed % 1000u) / 1000.0));
}

// Updates the elapsed time and the bar width on every pass, then draws on the bitmap pass only.
void CCMGame::disp_timer(uint8_t layer) {
    // Elapsed moves only during play, so the bar and the seconds stand still behind a help or
    // result panel.
    if (state == PLAYING) elapsed = played_ms();
    // A limit of 0 counts as no time left, which avoids dividing by zero.
    const double left_share = time_limit ? 1.0 - double(elapsed) / double(time_limit) : 0.0;
    // At 10000 of 30000 ms the bar is 173 * 2/3, cut to 115. Past the limit the width goes
    // negative, and the clamp keeps it within 16 bits.
    bar_width = int16_t(std::clamp(double(BAR_FULL) * left_share, -32768.0, 32767.0));
    if (look.game == 2 && bar_width <= 0) bar_width = 0;
    if (!(layer & 1)) return;
    // A bar past its end for the frame before the lose panel is drawn empty.
    const int32_t bw = std::max<int32_t>(bar_width, 0), y = look.bar_y;
    piece("BarLeft", 53, y);
    // The middle runs from 55 to 53 + bw, so at a width of 2 or less there is nothing to stretch
    // and the end pieces stand alone.
    if (bw > 2) piece("BarMid", 55, y, CCMG_WHITE, 53 + bw, -1);
    piece("BarRig", 51 + bw, y);
    piece("BarRigL", 44 + bw, y - 7);
    char name[32];
    std::snprintf(name, sizeof name, "Num%d", seconds_shown());
    // The alpha goes into the top byte over plain white, so only the digit's opacity changes.
    piece(name, 123, y - 15, (seconds_alpha() << 24) | 0xFFFFFFu);
}

// No space is put at the start of the text or after a line break: "Press" and "OK" give "Press
// OK", while "OK" after a break starts its line directly.
void CCMGame::add_help(std::string& text, const char* piece) {
    if (piece[0] == '\n' && piece[1] == 0) {
        text += '\n';
        return;
    }
    if (!text.empty() && text.back() != '\n') text += ' ';
    text += piece;
}

const char* CCMGame::win_text(const char* chef, int32_t pts) const {
    switch (look.game) {
    case 1:
        return t_ckcont.minigame_1(chef, pts);
    case 2:
        return t_ckcont.minigame_2(chef, pts);
    // Games 3 to 5 share this text unless they override the method.
    default:
        return t_ckcont.minigame_3(chef, pts);
    }
}

const char* CCMGame::lose_text() const {
    switch (look.game) {
    case 1:
        return t_ckcont.minigame_5();
    case 2:
        return t_ckcont.minigame_6();
    default:
        return t_ckcont.minigame_7();
    }
}

// Draws nothing during play. The panel is centred on the display on its own, not within the game's
// panel, and its height depends on whether it shows help or a result.
void CCMGame::disp_panel(uint8_t layer) {
    if (!visible || state == PLAYING || tutorial_gate_closed()) return;
    BmpRes* set = need_set();
    const int32_t height = state == HELP ? look.help_height : look.result_height;
    const int32_t px1 = (cur_display_mode.width - CCMG_PANEL_W) / 2, px2 = px1 + CCMG_PANEL_W;
    const int32_t py1 = (cur_display_mode.height - height) / 2, py2 = py1 + height;
    if (layer & 1) {
        view_2d.draw_panel(px1, py1, px2, py2 - 50, "top", set, CCMG_WHITE, 0, 0, 0, 0.0f);
        ccmg_draw(set, "panel_10", px1, py2 - 49, CCMG_WHITE, -1, py2 - 24);
        ccmg_draw(set, "panel_11", px1 + 16, py2 - 49, CCMG_WHITE, px2 - 24, py2 - 24);
        ccmg_draw(set, "panel_12", px2 - 23, py2 - 49, CCMG_WHITE, -1, py2 - 24);
        ccmg_draw(set, "panel_13", px1, py2 - 24);
        ccmg_draw(set, "panel_14", px1 + 16, py2 - 24, CCMG_WHITE, px2 - 24, -1);
        ccmg_draw(set, "panel_15", px2 - 23, py2 - 24);
        if (state != HELP) {
            view_2d.draw_panel(px1 + 15, py1 + 25, px1 + 135, py1 + 145, "bg", set, CCMG_WHITE, 0, 0, 0,
                               0.0f);
            if (state == WON)
                ccmg_draw(set, "IC_Win", px1 + 30, py1 + 35);
            else
                ccmg_draw(set, "IC_Lose", px1 + 25, py1 + 35);
        }
    }
    if (layer & 4) {
        if (state == WON) {
            font_verdana_12_bold.put_paragraph(int16_t(px1 + 140), int16_t(py1 + 25), int16_t(px1 + 280),
                                               int16_t(py1 + 50), t_ckcont.minigame_4(), CCMG_BLACK, 0, 0, 1,
                                               CCMG_TEXT_STAGE, 0, 0, 1.0f, 1.0f, 0, -1);
            const char* chef = "";
            // The contest, its chef and the staff record may each be absent; the text then gets an
            // empty name.
            if (CookCont* c = current_contest())
                if (UnitChef* u = c->get_team_chef(c->chef))
                    if (const StaffInfo* info = u->get_staff_info()) chef = info->full_name;
            const std::string name = chef;
            font_verdana_12.put_paragraph(int16_t(px1 + 140), int16_t(py1 + 51), int16_t(px1 + 280),
                                          int16_t(py2 - 55), win_text(name.c_str(), points), CCMG_BLACK, 0, 0,
                                          1, CCMG_TEXT_STAGE, 0, 0, 1.0f, 1.0f, 0, -1);
        } else if (state == HELP) {
            const std::string text = help_text();
            font_verdana_12.put_paragraph(int16_t(px1 + 15), int16_t(py1 + 25), int16_t(px1 + 280),
                                          int16_t(py2 - 55), text.c_str(), CCMG_BLACK, 0, 0, 1,
                                          CCMG_TEXT_STAGE, 0, 0, 1.0f, 1.0f, 0, -1);
        } else {
            font_verdana_12_bold.put_paragraph(int16_t(px1 + 140), int16_t(py1 + 25), int16_t(px1 + 280),
                                               int16_t(py2 - 55), lose_text(), CCMG_BLACK, 0, 0, 1,
                                               CCMG_TEXT_STAGE, 0, 0, 1.0f, 1.0f, 0, -1);
        }
    }
    // Placed on every pass and before the checkbox, whose right edge and caption height are taken
    // from the OK button's new rectangle.
    ok_button.move(int16_t(px2 - 45), int16_t(py2 - 45), -1, -1, 0);
    ok_button.disp(layer);
    // The checkbox's area reaches to 5 pixels short of OK, so it takes in the caption as well as
    // the box.
    help_checkbox.move(int16_t(px1 + 15), int16_t(py2 - 35), int16_t(ok_button.x1 - 5), int16_t(py2 - 35 + 9),
                       0);
    help_checkbox.user_word_1 = uint32_t(ok_button.y1);
    help_checkbox.user_word_2 = uint32_t(ok_button.y2);
    help_checkbox.disp(layer);
}
