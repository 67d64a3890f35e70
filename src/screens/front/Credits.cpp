/*
 * Plays the credits: opening turns the city camera away, locks the animations the script names and
 * builds one running stage per script entry. Each update then moves the stages on by the clock and
 * closes the roll once they are all finished. A frame is painted in three steps that must keep
 * their order: black ground and under parts, then the 3D views, then the over parts and edge
 * faders. Closing undoes what opening did, so the script entries must stay unchanged while the
 * roll runs; the stages point into them.
 */
#include "screens/front/Credits.h"

#include "core/Mem.h"
#include "core/Misc.h"
#include "game/Game.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "screens/front/MainMenu.h"
#include "screens/front/PanelInput.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/TopBar.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "tables/AnimationRes.h"
#include "ui/BmpRes.h"
#include "ui/View2D.h"
#include "view/CityView.h"

namespace {
constexpr uint32_t CREDITS_BLACK = 0xFF000000, CREDITS_WHITE = 0xFFFFFFFF;
constexpr int32_t CREDITS_ANIM_KIND = 1;
} // namespace

Credits::~Credits() {
    // Still created at exit (the game never unloaded): released like an unload would.
    if (created) destroy();
    mem_del(saved_camera);
}

int32_t Credits::init() {
    bitmaps = &credits_screen_res[0];
    texture.release_all();
    texture_last_use = 0;
    stage_infos = StageInfo::load(SCRIPT);
    // The camera copy is raw zeroed memory, so it goes back through mem_del and not delete. The
    // null check keeps a second init from leaking the first block.
    if (!saved_camera) saved_camera = static_cast<ViewCamera*>(mem_alloc_zero(sizeof(ViewCamera)));
    input_frame = -1;
    return 1;
}

int32_t Credits::deinit() {
    texture.release_all();
    texture_last_use = 0;
    stage_infos.clear();
    for (CreditStage& s : stages)
        s.destroy();
    stages.clear();
    mem_del(saved_camera);
    saved_camera = nullptr;
    visible = 0;
    return 1;
}

void Credits::use_texture() {
    texture.take(0, "Credits0");
    // Zero stands for "not held", so a frame clock reading of 0 is stored as 1.
    texture_last_use = sys.frame_time_ms ? sys.frame_time_ms : 1;
}

template <class F> void Credits::for_each_stage_anim(F f) {
    // Stages without an animation code, or whose code is not found, are passed over. An animation
    // named by two stages is visited twice, in open as in close, so locks and unlocks pair up.
    for (auto it = stage_infos.rbegin(); it != stage_infos.rend(); ++it) {
        if (it->anim_code.empty()) continue;
        int32_t set = 0, index = 0;
        if (animation_res.find_anim(it->anim_code.c_str(), &set, &index, true)) f(set, index);
    }
}

void Credits::open() {
    visible = 1;
    drawn = 0;
    top_menu_bar.shown = 0;
    bot_menu_bar.shown = 0;
    // The city view looks straight away from the city while the roll runs.
    if (View3D* view = city_view.view3d; view && saved_camera) {
        view->get_camera(saved_camera);
        // The copy keeps the camera fields that are not set below; saved_camera itself stays
        // untouched for close. The tilt is a quarter turn in radians.
        ViewCamera away = *saved_camera;
        away.target = {0.0f, 0.0f, -1000.0f};
        away.heading = 0.0f;
        away.tilt = 1.5707964f;
        away.distance = 10.0f;
        view->set_camera(&away);
    }
    for_each_stage_anim([](int32_t set, int32_t index) { cur_game.lock_actor_anims(CREDITS_ANIM_KIND, set, index); });
    for (CreditStage& s : stages)
        s.destroy();
    // The vector gets its full size before any stage is created. Growing it later would move
    // stages whose actors hold on to an owner inside them.
    stages.assign(stage_infos.size(), CreditStage{});
    const uint32_t now = Misc::get_time();
    // With three entries, stages[0] takes entry 2 and stages[2] takes entry 0. All share one
    // `now`, so their start times count from the same moment.
    for (size_t i = 0; i < stage_infos.size(); ++i)
        stages[i].create(&stage_infos[stage_infos.size() - 1 - i], now);
    input_device.hide_cursor();
    // The frame that started the roll is not its input.
    input_frame = sys.frame_count;
}

void Credits::close() {
    visible = 0;
    drawn = 0;
    main_menu.load_textures();
    main_menu.open();
    top_menu_bar.shown = 1;
    bot_menu_bar.shown = 1;
    sys.resume_game();
    if (View3D* view = city_view.view3d; view && saved_camera) view->set_camera(saved_camera);
    for_each_stage_anim([](int32_t set, int32_t index) {
        cur_game.unlock_actor_anims(CREDITS_ANIM_KIND, set, index);
        // The lock from open is given up first, then the animation is released; the set may be
        // missing, hence the check.
        if (AnimationSet* s = animation_res.get_set(set)) s->release_anim(index);
    });
    for (CreditStage& s : stages)
        s.destroy();
    stages.clear();
    input_device.show_cursor();
}

int32_t Credits::detect(uint8_t) {
    // The tests run left to right, so a hidden roll returns before take_frame_input is called.
    if (!visible || !take_frame_input(input_frame) || !escape_key()) return 0;
    close();
    return 1;
}

void Credits::update() {
    const uint32_t frame_now = sys.frame_time_ms;
    // This runs before the visibility test because the texture outlives the roll by TEXTURE_DELAY.
    // The unsigned difference survives a clock wrap: from 0xFFFFFF00 to 0x100 it gives 512 ms.
    if (texture_last_use && frame_now - texture_last_use >= TEXTURE_DELAY) {
        texture.release_all();
        texture_last_use = 0;
    }
    if (!visible) return;
    const uint32_t now = Misc::get_time();
    // With no stages this stays true, so an empty script closes the roll at its first update.
    bool all_done = true;
    for (CreditStage& s : stages) {
        s.advance(now);
        s.layout(now, cur_display_mode.width, cur_display_mode.height, bitmaps);
        all_done = all_done && s.phase == 6;
    }
    // close clears `stages`, so it has to wait until the loop over them has ended.
    if (all_done) close();
}

int32_t Credits::disp(uint8_t layer) {
    if (!(layer & 1)) return 0;
    const int32_t w = cur_display_mode.width, h = cur_display_mode.height;
    view_2d.draw_quad(0, 0, w - 1, h - 1, CREDITS_BLACK, nullptr, 0, 0, 0, -1, -1, -1, -1, 0, 0, 0.0f);
    use_texture();
    for (const CreditStage& s : stages)
        s.disp_under(bitmaps);
    drawn = 1;
    return 1;
}

void Credits::disp_late(uint8_t layer) {
    if (!created || !visible) {
        drawn = 0;
        return;
    }
    if (!(layer & 1)) return;
    use_texture();
    for (const CreditStage& s : stages)
        s.disp_over(bitmaps);
    const int32_t w = cur_display_mode.width, h = cur_display_mode.height;
    // The faders come last so that they cover stages crossing the screen edges. On a screen 768
    // high the lower one starts at y 667.
    view_2d.draw_bitmap(0, 0, "FaderTop", bitmaps, CREDITS_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, w - 2, 99, 0.0f);
    view_2d.draw_bitmap(0, h - 101, "FaderBot", bitmaps, CREDITS_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, w - 2, h - 2,
                        0.0f);
}

void Credits::render_preview() {
    if (!visible) {
        drawn = 0;
        return;
    }
    // `visible` can be set before the screen is created, so it does not stand in for this test.
    if (!created) return;
    for (const CreditStage& s : stages)
        s.render();
}
