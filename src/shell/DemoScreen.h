#pragma once
// The demo screen, global `demo_screen`: seven full-screen pages over the city, the first
// left by a click, the next five by the Next button, all but the first with a Quit button
// that goes back to the main menu or ends the program.
#include "ui/BmpRes.h"
#include "ui/Button.h"

#include <cstdint>

struct ViewCamera;

class DemoScreen {
public:
    static constexpr uint8_t LAST_PAGE = 6;
    // Black with alpha 160, under the buttons.
    static constexpr uint32_t BAND_COLOUR = 0xA0000000;

    int32_t quit_mode = 0; // 0 back to the main menu, 1 end the program
    uint8_t is_open = 0;
    uint8_t page = 0;
    ViewCamera* saved_camera = nullptr; // the city's camera while the demo shows
    BmpRes bitmaps;                     // the set "DEMO", loaded by init
    Button next_button;
    Button quit_button;

    DemoScreen() = default;
    DemoScreen(const DemoScreen&) = delete;
    DemoScreen& operator=(const DemoScreen&) = delete;
    ~DemoScreen();

    // With the game data, and again after a change of display mode.
    void init();
    void deinit();
    void open(int32_t quit_mode_value);
    // Non-zero when the input was taken.
    int32_t process_input(uint8_t swallow);
    void disp(uint8_t page_override);
    void process() {}
    void quit();
};

extern DemoScreen demo_screen;
