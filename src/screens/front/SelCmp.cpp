/*
 * Draws the campaign choice and carries it through to the start of a campaign. detect asks the
 * warning first and then the buttons, and hands a choice to choose, which closes the panel and
 * either starts campaign 2 or enters the intro place. In the second case `pending_campaign` stays
 * set until update sees that the place view has been left, and then start runs. open and close are
 * a pair: open saves the city view's camera and turns it away, close puts it back. init must come
 * before open, because it allocates the room for that camera.
 */
#include "screens/front/SelCmp.h"

#include "audio/SoundMan.h"
#include "core/Mem.h"
#include "game/Game.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "screens/front/LoadingProgress.h"
#include "screens/front/MainMenu.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/TopBar.h"
#include "shell/DisplayMode.h"
#include "shell/GameOption.h"
#include "shell/InputDevice.h"
#include "shell/MouseCursor.h"
#include "shell/Sys.h"
#include "tables/T_BASIC.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"
#include "view/CityView.h"
#include "view/PlaceView.h"

namespace {
constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr uint32_t BAND_COLOUR = 0xA0000000; // black, alpha 160
constexpr int32_t BAND_HEIGHT = 73;
constexpr int32_t MUSIC_STOP = 1;
constexpr int32_t KEY_ESCAPE = 27;
constexpr int32_t CENTRED = 2;
constexpr float STRAIGHT_DOWN = 1.5707964f;

void init_button(Button& b, int32_t x, int32_t y, BmpRes* set, const char* up, const char* down,
                 const char* over) {
    b.init(int16_t(x), int16_t(y), set, up, down, over, nullptr, 0, 0, 0, 1, 1, 0, 0, 0);
}

// Tests the button's rectangle, edges included, straight from the mouse position, so the drawing
// can show the caption without waiting for detect.
bool mouse_over(const Button& b) {
    return input_device.mouse_x >= b.x1 && input_device.mouse_x <= b.x2 && input_device.mouse_y >= b.y1 &&
           input_device.mouse_y <= b.y2;
}

void show_city_bars(uint8_t shown) {
    top_menu_bar.shown = shown;
    bot_menu_bar.shown = shown;
}
} // namespace

SelCmp::~SelCmp() {
    // Still created at exit (the game never unloaded): released like an unload would.
    if (created) destroy();
    // deinit clears the pointer after freeing it, so this frees only a camera that is still held.
    if (saved_camera) mem_del(saved_camera);
    saved_camera = nullptr;
}

// Below a height of 1024 half the missing height is given back, so the book loses space at top and
// bottom alike. 1024 gives 166; 768 gives -90 + 128 = 38.
int16_t SelCmp::book_top_for(int32_t screen_height) {
    int32_t top = screen_height - 858;
    if (screen_height < 1024) top += (1024 - screen_height) / 2;
    return int16_t(top);
}

int32_t SelCmp::init() {
    const int32_t w = cur_display_mode.width, h = cur_display_mode.height;
    x1 = y1 = 0;
    x2 = int16_t(w - 1);
    y2 = int16_t(h - 1);
    this->w = int16_t(w);
    this->h = int16_t(h);
    bitmaps = &select_campaign_panel_res;
    texture.release_all();
    // Centres the book; on a screen narrower than it the left edge goes negative, for example -112
    // at a width of 800.
    book_left = int16_t((w - BOOK_WIDTH) / 2);
    book_top = book_top_for(h);
    book_right = int16_t(book_left + BOOK_WIDTH - 1);
    pending_campaign = 0;
    // The buttons are placed relative to the book's corner, so they stay on its pictures at any
    // screen size. At a width of 1280 the book starts at 128 and this button at 408.
    init_button(campaign_1_button, book_left + 280, book_top + 220, bitmaps, "Camp1_u", "Camp1_d", "Camp1_h");
    init_button(campaign_2_button, book_left + 546, book_top + 210, bitmaps, "Camp2_u", "Camp2_d", "Camp2_h");
    init_button(back_button, book_left + 900, book_top + 593, bitmaps, "Back_u", "Back_d", "Back_h");
    // Allocated only when none is held, so a repeated init does not leak the earlier one.
    if (!saved_camera) saved_camera = static_cast<ViewCamera*>(mem_alloc_zero(sizeof(ViewCamera)));
    warning.init(int16_t((w - 450) / 2), int16_t((h - 150) / 2 + 100), 450, 150, 1, &font_verdana_12_bold, 1,
                 200);
    warning.set_text(t_basic.selcmp_1());
    warning.state = 0;
    return 1;
}

int32_t SelCmp::deinit() {
    bitmaps = nullptr;
    texture.release_all();
    if (saved_camera) mem_del(saved_camera);
    saved_camera = nullptr;
    warning.deinit();
    campaign_1_button.deinit();
    campaign_2_button.deinit();
    back_button.deinit();
    return 1;
}

// Bit 1 of the layer draws the pictures, bit 2 the dark band and bit 4 its caption. Band and
// caption appear only while the mouse is over a campaign.
int32_t SelCmp::disp(uint8_t layer) {
    const int32_t w = cur_display_mode.width, h = cur_display_mode.height;
    const bool over_1 = mouse_over(campaign_1_button), over_2 = mouse_over(campaign_2_button);
    if (layer & 1) {
        view_2d.draw_bitmap(x1, y1, "Bg", bitmaps, WHITE, 0, 0, 0, -1, -1, -1, -1, 0, x2, y2, 0.0f);
        view_2d.draw_bitmap(book_left, book_top, "Book", bitmaps, WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1,
                            0.0f);
        view_2d.draw_bitmap((w - 381) / 2, 0, "Title", bitmaps, WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1,
                            0.0f);
        for (Button* b : {&campaign_1_button, &campaign_2_button, &back_button})
            b->disp(7);
    }
    if ((layer & 2) && (over_1 || over_2))
        view_2d.draw_quad(0, h - BAND_HEIGHT, w - 1, h - 1, BAND_COLOUR, nullptr, 0, 0, 0, -1, -1, -1, -1, 0,
                          3, 0.0f);
    if ((layer & 4) && (over_1 || over_2))
        font_futura_14_bold.put_in_box(book_left, int16_t(h - BAND_HEIGHT), book_right, int16_t(h - 1),
                                       over_1 ? t_basic.selcmp_2() : t_basic.selcmp_3(), WHITE, 0, 0, 0, 0, 0,
                                       1.0f, 1.0f, CENTRED);
    // Drawn last in each layer, over the panel's own drawing.
    warning.disp(layer);
    return 1;
}

// The warning's answer is 1 for yes and -1 for no. The return value tells whether this panel used
// the input.
int32_t SelCmp::detect(uint8_t already_handled) {
    if (already_handled) return 0;
    const int32_t answer = warning.detect();
    if (answer == 1) {
        choose(2);
        // Once accepted, the next choice of campaign 2 skips the warning for as long as the option
        // stays off.
        game_option.warn_campaign_2 = 0;
    } else if (answer == -1) {
        warning.state &= uint8_t(~PopUpWin::OPEN);
    }
    // While the warning is open the buttons under it get no input.
    if (warning.state & PopUpWin::OPEN) return answer != 0;
    if (campaign_1_button.detect()) {
        choose(1);
    } else if (campaign_2_button.detect()) {
        if (game_option.warn_campaign_2) {
            warning.state |= PopUpWin::OPEN;
            // Clears presses left from an earlier showing, so that they cannot count as an answer
            // now.
            warning.ok_button.pressed = 0;
            warning.cancel_button.pressed = 0;
        } else {
            choose(2);
        }
    } else if (back_button.detect(KEY_ESCAPE)) {
        close();
        main_menu.load_textures();
        main_menu.open();
    } else {
        return answer != 0;
    }
    return 1;
}

void SelCmp::open() {
    texture.take(0, "SELCMP");
    show_city_bars(0);
    if (View3D* view = city_view.view3d; view && saved_camera) {
        view->get_camera(saved_camera);
        // Starts from the saved camera so that fields not set here carry over; the view then looks
        // straight down at a point far below the city.
        ViewCamera book = *saved_camera;
        book.target = {0, 0, -1000};
        book.heading = 0;
        book.tilt = STRAIGHT_DOWN;
        book.distance = 10.0f;
        view->set_camera(&book);
    }
    visible = 1;
    drawn = 0;
}

void SelCmp::close() {
    texture.release_all();
    show_city_bars(1);
    // Relies on open having saved the camera first.
    if (View3D* view = city_view.view3d; view && saved_camera) view->set_camera(saved_camera);
    visible = 0;
    drawn = 0;
}

void SelCmp::update() {
    // Waits while the interior view is still up; choose has set that mode before the flag, so the
    // campaign cannot start ahead of the intro.
    if (pending_campaign != 1 || sys.view_mode == VIEW_MODE_PLACE) return;
    // choose has closed the panel already; closing again puts the bars and the city camera back
    // after the interior view.
    close();
    start(1);
    pending_campaign = 0;
}

void SelCmp::choose(int32_t campaign) {
    sound_man.play_music(MUSIC_STOP);
    sound_man.stop_all(false, true);
    close();
    if (campaign == 1) {
        place_view.enter_place_by_name(INTRO_PLACE);
        sys.set_mode(VIEW_MODE_PLACE, 1);
        pending_campaign = 1;
    } else {
        start(2);
    }
}

// The wait and the progress display enclose the whole start and are ended in reverse order; both
// must be closed again after start_campaign.
void SelCmp::start(int32_t campaign) {
    cur_game.begin_wait();
    loading_progress.begin(campaign == 1 ? LoadingProgress::KIND_NEW_CAMPAIGN_1
                                         : LoadingProgress::KIND_NEW_CAMPAIGN_2);
    mouse_cursor.set_cursor(WAIT_CURSOR);
    main_menu.start_campaign(campaign);
    loading_progress.end();
    cur_game.end_wait();
}
