#pragma once
// The options dialog, global `game_option_ex`. Its init makes its tab pages; only the video
// page stands here.
#include "screens/front/GameOptionVideo.h"
#include "ui/Button.h"
#include "ui/Widget.h"

class GameOpEx : public Widget {
public:
    // Null until the dialog is created.
    GameOptionVideo* video_page = nullptr;
    // Video, sound and input; OK, Cancel, Apply and Default. Placed when the dialog is made.
    Button tab_buttons[3];
    Button command_buttons[4];

    int32_t init() override;
    int32_t deinit() override;
    // Shows the dialog: 1 centred over the title menu, 2 in a game.
    void open(int32_t placement);
    void close();
    // The dialog's per-tick update.
    void process();

private:
    GameOptionVideo video;
};

extern GameOpEx game_option_ex;
