#pragma once
// The campaign selection, global `select_campaign_panel`: an open book over the whole screen
// with the two campaigns as pictures and a back button. Campaign 1 first plays the intro place
// and starts once the game has left the interior view; campaign 2 starts at once, after a
// warning while the game option asks for it.
#include "ui/Button.h"
#include "ui/PopUpWin.h"
#include "ui/ScreenTextureHold.h"
#include "ui/Widget.h"

#include <cstdint>

class BmpRes;
struct ViewCamera;

class SelCmp : public Widget {
public:
    static constexpr int32_t BOOK_WIDTH = 1024;
    static constexpr const char* INTRO_PLACE = "Intro";

    BmpRes* bitmaps = nullptr;
    ScreenTextureHold texture; // "SELCMP"
    PopUpWin warning;          // before campaign 2
    Button campaign_1_button, campaign_2_button, back_button;
    int16_t book_left = 0, book_top = 0, book_right = 0;
    int16_t pending_campaign = 0; // 1: campaign 1 waits for the intro to end
    ViewCamera* saved_camera = nullptr;

    SelCmp() = default;
    ~SelCmp() override;

    int32_t init() override;
    int32_t deinit() override;
    int32_t detect(uint8_t already_handled) override;
    int32_t disp(uint8_t layer) override;

    // Shown: the visible flag alone, created or not (the shell asks before the screens exist).
    bool is_visible() const { return visible != 0; }
    void open();
    void close();
    void update();
    void choose(int32_t campaign);
    void start(int32_t campaign);

    // The book's top edge on a screen of that height.
    static int16_t book_top_for(int32_t screen_height);
};

extern SelCmp select_campaign_panel;
