// The upgrade screen's two turning 3D views: the restaurant's building assembled from its
// pieces (installed and chosen) with the entrance door, and the piece last clicked. Both draw
// into the frame's target over the panel, clearing depth only.
#include "core/ErrorReport.h"
#include "firm/Firm.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "item/FUpgrRes.h"
#include "item/ItemDoor.h"
#include "item/ItemPreview.h"
#include "item/ItemRes.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/Material.h"
#include "mesh/Model.h"
#include "mesh/Plane.h"
#include "render/BoundBox.h"
#include "render/Light.h"
#include "render/VgaBuf.h"
#include "scene/ActorArray.h"
#include "scene/Color.h"
#include "scene/View3D.h"
#include "screens/hud/UgExtIn.h"
#include "screens/staff/UnitPortrait.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "tables/AnimationRes.h"
#include "ui/View2D.h"
#include "view/BaseView.h"
#include "view/ObjectType.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <strings.h>

namespace {
constexpr BoundBox UG_SCENE_BOUNDS = {{-10.0f, -10.0f, -1000.0f}, {50000.0f, 50000.0f, 3000.0f}};
// Radians: 75 and 30 degrees. The directional light and the starting camera share both angles.
constexpr float UG_HEADING = 1.3089969f, UG_TILT = 0.5235988f;
// Height of one level: level 1 stands at z 0, level 2 at 160 and level 3 at 320.
constexpr float UG_STOREY = 160.0f;
constexpr int32_t UG_DOOR_ACTION = 21;

// Gives every material of the actor the same plain start. ug_set_colour later overwrites ambient
// and diffuse but leaves specular and power alone, so the zeros set here last through the pulse.
void ug_flat_white(Actor* actor) {
    Plane* p = actor ? actor->plane : nullptr;
    if (!p || !p->materials) return;
    for (int32_t i = 0; i < p->material_count; ++i) {
        Material& m = p->materials[i];
        m.diffuse = 0xFFFFFFFF;
        m.specular = 0;
        m.power = 0;
    }
}

// Runs again on each rebuild, so both lights are added anew after every reset. If a light cannot
// be added, the scene goes on with the rest.
void ug_light_scene(Scene& scene) {
    scene.reset(&UG_SCENE_BOUNDS);
    if (Light* key = scene.add_light()) {
        key->init(Light::DIRECTIONAL);
        key->heading = UG_HEADING;
        key->tilt = UG_TILT;
        key->intensity = 1.0f;
        key->colour[0] = key->colour[1] = key->colour[2] = key->colour[3] = 255;
        key->set_changed();
    }
    if (Light* ambient = scene.add_light()) {
        ambient->init(Light::AMBIENT);
        ambient->intensity = 1.0f;
        ambient->colour[0] = ambient->colour[1] = ambient->colour[2] = ambient->colour[3] = 255;
        ambient->set_changed();
    }
}

// Gives null when memory runs out, which init_previews checks. The view keeps a pointer to
// `scene`, so the scene has to outlive it; the panel's own member scenes do. The distance is just
// a start, since frame_camera sets a new one whenever something is shown.
View3D* ug_make_view(Scene& scene, int32_t x1, int32_t y1, int32_t x2, int32_t y2, float distance) {
    View3D* view = new (std::nothrow) View3D;
    if (!view) return nullptr;
    view->init();
    Color black{};
    black.set_rgba_bytes(0, 0, 0, 255);
    view->set_clear(0, 1, black);
    view->set_viewport(&vga_buf, &vga_buf_back, x1, y1, x2, y2);
    view->set_ranges(UgExtIn::NEAR_PLANE, UgExtIn::FAR_PLANE, UgExtIn::FAR_PLANE);
    view->set_scene(&scene);
    ViewCamera camera;
    camera.init();
    camera.heading = UG_HEADING;
    camera.tilt = UG_TILT;
    camera.distance = distance;
    view->set_camera(&camera);
    return view;
}

// An actor of `def` in `actors`, drawn by the views' shared callback with `owner` behind it.
Actor* ug_add_actor(ActorArray& actors, ActorDef* def, WorldObject* owner) {
    // A null result means no model definition or no actor, and callers treat it as nothing to
    // show. The actor is not in a scene yet: the caller positions it and adds it.
    if (!def) return nullptr;
    Actor* actor = actors.get_actor(actors.add(def));
    if (!actor) return nullptr;
    actor->set_event_callback(BaseView::on_actor_event);
    actor->owner = owner;
    actor->visible = 1;
    ug_flat_white(actor);
    return actor;
}

void ug_set_colour(Actor* actor, uint32_t colour) {
    Plane* p = actor ? actor->plane : nullptr;
    if (!p) return;
    // The material loop is skipped when there are none, but the vertex colour is still set.
    for (int32_t i = 0; p->materials && i < p->material_count; ++i) {
        p->materials[i].ambient = colour;
        p->materials[i].diffuse = colour;
    }
    p->set_vertex_color(colour);
}

// Gives an empty string instead of null, so callers can hand the result straight to strcasecmp.
const char* ug_model_name(const Actor* actor) {
    const ActorDef* def = actor ? actor->def : nullptr;
    return def && def->model ? def->model->name : "";
}
} // namespace

// ---- the figures the previews run on

uint32_t UgExtIn::pulse_colour(const Color& group, uint32_t t) {
    // f swings between 0.25 and 1.0, with a full cycle about every 1257 ms. A channel of 55 is
    // lifted by f times the 200 left to 255: 180 at t = 0, 105 at the lowest and 255 at the peak.
    // The top byte is always 0xFF, so the result is never 0, which build_building_preview relies
    // on.
    const double f = 0.625 + 0.375 * std::sin(double(t) * 0.005);
    auto lift = [f](uint8_t g) { return uint32_t(g + int32_t(double(255 - g) * f)); };
    return 0xFF000000u | lift(group.b2) << 16 | lift(group.b1) << 8 | lift(group.b0);
}

float UgExtIn::drag_turn(int32_t press_x, int32_t mouse_x) {
    // 400 pixels make one radian: a press at x 300 with the mouse at 260 gives 0.1, and moving
    // right of the press gives a negative turn.
    return std::clamp(float(press_x - mouse_x) / 400.0f, -MAX_DRAG_TURN, MAX_DRAG_TURN);
}

float UgExtIn::frame_camera(View3D* view, float start, float r, float pixels, float share, float nearest) {
    ViewCamera camera;
    view->get_camera(&camera);
    // Just the distance is replaced; heading, tilt and target stay as the view had them, so a
    // building the player has turned keeps its angle through a rebuild.
    camera.distance = start;
    view->set_camera(&camera);
    // Each pass measures the vertical span around the origin, so the model must already be centred
    // there. The camera is written back before the next measurement because project() works
    // through the view. The loop ends for any r: the distance falls by 5 a pass and max() stops it
    // exactly at `nearest`. With r = 0 the span stays 0 and the camera goes all the way in.
    for (;;) {
        int32_t ax = 0, ay = 0, bx = 0, by = 0;
        view->project(D3DVECTOR{0, 0, -r}, &ax, &ay, nullptr);
        view->project(D3DVECTOR{0, 0, r}, &bx, &by, nullptr);
        const float d = std::hypot(float(bx - ax), float(by - ay));
        if (d / pixels >= share || camera.distance <= nearest) break;
        camera.distance = std::max(nearest, camera.distance - 5.0f);
        view->set_camera(&camera);
    }
    return camera.distance;
}

// ---- life cycle

void UgExtIn::init_previews() {
    // Releases what an earlier init left, so calling this again does not leak views or actor
    // arrays. It also sets previews_ready to 0.
    deinit_previews();
    building_scene.init();
    item_scene.init();
    building_view = ug_make_view(building_scene, 263, 82, 432, 251, 3000.0f);
    item_view = ug_make_view(item_scene, 450, 85, 613, 248, 1300.0f);
    building_actors = new (std::nothrow) ActorArray;
    item_actors = new (std::nothrow) ActorArray;
    // When any allocation fails, previews_ready stays 0 and building, showing and rendering do
    // nothing. deinit_previews still hands on whatever was allocated, since its two free calls do
    // not depend on the flag.
    if (!building_view || !item_view || !building_actors || !item_actors) {
        error_report.out_of_memory();
        return;
    }
    // Must be set before the two resets, which do nothing while it is 0.
    previews_ready = 1;
    reset_building_scene();
    reset_item_scene();
}

void UgExtIn::deinit_previews() {
    if (previews_ready) {
        // The actors leave their scenes while the arrays still exist; the clear functions look
        // them up there, so the free calls must come after.
        clear_building_preview();
        clear_item_preview();
        building_scene.deinit();
        item_scene.deinit();
    }
    free_portrait_view(building_view, building_actors);
    free_portrait_view(item_view, item_actors);
    previews_ready = 0;
}

void UgExtIn::reset_building_scene() {
    if (previews_ready) ug_light_scene(building_scene);
}

void UgExtIn::reset_item_scene() {
    if (previews_ready) ug_light_scene(item_scene);
}

void UgExtIn::remove_building_actors() {
    // The slots are resolved through the array each time, and a slot without an actor is skipped.
    // An actor leaves the scene before the array gives it up, so the scene never holds a removed
    // actor.
    for (int32_t slot : piece_slots) {
        if (Actor* a = building_actors ? building_actors->get_actor(slot) : nullptr) {
            building_scene.remove_actor(a);
            building_actors->remove(slot);
        }
    }
    piece_slots.clear();
    piece_count = 0;
    if (door_actor) {
        // The preview entry is tied to the address of door_actor, so it is released first, while
        // the member still points to the door.
        item_preview_array.set_preview(&door_actor, nullptr);
        building_scene.remove_actor(door_actor);
        if (building_actors) building_actors->remove(door_actor->slot);
        door_actor = nullptr;
    }
}

// Empties the scene and also takes away its bounds and lights setup, so building again has to
// start with reset_building_scene.
void UgExtIn::clear_building_preview() {
    remove_building_actors();
    if (previews_ready) building_scene.reset(nullptr);
}

void UgExtIn::clear_item_preview() {
    if (item_actor) {
        item_scene.remove_actor(item_actor);
        if (item_actors) item_actors->remove(item_actor->slot);
        item_actor = nullptr;
    }
    if (previews_ready) item_scene.reset(nullptr);
}

Actor* UgExtIn::piece_actor(int32_t n) const {
    // Answers null for a number outside the list, so callers test the result and not the index.
    if (!building_actors || n < 0 || n >= int32_t(piece_slots.size())) return nullptr;
    return building_actors->get_actor(piece_slots[size_t(n)]);
}

// ---- building

void UgExtIn::build_building_preview() {
    reset_building_scene();
    Firm* firm = shown_firm();
    if (!firm || !previews_ready) return;
    remove_building_actors();
    // pulse_colour never gives 0, so this makes update_previews colour the new pieces at its next
    // run even if the pulse has not moved on.
    applied_pulse = 0;
    struct Placed {
        Actor* actor;
        D3DVECTOR at;
    };
    std::vector<Placed> placed;
    // The minimum lies above the maximum, which marks the box as empty until the first merge;
    // is_empty() below depends on that.
    BoundBox total{{1, 1, 1}, {-1, -1, -1}};
    const bool one_storey = firm->get_floor_count() == 1;
    // Kept across the loop: a piece whose placement is none of the three takes the level of the
    // piece before it, so the order of effective_set matters.
    int32_t level = 1;
    for (int16_t id : effective_set()) {
        UpgradeItem* u = firm_upgrade_item_res.get(id);
        if (!u) continue; // gone since the rows were listed
        if (u->placement == UpgradeItem::PLACE_GROUND)
            level = 1;
        else if (u->placement == UpgradeItem::PLACE_FIRST)
            level = 2;
        else if (u->placement == UpgradeItem::PLACE_ROOF)
            level = one_storey ? 2 : 3;
        // The record itself becomes the actor's owner, so it is marked as a preview object before
        // the actor refers to it.
        u->type = OBJ_UPGRADE_PREVIEW;
        // A record whose model is missing keeps its row but has no piece.
        Actor* actor = ug_add_actor(*building_actors, u->get_model(), u);
        if (!actor) continue;
        const D3DVECTOR at{0, 0, UG_STOREY * float(level - 1)};
        piece_slots.push_back(actor->slot);
        if (const Model* m = actor->def->model) {
            BoundBox box = m->bound_box;
            // The model's box is relative to the piece, so a copy is lifted to the piece's level
            // before it is merged; the model's own box stays unchanged.
            box.min.x += at.x, box.min.y += at.y, box.min.z += at.z;
            box.max.x += at.x, box.max.y += at.y, box.max.z += at.z;
            total.merge(box);
        }
        // Positions wait until all pieces are known, because the common centre depends on every
        // box.
        placed.push_back({actor, at});
        building_scene.add_actor(actor);
    }
    // The door is added after the total box is complete. It is shifted with the pieces but has no
    // say in the centre or the camera distance.
    add_door_actor(*firm, placed);
    D3DVECTOR centre{0, 0, 0};
    float r = 0;
    if (!total.is_empty()) {
        total.get_center(centre);
        const float dx = total.max.x - total.min.x, dy = total.max.y - total.min.y, dz = total.max.z - total.min.z;
        // Half the box diagonal: 300 x 400 x 1200 gives 1300 / 2 = 650. This radius covers the
        // building at every heading.
        r = std::sqrt(dx * dx + dy * dy + dz * dz) / 2.0f;
    }
    // Moves the middle of the building to the origin, the point around which frame_camera
    // measures.
    for (Placed& p : placed)
        p.actor->set_position_xyz(p.at.x - centre.x, p.at.y - centre.y, p.at.z - centre.z);
    new_view_rating = predicted_view_rating();
    // Stops once the span reaches 0.95 * 170 = 161.5 pixels, or at distance 20. The 170 is close
    // to the view's 169-pixel side.
    frame_camera(building_view, 3500.0f, r, 170.0f, 0.95f, 20.0f);
    piece_count = int32_t(piece_slots.size());
}

// A template because the caller's Placed struct is local to its function and cannot be named here.
// P must be buildable from an actor and a position. Every early return leaves the building without
// a door, and the rest of the preview carries on.
template <class P> void UgExtIn::add_door_actor(Firm& firm, std::vector<P>& placed) {
    ItemDoor* door = firm.get_entrance_door();
    // Item numbers run from 1 to item_count; anything else counts as no door.
    if (!door || door->item_id < 1 || door->item_id > item_res.item_count) return;
    ItemInfo* info = item_res.get_item(door->item_id);
    ActorDef* def = info ? info->get_model() : nullptr;
    if (!def) return;
    ItemPreview* preview = item_preview_array.set_preview(&door_actor, info);
    Actor* actor = ug_add_actor(*building_actors, def, preview);
    if (!actor) return;
    // The door is still shown when no preview entry was available; its actor then has a null
    // owner.
    if (preview) {
        preview->type = OBJ_PREVIEW_ITEM;
        preview->set_preview(door->item_id);
        preview->actor_id = actor->slot;
    }
    // The lookup runs just for an actor without a set of its own and an item that names one. If it
    // finds nothing, the door stands unanimated.
    if (!actor->anim_set && info->anim_name[0]) {
        int32_t set = 0, index = 0;
        if (AnimDef* anim = animation_res.find_anim(info->anim_name, &set, &index, true)) actor->anim_set = anim;
    }
    if (actor->anim_set)
        actor->set_animation(actor->anim_set, get_action_anim_name(UG_DOOR_ACTION, 0, actor), 0, 1, 0, 0);
    const int32_t bw = firm.get_width(), bh = firm.get_height();
    // Offset from the middle of the building, at 16 units per step of x1, plus half the item's
    // width so that the point is the item's centre. For a building width of 10, x1 of 90 and an
    // item width of 2: (90 - 80) * 16 + 16 = 176. The direction matters because it selects the
    // item's width and height.
    const int32_t x = (door->x1 - 16 * bw / 2) * 16 + 16 * info->get_width(door->direction) / 2;
    const int32_t y = (door->y1 - 16 * bh / 2) * 16 + 16 * info->get_height(door->direction) / 2;
    // Directions are steps of 45 degrees, so direction 2 turns the door by 90.
    actor->set_angles(float(door->direction) * 0.7853982f, 0.0f, 0.0f);
    door_actor = actor;
    placed.push_back({actor, D3DVECTOR{float(x), float(y), 0.0f}});
    building_scene.add_actor(actor);
}

// ---- the piece

void UgExtIn::show_item_preview() {
    // selected_row counts from 1, so 0 means no selection and the index below subtracts 1.
    if (selected_row < 1 || selected_row > int32_t(upgrade_rows.size()) || !previews_ready) return;
    reset_item_scene();
    if (item_actor) {
        item_scene.remove_actor(item_actor);
        item_actors->remove(item_actor->slot);
        item_actor = nullptr;
    }
    UpgradeItem* u = firm_upgrade_item_res.get(upgrade_rows[size_t(selected_row - 1)].upgrade_id);
    if (!u) return;
    u->type = OBJ_UPGRADE_PREVIEW;
    item_actor = ug_add_actor(*item_actors, u->get_model(), u);
    if (!item_actor) return;
    const Model* m = item_actor->def->model;
    const D3DVECTOR c = m ? m->bound_centre : D3DVECTOR{0, 0, 0};
    // Puts the centre of the piece's bounds at the origin, so the camera circles its middle.
    item_actor->set_position_xyz(-c.x, -c.y, -c.z);
    item_scene.add_actor(item_actor);
    // The target is 0.8 * 164 = 131.2 pixels. A piece without a model has radius 0, which brings
    // the camera to the nearest distance, 5.
    frame_camera(item_view, 1750.0f, m ? m->bound_radius : 0.0f, 164.0f, 0.8f, 5.0f);
    ViewCamera camera;
    // Read again after frame_camera, so that writing the target back keeps the distance just
    // found.
    item_view->get_camera(&camera);
    camera.target.z = 0.0f;
    item_view->set_camera(&camera);
}

// ---- each tick, each input pass, each frame

void UgExtIn::update_previews() {
    if (!visible) return;
    const Group* group = group_array.get(PLAYER_GROUP);
    if (!upgrade_rows.empty() && !piece_slots.empty() && group) {
        const uint32_t c = pulse_colour(group->colour, sys.frame_time_ms);
        // Materials are touched only when the colour has changed since the last run.
        if (c != applied_pulse) {
            applied_pulse = c;
            for (int32_t n = 0; n < int32_t(piece_slots.size()); ++n) {
                Actor* a = piece_actor(n);
                if (!a) continue;
                // Chosen pieces pulse and the others get the fixed PIECE_COLOUR, which also
                // returns a piece to normal after its choice is taken back.
                ug_set_colour(a, piece_chosen(ug_model_name(a)) ? c : PIECE_COLOUR);
            }
        }
    }
    if (item_actor && item_view) {
        ViewCamera camera;
        item_view->get_camera(&camera);
        // The camera circles the piece while the piece itself stays still; a full turn takes about
        // 628 runs.
        camera.heading -= 0.01f;
        camera.tilt = UG_TILT;
        item_view->set_camera(&camera);
    }
}

bool UgExtIn::piece_chosen(const char* model_name) const {
    for (const UpgradeRow& row : upgrade_rows) {
        if (row.state != ROW_CHOSEN) continue;
        const UpgradeItem* u = firm_upgrade_item_res.get(row.upgrade_id);
        // Compared by model name without regard to case, because the piece actors are matched here
        // by their model and not by upgrade number.
        if (u && !strcasecmp(u->model_name, model_name)) return true;
    }
    return false;
}

bool UgExtIn::drag_building_preview() {
    if (!building_view || !input_device.is_button_down(0)) return false;
    const int32_t px = input_device.left_button.press_x, py = input_device.left_button.press_y;
    // The press point decides, not the present mouse position, so a drag goes on after the mouse
    // has left the view. The edges do not count as inside.
    if (px <= building_view->x1 || px >= building_view->x2 || py <= building_view->y1 || py >= building_view->y2)
        return false;
    ViewCamera camera;
    building_view->get_camera(&camera);
    // The turn is taken off the current heading on every call, so the building keeps turning while
    // the button is held, faster the further the mouse is from the press point.
    camera.heading -= drag_turn(px, input_device.mouse_x);
    building_view->set_camera(&camera);
    return true;
}

void UgExtIn::render_previews() {
    // previews_ready is set only when both views exist, so they need no null test here.
    if (!visible || mode != MODE_UPGRADES || !previews_ready) return;
    if (building_view->can_render()) building_view->render(1);
    if (item_view->can_render()) item_view->render(1);
}

void UgExtIn::disp_late(uint8_t layer) {
    if (!visible) return;
    // Drawn in either mode and before the row tests, so the message does not depend on a selected
    // row.
    if (message_popup.state & PopUpWin::OPEN) message_popup.disp(layer);
    if (mode != MODE_UPGRADES || !(layer & 2) || selected_row < 1 || selected_row > int32_t(upgrade_rows.size()))
        return;
    const UpgradeRow& row = upgrade_rows[size_t(selected_row - 1)];
    if (row.state != ROW_CHOSEN && row.state != ROW_INSTALLED) return;
    const UpgradeItem* u = firm_upgrade_item_res.get(row.upgrade_id);
    if (!u || !building_view) return;
    for (int32_t n = 0; n < int32_t(piece_slots.size()); ++n) {
        Actor* a = piece_actor(n);
        // Finds the first piece with the selected upgrade's model; after its lines are drawn the
        // search ends, so later pieces with the same model get none.
        if (!a || strcasecmp(ug_model_name(a), u->model_name)) continue;
        D3DVECTOR centre{};
        float radius = 0;
        a->get_bound_sphere(&centre, &radius, 1);
        int32_t vx = 0, vy = 0, sx = 0, sy = 0;
        // The projected point is relative to the view, so a second step turns it into screen
        // coordinates for draw_line. If either step fails, no lines are drawn.
        if (!building_view->project(centre, &vx, &vy, nullptr) || !building_view->view_to_screen(vx, vy, &sx, &sy))
            return;
        // The two lines run from the left corners of the item frame to the piece, tying the
        // enlarged view to its place on the building.
        view_2d.draw_line(452, 89, sx, sy, 0xFFFFFFFF, 0xFFFFFFFF);
        view_2d.draw_line(452, 247, sx, sy, 0xFFFFFFFF, 0xFFFFFFFF);
        return;
    }
}
