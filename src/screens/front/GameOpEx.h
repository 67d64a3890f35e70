#pragma once
// The options dialog, global `game_option_ex`. Its init makes its tab pages; only the video
// page stands here. Until its pages are built it shows only its frame, title and Cancel button,
// and opens and closes as the dialog does: Escape or its Cancel button closes it and gives the
// input and the game time back.
#include "screens/front/GameOptionVideo.h"
#include "ui/HelpKeyRects.h"
#include "ui/Button.h"
#include "ui/Widget.h"

class GameOpEx : public Widget {
public:
    static constexpr int16_t WIDTH = 500, HEIGHT = 700;
    // The Cancel button, relative to the dialog's corner.
    static constexpr ScreenRect CANCEL_BUTTON = {311, 657, 343, 677};

    // Null until the dialog is created.
    GameOptionVideo* video_page = nullptr;
    int32_t mode = 0;         // 1 centred over the title menu, 2 in a game; 0 not laid out yet
    uint8_t paused_game = 0;  // `open` paused the game, so `close` resumes it
    int32_t input_frame = -1; // the frame whose input the dialog last answered
    // Video, sound and input; OK, Cancel, Apply and Default. Placed when the dialog is made.
    Button tab_buttons[3];
    Button command_buttons[4];

    int32_t init() override;
    int32_t deinit() override;
    // Not handled while hidden; Escape or a press on Cancel closes it, and every press inside
    // the dialog is its.
    int32_t detect(uint8_t) override;
    // Until its pages are drawn the dialog shows its frame, its title and, on its Cancel
    // button, the way back, so a player who opened it sees it and can close it.
    int32_t disp(uint8_t layer) override;
    // Shows the dialog: 1 centred over the title menu, 2 in a game (pausing a running game).
    void open(int32_t placement);
    void close();
    // The dialog's per-tick update. The screen chain of the view asks `detect`, once per frame.
    void process();
    // Puts the dialog's corner at (x, y), its size unchanged.
    void move_to(int32_t x, int32_t y);

private:
    GameOptionVideo video;
};

extern GameOpEx game_option_ex;
