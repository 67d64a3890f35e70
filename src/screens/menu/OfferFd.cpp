// The dish-offer dialog: its life, the three previews, the drawing with the price bar that grows
// with the price, the input and the offer with the customer's answer.
#include "screens/menu/OfferFd.h"

#include "core/ErrorReport.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "food/FoodMenu.h"
#include "food/FoodMenuDish.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "item/ItemRes.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "people/UnitChef.h"
#include "people/UnitCustomer.h"
#include "render/Light.h"
#include "render/VgaBuf.h"
#include "scene/ActorArray.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "screens/TutorialGate.h"
#include "screens/hud/SuppList.h"
#include "screens/menu/RecipeIn.h"
#include "screens/staff/ChefAss.h"
#include "screens/staff/CustomIn.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "tables/T_CUSTIN.h"
#include "tables/UnitConstants.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/BaseView.h"
#include "view/CityView.h"
#include "view/ObjectType.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>

namespace {
// Lets the player put together one dish offer and sends it to a customer. open() takes the
// customer from the customer panel, picks a recipe and a starting price and fills the previews
// that init() built; disp() then draws the panel and sets `drawn`, without which detect() takes no
// input. detect() changes the price, opens the recipe and chef windows or calls make_offer(),
// which writes an accepted dish to the food menu. Customer, chef and recipe are kept as numbers
// and looked up again when needed, so one that disappears is noticed. close() empties the offer
// and starts the delay after which update() releases the panel texture.
constexpr uint32_t OFFER_WHITE = 0xFFFFFFFF, OFFER_BLACK = 0xFF000000;
constexpr int32_t OFFER_KEY_ESCAPE = 27;
// The glyphs take the text's colour (the font textures are white).
constexpr int16_t OFFER_TINT = 2;
// This is pi / 4, so 45 degrees when read as radians.
constexpr float OFFER_QUARTER_TURN = 0.7853982f;
constexpr const char* OFFER_PLATE_TYPE = "Food Plate";
constexpr const char* OFFER_PLATE_VARIANT = "plate01";
// The answers of `UnitCustomer::offer_dish`.
enum : int32_t {
    ANSWER_ACCEPTED = 0,
    // Has no case of its own in offer_answer_text(): the default branch serves it. make_offer()
    // also uses it directly, when the customer has no recipe that can be offered.
    ANSWER_CANNOT = 1,
    ANSWER_FULL = 2,
    ANSWER_ALREADY = 3,
    ANSWER_SAME_TYPE = 4,
    ANSWER_TOO_DEAR = 5
};

// `x2` stays at -1 for bitmaps drawn at their own width; the middle piece of the price bar passes
// a right edge so that it spans the price text.
void offer_bitmap(int32_t x, int32_t y, const char* name, int32_t x2 = -1) {
    view_2d.draw_bitmap(x, y, name, &offer_favor_food_panel_res, OFFER_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, x2,
                        -1, 0.0f);
}

// Sets the same look on every material of the actor's plane. A negative `blend_mode` leaves the
// materials' own mode in place, as the dish needs, while the plate passes 30. An actor without a
// plane or materials is left as it is.
void offer_look(Actor* actor, uint32_t specular, float power, int32_t blend_mode) {
    Plane* p = actor->plane;
    if (!p || !p->materials) return;
    for (int32_t i = 0; i < p->material_count; ++i) {
        Material& m = p->materials[i];
        m.specular = specular;
        m.power = power;
        m.diffuse = OFFER_WHITE;
        if (blend_mode >= 0) m.blend_mode = blend_mode;
    }
}

// Overwrites the view and actor pointers without freeing them, so init() has to give the old ones
// back before it calls this.
void offer_view(OfferPreview& p, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool dish) {
    p.scene.init();
    p.view = new (std::nothrow) View3D;
    p.actors = p.view ? new (std::nothrow) ActorArray : nullptr;
    // The actor array is only allocated once the view exists, so this one test covers a failure of
    // either allocation.
    if (!p.view || !p.actors) error_report.out_of_memory();
    p.figure = PortraitFigure{};
    // The two portraits share the setup used for unit portraits. The dish needs its own camera,
    // which looks down on the plate at 45 degrees from a distance of 21.
    if (!dish) {
        init_portrait_view(*p.view, p.scene, x1, y1, x2, y2, 25.0f, 0.0f);
        return;
    }
    p.view->init();
    p.view->set_clear(0, 1, Color{});
    p.view->set_viewport(&vga_buf, &vga_buf_back, x1, y1, x2, y2);
    p.view->set_ranges(8.0f, 16392.0f, 16392.0f);
    p.view->set_scene(&p.scene);
    ViewCamera camera;
    camera.init();
    camera.tilt = OFFER_QUARTER_TURN;
    camera.distance = 21.0f;
    p.view->set_camera(&camera);
}

// Empties the preview but keeps its view and actor array, so the dialog can be opened again
// without another init().
void offer_clear(OfferPreview& p) {
    if (p.actors) remove_portrait_figure(p.scene, *p.actors, p.figure);
    p.scene.reset(nullptr);
}

void offer_render(OfferPreview& p) {
    if (p.view && p.view->can_render()) p.view->render(1);
}

// The preview's figure replaced by the unit's (none for 0 or a unit that is gone): its idle from
// the start, flat white, the head on its tuning bone when the body has no bone id 1.
void offer_figure(OfferPreview& p, int32_t unit, bool customer) {
    if (!p.actors) return;
    // The old figure goes before the unit is looked up; in the other order a unit that is gone
    // would leave its former figure standing in the preview.
    remove_portrait_figure(p.scene, *p.actors, p.figure);
    if (!unit_array.get_unit(unit)) return;
    PortraitLook look;
    look.head_bone = customer ? unit_constants.head_bone : unit_constants.chef_head_bone;
    look.start = PortraitStart::ZERO;
    look.white_diffuse = true;
    look.customer = customer;
    build_portrait_figure(p.scene, *p.actors, p.figure, portrait_models_of_unit(unit), look);
}

// Answer of the offer -> its text (the customer's gender as argument, 1 male).
const char* offer_answer_text(int32_t answer, int32_t g) {
    switch (answer) {
    case ANSWER_ACCEPTED:
        return t_custin.offerfd_6(g);
    case ANSWER_FULL:
        return t_custin.offerfd_7(g);
    case ANSWER_ALREADY:
        return t_custin.offerfd_10(g);
    case ANSWER_SAME_TYPE:
        return t_custin.offerfd_11(g);
    case ANSWER_TOO_DEAR:
        return t_custin.offerfd_8(g);
    default:
        // The recipe is gone or the customer can no longer be offered a dish.
        return t_custin.offerfd_9(g);
    }
}
} // namespace

// ---- life cycle

int32_t OfferFd::init() {
    // Centres the panel, with inclusive right and bottom edges. On a 1024 x 768 display px is
    // (1024 - 344) / 2 = 340 and py is (768 - 272) / 2 = 248, so x2 is 683 and y2 is 519.
    const int32_t px = (cur_display_mode.width - WIDTH) / 2, py = (cur_display_mode.height - HEIGHT) / 2;
    x1 = int16_t(px), y1 = int16_t(py), x2 = int16_t(px + WIDTH - 1), y2 = int16_t(py + HEIGHT - 1);
    w = WIDTH, h = HEIGHT;
    panel_set = &offer_favor_food_panel_res;
    panel_texture.release_all();
    close_time = 0;
    // Button places are given relative to the panel's corner; a null `key` leaves the button
    // without a help key.
    auto at = [&](Button& b, int32_t x, int32_t y, const char* up, const char* down, const char* over,
                  const char* off, const char* key) {
        b.init(int16_t(px + x), int16_t(py + y), panel_set, up, down, over, off, 1, 0, 0, 1, 1, 0, 0, 0);
        if (key) b.set_help_key(key);
    };
    at(ok_button, 139, 227, "okU", "okD", "okH", "okDs", nullptr);
    // Shown while OK is disabled, which disp() decides from can_offer().
    ok_button.set_disabled_help_key("OfConDis");
    at(cancel_button, 171, 227, "cancelU", "cancelD", "cancelH", nullptr, nullptr);
    at(recipe_button, 226, 81, "recipe_u", "recipe_d", "recipe_h", nullptr, "OfRecipe");
    at(chef_button, 226, 145, "chef_up", "chef_dn", "chef_hl", nullptr, "OfChef");
    // The two price buttons start at the panel's corner only to get their size.
    // place_price_buttons() moves them at every draw, because the place of the right one depends
    // on the width of the price text.
    at(raise_button, 0, 0, "add_up", "add_dn", "add_hl", nullptr, "OfInPric");
    at(lower_button, 0, 0, "sub_up", "sub_dn", "sub_hl", nullptr, "OfDePric");
    result_popup.init(int16_t((cur_display_mode.width - 150) / 2),
                      int16_t((cur_display_mode.height - 170) / 2), 150, 170, 0, &font_verdana_12_bold, 1,
                      200);
    result_popup.state = 0;
    // Gives back what an earlier init() may have built, figures first, before offer_view()
    // overwrites the pointers.
    for (OfferPreview* p : {&customer_preview, &dish_preview, &chef_preview}) {
        offer_clear(*p);
        free_portrait_view(p->view, p->actors);
    }
    // The three previews stand in one column with tops 64 pixels apart (18, 82, 146); the recipe
    // and chef buttons at 81 and 145 keep the same step beside the lower two.
    offer_view(customer_preview, px + 254, py + 18, px + 322, py + 70, false);
    offer_view(dish_preview, px + 254, py + 82, px + 322, py + 134, true);
    offer_view(chef_preview, px + 254, py + 146, px + 322, py + 198, false);
    return 1;
}

int32_t OfferFd::deinit() {
    for (Button* b : {&ok_button, &cancel_button, &recipe_button, &chef_button, &raise_button, &lower_button})
        b->deinit();
    result_popup.deinit();
    panel_set = nullptr;
    panel_texture.release_all();
    // The order counts: the figure leaves the scene and the actor array while both still exist,
    // then the view and the array go, and the scene the view was pointed at goes last.
    for (OfferPreview* p : {&customer_preview, &dish_preview, &chef_preview}) {
        if (p->actors) remove_portrait_figure(p->scene, *p->actors, p->figure);
        free_portrait_view(p->view, p->actors);
        p->scene.deinit();
    }
    visible = drawn = 0;
    return 1;
}

// Runs at every open(), since close() resets the three scenes through clear_preview().
void OfferFd::init_lights() {
    light_portrait_scene(customer_preview.scene);
    light_portrait_scene(chef_preview.scene);
    // The dish: a white sun at a quarter turn both ways over the ambient light.
    light_portrait_scene(dish_preview.scene);
    // If the scene has no light to give, the dish is still shown under the portrait lighting set
    // just above.
    if (Light* sun = dish_preview.scene.add_light()) {
        sun->init(Light::DIRECTIONAL);
        sun->heading = sun->tilt = OFFER_QUARTER_TURN;
        sun->intensity = 1.0f;
        sun->colour[0] = sun->colour[1] = sun->colour[2] = sun->colour[3] = 255;
        sun->set_changed();
    }
}

void OfferFd::open() {
    init_lights();
    visible = 1;
    drawn = 0;
    offer_items.clear();
    Unit* unit = unit_array.get_unit(customer_panel.shown_customer);
    UnitCustomer* customer = unit ? unit->as_customer() : nullptr;
    // The dialog is already marked visible here. With `offer_customer` still 0 from the last
    // close(), the next update() finds no customer and closes it again.
    if (!customer) return;
    offer_customer = int16_t(customer->recno);
    const int32_t favourite = customer->get_favourite_recipe();
    offer_recipe = 0;
    // Looks for the favourite among the dishes already ordered, so that the offer starts from the
    // same variant. `item_id` is a position in `recipe_array`, while `favourite` is a recipe id,
    // hence the detour through Recipe. The loop does not stop at a match, so the last one counts:
    // with positions 4 and 9 both holding the favourite, 9 is taken.
    for (int32_t i = 0; i < customer->order_count && i < UnitCustomerData::MAX_ORDER_ITEMS; ++i) {
        const UnitCustomerOrderItem& item = customer->order_items[i];
        const Recipe* r = item.is_beverage() ? nullptr : recipe_array.get(item.item_id);
        if (r && r->recipe == favourite) offer_recipe = item.item_id;
    }
    if (!offer_recipe) offer_recipe = recipe_array.find_recipe(favourite);
    const Recipe* recipe = recipe_array.get(offer_recipe);
    // Without a recipe the price starts at 0, and can_offer() keeps OK disabled.
    offer_price = recipe ? recipe->price : 0.0f;
    // No chef is proposed; OK stays disabled until one has been chosen.
    offer_chef = 0;
    build_preview();
}

void OfferFd::close() {
    // Only the windows it opened for the offer: a recipe book or chef window opened by another
    // screen stays.
    if (recipe_menu_interface.is_open && recipe_menu_interface.offer_mode) recipe_menu_interface.close();
    if (chef_assignment_panel.visible && chef_assignment_panel.offer_mode) chef_assignment_panel.close();
    clear_preview();
    offer_price = 0;
    offer_recipe = offer_chef = offer_customer = 0;
    offer_items.clear();
    // 0 means that no texture release is pending, so a close in the very first millisecond is
    // stored as 1.
    close_time = sys.frame_time_ms ? sys.frame_time_ms : 1;
    panel_texture.closed(close_time);
    // Clears only the open bit and leaves the other state bits of the pop-up alone.
    result_popup.state &= uint8_t(~PopUpWin::OPEN);
    customer_panel.offer_button.pressed = 0;
    visible = drawn = 0;
}

void OfferFd::update() {
    // The customer can disappear while the dialog is open, and every part of the offer depends on
    // it.
    if (visible && !get_customer()) close();
    // The unsigned difference stays right when the millisecond clock wraps: closed at 4294967000
    // and now 10000 gives 10296, which is past the 10000 of TEXTURE_DELAY. While the dialog is
    // visible nothing is released, and the next close() starts the delay afresh.
    if (!visible && close_time && uint32_t(sys.frame_time_ms - close_time) > TEXTURE_DELAY) {
        panel_texture.release_all();
        close_time = 0;
    }
}

// ---- what it offers

UnitCustomer* OfferFd::get_customer() const {
    // Looked up at every call instead of keeping a pointer, so a unit that is gone or is no
    // customer gives null rather than a stale object.
    Unit* u = unit_array.get_unit(offer_customer);
    return u ? u->as_customer() : nullptr;
}

UnitChef* OfferFd::get_chef() const {
    Unit* u = unit_array.get_unit(offer_chef);
    return u ? u->as_chef() : nullptr;
}

bool OfferFd::can_offer() const {
    return recipe_array.get(offer_recipe) && get_chef() && get_customer();
}

// disp(), disp_popups(), render_preview() and detect() all ask this, so the dialog stops drawing
// and taking input together and comes back by itself once the other window closes.
bool OfferFd::covered() {
    return recipe_menu_interface.is_open || chef_assignment_panel.visible || supplier_panel.is_visible() ||
           tutorial_gate_closed();
}

void OfferFd::make_offer() {
    UnitCustomer* customer = get_customer();
    if (!customer) return;
    const int32_t g = customer->get_gender() == Unit::MALE ? 1 : 0;
    // Comes before the tests of chef and price, so a customer who cannot be offered a dish gives
    // that answer even when the price is 0.
    if (!customer->find_offer_recipe(false)) {
        result_popup.set_text(offer_answer_text(ANSWER_CANNOT, g));
        result_popup.open();
        return;
    }
    // A price of 0 makes no offer.
    if (!can_offer() || offer_price <= 0) return;
    const int32_t answer = customer->offer_dish(offer_recipe, offer_price, get_chef());
    result_popup.set_text(offer_answer_text(answer, g));
    result_popup.open();
    // A refusal changes nothing on the menu; the steps below are for an accepted dish only.
    if (answer != ANSWER_ACCEPTED) return;
    Firm* firm = city_view.get_selected_firm();
    FoodMenu* menu = firm ? firm->get_food_menu() : nullptr;
    // A dish that is new to the menu gets the recipe's own price. `offer_price` was agreed with
    // this one customer and goes only to offer_dish().
    const Recipe* recipe = recipe_array.get(offer_recipe);
    if (!menu || !recipe) return;
    // The offer puts the dish on the menu whatever the type's limit.
    if (!menu->find_dish(offer_recipe)) menu->add_dish(offer_recipe, recipe->price, 1, recipe->text, 0);
    // Asked again because the dish may just have been added; a null result covers the case in
    // which it could not be.
    FoodMenuDish* dish = menu->get_dish(menu->find_dish(offer_recipe));
    if (!dish) return;
    // Also applies to a dish that was on the menu before: its chef is replaced by the one of the
    // offer.
    dish->chef = offer_chef;
    // Hands the lots over from the last one set aside to the first: {5, 8, 9} arrives as 9, 8, 5.
    for (auto it = offer_items.rbegin(); it != offer_items.rend(); ++it)
        dish->add_batch(*it);
}

// ---- previews

void OfferFd::build_preview() {
    build_customer_model();
    build_dish_model();
    build_chef_model();
}

void OfferFd::build_customer_model() {
    offer_figure(customer_preview, get_customer() ? offer_customer : 0, true);
}

void OfferFd::build_chef_model() {
    offer_figure(chef_preview, offer_chef, false);
}

void OfferFd::build_dish_model() {
    OfferPreview& p = dish_preview;
    if (!p.actors) return;
    remove_portrait_figure(p.scene, *p.actors, p.figure);
    const UnitCustomer* customer = get_customer();
    // The favourite itself, not the variant offered.
    RecipeInfo* info = customer ? recipe_res.get_recipe(customer->get_favourite_recipe()) : nullptr;
    ActorDef* model = info ? info->get_dish_model(0) : nullptr;
    // A recipe without a model leaves the plate on its own.
    if (model && model->model) {
        p.figure.body_slot = p.actors->add(model);
        if (Actor* dish = p.actors->get_actor(p.figure.body_slot)) {
            dish->set_event_callback(BaseView::on_actor_event);
            // The type is written into the shared RecipeInfo record itself, not into a copy, and
            // the same record becomes the actor's owner.
            info->type = OBJ_RECIPE_PREVIEW;
            dish->owner = info;
            offer_look(dish, 0, 0.0f, -1);
            dish->set_position_xyz(0.0f, 0.0f, 0.0f);
            p.scene.add_actor(dish);
            dish->visible = 1;
            p.figure.body = dish;
        } else {
            p.figure.body_slot = 0;
        }
    }
    const int32_t plate_type = item_res.find_item_type(OFFER_PLATE_TYPE);
    const int32_t plate_item =
        plate_type ? item_res.find_item_variant(plate_type, OFFER_PLATE_VARIANT, nullptr, nullptr) : 0;
    // A failed lookup gives 0 and skips the steps after it, so a missing plate ends the method
    // with the dish alone in the scene.
    ActorDef* plate_model = plate_item ? item_res.get_item(plate_item)->get_model() : nullptr;
    if (!plate_model) return;
    // The plate takes the head's place in the figure, so one call of remove_portrait_figure()
    // clears dish and plate together.
    p.figure.head_slot = p.actors->add(plate_model);
    Actor* plate = p.actors->get_actor(p.figure.head_slot);
    if (!plate) {
        p.figure.head_slot = 0;
        return;
    }
    plate->set_event_callback(BaseView::on_actor_event);
    offer_look(plate, OFFER_WHITE, 25.0f, 30);
    plate->set_position_xyz(0.0f, 0.0f, 0.0f);
    p.scene.add_actor(plate);
    plate->visible = 1;
    p.figure.head = plate;
}

void OfferFd::clear_preview() {
    for (OfferPreview* p : {&customer_preview, &dish_preview, &chef_preview})
        offer_clear(*p);
}

void OfferFd::render_preview() {
    if (!visible || covered()) return;
    for (OfferPreview* p : {&customer_preview, &dish_preview, &chef_preview})
        offer_render(*p);
}

// ---- drawing

void OfferFd::place_price_buttons(int32_t text_width) {
    // The current size is measured before the move and added to the new corner, so repeated moves
    // never change it.
    const int16_t bw = int16_t(lower_button.x2 - lower_button.x1),
                  bh = int16_t(lower_button.y2 - lower_button.y1);
    lower_button.move(int16_t(x1 + 18), int16_t(y1 + 187), int16_t(x1 + 18 + bw), int16_t(y1 + 187 + bh), 0);
    const int16_t rw = int16_t(raise_button.x2 - raise_button.x1),
                  rh = int16_t(raise_button.y2 - raise_button.y1);
    // Keeps the button 4 pixels inside the right end piece, which disp() draws at the text width +
    // 39. For a price 30 pixels wide the middle piece runs from 38 to 68, the end piece starts at
    // 69 and the button at 73.
    const int16_t rx = int16_t(x1 + text_width + 43);
    raise_button.move(rx, int16_t(y1 + 187), int16_t(rx + rw), int16_t(y1 + 187 + rh), 0);
}

int32_t OfferFd::disp(uint8_t layer) {
    if (!visible || covered()) return 0;
    panel_texture.take(0, "OfferFd");
    const int16_t X = x1, Y = y1;
    char price[64];
    std::snprintf(price, sizeof price, "%s", misc.format_float(offer_price, 2));
    // This one width sets the length of the bar, the box of the price text and the place of the
    // raise button, so the three fit together at any price.
    const int16_t tw = font_verdana10_bold_outline.text_width(price, -1, 0, 0, 1.0f);
    // The layers are bits: 1 draws the bitmaps, 4 the texts. The buttons get the layer passed on
    // and sort it out themselves.
    if (layer & 1) {
        offer_bitmap(X, Y, "panel");
        offer_bitmap(X + 16, Y + 185, "discBarL");
        offer_bitmap(X + 38, Y + 185, "price1px", X + 38 + tw);
        offer_bitmap(X + tw + 39, Y + 185, "discBarR");
    }
    UnitCustomer* customer = get_customer();
    const int32_t g = !customer || customer->get_gender() == Unit::MALE ? 1 : 0;
    if (layer & 4) {
        font_verdana10_bold_outline.put_paragraph(X + 10, Y + 5, X + 175, Y + 19, t_custin.offerfd_12(),
                                                  OFFER_WHITE, 0, 0, 1, 0, 0, 0, 1.0f, 1.0f, 0, -1);
        font_verdana_12_bold.put(X + 16, Y + 38, t_custin.offerfd_1(g), OFFER_BLACK, -1, 0, OFFER_TINT, 0, 0,
                                 1.0f, 1.0f);
        font_verdana_12_bold.put(X + 16, Y + 80, t_custin.offerfd_2(g), OFFER_BLACK, -1, 0, OFFER_TINT, 0, 0,
                                 1.0f, 1.0f);
        font_verdana_12_bold.put(X + 16, Y + 144, t_custin.offerfd_3(), OFFER_BLACK, -1, 0, OFFER_TINT, 0, 0,
                                 1.0f, 1.0f);
        font_verdana_12_bold.put(X + 16, Y + 170, t_custin.offerfd_4(), OFFER_BLACK, -1, 0, OFFER_TINT, 0, 0,
                                 1.0f, 1.0f);
        font_verdana_12.put_paragraph(X + 16, Y + 210, X + 321, Y + 225, t_custin.offerfd_5(g), OFFER_WHITE,
                                      0, 0, 1, 0, 0, 0, 1.0f, 1.0f, 0, -1);
        if (customer) {
            const std::string name = customer->get_full_name();
            font_verdana_10.put_paragraph(X + 16, Y + 52, X + 221, Y + 72, name.c_str(), OFFER_BLACK, 0, 0, 1,
                                          OFFER_TINT, 0, 0, 1.0f, 1.0f, 0, -1);
            if (const RecipeInfo* fav = recipe_res.get_recipe(customer->get_favourite_recipe()))
                font_verdana_10.put_paragraph(X + 16, Y + 93, X + 221, Y + 137, fav->display_name,
                                              OFFER_BLACK, 0, 0, 1, OFFER_TINT, 0, 0, 1.0f, 1.0f, 0, -1);
        }
        if (const UnitChef* chef = get_chef())
            font_verdana_10.put_paragraph(X + 16, Y + 157, X + 221, Y + 171, chef->get_full_name(),
                                          OFFER_BLACK, 0, 0, 1, OFFER_TINT, 0, 0, 1.0f, 1.0f, 0, -1);
        font_verdana10_bold_outline.put_paragraph(X + 38, Y + 187, int16_t(X + 38 + tw), Y + 198, price,
                                                  OFFER_WHITE, 0, 0, 1, 0, 0, 0, 1.0f, 1.0f, 0, -1);
    }
    // Refreshed at every draw, so OK reacts as soon as a chef is chosen or lost. The price is not
    // part of this test; make_offer() turns a price of 0 away itself.
    ok_button.head.enabled = can_offer() ? 1 : 0;
    for (Button* b : {&ok_button, &cancel_button, &recipe_button, &chef_button})
        b->disp(layer);
    // Must come before the two buttons are drawn, as they would otherwise stand where the previous
    // price left them.
    place_price_buttons(tw);
    lower_button.disp(layer);
    raise_button.disp(layer);
    // Opens the way for detect(), which waits for one draw so that the price buttons are in place
    // before they can be pressed.
    drawn = 1;
    return 1;
}

void OfferFd::disp_popups(uint8_t layer) {
    if (visible && !covered() && (result_popup.state & PopUpWin::OPEN)) result_popup.disp(layer);
}

// ---- input

int32_t OfferFd::detect() {
    if (!created || !visible || !drawn || !accepts_input || covered()) return 0;
    InputDevice& in = input_device;
    // Kept for the last return: a press or release on the panel counts as handled even when no
    // control took it.
    const bool on_panel = in.get_press_count_in_area(x1, y1, x2, y2, BUTTON_LEFT) != 0 ||
                          in.is_released_in_area(x1, y1, x2, y2, BUTTON_LEFT) != 0;
    // An open answer takes all input, and dismissing it closes the whole dialog, after a refusal
    // as well as after an acceptance.
    if (result_popup.state & PopUpWin::OPEN) {
        if (result_popup.detect() == 1) close();
        return 1;
    }
    if (ok_button.detect() > 0) {
        make_offer();
        return 1;
    }
    if (cancel_button.detect() > 0) {
        close();
        return 1;
    }
    // Escape is reported as handled but does nothing; the dialog stays open.
    if (in.event_char == OFFER_KEY_ESCAPE) return 1;
    if (recipe_button.detect() > 0) {
        if (const UnitCustomer* customer = get_customer())
            recipe_menu_interface.open_for_offer(customer->get_favourite_recipe());
        return 1;
    }
    if (chef_button.detect() > 0) {
        chef_assignment_panel.open_for_offer(offer_chef);
        return 1;
    }
    // Left 0.2, right 1.0; the price never goes below 0.
    const int32_t up = raise_button.detect(0, 0, -1, 1, 0, 1);
    if (up) {
        // A result of 1 or -1 is the small step and another non-zero result the large one: 4.0
        // becomes 4.2 or 5.0.
        offer_price += up == 1 || up == -1 ? SMALL_STEP : LARGE_STEP;
        return 1;
    }
    const int32_t down = lower_button.detect(0, 0, -1, 1, 0, 1);
    if (down) {
        // A step that would pass below 0 is refused whole, not cut short: from 0.6 the large step
        // gives -0.4, so the price stays at 0.6, while from 1.0 it gives exactly 0.
        const float step = down == 1 || down == -1 ? SMALL_STEP : LARGE_STEP;
        // A float left a hair below 0 by the steps counts as 0.
        if (offer_price - step > -0.001f) offer_price = std::max(0.0f, offer_price - step);
        return 1;
    }
    return on_panel ? 1 : 0;
}
