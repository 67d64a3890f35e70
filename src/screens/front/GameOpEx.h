#pragma once
// The options dialog, global `game_option_ex`: a 500 x 700 window with three tab pages (video,
// sound, input) and the OK, Cancel, Apply and Default buttons. Over the title menu it stands
// centred (placement 1); in a game it sits at (8, 32), keeps game time paused while shown and
// leaves the resolution alone (placement 2). The pages change the stored options only when
// OK or Apply applies the page shown; Cancel and Escape just close it.
#include "screens/front/GameOptionVideo.h"
#include "screens/front/OptionsTabPage.h"
#include "ui/Button.h"
#include "ui/ScreenTextureHold.h"
#include "ui/Widget.h"

#include <memory>

class BmpRes;

class GameOpEx : public Widget {
public:
    static constexpr int16_t WIDTH = 500, HEIGHT = 700;
    static constexpr int32_t CENTRED = 1, IN_GAME = 2;
    enum Tab : int32_t { TAB_VIDEO = 0, TAB_SOUND = 1, TAB_INPUT = 2, TAB_COUNT = 3 };
    enum Command : int32_t { CMD_OK = 0, CMD_CANCEL = 1, CMD_APPLY = 2, CMD_DEFAULT = 3, CMD_COUNT = 4 };
    // The video page's list of resolutions, which only the title menu's placement offers.
    static constexpr int32_t RESOLUTION_LIST = 11;
    static constexpr uint32_t RULE_DARK = 0xFF996769, RULE_LIGHT = 0xFFE0B4B4;

    int8_t mode = 0;          // 1 centred over the title menu, 2 in a game; 0 not laid out yet
    uint8_t paused_game = 0;  // `open` paused the game, so `close` resumes it
    uint8_t showed_cursor = 0; // `open` showed a hidden cursor, so `close` hides it
    Button tab_buttons[TAB_COUNT];
    Button command_buttons[CMD_COUNT];
    std::unique_ptr<OptionsTabPage> pages[TAB_COUNT];
    // Slot 0 "PERFIN" (the frame), 1 "GAMEOPEX" (tabs, lists, sliders), 2 "GameOpti" (OK, Cancel).
    ScreenTextureHold textures;
    BmpRes* frame_bitmaps = nullptr;
    BmpRes* page_bitmaps = nullptr;
    BmpRes* button_bitmaps = nullptr;
    // Page 0 as its own class: the start-up drives it before the resources load. Null until the
    // dialog is made.
    GameOptionVideo* video_page = nullptr;
    int32_t input_frame = -1; // the frame whose input the dialog last answered

    int32_t init() override;
    int32_t deinit() override;
    // Not handled while hidden. The tabs, then OK, Cancel, Apply and Default, then the page
    // shown; Escape closes it as Cancel does.
    int32_t detect(uint8_t) override;
    // The frame, the tabs, the command buttons and the page shown.
    int32_t disp(uint8_t layer) override;
    // Shows the dialog in its placement; only the page shown reads the stored options again.
    void open(int32_t placement);
    void close();
    void select_page(int32_t n);
    // Puts the dialog's corner at (x, y) and lays its buttons and every page out there.
    void move_to(int32_t x, int32_t y);
    OptionsTabPage* current_page() const { return current; }
    // The per-tick step: nothing to do.
    void update() {}
    void process() { update(); }

    // The command buttons' work, also what the tests drive.
    void ok();
    void apply();
    void set_defaults();

private:
    OptionsTabPage* current = nullptr; // survives `close`
    void paint_frame();
    void release_pages();
};

extern GameOpEx game_option_ex;
