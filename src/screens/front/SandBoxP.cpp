/*
 * Runs the two-page set-up of a sandbox game: page 1 takes the player's name, cuisine and chef,
 * and page 2 takes company name, colour, money, cities and restaurant type. init() places the
 * controls, open() resets the choices and parks the city camera, and close() puts that camera
 * back. While the screen is visible, detect() turns input into changes and the disp functions
 * paint by layer bits. List rows are heap-allocated buttons that carry a table index in
 * user_word_1. Colour and city choices live in the buttons' pressed flags, so those flags are
 * state and not just looks.
 */
#include "screens/front/SandBoxP.h"

#include "city/CityRes.h"
#include "core/CodePageText.h"
#include "core/Misc.h"
#include "food/RecipeRes.h"
#include "game/Game.h"
#include "game/Help.h"
#include "scene/View3D.h"
#include "screens/front/MainMenu.h"
#include "screens/front/PanelInput.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/TopBar.h"
#include "shell/DisplayMode.h"
#include "shell/GameOption.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "tables/AnimationRes.h"
#include "tables/FirmNameRes.h"
#include "tables/FirmRes.h"
#include "tables/CountryRes.h"
#include "tables/T_HELP3.h"
#include "tables/T_SANDB.h"
#include "tables/TuningValue.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"
#include "view/CityView.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace {
constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr uint32_t BLACK = 0xFF000000;
constexpr uint32_t LILAC = 0xFFFFCCCC; // (204, 204, 255, 255)
constexpr int32_t KEY_ESCAPE = 27;
// A quarter turn in radians, used as the tilt of the parked city camera in open().
constexpr float STRAIGHT_DOWN = 1.5707964f;
// Row heights are the distance from one row's top to the next; the rows themselves are moved to a
// bottom edge one less than the pitch, so neighbours never overlap.
constexpr int32_t CITY_ROW_HEIGHT = 21;
constexpr int32_t NAME_ROW_HEIGHT = 16;
constexpr int32_t TYPE_ROW_HEIGHT = 40;
// The second look joins the chef list only when completed_campaigns is non-zero; see
// build_chef_list().
constexpr int32_t CHEF_LOOK = 2, CAMPAIGN_CHEF_LOOK = 12;
// A cuisine class and a firm kind, two separate numberings: build_type_list() puts kind 4 first
// when class 3 is chosen.
constexpr int32_t ITALIAN = 3, ITALIAN_KIND = 4;
constexpr int32_t MONEY_FORMAT = 1;
constexpr int32_t LEFT_ALIGNED = 1;

// Cuisine class c: its button's place from the top, icon prefix and label.
constexpr int32_t CUISINE_ROW[SandBoxP::CUISINE_COUNT] = {2, 0, 1, 3, 4, 5};
// Indexed by class minus one, like CUISINE_ROW: class 3 reads entry 2, "it", and the draw code
// adds "_u", "_h" or "_d" to it.
constexpr const char* CUISINE_ICON[SandBoxP::CUISINE_COUNT] = {"am", "fr", "it", "ge", "cf", "ds"};

// The cuisine buttons shown: one per cuisine class in play (three during the first campaign).
int32_t cuisines_in_play() {
    // The cap keeps class numbers inside the fixed button and icon arrays if the recipe table ever
    // holds more classes than there are buttons.
    return std::min(recipe_res.get_class_count(), SandBoxP::CUISINE_COUNT);
}

const char* cuisine_label(int32_t c) {
    // Class 6 has no case of its own and takes the default label, as would a number out of range.
    switch (c) {
    case 1:
        return t_sandb.sandboxp_21();
    case 2:
        return t_sandb.sandboxp_20();
    case 3:
        return t_sandb.sandboxp_22();
    case 4:
        return t_sandb.sandboxp_23();
    case 5:
        return t_sandb.sandboxp_24();
    default:
        return t_sandb.sandboxp_25();
    }
}

// The order is the colour index that selected_colour() returns, so reordering the names changes
// what a stored index means.
constexpr const char* COLOUR_NAME[SandBoxP::COLOUR_COUNT] = {"blue", "brown", "red", "green", "yellow"};
// Indexed by firm kind, counted from 0; draw_type_row() appends "h" or "u", so kind 4 gives
// "ITAL_h" when selected.
constexpr const char* TYPE_ICON[FirmRes::KIND_COUNT] = {"STEA_", "HCRT_", "MUS_", "SEA_", "ITAL_", "RGM_",
                                                        "RRF_",  "RAQ_",  "RF1_", "RCS_", "RCS2_", "RCT_",
                                                        "RDH_",  "RDM_",  "RDF_", "RDC_"};

void init_push(Button& b, int32_t x, int32_t y, BmpRes* set, const char* up, const char* down,
               const char* over, uint8_t hold, const char* help) {
    b.init(int16_t(x), int16_t(y), set, up, down, over, nullptr, hold, 0, 0, 1, 1, 0, 0, 0);
    // Cuisine and colour buttons pass null here and get no help key.
    if (help) b.set_help_key(help);
}

bool mouse_over(const Button& b) {
    // Edges count as inside. For list rows the rectangle is the one set by the latest draw,
    // because rows are created at 0,0,0,0 and moved only when they are displayed.
    return input_device.mouse_x >= b.x1 && input_device.mouse_x <= b.x2 && input_device.mouse_y >= b.y1 &&
           input_device.mouse_y <= b.y2;
}

void set_active(Button& b, bool on) {
    b.head.enabled = on ? 1 : 0;
    if (!on) b.drawn = 0;
}

void draw(int32_t x, int32_t y, const char* name, int32_t x2 = -1, int32_t y2 = -1) {
    // Bitmaps come from the global panel, so nothing can be drawn through here before init() has
    // set them or after deinit() has cleared them. x2 and y2 give a far edge to pieces that must
    // fill a span; -1 gives none.
    view_2d.draw_bitmap(x, y, name, sand_box_panel.bitmaps, WHITE, 0, 0, 0, -1, -1, -1, -1, 0, x2, y2, 0.0f);
}

void text_at(Font2D& font, int32_t x, int32_t y, const char* text, uint32_t colour) {
    font.put(int16_t(x), int16_t(y), text, colour, -1, 0, 0, 0, 0, 1.0f, 1.0f);
}

// Makes `chosen` the only selected button of a group.
void select_only(std::vector<Button*>& buttons, const Button* chosen) {
    // Matching is by address, so a button that isn't in the group, or null, leaves the whole group
    // unselected.
    for (Button* b : buttons)
        b->pressed = b == chosen ? 1 : 0;
}
// The same rule for the fixed arrays of cuisine and colour buttons.
template <size_t N> void select_only(Button (&buttons)[N], const Button* chosen) {
    for (Button& b : buttons)
        b.pressed = &b == chosen ? 1 : 0;
}

const char* country_name(int32_t country) {
    // Country numbers start at 1; anything outside the table yields an empty string and not a bad
    // index.
    return country >= 1 && country <= int32_t(country_res.rec_count) ? country_res[country]->name : "";
}

// ---- owner-drawn list rows
int32_t draw_city_row(Button* b, uint8_t layer) {
    const CityInfo* city = city_res.get(int32_t(b->user_word_1));
    // layer is a bit mask: bit 1 asks for bitmaps and bit 4 for text. A painter may be called with
    // either or both, so each part tests its own bit.
    if (layer & 1) {
        draw(b->x1, b->y1 + 2, "check_u");
        // The tick goes over the empty box, which is drawn first in both states.
        if (b->pressed) draw(b->x1, b->y1 + 2, "check_d");
    }
    if ((layer & 4) && city) {
        char label[Button::HELP_TITLE_SIZE + 1];
        // The full label may be longer than a help title can hold, so it is cut to the buffer on a
        // character boundary before both uses.
        SandBoxP::copy_cut(label, sizeof label,
                           t_sandb.sandboxp_15(city->display_name, country_name(city->country)));
        font_verdana_10.put_in_box(int16_t(b->x1 + 18), b->y1, b->x2, b->y2, label, WHITE, 0, 0, 0, 0, 0,
                                   1.0f, 1.0f, LEFT_ALIGNED);
        // Set again with every text draw, since the wording depends on whether the city is ticked
        // at that moment.
        help.set_help_text(b->x1, b->y1, b->x2, b->y2, label,
                           b->pressed ? t_help3.sandbox_2(city->display_name)
                                      : t_help3.sandbox_1(city->display_name));
    }
    return 1;
}

int32_t draw_name_row(Button* b, uint8_t layer) {
    const FirmNameInfo* name = firm_name_res[int32_t(b->user_word_1)];
    if (layer & 1) {
        // A row that is neither selected nor under the mouse draws no background, because
        // disp_name_list() has already painted the striped one.
        if (b->pressed)
            draw(b->x1, b->y1, "rr-ntagD");
        else if (mouse_over(*b))
            draw(b->x1, b->y1, "rr-ntagO");
    }
    if ((layer & 4) && name)
        font_verdana_10_bold.put_in_box(int16_t(b->x1 + 2), b->y1, int16_t(b->x2 - 2), b->y2, name->name,
                                        BLACK, 0, 0, 0, 0, 0, 1.0f, 1.0f, 2);
    return 1;
}

int32_t draw_type_row(Button* b, uint8_t layer) {
    const int32_t kind = int32_t(b->user_word_1);
    // Kinds count from 0, unlike city and name records, which count from 1, so 0 is a valid row
    // here.
    const FirmInfo* info = kind >= 0 && kind < firm_res.rec_count ? firm_res.get_firm_info(kind) : nullptr;
    const bool over = mouse_over(*b);
    if (layer & 1) {
        char icon[16];
        std::snprintf(icon, sizeof icon, "%s%s",
                      kind >= 0 && kind < FirmRes::KIND_COUNT ? TYPE_ICON[kind] : "",
                      b->pressed || over ? "h" : "u");
        draw(b->x2 - 40, b->y1, icon);
        if (b->pressed) {
            // A sine of the clock moves the arrow by -3 to 3 pixels. The same offset goes to x and
            // y, so it slides along a diagonal towards the selected icon and back.
            const int32_t c = int32_t(std::lround(std::sin(double(Misc::get_time()) / 80) * 3));
            draw(b->x2 + c - 50, b->y1 + c - 10, "arrRD");
        }
    }
    // The last 40 pixels of the row belong to the icon, so the name is centred in what is left.
    if ((layer & 4) && info)
        font_verdana_10.put_in_box(b->x1, b->y1, int16_t(b->x2 - 40), b->y2, info->name,
                                   b->pressed ? WHITE
                                   : over     ? LILAC
                                              : BLACK,
                                   0, 0, 0, 0, 0, 1.0f, 1.0f, 2);
    return 1;
}

int32_t draw_scroll_bar(ScrollBar* bar, uint8_t layer) {
    if (!(layer & 1)) return 1;
    // The cast is unchecked: this painter must be given only to bars that really are VScrollBar
    // objects.
    auto* v = static_cast<VScrollBar*>(bar);
    const int32_t x1 = v->x1, y1 = v->y1, x2 = v->x2, y2 = v->y2;
    draw(x1, y1, "vback_tp", x2, -1);
    draw(x1, y1 + 5, "vback_ct", x2, y2 - 5);
    draw(x1, y2 - 4, "vback_bt", x2, -1);
    const bool over = input_device.mouse_x >= x1 && input_device.mouse_x <= x2 &&
                      input_device.mouse_y >= y1 && input_device.mouse_y <= y2;
    // Dragging is tested before hovering, so the thumb keeps its pressed look when the mouse
    // slides off the bar in mid-drag.
    const char* s = v->dragging ? "dn" : over ? "hl" : "up";
    char name[16];
    const int32_t top = v->thumb_top(), bottom = v->thumb_bottom();
    std::snprintf(name, sizeof name, "vb_tp_%s", s);
    // The thumb is built from three pieces, a top, a middle drawn down to bottom - 6, and an end
    // from bottom - 5, so it can take on whatever height the range gives it.
    draw(x1 - 1, top - 1, name);
    std::snprintf(name, sizeof name, "vb_ct_%s", s);
    draw(x1 - 1, top + 8, name, -1, bottom - 6);
    std::snprintf(name, sizeof name, "vb_bt_%s", s);
    draw(x1 - 1, bottom - 5, name);
    return 1;
}

Button* new_row(Button::DrawCallback painter, uint32_t tag, bool selected) {
    // The list that receives the row owns it, and free_list() must delete it. Its rectangle stays
    // empty until a disp function moves it into place.
    Button* b = new Button;
    b->init_custom(0, 0, 0, 0, painter, 0, selected ? 1 : 0, 0, 1, 1);
    b->user_word_1 = tag;
    return b;
}
} // namespace

SandBoxP::~SandBoxP() {
    // Still created at exit (the game never unloaded): released like an unload would.
    if (created) destroy();
    // free_list() empties the vector, so calling it on a list that was already released does
    // nothing.
    free_list(name_list);
    free_list(city_list);
    free_list(type_list);
}

// ---- small rules

bool SandBoxP::has_text(const char* s) {
    // Null, empty and all-blank strings count as no text, which is what keeps a nameless player on
    // page 1. The cast matters because isspace is undefined for negative char values.
    for (; s && *s; ++s)
        if (!std::isspace(static_cast<unsigned char>(*s))) return true;
    return false;
}

// Copies as many whole characters as fit and always terminates the result if size is positive.
// With size 5 and three two-byte characters, the ends fall at 2, 4 and 6; 6 exceeds 4, so four
// bytes are copied and dest[4] is 0. Null is treated as empty text. src must not overlap dest, as
// memcpy is used.
void SandBoxP::copy_cut(char* dest, int32_t size, const char* src) {
    if (size <= 0) return;
    int32_t end = 0;
    CodePageText at(src ? src : "");
    while (at.ptr && *at.ptr) {
        char* next = CodePageText(at.ptr).next();
        const int32_t after = int32_t(next - (src ? src : ""));
        // One byte is kept back for the terminator. Testing before end moves is what prevents half
        // a character from being copied.
        if (after > size - 1) break;
        end = after;
        at.ptr = next;
    }
    if (end) std::memcpy(dest, src, size_t(end));
    dest[end] = 0;
}

int32_t SandBoxP::min_money() {
    // Read from the tuning table at the first call and kept for the rest of the run, so a later
    // change to the table has no effect here.
    static const int32_t value = tuning_whole("SANDBOX", "MINMONEY");
    return value;
}

int32_t SandBoxP::max_money() {
    static const int32_t value = tuning_whole("SANDBOX", "MAXMONEY");
    return value;
}

const char* SandBoxP::default_city_name(int32_t cuisine_class) {
    // These are look-up keys for city_res.find(), not screen text, so they must not be translated.
    // Classes 2 and 6 both fall to the default.
    switch (cuisine_class) {
    case 1:
        return "Los Angeles";
    case 3:
    case 5:
        return "Rome";
    case 4:
        return "Munich";
    default:
        return "Paris";
    }
}

int32_t SandBoxP::selected_colour() const {
    // Exactly one button should be pressed; if none is, blue is the answer, so callers always get
    // a valid index.
    for (int32_t i = 0; i < COLOUR_COUNT; ++i)
        if (colour_buttons[i].pressed) return i;
    return BLUE;
}

bool SandBoxP::is_city_selected(int32_t city_res_id) const {
    for (const Button* b : city_list)
        if (b->pressed && int32_t(b->user_word_1) == city_res_id) return true;
    return false;
}

void SandBoxP::set_player_name(const char* text) {
    copy_cut(player_name, sizeof player_name, text);
}

void SandBoxP::set_company_name(const char* text) {
    copy_cut(company_name, sizeof company_name, text);
}

// ---- set-up

int32_t SandBoxP::init() {
    const int32_t w = cur_display_mode.width, h = cur_display_mode.height;
    x1 = y1 = 0;
    // Right and bottom edges are inclusive, hence the minus one.
    x2 = int16_t(w - 1);
    y2 = int16_t(h - 1);
    this->w = int16_t(w);
    this->h = int16_t(h);
    // Must come before the buttons below, which are all handed this set.
    bitmaps = &sand_box_panel_res;
    textures.release_all();
    page = 1;
    restaurant_type = 1;
    input_frame = -1;
    for (int32_t c = 1; c <= CUISINE_COUNT; ++c)
        init_push(cuisine_buttons[c - 1], 2, 176 + 33 * CUISINE_ROW[c - 1], bitmaps, "cusin_u", "cusin_d",
                  "cusin_d", 0, nullptr);
    // Index 1 is class 2, the same default that open() gives to cuisine.
    cuisine_buttons[1].pressed = 1;
    init_push(prev_chef_button, 8, 405, bitmaps, "c_left_u", "c_left_d", "c_left_h", 1, "SandPChe");
    init_push(next_chef_button, 83, 405, bitmaps, "c_righ_u", "c_righ_d", "c_righ_h", 1, "SandNChe");
    // Main menu and Back share one place, as do Next and Play below. Only the enabled flags set by
    // enable_page_controls() decide which of each pair is live.
    init_push(main_menu_button, 6, h - 70, bitmaps, "s_left_u", "s_left_d", "s_left_h", 0, "SandMain");
    init_push(next_button, 182, h - 70, bitmaps, "s_righ_u", "s_righ_d", "s_righ_h", 0, "SandNext");
    init_push(play_button, 182, h - 70, bitmaps, "s_righ_u", "s_righ_d", "s_righ_h", 0, "SandPlay");
    init_push(back_button, 6, h - 70, bitmaps, "s_left_u", "s_left_d", "s_left_h", 0, "SandBack");
    for (int32_t i = 0; i < COLOUR_COUNT; ++i) {
        char up[16], over[16];
        std::snprintf(up, sizeof up, "%s_u", COLOUR_NAME[i]);
        std::snprintf(over, sizeof over, "%s_h", COLOUR_NAME[i]);
        // The "_h" picture serves as the pressed look and "_u" as both the normal and the hover
        // look. Buttons stand 40 pixels apart: 8, 48, 88, 128, 168.
        init_push(colour_buttons[i], 8 + 40 * i, 196, bitmaps, up, over, up, 0, nullptr);
    }
    colour_buttons[BLUE].pressed = 1;
    init_push(money_plus_button, 153, 272, bitmaps, "bg_addu", "bg_addd", "bg_addo", 1, "SandINPr");
    init_push(money_minus_button, 135, 272, bitmaps, "bg_subu", "bg_subd", "bg_subo", 1, "SandDEPr");
    init_push(next_name_button, 191, 140, bitmaps, "c_righ_u", "c_righ_d", "c_righ_h", 1, "SandNCNa");
    init_push(prev_name_button, 8, 140, bitmaps, "c_left_u", "c_left_d", "c_left_h", 1, "SandPCNa");
    // The name is filled in before the box is initialised with it as starting text.
    set_player_name(t_sandb.sandboxp_13());
    player_name_box.init(13, 118, 203, player_name, PLAYER_NAME_LEN + 1, &font_verdana_10_bold, WHITE, 0, 0,
                         0, 1, 0);
    company_name_box.init(13, 118, 203, company_name, COMPANY_NAME_LEN + 1, &font_verdana_10_bold, WHITE, 0,
                          0, 0, 1, 0);
    name_scroll.init(192, 162, 202, 322, NAME_ROWS, draw_scroll_bar, 0, 1, 1);
    // The range is never empty: with no records it becomes 1 to 1. build_name_list() narrows it
    // later to the names of one firm kind.
    name_scroll.set_range(1, firm_name_res.rec_count > 0 ? firm_name_res.rec_count : 1, 1);
    // Frees rows left from an earlier run, so calling init() again doesn't leak them.
    free_list(name_list);
    free_list(city_list);
    free_list(type_list);
    chef_models.clear();
    init_preview();
    return 1;
}

int32_t SandBoxP::deinit() {
    clear_preview();
    deinit_preview();
    // The saved camera is dropped and not restored here; a close() after this point leaves the
    // camera alone.
    camera_saved = 0;
    for (Button* b :
         {&prev_chef_button, &next_chef_button, &main_menu_button, &next_button, &play_button, &back_button,
          &money_plus_button, &money_minus_button, &next_name_button, &prev_name_button})
        b->deinit();
    for (Button& b : cuisine_buttons)
        b.deinit();
    for (Button& b : colour_buttons)
        b.deinit();
    player_name_box.deinit();
    company_name_box.deinit();
    name_scroll.deinit();
    free_list(name_list);
    free_list(city_list);
    free_list(type_list);
    chef_models.clear();
    // draw() reads this pointer, so init() has to run again before the screen can be shown.
    bitmaps = nullptr;
    textures.release_all();
    return 1;
}

// ---- lifecycle

void SandBoxP::open() {
    visible = 1;
    drawn = 0;
    // Both bars stay hidden while the screen is up; close() shows them again.
    top_menu_bar.shown = 0;
    bot_menu_bar.shown = 0;
    build_city_list();
    build_chef_list();
    page = 1;
    money = DEFAULT_MONEY;
    set_player_name(t_sandb.sandboxp_13());
    // The name lives twice, in player_name and in the text box, so both must be set together.
    player_name_box.set_text(player_name);
    cuisine = 2;
    // Class 2 starts selected only if it is in play, so a button that isn't shown never carries
    // the pressed flag.
    for (int32_t c = 1; c <= CUISINE_COUNT; ++c)
        cuisine_buttons[c - 1].pressed = c == 2 && c <= cuisines_in_play();
    restaurant_type = 1;
    for (int32_t i = 0; i < COLOUR_COUNT; ++i)
        colour_buttons[i].pressed = i == BLUE;
    name_list_open = 0;
    setup_preview_lights();
    build_preview();
    set_preview_camera();
    // Must follow build_city_list(): the new city rows belong to page 2 and have to be switched
    // off while page 1 is up.
    enable_page_controls();
    if (View3D* view = city_view.view3d) {
        // The whole camera is saved, then a copy with only target, heading, tilt and distance
        // changed is set. That lets close() give back the exact view the player had.
        view->get_camera(&saved_camera);
        camera_saved = 1;
        ViewCamera blank = saved_camera;
        blank.target = {0, 0, -1000};
        blank.heading = 0;
        blank.tilt = STRAIGHT_DOWN;
        blank.distance = 10.0f;
        view->set_camera(&blank);
    }
    // The stage's poses stay loaded while the screen is up.
    const char* held_names[2] = {"SandBox", game_option.completed_campaigns ? "SandBox2" : nullptr};
    // The second pose is wanted only after a completed campaign. Slots are zeroed first, so one
    // without a name carries 0 through to close().
    for (int32_t i = 0; i < 2; ++i) {
        held_anim_sets[i] = held_anim_indices[i] = 0;
        if (held_names[i] &&
            animation_res.find_anim(held_names[i], &held_anim_sets[i], &held_anim_indices[i], true))
            cur_game.lock_actor_anims(1, held_anim_sets[i], held_anim_indices[i]);
    }
    // The frame that opened the page is not its input.
    input_frame = sys.frame_count;
}

void SandBoxP::close() {
    clear_preview();
    free_list(name_list);
    free_list(city_list);
    free_list(type_list);
    chef_models.clear();
    name_list_open = 0;
    // Starts the wait after which update() releases the textures; until then they stay loaded.
    close_time = sys.frame_time_ms;
    textures.closed(close_time);
    top_menu_bar.shown = 1;
    bot_menu_bar.shown = 1;
    sys.resume_game();
    visible = 0;
    drawn = 0;
    // Without the camera_saved test, closing when no view existed at open() would push a stale
    // camera onto the city.
    if (View3D* view = city_view.view3d; view && camera_saved) view->set_camera(&saved_camera);
    camera_saved = 0;
    for (int32_t i = 0; i < 2; ++i) {
        if (AnimationSet* held = animation_res.get_set(held_anim_sets[i])) {
            // Undoes open() in reverse: the lock is lifted first, then the animation itself is
            // released.
            cur_game.unlock_actor_anims(1, held_anim_sets[i], held_anim_indices[i]);
            held->release_anim(held_anim_indices[i]);
        }
        held_anim_sets[i] = held_anim_indices[i] = 0;
    }
}

void SandBoxP::update() {
    // A zero close_time means nothing is waiting. If the screen is reopened during the wait, the
    // visible test holds the release off, and the next close() starts the wait afresh.
    if (visible || !close_time) return;
    if (sys.frame_time_ms - close_time > ScreenTextureHold::DEFAULT_DELAY) {
        textures.release_all();
        close_time = 0;
    }
}

// ---- lists

void SandBoxP::free_list(std::vector<Button*>& list) {
    // The list owns its rows: each is shut down, then deleted, and the vector is cleared so that
    // no dangling pointers stay behind.
    for (Button* b : list) {
        b->deinit();
        delete b;
    }
    list.clear();
}

void SandBoxP::build_city_list() {
    free_list(city_list);
    for (int32_t n = 1; n <= city_res.rec_count; ++n) {
        const CityInfo* city = city_res.get(n);
        // Records whose name starts with "MainMenu", in upper or lower case, are not offered as
        // places to play.
        if (!city || strncasecmp(city->name, "MainMenu", 8) == 0) continue;
        // empty() is evaluated before the push, so the first city that passes the filter, and no
        // other, starts ticked.
        city_list.push_back(new_row(draw_city_row, uint32_t(n), city_list.empty()));
    }
}

void SandBoxP::build_chef_list() {
    chef_models.clear();
    chef_models.push_back(CHEF_LOOK);
    if (game_option.completed_campaigns) chef_models.push_back(CAMPAIGN_CHEF_LOOK);
    // Counts from 1, matching the "n of m" numbers passed to the chef counter text.
    chef_index = 1;
}

void SandBoxP::build_type_list() {
    free_list(type_list);
    // Keeps the kinds for which find_item() finds something under the chosen cuisine, so the list
    // depends on cuisine being set first.
    for (int32_t kind = 0; kind < firm_res.rec_count; ++kind)
        if (const FirmInfo* info = firm_res.get_firm_info(kind); info && info->find_item(cuisine))
            type_list.push_back(new_row(draw_type_row, uint32_t(kind), type_list.empty()));
    // Keeps restaurant_type in step with the pressed first row. If no kind qualifies, the earlier
    // value stays.
    if (!type_list.empty()) restaurant_type = uint8_t(type_list.front()->user_word_1);
    if (cuisine != ITALIAN) return;
    for (size_t i = 0; i < type_list.size(); ++i) {
        if (type_list[i]->user_word_1 != uint32_t(ITALIAN_KIND)) continue;
        Button* italian = type_list[i];
        // Moves kind 4 to the front and keeps the others in order: kinds 0, 2, 4 become 4, 0, 2.
        // The row was not the first one built, so selection and restaurant_type must be moved to
        // it as well.
        type_list.erase(type_list.begin() + std::ptrdiff_t(i));
        type_list.insert(type_list.begin(), italian);
        select_only(type_list, italian);
        restaurant_type = ITALIAN_KIND;
        break;
    }
}

void SandBoxP::build_name_list() {
    // Lists the names of the current restaurant_type only, so build_type_list() or a type click
    // must have set that first.
    free_list(name_list);
    for (int32_t n = 1; n <= firm_name_res.rec_count; ++n)
        if (const FirmNameInfo* info = firm_name_res[n]; info && info->firm_kind == restaurant_type)
            name_list.push_back(new_row(draw_name_row, uint32_t(n), name_list.empty()));
    name_index = 0;
    // Picking the first name also overwrites the company name, including one the player typed. If
    // the type has no names, name_index stays 0 and the company name is left as it was.
    if (!name_list.empty()) choose_name(1);
    name_scroll.set_range(1, name_list.empty() ? 1 : int32_t(name_list.size()), 1);
}

void SandBoxP::choose_name(int32_t index) {
    // index is a place in name_list counted from 1, not a record number; the record number is in
    // the row's user_word_1. Out-of-range values are ignored.
    if (index < 1 || index > int32_t(name_list.size())) return;
    name_index = int16_t(index);
    select_only(name_list, name_list[size_t(index - 1)]);
    if (const FirmNameInfo* info = firm_name_res[int32_t(name_list[size_t(index - 1)]->user_word_1)]) {
        set_company_name(info->name);
        // The text box holds its own text, so it has to be told whenever company_name changes from
        // outside.
        company_name_box.set_text(company_name);
    }
}

void SandBoxP::select_default_city() {
    const int32_t wanted = city_res.find(default_city_name(cuisine));
    bool listed = false;
    for (const Button* b : city_list)
        listed = listed || int32_t(b->user_word_1) == wanted;
    // A cuisine whose city the world lacks keeps the rows as they are: one city stays selected.
    if (!wanted || !listed) return;
    // Clears other ticks too, so each entry to page 2 with a listed default city starts from that
    // one city.
    for (Button* b : city_list)
        b->pressed = int32_t(b->user_word_1) == wanted ? 1 : 0;
}

// ---- steps

void SandBoxP::enable_page_controls() {
    // Controls of the two pages overlap on screen, so those of the page not shown must be off or
    // they would take its clicks. The type rows aren't handled here; the code that draws and reads
    // them checks the page itself.
    const bool one = page == 1;
    for (Button& b : cuisine_buttons)
        set_active(b, one);
    for (Button* b : {&prev_chef_button, &next_chef_button, &main_menu_button, &next_button})
        set_active(*b, one);
    for (Button& b : colour_buttons)
        set_active(b, !one);
    for (Button* b : {&money_minus_button, &money_plus_button, &back_button, &play_button, &prev_name_button,
                      &next_name_button})
        set_active(*b, !one);
    for (Button* b : city_list)
        set_active(*b, !one);
    for (Button* b : name_list)
        set_active(*b, !one);
    if (one) {
        // Keyboard focus must not stay in a box that belongs to the other page.
        company_name_box.unfocus();
    } else {
        player_name_box.unfocus();
    }
}

void SandBoxP::go_to_page_2() {
    if (!has_text(player_name)) return;
    page = 2;
    enable_page_controls();
    // The order matters: the type list settles restaurant_type, and the name list is filtered by
    // it.
    build_type_list();
    build_name_list();
    build_preview();
    set_preview_camera();
    select_default_city();
    // Needed a second time because the name rows were created after the first call.
    enable_page_controls();
}

void SandBoxP::go_to_page_1() {
    page = 1;
    name_list_open = 0;
    enable_page_controls();
    build_preview();
    set_preview_camera();
}

void SandBoxP::step_chef(int32_t delta) {
    const int32_t count = int32_t(chef_models.size());
    if (!count) return;
    chef_index = int16_t(chef_index + delta);
    // Wraps round at both ends: with two chefs, going forward from 2 gives 3 and then 1, and going
    // back from 1 gives 0 and then 2.
    if (chef_index < 1) chef_index = int16_t(count);
    if (chef_index > count) chef_index = 1;
    build_preview();
}

void SandBoxP::step_money(int32_t delta) {
    // Only the sign of delta counts; each call moves one MONEY_STEP and stops at the limit instead
    // of passing it.
    if (delta > 0)
        money = money + MONEY_STEP > max_money() ? max_money() : money + MONEY_STEP;
    else
        money = money - MONEY_STEP < min_money() ? min_money() : money - MONEY_STEP;
}

void SandBoxP::step_name(int32_t delta) {
    const int32_t count = int32_t(name_list.size());
    if (!count) return;
    int32_t index = name_index + delta;
    if (index < 1) index = count;
    if (index > count) index = 1;
    choose_name(index);
    // Scrolls the drop-down to the new name, so it is in view the next time the list is opened.
    name_scroll.set_position(name_index);
}

// ---- input

int32_t SandBoxP::detect(uint8_t already_handled) {
    if (!visible) return 0;
    const int32_t w = cur_display_mode.width, h = cur_display_mode.height;
    // Placed before the input check, so the preview turns even when another screen handled the
    // frame. The drag is judged by where the button went down: one begun in the preview goes on
    // outside it, and one begun on the side panel never turns it.
    if (input_device.get_wheel_step() != 0 ||
        (input_device.is_button_down(BUTTON_RIGHT) && input_device.right_button.press_x >= PREVIEW_LEFT &&
        input_device.right_button.press_x <= w - 1 && input_device.right_button.press_y >= PREVIEW_TOP &&
         input_device.right_button.press_y <= h - PREVIEW_BOTTOM_GAP))
        rotate_preview();
    if (already_handled || !take_frame_input(input_frame)) return 0;

    if (page == 1) {
        // The second test lets Escape leave the page only while no text box has focus.
        if (main_menu_button.detect(KEY_ESCAPE) || (escape_key() && !focused_text_box)) {
            // close() shows the bars and resumes the game, so it has to run before the main menu
            // opens and not after.
            close();
            main_menu.load_textures();
            main_menu.open();
            return 1;
        }
        if (next_button.detect()) {
            go_to_page_2();
            return 1;
        }
        if (player_name_box.detect(0)) {
            set_player_name(player_name_box.text);
            return 1;
        }
        if (prev_chef_button.detect(0, 0, -1, 0, 0, 1)) {
            step_chef(-1);
            return 1;
        }
        if (next_chef_button.detect(0, 0, -1, 0, 0, 1)) {
            step_chef(1);
            return 1;
        }
        // A right press anywhere, or a left press outside the box, ends typing. There is no
        // return, so the same click can still choose a cuisine below.
        if (focused_text_box == &player_name_box && (input_device.get_press_count(BUTTON_RIGHT) ||
                                                     (input_device.get_press_count(BUTTON_LEFT) &&
                                                      !input_device.is_mouse_in_area(13, 118, 203, 133))))
            player_name_box.unfocus();
        for (int32_t c = 1; c <= cuisines_in_play(); ++c)
            if (cuisine_buttons[c - 1].detect()) {
                select_only(cuisine_buttons, &cuisine_buttons[c - 1]);
                // The number and the pressed flag describe one choice and must change together.
                // The type and name lists pick it up when page 2 is entered.
                cuisine = uint8_t(c);
                break;
            }
        return 1;
    }

    // While the drop-down is open, every path here returns, so controls lying beneath it get no
    // input.
    if (name_list_open) {
        if (name_scroll.detect()) return 1;
        if (input_device.get_press_count(BUTTON_RIGHT) ||
            (input_device.get_press_count(BUTTON_LEFT) && !input_device.is_mouse_in_area(8, 141, 208, 329))) {
            // The click that closes the list is used up and does not also press what lies under
            // it.
            name_list_open = 0;
            return 1;
        }
        const int32_t first = name_scroll.position < 1 ? 1 : name_scroll.position;
        // Clipped to the list length; with no names last is 0 and the loop doesn't run. Rows
        // outside first to last keep old rectangles, so testing them could register a click on a
        // row that isn't drawn.
        const int32_t last = std::min<int32_t>(first + NAME_ROWS - 1, int32_t(name_list.size()));
        for (int32_t i = first; i <= last; ++i)
            if (name_list[size_t(i - 1)]->detect()) {
                choose_name(i);
                name_list_open = 0;
                break;
            }
        return 1;
    }
    // The two arrow buttons lie on the ends of this strip, so clicks on them are left for their
    // own detect() calls further down.
    if (input_device.is_clicked_in_area(8, 141, 208, 157, BUTTON_LEFT) && !mouse_over(prev_name_button) &&
        !mouse_over(next_name_button)) {
        if (!name_list.empty()) name_list_open = !name_list_open;
        return 1;
    }
    if (play_button.detect()) {
        // Both names need a visible character; otherwise the click is taken but nothing starts.
        if (has_text(player_name) && has_text(company_name)) start_game();
        return 1;
    }
    if (back_button.detect(KEY_ESCAPE) || (escape_key() && !focused_text_box)) {
        go_to_page_1();
        return 1;
    }
    if (money_plus_button.detect(0, 0, -1, 0, 0, 1)) {
        step_money(1);
        return 1;
    }
    if (money_minus_button.detect(0, 0, -1, 0, 0, 1)) {
        step_money(-1);
        return 1;
    }
    if (next_name_button.detect(0, 0, -1, 0, 0, 1)) {
        step_name(1);
        return 1;
    }
    if (prev_name_button.detect(0, 0, -1, 0, 0, 1)) {
        step_name(-1);
        return 1;
    }
    if (company_name_box.detect(0)) {
        set_company_name(company_name_box.text);
        return 1;
    }
    if (focused_text_box == &company_name_box &&
        (input_device.get_press_count(BUTTON_RIGHT) ||
         (input_device.get_press_count(BUTTON_LEFT) && !input_device.is_mouse_in_area(13, 118, 203, 133))))
        company_name_box.unfocus();
    for (Button& b : colour_buttons)
        if (b.detect()) {
            select_only(colour_buttons, &b);
            break;
        }
    for (Button* b : city_list)
        if (b->detect()) {
            // At least one city must stay ticked. If the only ticked row is clicked and switches
            // itself off, no pressed row is found and it is ticked again.
            bool any = false;
            for (const Button* row : city_list)
                any = any || row->pressed;
            if (!any) b->pressed = 1;
            break;
        }
    // A single type leaves nothing to choose; disp_type_panel() hides the panel by the same test.
    if (type_list.size() > 1)
        for (Button* b : type_list)
            if (b->detect()) {
                select_only(type_list, b);
                // Clicking the type already chosen must not rebuild the names, since that would
                // replace a company name the player has typed.
                if (int32_t(b->user_word_1) != restaurant_type) {
                    restaurant_type = uint8_t(b->user_word_1);
                    build_preview();
                    build_name_list();
                    // The name rows are new objects, so the page's enabled state is applied again.
                    enable_page_controls();
                }
                break;
            }
    return 1;
}

// ---- drawing

int32_t SandBoxP::disp(uint8_t layer) {
    const int32_t w = cur_display_mode.width, h = cur_display_mode.height;
    textures.take(0, "SandBoxP");
    Texture* gradient = textures.take(1, "gradient");
    // Both pages put a text box in the same place, so the help key for that area has to follow the
    // page.
    if (page == 1) {
        help.set_help_area(13, 118, 203, 133, "SandPNam");
    } else {
        help.set_help_area(13, 118, 203, 133, "SandCNam");
        help.set_help_area(prev_name_button.x1 + 2, 141, next_name_button.x2 - 2, 157, "SandSCNa");
    }
    if (layer & 1) {
        // take() may yield null, in which case the background is skipped and the rest is still
        // drawn.
        if (gradient)
            view_2d.draw_texture(0, 30, gradient, WHITE, 0, 0, 0, -1, -1, -1, -1, 0, w - 1, h - 30, 0.0f);
        draw(0, 30, "top1px", w - 1, -1);
        draw(8, 38, "title");
        draw(0, 61, "side");
        draw(528, 61, "side1px", w - 18, -1);
        draw(w - 17, 61, "side1pxE");
        draw(0, 445, "sideb1px", -1, h - 35);
        draw(0, h - 34, "sidebot");
    }
    // Bit 2 paints only the black strips along the top and bottom edges.
    if (layer & 2) {
        view_2d.draw_quad(0, 0, w - 1, 30, BLACK, nullptr, 0, 0, 0, -1, -1, -1, -1, 0, 0, 0.0f);
        view_2d.draw_quad(0, h - 30, w - 1, h - 1, BLACK, nullptr, 0, 0, 0, -1, -1, -1, -1, 0, 0, 0.0f);
    }
    if (page == 1) {
        if (layer & 1) {
            draw(0, 141, "separat");
            draw(0, 375, "separat");
            draw(8, 69, "titleT1");
            draw(8, 116, "textbox");
            draw(33, 405, "chefCoun");
        }
        if (layer & 4) {
            text_at(font_verdana_12_bold, 8, 96, t_sandb.sandboxp_1(), WHITE);
            text_at(font_verdana_12_bold, 8, 156, t_sandb.sandboxp_2(), WHITE);
            text_at(font_verdana_12_bold, 8, 380, t_sandb.sandboxp_3(), WHITE);
            font_verdana_10_bold.put_paragraph(8, 435, 198, 515, t_sandb.sandboxp_4(), WHITE, 0, 0, 1, 0, 0,
                                               0, 1.0f, 1.0f, 0, -1);
            if (main_menu_button.head.enabled)
                text_at(font_verdana_12_bold, main_menu_button.x2 + 3, main_menu_button.y1 + 7,
                        t_sandb.sandboxp_5(), WHITE);
            if (next_button.head.enabled)
                font_verdana_12_bold.put_right(int16_t(next_button.x1 - 3), int16_t(next_button.y1 + 7),
                                               t_sandb.sandboxp_6(), WHITE, 0, 0, 0, 0, 1.0f, 1.0f);
            if (!chef_models.empty())
                font_verdana_10.put_in_box(33, 405, 73, 421,
                                           t_sandb.sandboxp_14(chef_index, int16_t(chef_models.size())),
                                           BLACK, 0, 0, 0, 0, 0, 1.0f, 1.0f, 2);
        }
        // enable_page_controls() turns these on for page 1 whatever the count; this takes them off
        // again when there is only one chef.
        set_active(prev_chef_button, chef_models.size() > 1);
        set_active(next_chef_button, chef_models.size() > 1);
        prev_chef_button.disp(layer);
        next_chef_button.disp(layer);
        for (int32_t c = 1; c <= cuisines_in_play(); ++c) {
            Button& b = cuisine_buttons[c - 1];
            b.disp(layer);
            const bool over = mouse_over(b);
            if (layer & 4)
                font_verdana_10.put_in_box(int16_t(b.x1 + 35), b.y1, int16_t(b.x2 - 3), b.y2,
                                           cuisine_label(c), b.pressed || over ? WHITE : LILAC, 0, 0, 0, 0, 0,
                                           1.0f, 1.0f, 2);
            // Drawn after the button itself, so the cuisine icon lies on top of the button's
            // picture. Being pressed outranks the hover look.
            if (layer & 1) {
                char icon[8];
                std::snprintf(icon, sizeof icon, "%s_%s", CUISINE_ICON[c - 1],
                              b.pressed ? "d"
                              : over    ? "h"
                                        : "u");
                draw(b.x1, b.y1, icon);
            }
        }
        main_menu_button.disp(layer);
        next_button.disp(layer);
        player_name_box.disp(1, 1, layer);
        return 1;
    }

    if (layer & 1) {
        draw(0, 166, "separat");
        draw(0, 241, "separat");
        draw(0, 296, "separat");
        draw(8, 69, "titleT2");
        draw(8, 141, "textbox");
        draw(8, 116, "textbox");
        draw(8, 270, "dollarSi");
        draw(25, 271, "capitalB");
    }
    if (layer & 4) {
        text_at(font_verdana_12_bold, 8, 96, t_sandb.sandboxp_7(), WHITE);
        text_at(font_verdana_12_bold, 8, 176, t_sandb.sandboxp_8(), WHITE);
        text_at(font_verdana_12_bold, 8, 251, t_sandb.sandboxp_9(), WHITE);
        text_at(font_verdana_12_bold, 8, 311, t_sandb.sandboxp_10(), WHITE);
        text_at(font_verdana_12_bold, back_button.x2 + 3, back_button.y1 + 7, t_sandb.sandboxp_11(), WHITE);
        font_verdana_12_bold.put_right(int16_t(play_button.x1 - 3), int16_t(play_button.y1 + 7),
                                       t_sandb.sandboxp_12(), WHITE, 0, 0, 0, 0, 1.0f, 1.0f);
        // Shows the name picked from the list, not company_name, so editing the text box leaves
        // this field as it was.
        if (name_index >= 1 && name_index <= int32_t(name_list.size()))
            if (const FirmNameInfo* info =
                    firm_name_res[int32_t(name_list[size_t(name_index - 1)]->user_word_1)])
                font_verdana_10_bold.put_in_box(int16_t(prev_name_button.x1 + 2), 141,
                                                int16_t(next_name_button.x2 - 2), 157, info->name, BLACK, 0,
                                                0, 0, 0, 0, 1.0f, 1.0f, 2);
        font_verdana_10.put_right(122, 273, misc.format_number(money, MONEY_FORMAT), BLACK, 0, 0, 0, 0, 1.0f,
                                  1.0f);
    }
    play_button.disp(layer);
    back_button.disp(layer);
    for (size_t i = 0; i < city_list.size(); ++i) {
        const int16_t top = int16_t(331 + CITY_ROW_HEIGHT * int32_t(i));
        // Rows are placed on each draw, and detect() and mouse_over() rely on that position. Row 2
        // gets 331 + 42 = 373 and ends at 393, one pixel short of the next.
        city_list[i]->move(8, top, 208, int16_t(top + 20), 0);
        city_list[i]->disp(layer);
    }
    for (Button& b : colour_buttons)
        b.disp(layer);
    money_minus_button.disp(layer);
    money_plus_button.disp(layer);
    // As with the chef arrows, a list of one name has nothing to step through, so this overrides
    // the page-wide enabling.
    set_active(prev_name_button, name_list.size() > 1);
    set_active(next_name_button, name_list.size() > 1);
    prev_name_button.disp(layer);
    next_name_button.disp(layer);
    company_name_box.disp(1, 1, layer);
    return 1;
}

void SandBoxP::disp_choice_arrow(uint8_t layer) {
    if (!visible || !(layer & 1)) return;
    // Swings between -3 and 3 with the clock. It is added to x and taken from y, so the arrow
    // moves up to the right and back down to the left.
    const int32_t b = int32_t(std::lround(std::cos(double(Misc::get_time()) / 70) * 3));
    if (page == 1) {
        for (const Button& c : cuisine_buttons)
            if (c.pressed) {
                draw(25 + b, c.y1 - 10 - b, "arrow");
                return;
            }
    } else {
        for (const Button& c : colour_buttons)
            if (c.pressed) {
                // Colour buttons share one row, so the arrow follows the button's x here, whereas
                // on page 1 it follows y.
                draw(c.x2 - 10 + b, 186 - b, "arrow");
                return;
            }
    }
}

void SandBoxP::disp_type_panel(uint8_t layer) {
    if (!visible || page != 2 || type_list.size() <= 1) return;
    const int32_t w = cur_display_mode.width, h = cur_display_mode.height;
    int32_t left = w - 1;
    for (const Button* b : type_list) {
        const int32_t kind = int32_t(b->user_word_1);
        const FirmInfo* info = kind < firm_res.rec_count ? firm_res.get_firm_info(kind) : nullptr;
        // The widest name decides the panel's left edge. With a screen 1024 wide and a name of 100
        // pixels, left is 1024 - 100 - 57 = 867; the 57 includes the 40 kept for the icon.
        const int32_t x = w - (info ? font_verdana_10.text_width(info->name, -1, 0, 0, 1.0f) : 0) - 57;
        left = std::min(left, x);
    }
    // The panel grows upwards from the bottom bar. With a height of 768 and three rows, top is 768
    // - 120 - 38 = 610, the rows start at 614, 654 and 694, and the panel ends at 738.
    const int32_t top = h - int32_t(type_list.size()) * TYPE_ROW_HEIGHT - 38;
    if (layer & 1) view_2d.draw_panel(left, top, w - 1, h - 30, "tmSel", bitmaps, WHITE, 0, 0, 0, 0.0f);
    for (size_t j = 0; j < type_list.size(); ++j) {
        const int32_t y = top + 4 + TYPE_ROW_HEIGHT * int32_t(j);
        type_list[j]->move(int16_t(left), int16_t(y), int16_t(w - 1), int16_t(y + 39), 0);
        type_list[j]->disp(layer);
    }
}

void SandBoxP::disp_name_list(uint8_t layer) {
    if (!visible || !name_list_open) return;
    if (layer & 1) {
        draw(8, 149, "sndropT");
        draw(8, 157, "sndropT1");
        draw(8, 173, "sndrop1p", -1, 320);
        draw(8, 321, "sndropB");
        // Adding the scroll position ties the stripe to the name and not to the slot: the second
        // name is slot 2 at position 1 and slot 1 at position 2, and both sums are 3. All slots
        // are striped, even when there are fewer names.
        for (int32_t i = 1; i <= NAME_ROWS; ++i)
            draw(12, 162 + NAME_ROW_HEIGHT * (i - 1),
                 (i + name_scroll.position) % 2 ? "rr-ntag2" : "rr-ntag1");
    }
    // Must match the window worked out in detect(), or clicks would land on different rows from
    // those drawn.
    const int32_t first = name_scroll.position < 1 ? 1 : name_scroll.position;
    const int32_t last = std::min<int32_t>(first + NAME_ROWS - 1, int32_t(name_list.size()));
    for (int32_t i = first; i <= last; ++i) {
        // Placed relative to first, so the top visible name is always at 162 and the next at 178.
        // The right edge of 188 stops short of the scroll bar at 192.
        const int16_t y = int16_t(162 + NAME_ROW_HEIGHT * (i - first));
        name_list[size_t(i - 1)]->move(12, y, 188, int16_t(y + 15), 0);
        name_list[size_t(i - 1)]->disp(layer);
    }
    name_scroll.disp(layer);
}
