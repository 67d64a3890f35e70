#pragma once
// The bottom menu bar, global `bot_menu_bar`: the 39-pixel strip along the bottom of the city
// view with the buttons that open the in-game panels, the restaurant commands, the game speed,
// the floor and wall controls, the message, event and tips buttons and the date and time. It is
// hand-wired: the interface load calls `init`, the city view calls `disp` per layer pass and
// `detect` in its input chain, and the shell's tick calls `update`. Every button's state is
// recomputed from the game in each layer-1 pass, so other code never resets it.
#include "ui/Button.h"
#include "ui/HelpKeyRects.h"
#include "ui/PopUpWin.h"
#include "ui/ScreenTextureHold.h"

#include <cstdint>

class BmpRes;
class City;
class Firm;
class Texture;
struct GameEvent;

// A blinking button face: its frame number, the way it runs and the time of its last step.
struct BotBarBlink {
    int32_t frame = 1;
    int32_t direction = 1;
    uint32_t last_step = 0;
    uint8_t seeded = 0;
    uint8_t was_blinking = 0;
};

class BotBar {
public:
    // The bar buttons, in the order the bar holds them.
    enum ButtonId : int32_t {
        STAFF,
        FOOD_MENU,
        REST_PANE,
        RECIPE_BOOK,
        OPTIONS,
        REPORTS,
        CUSTOMERS,
        BUILD,
        ADVENTURE,
        MESSAGES,
        PLAY,
        STOP,
        SPEED_1,
        SPEED_2,
        SPEED_3,
        SPEED_4,
        INTERIOR,
        FLOOR_UP,
        FLOOR_DOWN,
        UPGRADE,
        NEW_EVENT,
        TIPS,
        OPEN,
        CLOSE,
        REOPEN,
        BUTTON_COUNT
    };
    static constexpr int32_t HEIGHT = 39;
    static constexpr int32_t GROUPS_WIDTH = 692; // the buttons' groups without the gaps
    static constexpr int32_t GAP_COUNT = 26;
    static constexpr uint32_t BLINK_STEP_MS = 100;
    // Music cues of the bar.
    static constexpr int8_t MUSIC_REOPEN = 14, MUSIC_GRAND_OPENING = 15, MUSIC_MESSAGE = 17;
    static constexpr int32_t PLAYER_GROUP = 1;

    struct SpeedEntry {
        int16_t multiplier;
        uint8_t remember; // the game comes back to the speed before it
    };
    static constexpr SpeedEntry speed_table[4] = {{1, 0}, {2, 1}, {4, 1}, {12, 1}};

    // The x of every group for a screen width: c[1] to c[14] the columns of the single
    // buttons, `speed_x` the speed group and `floor_x` the floor group.
    struct Layout {
        float gap;
        int32_t c[15];
        int32_t speed_x, floor_x;
    };
    static Layout layout_for(int32_t width);

    // ---- the bar's record
    int32_t word_1 = 1;
    int32_t saved_speed_button = 1; // a speed button (0 to 4) remembered for a later restore
    uint8_t byte_1 = 1;
    int16_t rect[4] = {}; // never filled: `area` is the strip the tutorials read
    float gap = 0;
    Button bar_buttons[BUTTON_COUNT];
    PopUpWin action_menu, purchase_confirm;
    Button menu_buttons[4];
    Button walls_button, no_walls_button;
    uint8_t event_unit_reached = 0;
    uint8_t fly_to_event_pending = 0;
    uint8_t follow_event_pending = 0;
    Texture* texture = nullptr; // "botbar", one reference from init to deinit
    ScreenTextureHold texture_hold;
    BmpRes* bitmaps = nullptr;  // the "BOTBAR" set
    uint8_t shown = 1;          // cleared while a front screen covers the city view
    // Whether the player had another restaurant in the shown city when the building-action
    // menu last prepared a franchise.
    uint8_t other_firms_in_city = 0;
    // The screen size the bar was laid out for; a different one lays it out again.
    int32_t laid_out_width = 0, laid_out_height = 0;

    // ---- what other code reads
    ScreenRect area = {0, 0, -1, -1}; // the strip on screen
    // Its buttons by help key where the bar last drew them; the tutorial steps point at them.
    HelpKeyRects buttons;
    // The city view hides the action menu when it closes every panel, and its Page keys follow
    // the floor buttons.
    uint8_t& popup_open = action_menu.state;
    uint8_t& floor_up_enabled = bar_buttons[FLOOR_UP].head.enabled;
    uint8_t& floor_down_enabled = bar_buttons[FLOOR_DOWN].head.enabled;

    // Which buttons the last layer-1 pass showed (shared places show one of their buttons).
    bool drawn_now[BUTTON_COUNT] = {};
    bool walls_drawn = false, no_walls_drawn = false;
    // The frame numbers of the message and new-event faces this pass (for tests and drawing).
    int32_t message_face = 0, event_face = 0;

    BotBar() = default;
    BotBar(const BotBar&) = delete;
    BotBar& operator=(const BotBar&) = delete;
    ~BotBar() { deinit(); }

    BotBar* init();
    void deinit();
    // Lays the bar out again when the display mode's size is no longer the one it was made for.
    void relayout_if_resized();
    void disp(uint8_t layer);
    int32_t detect();
    void update();

    // Speed button 0 (pause control) or 1 to 4; with `pause_only` the pause control never
    // resumes. Refused while the load and save panel or the option menu is open.
    void set_game_speed(int32_t button, int32_t pause_only);
    // The entry of speed button 1 to 4; false for any other button.
    static bool get_speed_entry(int32_t button, SpeedEntry* entry);
    // The speed button (1 to 4) of a multiplier 1, 2, 4 or 12; 0 for any other.
    static int32_t speed_index(int32_t multiplier);

    // The game event the new-event button goes to; null when there is none.
    GameEvent* find_event() const;
    void detect_event_button();
    void close_build_wizard();
    void open_franchise_for_building();

    // ---- the steps of a layer-1 pass, open to tests
    void update_button_states();
    void apply_feature_gate();
    // Sets open, close and reopen from the restaurant's open state; the one shown, or -1.
    int32_t apply_open_state(const Firm* firm, bool draw);
    void setup_blinking_buttons();
    // Whether the speed buttons 2 to 4 are lit.
    bool speed_lit(int32_t button) const { return bar_buttons[button - 1 + SPEED_1].pressed != 0; }

    // The date and time lines of the bar. Given a width above 0, the date's month is shortened
    // ("Sep" for "September") when the whole line would be wider in the date's font: never cut.
    static void format_date(char* out, int32_t size, int32_t day, int32_t month, int32_t year,
                            int32_t width = 0);
    // The width the date and time lines are centred in.
    static constexpr int32_t DATE_BOX_WIDTH = 73;
    static void format_time(char* out, int32_t size, float day_minutes);
    // Sites of the shown city a new restaurant can go on: buildings for sale without a restaurant
    // and vacant lots.
    static int32_t count_buildable_sites();

    // The blinking faces' state, kept for the whole program (not per bar).
    using Blink = BotBarBlink;
    static inline Blink message_blink{}, event_blink{};

private:
    void draw_background(int32_t width, int32_t height);
    void draw_date_time(int32_t height);
    void draw_button(int32_t id);
    void note_button(const Button& b);
    bool run_command(int32_t id);
    void run_action(int32_t n);
    void purchase_detect();
    void move_camera_to_storey(int32_t occupier, int32_t storey);
};

extern BotBar bot_menu_bar;
