#pragma once
// The frame shared by the five contest mini-game screens: a centred panel with a time bar, Help
// and Exit, a help panel that may open by itself at the start, a result panel with OK, the
// attempt counter of the round, and the one way a finished game turns into bonus points of the
// cooking screen. Each game adds its own controls, motion and drawing through the hooks below.
#include "ui/Button.h"
#include "ui/HelpKeyRects.h"
#include "ui/ScreenTextureHold.h"
#include "ui/Widget.h"

#include <cstdint>
#include <string>

class BmpRes;
class CookCont;
class CookContDesc;

class CCMGame : public Widget {
public:
    enum State : int8_t { PLAYING = 0, WON = 1, HELP = 2, LOST = -1, TIMED_OUT = -2 };
    static constexpr int32_t PANEL_W = 288;
    static constexpr int16_t BAR_FULL = 173;
    static constexpr uint32_t TEXTURE_HOLD_MS = 10000;

    // What differs between the five screens.
    struct Look {
        int32_t game;         // 1 to 5
        const char* set_name; // the bitmap set, named when it is missing
        BmpRes* set;
        const char* texture;
        int16_t height; // of the panel
        const char* timer_section;
        const char* points_section;
        int16_t bar_y;
        int16_t result_height, help_height;
        int16_t swallow_height; // of the centred rectangle that swallows input while a panel shows
    };

    const Look& look;
    ScreenTextureHold texture;
    BmpRes* bitmap_set = nullptr;
    Button help_button, exit_button, ok_button, help_checkbox;
    uint32_t time_limit = 0;
    uint32_t start_time = 0;
    uint32_t elapsed = 0;
    uint32_t pause_start = 0;
    uint32_t paused_total = 0;
    int32_t attempt_count = 0; // closes since the contest last reset it
    int16_t points = 0;
    int16_t bar_width = BAR_FULL;
    int8_t state = PLAYING;
    // The panel on the screen, as the tutorial steps read it.
    ScreenRect window = {0, 0, -1, -1};

    // Sounds go through here, to the sound manager at the listener; tests may replace it.
    static void (*play_sound)(const char* name);

    explicit CCMGame(const Look& l) : look(l) {}

    int32_t init() override;
    int32_t deinit() override;
    int32_t detect(uint8_t taken) override;
    int32_t disp(uint8_t layer) override;
    // The result or help panel over everything, in a later pass.
    void disp_panel(uint8_t layer);
    void update();
    void open();
    void close();

    // The contest of the place the interior view shows, and its description.
    static CookCont* current_contest();
    static CookContDesc* current_desc();
    // (s + N) / N for scenario s of a campaign of N scenarios; 1 without a campaign.
    static double campaign_speed_factor();
    // The suffix of the tuning keys of the next attempt: the attempts so far, at most 9.
    int32_t key_suffix() const { return attempt_count < 9 ? attempt_count : 9; }
    // The game's help-at-start option of the game options.
    bool help_at_start() const;
    void set_help_at_start(bool on);
    // Milliseconds played: now less the start and the time spent on the help panel.
    uint32_t played_ms() const;
    // A finished attempt with raw score p: won with the points (halved in a final), else lost.
    void finish(int32_t p);
    // Lost at once (or timed out): the lose panel.
    void lose(int8_t how = LOST);
    // The time bar's seconds display: the number it shows and its alpha.
    int32_t seconds_shown() const;
    uint32_t seconds_alpha() const;

    // The panel's top-left corner on the screen.
    int32_t left() const { return x1; }
    int32_t top() const { return y1; }
    // A bitmap of the set at a panel position, optionally stretched to (x2, y2) of the panel.
    void piece(const char* name, int32_t x, int32_t y, uint32_t colour = 0xFFFFFFFF, int32_t x2 = -1,
               int32_t y2 = -1);

protected:
    // The game's own part of each step.
    virtual void init_game() {}
    virtual void deinit_game() {}
    virtual void open_game() {}
    virtual void after_help_start() {}
    virtual void step() {}
    // Tests the time limit this tick (after `step`).
    virtual void test_time_out();
    virtual int32_t detect_play() { return detect_help_exit(); }
    virtual void draw_game(uint8_t layer) { disp_timer(layer); }
    virtual void help_closed() {}
    virtual std::string help_text() const = 0;
    virtual const char* win_text(const char* chef, int32_t pts) const;
    virtual const char* lose_text() const;

    // Help, then Exit; 1 when either fired.
    int32_t detect_help_exit();
    int32_t detect_help();
    int32_t detect_exit();
    void disp_timer(uint8_t layer);
    void disp_help_exit(uint8_t layer);
    void show_ok() { ok_button.head.visible = 1; }
    // The round hit button of games 1 and 2 over the panel's (122, y)-(157, y + 35); its held and
    // hover pictures stand 14 pixels left and `dy` pixels above its corner.
    void init_hit_button(Button& b, int32_t y, int32_t dy);
    // The six silent toggles of games 3 and 4, `size` square, from panel x `left` every 81
    // pixels, the first three at `top` and the others 81 lower; each numbered 1 to 6.
    void init_toggles(Button (&b)[6], int32_t left, int32_t top, int32_t size, Button::DrawCallback draw);
    // Games 3 and 4 after their step: the time-out first, then a complete row wins by the time left.
    void time_out_then_complete(bool complete);
    // Appends one piece of a help text: "\n" breaks the line, other pieces follow with a space.
    static void add_help(std::string& text, const char* piece);
    // The bitmap set, or a fatal error naming it.
    BmpRes* need_set() const;

private:
    void open_help();
    int32_t detect_panel();
};

// The round hit button of the first two games: "ButtonDn" while held, "ButtonHL" under the
// mouse, drawn `user_word_1` pixels left and `user_word_2` pixels above its corner.
int32_t ccmg_hit_button_draw(Button* button, uint8_t layer);
