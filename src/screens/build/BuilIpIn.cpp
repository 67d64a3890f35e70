/*
 * Lets the player pick a cuisine, a restaurant type, floors and a size for a new restaurant, and
 * prices the result for the chosen site. Cuisine and footprint together decide which type cards
 * exist, so a change of either rebuilds the cards; a change of size tries to keep the chosen type,
 * a change of cuisine starts again at the first card. disp() compares the footprint with the one
 * the cards were built for and refreshes them before drawing. The cost methods take the firm kind
 * as a parameter, so the franchise step prices its own choice through this panel's site.
 * Confirming closes this panel before opening the naming panel.
 */
#include "screens/build/BuilIpIn.h"

#include "city/Building.h"
#include "core/Misc.h"
#include "food/RecipeRes.h"
#include "firm/Firm.h"
#include "interior/EmptySpace.h"
#include "interior/OccupierArray.h"
#include "screens/build/BuilBdIn.h"
#include "screens/build/BuilFcIn.h"
#include "screens/build/BuilRrIn.h"
#include "screens/build/WizardLook.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "tables/BuildingRes.h"
#include "tables/FirmRes.h"
#include "tables/T_BASIC.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"
#include "view/CityView.h"

#include <algorithm>

namespace {
using wizard_look::bitmap;
using wizard_look::ButtonLook;
using wizard_look::pushed;
constexpr uint32_t IP_WHITE = wizard_look::WHITE;
constexpr uint32_t IP_BLACK = wizard_look::BLACK;
constexpr uint32_t IP_ORANGE = wizard_look::ORANGE;
constexpr int32_t IP_KEY_ESCAPE = wizard_look::KEY_ESCAPE;
// The cards are square: 216 - 128 = 88, the same as their width.
constexpr int32_t CARD_TOP = 128, CARD_BOTTOM = 216, CARD_WIDTH = 88;
// The heading sits at 270 - 16 = 254, the price at 270 and the upkeep at 286, with the figures
// right-aligned to x 362.
constexpr int32_t COST_X = 362, COST_Y = 270, COST_GAP = 16;

// By cuisine class 1 to 6.
constexpr ButtonLook CUISINES[6] = {
    {96, 104, "ip-usRtU", "ip-usRtD", "ip-usRtO", "ACuisine"},
    {32, 104, "ip-frRtU", "ip-frRtD", "ip-frRtO", "FCuisine"},
    {64, 104, "ip-itRtU", "ip-itRtD", "ip-itRtO", "ICuisine"},
    {128, 104, "ip-geRtU", "ip-geRtD", "ip-geRtO", "GCuisine"},
    {160, 104, "ip-cfRtU", "ip-cfRtD", "ip-cfRtO", "CCuisine"},
    {192, 104, "ip-dsRtU", "ip-dsRtD", "ip-dsRtO", "DCuisine"},
};
constexpr ButtonLook FLOORS[2] = {
    {144, 228, "ip-1FU", "ip-1FD", "ip-1FO", "OneFloor"},
    {176, 228, "ip-2FU", "ip-2FD", "ip-2FO", "TwoFloor"},
};
// By size choice: 3x3, 3x2, 4x3.
constexpr ButtonLook SIZES[3] = {
    {259, 221, "ip-3x3U", "ip-3x3D", "ip-3x3O", "MSize"},
    {227, 221, "ip-3x2U", "ip-3x2D", "ip-3x2O", "SSize"},
    {291, 221, "ip-4X3U", "ip-4X3D", "ip-4X3O", "LSize"},
};

// Limited to the six cuisine buttons there are. A recipe table with eight classes still gives 6,
// and an empty one gives 0, which hides them all.
int32_t cuisine_classes_in_play() {
    return std::clamp(recipe_res.get_class_count(), 0, 6);
}
} // namespace

// ---- life cycle

int32_t BuilIpIn::init() {
    x1 = PANEL_X1, y1 = PANEL_Y1, x2 = PANEL_X2, y2 = PANEL_Y2;
    w = int16_t(x2 - x1 + 1), h = int16_t(y2 - y1 + 1);
    scale = 0;
    bitmap_set = &building_resturant_independent_res;
    BmpRes* set = bitmap_set;
    close_button.init(365, 34, set, "ip-closU", "ip-closD", "ip-closO", nullptr, 0, 0, 0, 1, 1, 0, 0, 0);
    confirm_button.init(322, 306, set, "ip-okU", "ip-okD", "ip-okH", nullptr, 0, 0, 0, 1, 1, 0, 0, 0);
    back_button.init(354, 306, set, "ip-cancU", "ip-cancD", "ip-cancH", nullptr, 0, 0, 0, 1, 1, 0, 0, 0);
    close_button.set_help_key("IpClose");
    confirm_button.set_help_key("IpConfir");
    back_button.set_help_key("IpCancel");
    independent_toggle.init(248, 56, set, "ip_indpo", "ip_indpd", "ip_indph", nullptr, 0, 1, 0, 1, 1, 0, 0,
                            0);
    independent_toggle.set_help_key("IpButton");
    franchise_toggle.init(296, 56, set, "ip_fanco", "ip_fancd", "ip_fanch", nullptr, 0, 0, 0, 1, 1, 0, 0, 0);
    franchise_toggle.set_help_key("FcButton");
    page_back_button.init(32, 162, set, "back_u", "back_d", "back_o", nullptr, 0, 0, 0, 1, 1, 0, 0, 0);
    page_next_button.init(347, 162, set, "next_u", "next_d", "next_o", nullptr, 0, 0, 0, 1, 1, 0, 0, 0);
    // Has to be set before the loop, which starts the button of this class pressed. Classes count
    // from 1 and buttons from 0, so class 2 is button 1, the leftmost on screen at x 32.
    cuisine = 2;
    for (int32_t c = 0; c < 6; ++c)
        wizard_look::init_button(cuisine_buttons[c], CUISINES[c], set, c + 1 == cuisine);
    init_site_buttons(set, FLOORS, SIZES);
    close_time = 0;
    panel_texture.release_all();
    panel_texture.close_time = 0;
    type_cards.clear();
    first_card = 1;
    return 1;
}

int32_t BuilIpIn::deinit() {
    for (Button* b : {&close_button, &confirm_button, &back_button, &independent_toggle, &franchise_toggle,
                      &page_back_button, &page_next_button})
        b->deinit();
    for (Button& b : cuisine_buttons)
        b.deinit();
    deinit_site_buttons();
    // Each card is deinitialised before the list lets go of it; clearing the list then frees the
    // buttons, which it owns.
    for (auto& card : type_cards)
        card->deinit();
    type_cards.clear();
    panel_texture.release_all();
    bitmap_set = nullptr;
    return 1;
}

// Each opening rebuilds the cards, so the type goes back to the first one that fits, while the
// cuisine stays as last chosen. The reopening flag is settled here, and the franchise step copies
// it when it opens.
void BuilIpIn::open() {
    reopening = reopen_firm != 0 ? 1 : 0;
    rebuild_type_cards();
    visible = 1;
    drawn = 0;
}

void BuilIpIn::close() {
    close_panel(*this);
}

void BuilIpIn::update() {
    if (update_panel(*this)) close();
}

// ---- the site and its sizes

Occupier* BuilIpIn::site() const {
    const BuilBdIn& bd = building_resturant_building_detail_panel;
    if (bd.site_kind == BuilBdIn::SITE_LOT) return bd.selected_lot();
    if (reopening) return occupier_array.get(reopen_firm);
    return bd.selected_building();
}

// ---- costs

float BuilIpIn::purchase_cost(int32_t floors, int32_t width, int32_t height, int32_t kind) {
    Occupier* o = site();
    const bool lot_site = building_resturant_building_detail_panel.site_kind == BuilBdIn::SITE_LOT;
    if (o && lot_site) {
        if (EmptySpace* e = o->as_empty_space())
            return build_cost = e->get_land_price() + e->get_building_cost(floors, width, height, kind);
    } else if (o) {
        if (Building* b = o->as_building())
            return build_cost = b->get_land_price() + b->get_build_cost(floors, width, height, kind);
    }
    // Reached when there is no site, or when the occupier is not of the type the site kind calls
    // for.
    return build_cost = INVALID_SITE_COST;
}

// Uses the same site rules as purchase_cost() but gives 0 when there is nothing to price. Any
// fraction is cut off by the conversion to a whole number.
int32_t BuilIpIn::maintenance_cost(int32_t floors, int32_t width, int32_t height, int32_t kind) {
    Occupier* o = site();
    if (!o) return 0;
    if (building_resturant_building_detail_panel.site_kind == BuilBdIn::SITE_LOT) {
        EmptySpace* e = o->as_empty_space();
        return e ? int32_t(e->get_maintenance(floors, width, height, kind)) : 0;
    }
    Building* b = o->as_building();
    return b ? int32_t(b->get_maintenance_cost(floors, width, height, kind)) : 0;
}

// ---- restaurant types

void BuilIpIn::rebuild_type_cards() {
    first_card = 1;
    // Records the footprint these cards were made for. disp() compares it with the current site
    // and refreshes the cards when the two differ.
    cards_width = site_width, cards_height = site_height;
    for (auto& card : type_cards)
        card->deinit();
    type_cards.clear();
    const int32_t kinds = firm_res.get_kind_count();
    for (int32_t i = 0; i < kinds && i < firm_res.rec_count; ++i) {
        const FirmInfo* info = firm_res.get_firm_info(i);
        if (!info || info->find_item(cuisine) == 0 || !kind_fits_footprint(i)) continue;
        auto card = std::make_unique<Button>();
        // Cards are placed by how many were accepted so far, not by firm kind, so skipped kinds
        // leave no gaps.
        card->init_custom(int16_t(card_x(int32_t(type_cards.size()) + 1)), CARD_TOP,
                          int16_t(card_x(int32_t(type_cards.size()) + 1) + CARD_WIDTH), CARD_BOTTOM,
                          &BuilIpIn::draw_card, 0, 0, 0, 1, 1);
        // The card carries its firm kind, since its place in the list says nothing about the kind
        // once others have been skipped.
        card->user_word_1 = uint32_t(i);
        card->set_help_text(info->name, nullptr);
        // The first kind that fits becomes the choice. If none fits, restaurant_type keeps its old
        // value and the list stays empty, which makes disp() disable the confirm button.
        if (type_cards.empty()) {
            card->pressed = 1;
            restaurant_type = uint8_t(i);
        }
        type_cards.push_back(std::move(card));
    }
    update_card_pages();
}

void BuilIpIn::refresh_type_cards() {
    // Saved first because the rebuild overwrites restaurant_type with the first card's kind.
    const int32_t chosen = restaurant_type;
    rebuild_type_cards();
    for (int32_t n = 1; n <= card_count(); ++n)
        if (int32_t(type_cards[size_t(n - 1)]->user_word_1) == chosen) {
            choose_card(n);
            // Brings the kept card into view without leaving empty slots after the last one. The
            // lower bound of 1 covers lists shorter than a page. If the old kind no longer fits,
            // this is never reached and the first card stays chosen.
            first_card = int16_t(std::max(1, std::min(n, card_count() - CARDS_SHOWN + 1)));
            update_card_pages();
        }
}

bool BuilIpIn::kind_fits_footprint(int32_t firm_kind) const {
    // The lookup asks for one more than the site's height, so a site 3 wide and 2 high is looked
    // up as 3 by 3. A result of 0 means no building exists for this kind and size.
    return building_res.find_by_firm_kind(firm_kind, site_width, site_height + 1) != 0;
}

// Has to run after each change of first_card. Cards outside the window are disabled, which disp()
// reads as not to be drawn; those inside are moved to their slots.
void BuilIpIn::update_card_pages() {
    for (int32_t n = 1; n <= card_count(); ++n) {
        Button& b = *type_cards[size_t(n - 1)];
        const bool shown = n >= first_card && n <= first_card + CARDS_SHOWN - 1;
        b.head.enabled = shown ? 1 : 0;
        if (shown) b.move(int16_t(card_x(n)), CARD_TOP, int16_t(card_x(n) + CARD_WIDTH), CARD_BOTTOM, 0);
    }
}

// n counts from 1 over all cards, shown or not. Pressing one card releases the others, and the
// firm kind is read back from the card itself.
void BuilIpIn::choose_card(int32_t n) {
    if (n < 1 || n > card_count()) return;
    for (int32_t k = 1; k <= card_count(); ++k)
        type_cards[size_t(k - 1)]->pressed = k == n ? 1 : 0;
    restaurant_type = uint8_t(type_cards[size_t(n - 1)]->user_word_1);
}

// Only the sign of step counts, and the window moves by one card. With five cards first_card stops
// at 3; with three or fewer it never leaves 1.
void BuilIpIn::page_cards(int32_t step) {
    if (step < 0 && first_card > 1) --first_card;
    if (step > 0 && first_card < card_count() - 2) ++first_card;
    update_card_pages();
}

void BuilIpIn::choose_cuisine(uint8_t cuisine_class) {
    // Refuses classes the recipe table does not have, leaving the cuisine and the cards as they
    // were.
    if (cuisine_class < 1 || cuisine_class > cuisine_classes_in_play()) return;
    cuisine = cuisine_class;
    for (int32_t c = 0; c < 6; ++c)
        cuisine_buttons[c].pressed = c + 1 == cuisine ? 1 : 0;
    // A full rebuild rather than a refresh, so changing the cuisine always selects the first type
    // that fits.
    rebuild_type_cards();
}

// Callback of the type cards, drawing in the bitmap layer only. It paints the background, then the
// kind's picture, named by its code, then one frame: a pressed card keeps its chosen frame even
// under the mouse.
int32_t BuilIpIn::draw_card(Button* b, uint8_t layer) {
    if (!(layer & 1) || !b->head.enabled) return 0;
    BuilIpIn& ip = building_resturant_independent_panel;
    bitmap(b->x1, b->y1, "ip-sqaur", ip.bitmap_set);
    if (const FirmInfo* info = firm_res.get_firm_info(int32_t(b->user_word_1)))
        bitmap(b->x1 + 4, b->y1, info->code, ip.bitmap_set);
    const InputDevice& in = input_device;
    if (b->pressed)
        bitmap(b->x1, b->y1, "restboxH", ip.bitmap_set);
    else if (in.mouse_x >= b->x1 && in.mouse_x <= b->x2 && in.mouse_y >= b->y1 && in.mouse_y <= b->y2)
        bitmap(b->x1, b->y1, "restboxO", ip.bitmap_set);
    return 1;
}

// ---- flow

void BuilIpIn::confirm() {
    close();
    building_resturant_rename_panel.source_step = BuilRrIn::FROM_INDEPENDENT;
    building_resturant_rename_panel.open();
}

int32_t BuilIpIn::detect(uint8_t already_handled) {
    if (!visible || already_handled) return 0;
    BuilBdIn& bd = building_resturant_building_detail_panel;
    const bool inside = input_device.get_press_count_in_area(x1, y1, x2, y2, BUTTON_LEFT) != 0 ||
                        input_device.is_released_in_area(x1, y1, x2, y2, BUTTON_LEFT) != 0;
    // Only the cards of the current page are tested, and the upper bound is cut to the card count
    // so a short list is not read past its end.
    for (int32_t n = first_card; n <= std::min(card_count(), first_card + CARDS_SHOWN - 1); ++n)
        if (type_cards[size_t(n - 1)]->detect()) {
            choose_card(n);
            return 1;
        }
    if (pushed(close_button, IP_KEY_ESCAPE)) {
        close();
        bd.clear_lot_selection();
        bd.clear_lists();
        return 1;
    }
    if (pushed(back_button)) {
        close();
        // When reopening, going back only closes this panel; the building panel is opened again
        // just for a new site, after its lists have been cleared.
        if (!reopening) {
            bd.clear_lists();
            bd.open();
        }
        return 1;
    }
    if (pushed(confirm_button)) {
        confirm();
        bd.clear_lists();
        return 1;
    }
    if (pushed(franchise_toggle)) {
        close();
        building_resturant_franchise_panel.open();
        bd.clear_lists();
        return 1;
    }
    // A new size can rule kinds in or out, so the cards are refreshed at once. The same happens
    // after a change of floors, where the chosen type is kept.
    if (detect_site_buttons()) {
        refresh_type_cards();
        return 1;
    }
    if (pushed(page_back_button)) {
        page_cards(-1);
        return 1;
    }
    if (pushed(page_next_button)) {
        page_cards(1);
        return 1;
    }
    // Buttons past the classes in play are hidden by disp() and are not tested here either.
    for (int32_t c = 0; c < cuisine_classes_in_play(); ++c)
        if (cuisine_buttons[c].detect()) {
            choose_cuisine(uint8_t(c + 1));
            return 1;
        }
    return inside ? 1 : 0;
}

int32_t BuilIpIn::disp(uint8_t layer) {
    if (!visible) return 0;
    // The mode toggles stay hidden: the franchise step is reached only when opened directly.
    independent_toggle.head.visible = franchise_toggle.head.visible = 0;
    independent_toggle.drawn = franchise_toggle.drawn = 0;
    panel_texture.take(0, "BuilIpIn");
    if (layer & 1) {
        bitmap(x1, y1, "ip-ftop", bitmap_set);
        bitmap(x1, y2 - 31, "ip-fbot", bitmap_set);
    }
    // The site's sizes are set after the step opens, and the size buttons change them.
    if (cards_width != site_width || cards_height != site_height) refresh_type_cards();
    for (int32_t n = 1; n <= card_count(); ++n) {
        Button& b = *type_cards[size_t(n - 1)];
        if (b.head.enabled)
            b.disp(layer);
        else
            b.drawn = 0;
    }
    // With no kind offered for the cuisine on this footprint there is nothing to found.
    confirm_button.head.enabled = card_count() > 0 ? 1 : 0;
    // Drawn only after the confirm button's enabled state has been settled from the card count, so
    // the picture matches it.
    for (Button* b : {&page_back_button, &page_next_button, &close_button, &confirm_button, &back_button})
        b->disp(layer);
    const int32_t classes = cuisine_classes_in_play();
    for (int32_t c = 0; c < 6; ++c) {
        // Set on each draw, so the buttons follow the recipe table's class count. With four
        // classes, buttons 0 to 3 are shown and the last two hidden.
        cuisine_buttons[c].head.visible = c < classes ? 1 : 0;
        cuisine_buttons[c].disp(layer);
    }
    disp_site_buttons(layer);
    if (layer & 4) {
        font_verdana10_bold_outline.put_centre(int16_t(x1), int16_t(y1 + 3), int16_t(x2), int16_t(y1 + 17),
                                               t_basic.buildin_27(), IP_WHITE, 0, 0, 0, 0, 1.0f, 1.0f);
        font_verdana_10.put(32, 78, t_basic.buildin_6(), IP_BLACK, 240, 0, 1, 2, 0, 1.0f, 1.0f);
        font_verdana_10_bold.put(32, COST_Y - COST_GAP, t_basic.buildin_7(), IP_WHITE, -1, 0, 1, 2, 0, 1.0f,
                                 1.0f);
        font_verdana_10.put(32, COST_Y, t_basic.buildin_8(), IP_BLACK, -1, 0, 1, 2, 0, 1.0f, 1.0f);
        font_verdana_10.put(32, COST_Y + COST_GAP, t_basic.buildin_26(), IP_BLACK, -1, 0, 1, 2, 0, 1.0f,
                            1.0f);
        // floor_choice is 0 or 1, while the cost methods take the number of floors, 1 or 2.
        const int32_t floors = floor_choice + 1;
        const float cost = purchase_cost(floors, site_width, site_height, restaurant_type);
        const int32_t upkeep = maintenance_cost(floors, site_width, site_height, restaurant_type);
        font_verdana_10_bold.put_right(COST_X, COST_Y, misc.format_float(cost, 2), IP_ORANGE, 0, 1, 2, 0,
                                       1.0f, 1.0f);
        font_verdana_10_bold.put_right(COST_X, COST_Y + COST_GAP, misc.format_number(upkeep, 2), IP_ORANGE, 0,
                                       1, 2, 0, 1.0f, 1.0f);
        building_resturant_building_detail_panel.mark_selected_lot();
    }
    drawn = 1;
    return 1;
}
