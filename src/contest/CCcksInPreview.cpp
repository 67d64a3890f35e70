// The contest cooking screen's 3D duties: the small preview of the chosen dish (or a picked
// rival's), turning slowly on its plate over the hall, and the picking of contestants in the
// hall, which shows their panel and dish.
#include "contest/CCcksIn.h"

#include "contest/CookCont.h"
#include "contest/CookContDesc.h"
#include "core/ErrorReport.h"
#include "food/RecipeRes.h"
#include "item/ItemRes.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/Material.h"
#include "mesh/Model.h"
#include "mesh/Plane.h"
#include "people/UnitChef.h"
#include "people/UnitPlayer.h"
#include "scene/ActorArray.h"
#include "screens/staff/UnitPortrait.h"
#include "render/BoundBox.h"
#include "render/Light.h"
#include "render/VgaBuf.h"
#include "scene/Color.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "unit/UnitArray.h"
#include "view/BaseView.h"
#include "view/ObjectType.h"
#include "view/PlaceView.h"

#include <new>

namespace {
// Pi / 4, so 45 degrees in radians. The directional light uses it for both heading and tilt, and
// the preview camera for its tilt.
constexpr float CCCKV_QUARTER_TURN = 0.7853982f;
constexpr uint32_t CCCKV_WHITE = 0xFFFFFFFF;
constexpr BoundBox CCCKV_BOUNDS = {{-10.0f, -10.0f, -1000.0f}, {50000.0f, 50000.0f, 3000.0f}};
constexpr const char* CCCKV_PLATE_TYPE = "Food Plate";
constexpr const char* CCCKV_PLATE_VARIANT = "plate01";
constexpr int32_t CCCKV_PLATE_STAGE_MODE = 30;
// The hall pose the interior camera returns to: target x, y, z, heading, pitch, distance.
constexpr float CCCKV_HALL_POSE[6] = {1410.07f, 1436.85f, 123.15f, -3.13965f, 0.1912f, 880.26f};

// Every material of the actor's own mesh, its geometry made its own.
void ccckv_look(Actor* actor, uint32_t diffuse, uint32_t specular, float power, int32_t stage_mode) {
    Plane* p = actor ? actor->plane : nullptr;
    if (!p) return;
    for (int32_t i = 0; p->materials && i < p->material_count; ++i) {
        Material& m = p->materials[i];
        m.diffuse = diffuse;
        m.specular = specular;
        m.power = power;
        // A negative stage_mode leaves each material with the mode it has. The dish passes -1 and
        // keeps its own; the plate passes 30.
        if (stage_mode >= 0) m.stage_mode = stage_mode;
    }
    if (p->is_instance) p->unshare();
}

// Adds one white light at full intensity. Only a directional light is given a heading and tilt. If
// the scene hands out no light, nothing is changed and the preview goes on without it.
void ccckv_light(Scene& scene, int32_t kind) {
    Light* light = scene.add_light();
    if (!light) return;
    light->init(kind);
    if (kind == Light::DIRECTIONAL) light->heading = light->tilt = CCCKV_QUARTER_TURN;
    light->intensity = 1.0f;
    light->colour[0] = light->colour[1] = light->colour[2] = light->colour[3] = 255;
    light->set_changed();
}

// Record number 0 stands for nobody. That, an unknown unit, a unit that is no player and a player
// outside the contest all come back as null, so callers need a single test.
UnitPlayer* ccckv_contest_unit(int32_t recno) {
    Unit* u = recno ? unit_array.get_unit(recno) : nullptr;
    UnitPlayer* p = u ? u->as_player() : nullptr;
    return p && p->is_contest_unit ? p : nullptr;
}

// A hidden button does not count, so the hall behind it can still be clicked.
bool ccckv_mouse_in(const Button& b) {
    return b.head.visible && input_device.is_mouse_in_area(b.x1, b.y1, b.x2, b.y2);
}
} // namespace

void CCcksIn::init_preview() {
    // Lets go of an earlier preview before its pointers are overwritten below. The actor members
    // are tested on the way, so they must be null or valid even before the first call.
    free_preview();
    preview_scene.init();
    preview_view = new (std::nothrow) View3D;
    preview_actors = preview_view ? new (std::nothrow) ActorArray : nullptr;
    if (!preview_view || !preview_actors) error_report.out_of_memory();
    preview_actors->clear();
    dish_actor = plate_actor = nullptr;
    dish_slot = plate_slot = 0;
    preview_view->init();
    preview_view->set_clear(0, 1, Color{});
    preview_view->set_viewport(&vga_buf, &vga_buf_back, 10, 65, 150, 155);
    preview_view->set_ranges(8.0f, 16392.0f, 16392.0f);
    preview_view->set_scene(&preview_scene);
    ViewCamera camera;
    camera.init();
    // Dish and plate both stand at the origin. The camera looks slightly below it until
    // turn_preview moves the target to the height of the dish's own centre.
    camera.target.z = -1.2f;
    camera.tilt = CCCKV_QUARTER_TURN;
    camera.distance = 18.0f;
    preview_view->set_camera(&camera);
}

void CCcksIn::free_preview() {
    // The actors must leave the scene and the array while both still exist, so this comes before
    // the scene is torn down and the array is released.
    remove_preview_actors();
    preview_scene.deinit();
    free_portrait_view(preview_view, preview_actors);
}

void CCcksIn::setup_preview_lights() {
    preview_scene.reset(&CCCKV_BOUNDS);
    ccckv_light(preview_scene, Light::DIRECTIONAL);
    ccckv_light(preview_scene, Light::AMBIENT);
}

void CCcksIn::remove_preview_actors() {
    // The pairs hold the addresses of the members, not their values, so the loop can clear the
    // members themselves.
    for (auto [actor, slot] : {std::pair{&dish_actor, &dish_slot}, std::pair{&plate_actor, &plate_slot}}) {
        if (*actor) {
            // The actor leaves the scene before the array gives up its slot; the other way round,
            // the scene would for a moment still list an actor the array has dropped.
            preview_scene.remove_actor(*actor);
            if (preview_actors) preview_actors->remove(*slot);
        }
        *actor = nullptr;
        *slot = 0;
    }
    shown_dish = 0;
}

// Removes the old dish and plate before looking anything up, so each early return before the dish
// is made leaves an empty preview with shown_dish at 0. shown_dish takes the new id only once the
// dish actor exists.
void CCcksIn::show_dish(int32_t recipe_id) {
    remove_preview_actors();
    RecipeInfo* info = recipe_res.get_recipe(recipe_id);
    if (!info || !preview_actors) return;
    ActorDef* model = info->get_dish_model(0);
    if (!model || !model->model) return; // a recipe without a dish model shows none
    dish_slot = preview_actors->add(model);
    dish_actor = preview_actors->get_actor(dish_slot);
    if (!dish_actor) {
        dish_slot = 0;
        return;
    }
    shown_dish = recipe_id;
    dish_actor->set_event_callback(BaseView::on_actor_event);
    // The recipe record itself becomes the actor's owner. Code that is handed an actor tells what
    // its owner is by this type before casting, as pick_in_hall does for units.
    info->type = OBJ_RECIPE_PREVIEW;
    dish_actor->owner = info;
    ccckv_look(dish_actor, CCCKV_WHITE, 0, 0.0f, -1);
    dish_actor->set_position_xyz(0.0f, 0.0f, 0.0f);
    preview_scene.add_actor(dish_actor);
    dish_actor->visible = 1;
    // From here on only the plate is at stake. If its item type, variant, model or actor can't be
    // had, the dish stays on show without a plate.
    if (!info->on_plate) return;
    const int32_t plate_type = item_res.find_item_type(CCCKV_PLATE_TYPE);
    const int32_t plate_item =
        plate_type ? item_res.find_item_variant(plate_type, CCCKV_PLATE_VARIANT, nullptr, nullptr) : 0;
    ItemInfo* plate_info = plate_item ? item_res.get_item(plate_item) : nullptr;
    ActorDef* plate_model = plate_info ? plate_info->get_model() : nullptr;
    if (!plate_model) return;
    plate_slot = preview_actors->add(plate_model);
    plate_actor = preview_actors->get_actor(plate_slot);
    if (!plate_actor) {
        plate_slot = 0;
        return;
    }
    plate_actor->set_event_callback(BaseView::on_actor_event);
    plate_actor->owner = nullptr;
    ccckv_look(plate_actor, CCCKV_WHITE, CCCKV_WHITE, 25.0f, CCCKV_PLATE_STAGE_MODE);
    plate_actor->set_position_xyz(0.0f, 0.0f, 0.0f);
    preview_scene.add_actor(plate_actor);
    plate_actor->visible = 1;
}

void CCcksIn::clear_preview() {
    remove_preview_actors();
    if (preview_actors) preview_scene.reset(nullptr);
}

void CCcksIn::render_preview() {
    if (!visible || !preview_view) return;
    if (preview_view->can_render()) preview_view->render(1);
}

// The camera circles while the dish stands still. Heading grows by elapsed_ms / 7000 radians: 70
// ms add 0.01, and a full circle takes 2 * pi * 7000 ms, about 44 seconds. The target height is
// set anew on each call, so a newly shown dish is centred without further work.
void CCcksIn::turn_preview() {
    if (!dish_actor || !preview_view) return;
    ViewCamera camera;
    preview_view->get_camera(&camera);
    camera.heading += float(sys.elapsed_ms) / 7000.0f;
    if (dish_actor->def && dish_actor->def->model) camera.target.z = dish_actor->def->model->bound_centre.z;
    preview_view->set_camera(&camera);
}

void CCcksIn::reset_view() {
    picked_contestant = 0;
    {
        ViewCamera current = place_view.camera_manager.current;
        // The view's camera, when there is a view, replaces the manager's copy, so the move starts
        // from what is on screen.
        if (place_view.view) place_view.view->get_camera(&current);
        // Starting from a copy keeps every camera setting that the hall pose doesn't name.
        ViewCamera target = current;
        target.target = {CCCKV_HALL_POSE[0], CCCKV_HALL_POSE[1], CCCKV_HALL_POSE[2]};
        target.heading = CCCKV_HALL_POSE[3];
        target.tilt = CCCKV_HALL_POSE[4];
        target.distance = CCCKV_HALL_POSE[5];
        place_view.camera_manager.set_state(&current, &target);
    }
    show_dish(chosen_recipe_id());
    CookCont* c = current_contest();
    build_skill_rows(c ? c->get_team_chef(c->chef) : nullptr);
}

// True only when no button, scroll bar, open window, panel or skill row lies under the mouse and
// the contest is between PHASE_ROUND and PHASE_SCORED. A new control on this screen needs a test
// here, or clicks on it also pick in the hall.
bool CCcksIn::is_mouse_on_scene() const {
    for (const Button* b : {&recipe_button, &left_arrow, &right_arrow, &ingredients_button, &mini_game_button,
                            &go_button, &quit_button})
        if (ccckv_mouse_in(*b)) return false;
    if (scroll_bar.head.visible &&
        input_device.is_mouse_in_area(scroll_bar.x1, scroll_bar.y1, scroll_bar.x2, scroll_bar.y2))
        return false;
    if (confirm_mode != CONFIRM_NONE || recipe_book_shown() || chef_window_shown() || is_mini_game_open())
        return false;
    for (const auto& b : member_buttons)
        if (input_device.is_mouse_in_area(b->x1, b->y1, b->x2, b->y2)) return false;
    const CookCont* c = current_contest();
    if (!c) return false;
    const int32_t W = cur_display_mode.width;
    const bool chosen = recipe_chosen();
    // Lower edges of the two corner panels, in pixels. They follow what is shown: a picked team
    // member other than the selected chef shortens the left panel to 60. A picked rival shortens
    // the right one to 80, and the left one is 60 if the rival doesn't cook this round, 270 while
    // cooking is under way and 195 otherwise.
    int32_t right_bottom = 195, left_bottom = chosen ? 270 : 195;
    if (const UnitPlayer* p = ccckv_contest_unit(picked_contestant)) {
        if (p->cont_team < 0) {
            if (p->cont_member != c->chef) left_bottom = 60;
        } else {
            right_bottom = 80;
            bool cooks_now = false;
            const CookContDesc* d = current_desc();
            // Both indices are checked against the description before they are used. A rival that
            // doesn't fit it, or a missing description, counts as not cooking.
            if (d && p->cont_team < d->team_count() && p->cont_member >= 0 &&
                p->cont_member < int32_t(d->teams[size_t(p->cont_team)].competitors.size()))
                for (const ContestRoundAdmit& a :
                     d->teams[size_t(p->cont_team)].competitors[size_t(p->cont_member)].round_admits)
                    cooks_now = cooks_now || a.round == c->round;
            left_bottom = !cooks_now ? 60 : c->phase == CookCont::PHASE_COOKING ? 270 : 195;
        }
    }
    if (input_device.is_mouse_in_area(W - 170, 0, W - 1, right_bottom)) return false;
    if (input_device.is_mouse_in_area(0, 0, 160, left_bottom)) return false;
    const int32_t rows = int32_t(skill_rows.size());
    // Rows are numbered from 1, so a scroll position below 1 is raised to 1. With position 3, row
    // 3 covers list_top + 14 to list_top + 30 and row 4 starts where it ends.
    const int32_t top = scroll_bar.position < 1 ? 1 : scroll_bar.position;
    for (int32_t n = top, y = list_top + 14; n <= rows && n <= top + SKILL_PAGE_ROWS - 1; ++n, y += 16)
        if (input_device.is_mouse_in_area(W - 150, y, W - 22, y + 16)) return false;
    return c->phase >= CookCont::PHASE_ROUND && c->phase <= CookCont::PHASE_SCORED;
}

void CCcksIn::pick_in_hall() {
    const DisplayMode& dm = cur_display_mode;
    if (!is_mouse_on_scene() ||
        !input_device.is_clicked_in_area(dm.interior_x1, dm.interior_y1, dm.interior_x2, dm.interior_y2, 0))
        return;
    Actor* hit = nullptr;
    float point[3] = {};
    place_view.pick_actor(input_device.mouse_x, input_device.mouse_y, point, 0xFFFFFFFFu, 0xFFFFFFFFu, &hit);
    Unit* unit = nullptr;
    // The owner's type decides the cast: a body is owned by the unit itself, an accessory only
    // carries its unit's id. Anything else, or a miss, leaves unit null, which makes pick_unit
    // reset the view.
    if (hit && hit->owner) {
        if (hit->owner->type == OBJ_UNIT_BODY)
            unit = static_cast<Unit*>(hit->owner);
        else if (hit->owner->type == OBJ_UNIT_ACCESSORY)
            unit = unit_array.get_unit(static_cast<UnitAccessory*>(hit->owner)->unit_id);
    }
    pick_unit(unit);
}

void CCcksIn::pick_unit(Unit* unit) {
    CookCont* c = current_contest();
    if (!c) return;
    if (!unit) {
        reset_view();
        return;
    }
    UnitPlayer* p = ccckv_contest_unit(unit->recno);
    // Somebody outside the contest only ends the pick. Unlike a click on nothing, this leaves
    // camera, dish and skill rows as they are.
    if (!p) {
        picked_contestant = 0;
        return;
    }
    picked_contestant = int16_t(unit->recno);
    // Empties the preview first, since not every branch below shows a dish.
    show_dish(0);
    if (p->cont_team < 0) {
        const UnitChef* selected = c->get_team_chef(c->chef);
        // A negative cont_team marks the player's own team. While the round is being set up, any
        // member shows the chosen dish; during cooking, only the selected chef does.
        if (c->phase == CookCont::PHASE_ROUND ||
            (c->phase == CookCont::PHASE_COOKING && selected && p->cont_chef == selected->recno))
            show_dish(chosen_recipe_id());
        // Only in this phase does a pick also change who cooks. The member buttons are brought in
        // line, and the ingredients are cleared even if the same member is picked again.
        if (c->phase == CookCont::PHASE_ROUND) {
            for (auto& b : member_buttons)
                b->pressed = int32_t(b->user_word_1) == p->cont_member;
            c->chef = p->cont_member;
            c->ingredients.clear(0);
        }
        build_skill_rows(c->get_team_chef(p->cont_member));
    } else {
        show_dish(c->get_contestant_recipe(p->recno));
    }
}
