/*
 * Runs a full-screen picture show over the paused city. The open call hides the city bars, pauses
 * the game and turns the camera, process_input then moves the page on, and disp draws whichever
 * page is current. Leaving through quit puts back what open changed, unless the program is to end.
 * The camera travels between the two in saved_camera, so init must have run before open for the
 * view to be restored.
 */
#include "shell/DemoScreen.h"

#include "core/Mem.h"
#include "render/TextureManager.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "screens/front/MainMenu.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/TopBar.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "ui/View2D.h"
#include "view/CityView.h"

#include <cstdio>
#include <numbers>

namespace {
// The city view's menu bars stay away while a full-screen screen covers the city.
void show_city_bars(uint8_t shown) {
    top_menu_bar.shown = shown;
    bot_menu_bar.shown = shown;
}
} // namespace

DemoScreen::~DemoScreen() {
    deinit();
}

void DemoScreen::init() {
    is_open = 0;
    page = 0;
    // A repeated init keeps the block it already has, so a camera saved by open survives a change
    // of display mode.
    if (!saved_camera) saved_camera = static_cast<ViewCamera*>(mem_alloc_zero(sizeof(ViewCamera)));
    // At 1024 x 768 the middle is 511, which puts the buttons at x 429 and 547 and y 717, inside
    // the band that disp starts at y 703.
    const int32_t middle = (cur_display_mode.width - 1) / 2;
    const int32_t y = cur_display_mode.height - 51;
    bitmaps.load("DEMO");
    // Placed in screen pixels of the current mode, so not scaled.
    next_button.init(int16_t(middle - 82), int16_t(y), &bitmaps, "demoNx_u", "demoNx_d", "demoNx_o", nullptr,
                     0, 0, 0, 1, 1, 0, 0, 0);
    quit_button.init(int16_t(middle + 36), int16_t(y), &bitmaps, "demoCl_u", "demoCl_d", "demoCl_o", nullptr,
                     0, 0, 0, 1, 1, 0, 0, 0);
    next_button.set_help_text("Next", "Advance to the next screen.");
    quit_button.set_help_text("Quit", "Quit the game now.");
}

void DemoScreen::deinit() {
    is_open = 0;
    page = 0;
    // Clearing the pointer lets the destructor run after an explicit deinit without freeing the
    // block twice.
    if (saved_camera) {
        mem_del(saved_camera);
        saved_camera = nullptr;
    }
    next_button.deinit();
    quit_button.deinit();
    bitmaps.free();
}

// The demo looks straight down on the city from far above.
void DemoScreen::open(int32_t quit_mode_value) {
    quit_mode = quit_mode_value;
    is_open = 1;
    page = 0;
    show_city_bars(0);
    sys.pause_game();
    View3D* view = city_view.view3d;
    if (view && saved_camera) {
        view->get_camera(saved_camera);
        // Starting from a copy keeps the camera fields not set below, and leaves saved_camera
        // untouched for quit.
        ViewCamera top = *saved_camera;
        top.target = {0, 0, -1000};
        top.heading = 0;
        top.tilt = std::numbers::pi_v<float> / 2;
        top.distance = 10.0f;
        view->set_camera(&top);
    }
}

void DemoScreen::quit() {
    // Ending the program returns at once, with the bars still hidden and the game still paused.
    if (quit_mode == 1) {
        sys.quit = 1;
        return;
    }
    is_open = 0;
    main_menu.load_textures();
    main_menu.open();
    show_city_bars(1);
    sys.resume_game();
    if (city_view.view3d && saved_camera) city_view.view3d->set_camera(saved_camera);
}

int32_t DemoScreen::process_input(uint8_t swallow) {
    if (!is_open) return 0;
    // A swallowed input is reported as taken while the demo is open, but turns no page.
    if (swallow) return 1;
    if (page == 0) {
        if (!input_device.get_press_count(BUTTON_LEFT)) return 0;
        page = 1;
        return 1;
    }
    // Next is not tested on the last page, where disp does not draw it either.
    if (page < LAST_PAGE && next_button.detect()) {
        ++page;
        return 1;
    }
    if (quit_button.detect()) {
        quit();
        return 1;
    }
    return 0;
}

// The page pictures and the dark band under the buttons are queued on the 2D view with the
// interface; the buttons draw themselves while their bitmaps' texture is there.
void DemoScreen::disp(uint8_t page_override) {
    if (!is_open) return;
    // An override of 0 means the current page; any other value changes only what is drawn, not the
    // page that input acts on.
    const uint8_t shown = page_override ? page_override : page;
    const int32_t w = cur_display_mode.width, h = cur_display_mode.height;
    char name[16];
    std::snprintf(name, sizeof name, "demo%d", shown);
    if (Texture* picture = texture_manager.get(name)) {
        view_2d.draw_quad(0, 0, w - 1, h - 1, 0xFFFFFFFF, picture, 0, 0, 0, 0, 0, 1023, 767, 0, 3, 0.0f);
        texture_manager.release(picture);
    }
    if (shown >= 1)
        view_2d.draw_quad(0, h - 65, w - 1, h - 1, BAND_COLOUR, nullptr, 0, 0, 0, -1, -1, -1, -1, 0, 3, 0.0f);
    if (Texture* buttons = texture_manager.get("DEMO")) {
        if (shown >= 1 && shown < LAST_PAGE) next_button.disp(7);
        if (shown >= 1) quit_button.disp(7);
        texture_manager.release(buttons);
    }
}
