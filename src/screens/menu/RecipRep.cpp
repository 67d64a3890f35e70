// The recipe research report's queue, its cards and their timing.
#include "screens/menu/RecipRep.h"

#include "audio/SoundMan.h"
#include "food/RecipeRes.h"
#include "render/TextureManager.h"
#include "screens/front/Credits.h"
#include "screens/front/MainMenu.h"
#include "screens/front/SandBoxP.h"
#include "screens/front/SelCmp.h"
#include "shell/DemoScreen.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "tables/T_RECIPE.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"
#include "view/CityView.h"

namespace {
// Shows the queued research results one card at a time. add_entry() fills the queue, open() shows
// the first card whose recipe still exists, and next(), called by a click or by update() when the
// time is up, moves on until none is left. show_card() sets `current` and `shown_time`, from which
// disp() derives both the card's content and its animation. Closing only hides the report; the
// entries stay until clear_entries(), init() or deinit().
constexpr uint32_t REPORT_WHITE = 0xFFFFFFFF, REPORT_BLACK = 0xFF000000;
// As a colour stage, the glyphs take the text's colour; as the alpha stage too, the fading
// bitmaps take the colour's alpha (otherwise both come out as the texture has them).
constexpr int16_t REPORT_TINTED = 2;
} // namespace

int32_t RecipRep::init() {
    // Centred across, but 20 pixels below the middle: at 1024 x 768 x1 is 360 and y1 is 328 + 20 =
    // 348, which makes x2 663 and y2 459.
    x1 = int16_t((cur_display_mode.width - WIDTH) / 2);
    y1 = int16_t((cur_display_mode.height - HEIGHT) / 2 + 20);
    x2 = int16_t(x1 + WIDTH - 1);
    y2 = int16_t(y1 + HEIGHT - 1);
    w = WIDTH, h = HEIGHT;
    panel_set = &cook_cont_winlose_res;
    preview_set = &recipe_preview_res;
    entries.clear();
    current = 0;
    return 1;
}

int32_t RecipRep::deinit() {
    panel_set = preview_set = nullptr;
    for (Texture** t : {&panel_texture, &preview_texture})
        if (*t) {
            texture_manager.release(*t);
            *t = nullptr;
        }
    clear_entries();
    return 1;
}

void RecipRep::add_entry(int32_t recipe, int32_t grade) {
    entries.push_back({int16_t(recipe), int16_t(grade)});
}

void RecipRep::clear_entries() {
    entries.clear();
    entries.shrink_to_fit();
}

int16_t RecipRep::next_valid(int32_t n) const {
    // Card numbers start at 1, so entry n is at n - 1. If the second of three recipes is gone,
    // next_valid(2) gives 3; a number past the end gives 0.
    for (; n >= 1 && n <= int32_t(entries.size()); ++n)
        if (recipe_res.get_recipe(entries[size_t(n - 1)].recipe)) return int16_t(n);
    return 0;
}

// The new `shown_time` restarts the time limit and the opening animation together.
void RecipRep::show_card(int16_t n) {
    current = n;
    shown_time = sys.frame_time_ms;
    sound_man.play_music(MUSIC_CUE);
}

void RecipRep::open() {
    const int16_t first = next_valid(1);
    if (!first || main_menu.is_visible() || select_campaign_panel.is_visible() || sand_box_panel.is_visible() ||
        credits_screen.is_visible() || demo_screen.is_open) {
        close();
        return;
    }
    city_view.close_all_panels(true, true, false);
    show_card(first);
    visible = 1;
    drawn = 0;
}

void RecipRep::next() {
    // A research entry whose recipe has gone since is passed over.
    if (const int16_t n = next_valid(current + 1))
        show_card(n);
    else
        close();
}

void RecipRep::close() {
    visible = 0;
    drawn = 0;
}

void RecipRep::update() {
    if (!visible) return;
    // Checked at every tick, so a game set running again while a card shows is paused anew.
    if (sys.game_speed != 0 && sys.view_mode == VIEW_MODE_CITY) sys.pause_game();
    if (sys.frame_time_ms - shown_time > CARD_MS) next();
}

int32_t RecipRep::detect(uint8_t already_handled) {
    // The place of the click is not tested: one beside the card also brings the next.
    if (already_handled || !input_device.is_clicked(BUTTON_LEFT)) return 0;
    next();
    return 1;
}

int32_t RecipRep::disp(uint8_t layer) {
    // Taken by the first draw that finds them missing, then kept across cards until deinit().
    if (!panel_texture) panel_texture = texture_manager.get("CCWINLOS");
    if (!preview_texture) preview_texture = texture_manager.get("RECIPREV");
    const RecipeInfo* info =
        current >= 1 && current <= int32_t(entries.size()) ? recipe_res.get_recipe(entries[size_t(current - 1)].recipe)
                                                           : nullptr;
    // `current` may point past a queue emptied in the meantime, or at a recipe that is gone; then
    // nothing is drawn.
    if (!info) return 1;
    const uint32_t t = shown_time;
    if (layer & 1) {
        view_2d.draw_bitmap_fade_in(t, ANIMATION_MS, x1, y1, "bg", panel_set, REPORT_WHITE, REPORT_TINTED, REPORT_TINTED, 0, -1, -1, -1, -1, 0,
                                    x2, y2, 1, 0.0f);
        view_2d.draw_bitmap_fade_in(t, ANIMATION_MS, x1 + 10, y1 + 15, "RECIPE", panel_set, REPORT_WHITE, REPORT_TINTED, REPORT_TINTED, 0, -1,
                                    -1, -1, -1, 0, -1, -1, 0, 0.0f);
        view_2d.draw_bitmap_fade_in(t, ANIMATION_MS, x1 + 38, y1 + 25, info->code, preview_set, REPORT_WHITE, REPORT_TINTED, REPORT_TINTED, 0,
                                    -1, -1, -1, -1, 0, -1, -1, 0, 0.0f);
        view_2d.draw_bitmap_slide(t, ANIMATION_MS, 0, y1 - 10, x1 + 10, y1 - 10, "TI-RECIP", panel_set, REPORT_WHITE,
                                  0, 0, 0, -1, -1, -1, -1, 0, -1, -1, 0.0f);
    } else if (layer & 4) {
        font_verdana_12_bold.put(int16_t(x1 + 10), int16_t(y1 + 85), info->display_name, REPORT_BLACK,
                                 int16_t(x2 - 10), 0, REPORT_TINTED, 0, 0, 1.0f, 1.0f);
        // Only the top grade 5 gets the second line; grades 1 to 4 share the first.
        const char* line = entries[size_t(current - 1)].grade > 4 ? t_recipe.recrshrp_2() : t_recipe.recrshrp_1();
        font_verdana_12.put_paragraph(int16_t(x1 + 130), int16_t(y1 + 15), int16_t(x2 - 10), int16_t(y1 + 80), line,
                                      REPORT_BLACK, 0, 0, 1, REPORT_TINTED, 0, 0, 1.0f, 1.0f, 0, -1);
    }
    return 1;
}
