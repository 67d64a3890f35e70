// The step checks of tutorial 1: the city view, moving between restaurants and the interior
// catalogue.
#include "city/Building.h"
#include "firm/Firm.h"
#include "game/TutorialPanel.h"
#include "game/TutorialStepKit.h"
#include "game/TutorialStepSet.h"
#include "interior/Floor.h"
#include "interior/Occupier.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "mesh/Actor.h"
#include "scene/View3D.h"
#include "screens/build/InterIn.h"
#include "screens/hud/AdventIn.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/TopBar.h"
#include "shell/InputDevice.h"
#include "view/CityView.h"
#include "view/ObjectType.h"

namespace {

using Kit = TutorialStepKit;

// Scratch count: the "W" items placed when step 15 was passed.
constexpr int32_t PLACED_W_ITEMS = 0;

// Items the restaurant holds whose item type is placed on walls (type letter "W").
int32_t count_wall_items(const Firm& firm) {
    int32_t count = 0;
    for (int32_t n = 1; n <= firm.floors.count; ++n)
        if (const Floor* floor = firm.get_floor(n))
            for (const ItemRef& ref : floor->items)
                if (const Item* item = item_array.get(ref.recno);
                    item && item_res.get_type_letter(item->item_type) == 'W')
                    ++count;
    return count;
}

// The restaurant whose building the left press hits. The city view learns of a building only
// from a double click it hears itself, which the gate must let through first: so the gate
// picks on its own. Without a 3D view nothing can be picked and the view's last pick stands.
const Firm* pressed_restaurant() {
    const View3D* view = city_view.view3d;
    if (!view) return city_view.under_mouse.firm;
    float point[3];
    Actor* hit = nullptr;
    const Plane* picked = city_view.pick_actor(input_device.left_button.press_x, input_device.left_button.press_y,
                                               point, ~0u, ~0u, &hit);
    if (hit && hit->owner && hit->owner->type == OBJ_BUILDING)
        return static_cast<Occupier*>(static_cast<Building*>(hit->owner))->as_firm();
    // As the city view does: a point within a building's walls, or the walls the sight line
    // meets first, are the building's.
    if (hit && hit->owner && hit->owner->type == OBJ_PLACE_BUILDING) return nullptr;
    Building* building = city_view.building_under(input_device.left_button.press_x,
                                                  input_device.left_button.press_y, picked, point);
    return building ? static_cast<Occupier*>(building)->as_firm() : nullptr;
}

// Steps 8 and 10: a double click on the building of another restaurant of the player.
bool double_click_on_other_restaurant() {
    if (Kit::restaurant_entered() || input_device.get_press_count(BUTTON_LEFT) < 2) return false;
    const Firm* picked = pressed_restaurant();
    const Firm* selected = Kit::selected_firm();
    if (!picked || picked->sale_mode != 1) return false;
    return !selected || picked->recno != selected->recno;
}

ScreenRect strip_of(const std::vector<Button*>& buttons) {
    ScreenRect r = Kit::NO_RECT;
    for (const Button* b : buttons) {
        const ScreenRect br = InterIn::rect_of(b);
        if (Kit::is_empty(br)) continue;
        if (Kit::is_empty(r)) {
            r = br;
            continue;
        }
        r = {std::min(r.x1, br.x1), std::min(r.y1, br.y1), std::max(r.x2, br.x2), std::max(r.y2, br.y2)};
    }
    return r;
}

int32_t gate() {
    if (Kit::always_usable()) return 0;
    if (!Kit::box()) return 1;
    const HelpKeyRects& top = top_menu_bar.buttons;
    // Space, which the third box teaches, selects the player's next restaurant at every step,
    // as the top bar's arrows do.
    if (input_device.event_char == ' ') return 0;
    switch (Kit::step()) {
    case 8:
        return Kit::let_through(double_click_on_other_restaurant() || Kit::over(top, "BackRest") ||
                                Kit::over(top, "NextRest"));
    case 9:
        return Kit::let_through(Kit::over(top, "Leave"));
    case 10:
        return Kit::let_through(double_click_on_other_restaurant());
    case 20:
        return Kit::let_through(Kit::over(bot_menu_bar.buttons, "BAdvent") ||
                                (adventure_panel.is_open() && Kit::mouse_in(adventure_panel.area)));
    default:
        return 1;
    }
}

// The steps finished by an action rather than by Next.
void draw_before(uint8_t) {
    Kit::hide_next_on({8, 9, 10, 12, 13, 15, 18});
}

void draw_after(uint8_t layer_flags) {
    if (!Kit::pointing(layer_flags)) return;
    const InterIn& cat = interior_panel;
    const ScreenRect& bar = top_menu_bar.area;
    const TutorialPanel& panel = tutorial_panel;
    switch (Kit::step()) {
    case 0:
        if (panel.next_button_shown())
            Kit::point_at(ScreenRect{panel.next_button.x1, panel.next_button.y1, panel.next_button.x2,
                                     panel.next_button.y2});
        break;
    case 1:
        if (!panel.minimized) Kit::point_at(ScreenRect{panel.x1, panel.y1, panel.x2, panel.y2});
        break;
    case 3:
        tutorial_panel.draw_direction_arrows();
        break;
    case 6:
        Kit::point_at(ScreenRect{top_menu_bar.element_x[0], bar.y1, top_menu_bar.element_x[0] + 139, bar.y2});
        break;
    case 7:
        Kit::point_at(ScreenRect{top_menu_bar.element_x[1], bar.y1, top_menu_bar.element_x[1] + 125, bar.y2});
        break;
    case 8:
        Kit::point_at(Kit::span(top_menu_bar.buttons, "BackRest", "Leave"));
        break;
    case 9:
        if (Kit::restaurant_entered()) Kit::point_at(top_menu_bar.buttons, "Leave");
        break;
    case 12:
        Kit::point_at(bot_menu_bar.buttons, "BInter");
        break;
    case 13:
        if (cat.visible) Kit::point_at(strip_of(cat.main_tabs));
        break;
    case 14:
        if (cat.visible && cat.main_group() == 2) Kit::point_at(strip_of(cat.sub_tabs));
        break;
    case 15:
        if (cat.visible)
            Kit::point_at(
                ScreenRect{cat.window.x1 + 17, cat.window.y1 + 42, cat.window.x1 + 327, cat.window.y1 + 166});
        break;
    case 18:
        if (cat.visible && cat.main_group() == 2) tutorial_panel.point_at_catalogue_tab(2, 4);
        break;
    case 20:
        Kit::point_at(bot_menu_bar.buttons, "BAdvent");
        break;
    default:
        break;
    }
}

// Whether the current step is done (a step of no action of its own waits for Next).
bool step_done(int32_t step) {
    const InterIn& cat = interior_panel;
    bool done = false;
    switch (step) {
    case 8:
    case 10:
        done = Kit::restaurant_entered();
        break;
    case 9:
        done = !Kit::restaurant_entered();
        break;
    case 12:
        done = cat.visible;
        break;
    case 13:
        done = cat.visible && cat.main_group() == 2;
        break;
    case 14:
        if (Kit::next_pressed()) {
            if (Kit::restaurant_entered()) city_view.set_mode(1);
            done = true;
        }
        break;
    case 15: {
        const Firm* firm = Kit::selected_firm();
        if (firm && cat.visible && cat.main_group() == 2 && city_view.mode == 2) {
            tutorial_panel.scratch_count[PLACED_W_ITEMS] = count_wall_items(*firm);
            done = true;
        }
        break;
    }
    case 16: {
        const Firm* firm = Kit::selected_firm();
        done = (firm && Kit::restaurant_entered() &&
                count_wall_items(*firm) > tutorial_panel.scratch_count[PLACED_W_ITEMS]) ||
               Kit::next_pressed();
        break;
    }
    case 18:
        done = cat.visible && cat.main_group() == 2 && cat.sub_type() == 4;
        break;
    default:
        done = Kit::next_pressed();
        break;
    }
    return done;
}

} // namespace

const TutorialStepSet tutorial_step_set_1 = {gate, draw_before, draw_after, Kit::process<step_done>, nullptr};
