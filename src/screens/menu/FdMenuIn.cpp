// The food-menu book's life: its controls and 3D view, opening on the selected restaurant's
// menu, closing with the hand-on to the chain, the per-tick update and the 3D render.
#include "screens/menu/FdMenuIn.h"

#include "mesh/Actor.h"

#include "core/ErrorReport.h"
#include "firm/Firm.h"
#include "food/FoodMenu.h"
#include "food/FoodMenuArray.h"
#include "mesh/ActorDef.h"
#include "render/Light.h"
#include "render/RenderTargetTexture.h"
#include "render/Sys3D.h"
#include "render/TextureManager.h"
#include "render/VgaBuf.h"
#include "scene/ActorArray.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "screens/TutorialGate.h"
#include "screens/build/BeverIn.h"
#include "screens/menu/FdMenuLine.h"
#include "screens/staff/ChefAss.h"
#include "shell/DisplayMode.h"
#include "shell/Sys.h"
#include "tables/FoodMenuBgRes.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "unit/Unit.h"
#include "view/CityView.h"

#include <new>

namespace {
// Handed to `book_scene.reset` by `set_scene_bounds` on each successful opening; `deinit` resets
// the scene with null instead.
constexpr BoundBox BOOK_BOUNDS = {{-10.0f, -10.0f, -1000.0f}, {50000.0f, 50000.0f, 3000.0f}};

// One row per button. `init` builds and `deinit` releases the buttons by walking the same table,
// so a button added to the class without a row here gets neither.
struct ButtonLook {
    Button FdMenuIn::*field;
    const char *up, *down, *over, *disabled;
    // Passed to `Button::init` inverted: 1 here becomes 0 there. The rows with 1 are the title,
    // text, background and discount buttons, whose `pressed` state this code clears itself.
    uint8_t toggle;
    const char *help, *disabled_help;
    int32_t dx, dy; // from x0 / y0, or from cx when from_centre
    bool from_centre;
    // Starts the button hidden. These are the arrows that belong to a toggle: `close_popups` hides
    // the six style arrows again, `open` the two discount ones.
    bool hidden;
};

// The buttons with a fixed place; the set-menu price buttons are placed as they are drawn.
constexpr ButtonLook LOOKS[] = {
    {&FdMenuIn::title_button, "TitleOF", "TitleON", "TitleHL", nullptr, 1, nullptr, nullptr, 206, 372, false,
     false},
    {&FdMenuIn::title_prev_button, "ArLeUn", "ArLeSe", "ArLeH", nullptr, 0, "FdMuTiLe", nullptr, 196, 362,
     false, true},
    {&FdMenuIn::title_next_button, "ArRiUn", "ArRiSe", "ArRiH", nullptr, 0, "FdMuTiRi", nullptr, 230, 362,
     false, true},
    {&FdMenuIn::text_button, "TextOF", "TextON", "TextHL", nullptr, 1, nullptr, nullptr, 246, 372, false,
     false},
    {&FdMenuIn::text_prev_button, "ArLeUn", "ArLeSe", "ArLeH", nullptr, 0, "FdMuTeLe", nullptr, 236, 362,
     false, true},
    {&FdMenuIn::text_next_button, "ArRiUn", "ArRiSe", "ArRiH", nullptr, 0, "FdMuTeRi", nullptr, 270, 362,
     false, true},
    {&FdMenuIn::background_button, "BackOF", "BackON", "BackHL", nullptr, 1, nullptr, nullptr, 286, 372,
     false, false},
    {&FdMenuIn::background_prev_button, "ArLeUn", "ArLeSe", "ArLeH", nullptr, 0, "FdMuBkLe", nullptr, 276,
     362, false, true},
    {&FdMenuIn::background_next_button, "ArRiUn", "ArRiSe", "ArRiH", nullptr, 0, "FdMuBkRi", nullptr, 310,
     362, false, true},
    {&FdMenuIn::detail_button, "DetailOF", "DetailON", "DetailHL", "DetailDi", 0, "FdViewDe", "FdViDeDS", 389,
     372, false, false},
    {&FdMenuIn::beverage_button, "berbton", "berbtDn", "berbtHl", nullptr, 0, nullptr, nullptr, 429, 372,
     false, false},
    {&FdMenuIn::add_button, "AddOF", "AddON", "AddHL", nullptr, 0, "FdAddRec", nullptr, 469, 372, false,
     false},
    {&FdMenuIn::delete_button, "DelOF", "DelON", "DelHL", "DelDis", 0, "FdDelRec", "FdDelRDS", 509, 372,
     false, false},
    {&FdMenuIn::prev_page_button, "ArLeUn", "ArLeSe", "ArLeH", nullptr, 0, "FdPrevPg", nullptr, -293, 335,
     true, false},
    {&FdMenuIn::next_page_button, "ArRiUn", "ArRiSe", "ArRiH", nullptr, 0, "FdNextPg", nullptr, 277, 335,
     true, false},
    {&FdMenuIn::discount_button, "discA_U", "discA_D", "discA_H", nullptr, 1, nullptr, nullptr, 123, 288,
     true, false},
    {&FdMenuIn::discount_up_button, "discAddU", "discAddD", "discAddH", nullptr, 0, "FdMeDcUp", nullptr, 159,
     317, true, true},
    {&FdMenuIn::discount_down_button, "discSubU", "discSubD", "discSubH", nullptr, 0, "FdMeDcDn", nullptr, 98,
     317, true, true},
    {&FdMenuIn::set1_price_up_button, "discAddU", "discAddD", "discAddH", nullptr, 0, "FdMuSPrI", nullptr, 0,
     0, true, false},
    {&FdMenuIn::set1_price_down_button, "discSubU", "discSubD", "discSubH", nullptr, 0, "FdMuSPrD", nullptr,
     0, 0, true, false},
    {&FdMenuIn::set2_price_up_button, "discAddU", "discAddD", "discAddH", nullptr, 0, "FdMuSPrI", nullptr, 0,
     0, true, false},
    {&FdMenuIn::set2_price_down_button, "discSubU", "discSubD", "discSubH", nullptr, 0, "FdMuSPrD", nullptr,
     0, 0, true, false},
    {&FdMenuIn::close_button, "closeUP", "closeDN", "closeHL", nullptr, 0, "CloseInt", nullptr, 548, 360,
     false, false},
};

void hide(Button& b) {
    b.head.visible = 0;
    b.drawn = 0;
}

// Units are numbered from 1 and a slot may be null, so each is tested before it is asked. A null
// firm has no chef.
bool has_chef(const Firm* firm) {
    if (!firm) return false;
    for (int32_t n = firm->get_unit_count(); n >= 1; --n)
        if (Unit* u = firm->get_unit(n); u && u->as_chef()) return true;
    return false;
}
} // namespace

// Left edge that centres the 570-wide layout: 115 on an 800-wide display. It is negative when the
// display is narrower than the layout.
int32_t FdMenuIn::origin_x() const {
    return (cur_display_mode.width - WIDTH) / 2;
}

int32_t FdMenuIn::origin_y() const {
    return (cur_display_mode.height - HEIGHT) / 2;
}

int32_t FdMenuIn::centre_x() const {
    return cur_display_mode.width / 2;
}

// Looked up by id on each call instead of keeping a pointer; an id of 0 or less gives null, so
// callers test the result.
FoodMenu* FdMenuIn::get_menu() const {
    return menu_id > 0 ? food_menu_array.get(menu_id) : nullptr;
}

Firm* FdMenuIn::get_menu_firm() const {
    const FoodMenu* m = get_menu();
    return m ? m->get_firm() : nullptr;
}

// Styles run from 1 to 4; anything else gives null, not a default font.
Font2D* FdMenuIn::title_font(int32_t style) {
    switch (style) {
    case 1:
        return &font_zapf_chancery_20;
    case 2:
        return &font_poster_bodoni_20;
    case 3:
        return &font_impact_20;
    case 4:
        return &font_blacklight_20;
    default:
        return nullptr;
    }
}

Font2D* FdMenuIn::text_font(int32_t style) {
    switch (style) {
    case 1:
        return &font_baker_signet_14;
    case 2:
        return &font_square721_14;
    case 3:
        return &font_glass_gauge_14;
    default:
        return nullptr;
    }
}

// Packs the record's colour as opaque 0xFFRRGGBB-style words with `b2` highest: b0 = 0x10, b1 =
// 0x20, b2 = 0x30 gives 0xFF302010. A background outside 1 to the record count gives opaque black.
uint32_t FdMenuIn::text_colour(int32_t background) {
    if (background < 1 || background > food_menu_bg_res.count) return 0xFF000000;
    const Color& c = food_menu_bg_res.get(background)->colour;
    return 0xFF000000u | uint32_t(c.b2) << 16 | uint32_t(c.b1) << 8 | uint32_t(c.b0);
}

BmpRes* FdMenuIn::background_set(int32_t background) {
    if (background < 1 || background > food_menu_bg_res.count) return nullptr;
    return food_menu_bg_res.get(background)->get_bitmaps();
}

void FdMenuIn::init() {
    // Releases whatever an earlier `init` built, so calling it twice doesn't leak. On a first call
    // `bitmap_set` is null and only spare line rooms are dropped.
    deinit();
    const int32_t x0 = origin_x(), y0 = origin_y(), cx = centre_x();
    x1 = int16_t(x0 + 3), y1 = int16_t(y0 + 360);
    x2 = int16_t(x1 + 569), y2 = int16_t(y1 + 54);
    // Doubles as the mark that the book is built: `deinit` returns early while it is null, so it
    // has to be set for the things created below to be released.
    bitmap_set = &food_menu_res;

    for (const ButtonLook& l : LOOKS) {
        Button& b = this->*l.field;
        // Only x can be measured from the centre; y counts from `y0` in both cases. At 800 by 600,
        // x0 = 115, y0 = 90 and cx = 400, so the title button lands at (321, 462) and the
        // previous-page arrow at (107, 425).
        const int32_t x = (l.from_centre ? cx : x0) + l.dx, y = y0 + l.dy;
        b.init(int16_t(x), int16_t(y), bitmap_set, l.up, l.down, l.over, l.disabled, l.toggle ? 0 : 1, 0, 0,
               1, 1, 0, 0, 0);
        if (l.help) b.set_help_key(l.help);
        if (l.disabled_help) b.set_disabled_help_key(l.disabled_help);
        if (l.hidden) hide(b);
    }
    close_popups();

    const int32_t w = cur_display_mode.width, h = cur_display_mode.height;
    confirm_popup.init(int16_t((w - 300) / 2), int16_t((h - 150) / 2), 300, 150, 1, &font_verdana_10, 1, 200);

    left_page = 0;
    clear_selection();
    menu_id = 0;
    page_count = 0;
    close_time = 0;
    for (FdMenuSection& s : sections)
        s.first_page = s.last_page = 0;

    book_scene.init();
    book_view = new (std::nothrow) View3D;
    // Tried only once the view exists, so the single test below covers both allocations.
    turn_actors = book_view ? new (std::nothrow) ActorArray : nullptr;
    if (!book_view || !turn_actors) error_report.out_of_memory();
    book_view->init();
    book_view->set_clear(0, 1, Color{});
    if (Light* light = book_scene.add_light()) {
        light->init(Light::AMBIENT);
        light->intensity = 1.0f;
        light->colour[0] = light->colour[1] = light->colour[2] = light->colour[3] = 255;
        light->set_changed();
    }
    turn_actor = nullptr;
    turn_model = new (std::nothrow) ActorDef;
    if (!turn_model) error_report.out_of_memory();
    book_view->set_viewport(&vga_buf, &vga_buf_back, 0, 0, w - 1, h - 1);
    book_view->set_ranges(1.0f, 2049.0f, 16385.0f);
    book_view->set_scene(&book_scene);
    // The camera the page turns look through, looking down on the book; without one the view
    // could never render.
    ViewCamera camera;
    camera.init();
    camera.target.z = -215.5f;
    camera.heading = 1.56998f;
    camera.tilt = 0.0f;
    // Grows in proportion to the display height, about 724 at 600 lines, so that the book keeps
    // its relation to the screen.
    camera.distance = 1.207f * float(h);
    book_view->set_camera(&camera);
    // The page turn's canvas lives on the device; a loader run without one has none.
    if (sys3d.device) canvas_texture = RenderTargetTexture::make(w, h, 1);
    turn_kind = 0;
    render_error_shown = 0;
}

void FdMenuIn::deinit() {
    if (!bitmap_set) {
        release_spare_lines(); // lines may have been built without the bitmaps
        return;                // never built, or already released
    }
    // Done while the scene, the actor list and the model still exist, since it reaches into all
    // three.
    remove_turn_actor();
    book_scene.deinit();
    // Also hands the menu on to the chain if `menu_id` still names one, because `close` does not
    // clear that id.
    close();
    book_scene.reset(nullptr);
    release_textures();
    RenderTargetTexture::give_back(front_texture);
    RenderTargetTexture::give_back(canvas_texture);
    RenderTargetTexture::give_back(scaled_page_texture);
    for (const ButtonLook& l : LOOKS)
        (this->*l.field).deinit();
    confirm_popup.deinit();
    free_lines();
    // Has to follow `free_lines`, which puts the rooms of freed lines on the spare chain; the
    // other way round they would stay there.
    release_spare_lines();
    if (turn_model) {
        turn_model->deinit();
        delete turn_model;
        turn_model = nullptr;
    }
    turn_actor = nullptr;
    if (turn_actors) {
        turn_actors->clear();
        delete turn_actors;
        turn_actors = nullptr;
    }
    if (book_view) {
        book_view->deinit();
        delete book_view;
        book_view = nullptr;
    }
    // Cleared at the end of the release so that a further `deinit`, such as the destructor's,
    // takes the early return.
    bitmap_set = nullptr;
    is_open = 0;
    buttons.clear();
    takes_escape = 0;
}

// The book texture is fetched once and then held; the background's is asked for on each call. A
// background out of range gets no texture, but the book's is still taken.
void FdMenuIn::take_textures(int32_t background) {
    if (!book_texture) book_texture = texture_manager.get("FOODMENU");
    if (background >= 1 && background <= food_menu_bg_res.count)
        food_menu_bg_res.get(background)->get_texture();
}

void FdMenuIn::release_textures() {
    if (book_texture) {
        texture_manager.release(book_texture);
        book_texture = nullptr;
    }
    // Goes through all the records, not just the current style, and skips those holding no
    // texture.
    for (int32_t n = food_menu_bg_res.count; n >= 1; --n)
        if (food_menu_bg_res.get(n)->texture) food_menu_bg_res.get(n)->release_texture();
}

void FdMenuIn::remove_turn_actor() {
    if (turn_model) turn_model->deinit();
    if (turn_actor) {
        book_scene.remove_actor(turn_actor);
        if (turn_actors) turn_actors->clear();
        turn_actor = nullptr;
    }
    turn_marks.clear();
}

void FdMenuIn::set_scene_bounds() {
    book_scene.reset(&BOOK_BOUNDS);
}

// Loads the selected firm's menu into the book, but leaves `is_open` alone; `update` calls it with
// the flag already set. Without a firm or a menu it returns before changing anything, so `menu_id`
// keeps its former value unless the caller cleared it.
void FdMenuIn::open() {
    Firm* firm = city_view.get_selected_firm();
    FoodMenu* menu = firm ? firm->get_food_menu() : nullptr;
    if (!menu) return;
    menu_id = menu->id;
    background_style = menu->background;
    title_style = menu->title_style;
    text_style = menu->text_style;
    take_textures(background_style);
    build_lines(menu_id);
    set_scene_bounds();
    // The discount toggle and its arrows are not covered by `close_popups`, so they are put back
    // to their closed state here.
    discount_button.pressed = 0;
    hide(discount_up_button);
    hide(discount_down_button);
    // Cuisine classes 5 and 6 get the beverage button disabled; the other classes get it enabled.
    beverage_button.head.enabled = firm->cuisine_class == 5 || firm->cuisine_class == 6 ? 0 : 1;
    render_error_shown = 0;
}

// Hides the arrows and releases their toggles together, so that no toggle stays pressed without
// its arrows.
void FdMenuIn::close_popups() {
    for (Button* b : {&title_prev_button, &title_next_button, &text_prev_button, &text_next_button,
                      &background_prev_button, &background_next_button})
        hide(*b);
    title_button.pressed = text_button.pressed = background_button.pressed = 0;
}

// Clears `is_open` as well, so the book itself counts as closed. It neither hands the menu on nor
// frees the lines; that takes `close`.
void FdMenuIn::close_sub_windows() {
    // Drops just the open bit and keeps the other state bits.
    confirm_popup.state &= uint8_t(~PopUpWin::OPEN);
    is_open = 0;
    beverage_panel.close();
    chef_assignment_panel.close();
}

// Empties the book but leaves `is_open` and `menu_id` to the caller, which lets `update` use it to
// switch restaurants while the book stays open.
void FdMenuIn::close() {
    // Needs `menu_id` still naming the menu being left, so a caller may zero the id only
    // afterwards.
    if (FoodMenu* menu = get_menu()) menu->copy_to_chain();
    free_lines();
    page_count = 0;
    clear_selection();
    left_page = 0;
    remove_turn_actor();
    takes_escape = 0;
}

// The same conditions under which `detect` passes input to the book; keep the two in step.
bool FdMenuIn::escape_would_act() const {
    return is_open && turn_kind == 0 && !beverage_panel.is_open() && !chef_assignment_panel.visible &&
           !tutorial_gate_closed();
}

void FdMenuIn::update() {
    const uint32_t now = sys.frame_time_ms;
    if (is_open) {
        Firm* firm = city_view.get_selected_firm();
        // The selection is gone: the book shuts, and the time is stamped so that later ticks,
        // taking the closed branch, can count down to releasing the textures.
        if (!firm) {
            close_sub_windows();
            close();
            close_time = now;
            takes_escape = 0;
            return;
        }
        // Another restaurant was selected under the open book. The old menu is handed on by
        // `close` first, then the id is zeroed so that a firm without a menu leaves none shown,
        // and `open` loads the new one.
        if (firm != city_view.cached_selected_firm) {
            chef_assignment_panel.close();
            beverage_panel.close();
            close_popups();
            close();
            menu_id = 0;
            open();
        }
        const bool chef = has_chef(firm);
        // Off unless a selected line is found on the shown spread. A selection on another page
        // doesn't enable them, nor does any on the cover, where no page counts as shown.
        detail_button.head.enabled = delete_button.head.enabled = 0;
        for (int32_t s = 1; s < SECTION_COUNT; ++s)
            for (int32_t n = 1; n <= sections[s].count(); ++n) {
                FdMenuLine* line = sections[s].line(n);
                // Lines off the spread are skipped, so their chef buttons keep their last state
                // until their page is shown.
                if (!is_page_shown(line->page)) continue;
                if (line->is_selected()) detail_button.head.enabled = delete_button.head.enabled = 1;
                if (chef)
                    line->chef_button.head.visible = 1;
                else
                    hide(line->chef_button);
            }
        // Comes before the rectangle below, which depends on `left_page`, and before the Esc test,
        // which depends on `turn_kind`.
        if (turn_actor && turn_actor->anim_set && turn_finished()) finish_turn();
        const int32_t cx = centre_x(), y0 = origin_y();
        // The cover starts at the screen centre, the open spread 273 left of it: 400 or 127 on an
        // 800-wide display. The width stays 543 either way.
        book_x1 = int16_t(left_page > 0 ? cx - 273 : cx);
        book_y1 = int16_t(y0 - 5);
        book_x2 = int16_t(book_x1 + 543);
        book_y2 = int16_t(book_y1 + 359);
        window = {book_x1, book_y1, book_x2, book_y2};
        takes_escape = escape_would_act() ? 1 : 0;
        return;
    }
    takes_escape = 0;
    // Keeps the textures for a while in case the book is reopened soon: closed at 50000 ms, they
    // go on the first closed tick from 60000 on. The unsigned difference stays right when the
    // clock wraps, and a `close_time` of 0 means no countdown.
    if (close_time != 0 && now - close_time >= TEXTURE_HOLD_MS) {
        release_textures();
        close_time = 0;
    }
}

void FdMenuIn::render_turn() {
    if (!is_open || !book_view) return;
    if (book_view->can_render()) {
        book_view->render(1);
        return;
    }
    // A lost device comes back through the reset; until then there is nothing to draw.
    if (sys3d.check_device() != 0) return;
    // The flag is cleared by `open`, so a failure that repeats each frame brings up one message,
    // not a stream of them.
    if (!render_error_shown) {
        render_error_shown = 1;
        error_report.show("Food menu error");
    }
}

// Returns 0 without consulting the book while it is closed, a panel covers it, a page is turning
// or the tutorial gate is shut.
int32_t FdMenuIn::detect() {
    if (!is_open || beverage_panel.is_open() || chef_assignment_panel.visible || turn_kind != 0 ||
        tutorial_gate_closed())
        return 0;
    return detect_book();
}

// Unlike `detect`, this doesn't stop for a panel or a page turn, so the book goes on being drawn
// then. It does need the book texture from `take_textures`.
void FdMenuIn::disp(uint8_t layer, uint8_t frame_flag) {
    if (!is_open || !book_texture || tutorial_gate_closed()) return;
    draw_book(layer, frame_flag);
}

void FdMenuIn::disp_popups(uint8_t layer) {
    if (!is_open || tutorial_gate_closed()) return;
    if (confirm_popup.state & PopUpWin::OPEN) confirm_popup.disp(layer);
}
