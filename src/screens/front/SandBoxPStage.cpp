// The small 3D stage of the sandbox set-up: the chosen chef on page 1, the chosen restaurant
// type's model with its upgrade pieces on page 2, turned by dragging with the right button.
#include "core/ErrorReport.h"
#include "core/Misc.h"
#include "item/FUpgrRes.h"
#include "item/ItemPreview.h"
#include "item/ItemRes.h"
#include "item/ModelRes.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/AnimDef.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "render/BoundBox.h"
#include "render/Light.h"
#include "render/VgaBuf.h"
#include "scene/ActorArray.h"
#include "scene/Color.h"
#include "scene/Scene.h"
#include "scene/View3D.h"
#include "screens/front/SandBoxP.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "tables/AnimationRes.h"
#include "tables/FirmRes.h"
#include "view/BaseView.h"
#include "view/ObjectType.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {
// The scene reset in setup_preview_lights gets this box as its extent; x and y start just below
// zero, so the stage origin, where the figures stand, lies inside it.
constexpr BoundBox STAGE_BOUNDS = {{-10.0f, -10.0f, -1000.0f}, {50000.0f, 50000.0f, 3000.0f}};
constexpr float PI = 3.14159265f;
// PI / 4, or 45 degrees; the key light starts with it as both heading and tilt.
constexpr float QUARTER_TURN = 0.7853982f;
// Kept below PI so that a heading within -PI to PI needs at most one wrap after a step.
constexpr float MAX_YAW_STEP = 2.9670597f; // 170 degrees
// Pixels of drag per radian, so 200 pixels give 0.1 radian a call.
constexpr float DRAG_SCALE = 2000.0f;
// The owner kinds the views' actor handler reads: a chef look (a unique model record), an
// upgrade piece, an item preview.
constexpr int32_t OWNER_UNIQUE_MODEL = OBJ_UNIT_MODEL_PREVIEW_1, OWNER_UPGRADE = OBJ_UPGRADE_PREVIEW,
                  OWNER_ITEM_PREVIEW = OBJ_PREVIEW_ITEM;
constexpr int16_t STAGE_CLASS = 4;
constexpr float LEVEL_HEIGHT = 160.0f;
constexpr float RESTAURANT_Y = -376.0f;
constexpr int32_t IDLE_ACTION = 3, FIRST_ACTION = 0;

// The two light angles are offsets added to the camera's heading and tilt, not directions of their
// own; `ambient` is the intensity of the ambient light.
struct PageCamera {
    float tx, ty, tz, heading, tilt, distance, ambient, light_heading, light_tilt;
};
constexpr PageCamera PAGE_CAMERAS[2] = {
    {0, 0, 42.0f, 1.68f, 0.0f, 127.4f, 0.825f, 0.17453292f, 0.61086524f},
    {0, 0, 250.0f, 2.1268200f, 0.3275f, 1926.4f, 0.5f, 2.3561945f, 2.3561945f},
};

// Page 2 takes the second entry; every other value falls back to the first, so the index stays in
// range.
const PageCamera& page_camera(int32_t page) {
    return PAGE_CAMERAS[page == 2 ? 1 : 0];
}

// Changes the materials of the actor's plane in place; an actor without a plane or materials is
// left as it is.
void flat_white(Actor* actor) {
    Plane* p = actor ? actor->plane : nullptr;
    if (!p || !p->materials) return;
    for (int32_t i = 0; i < p->material_count; ++i) {
        Material& m = p->materials[i];
        m.diffuse = 0xFFFFFFFF;
        m.specular = 0;
        m.power = 0;
    }
}

// The key under which the stage borrows its preview entry from `item_preview_array`.
const char STAGE_PREVIEW_KEY = 0;
} // namespace

// A new actor of the model in the stage's array, owned by that record as that kind.
Actor* SandBoxP::add_stage_actor(ActorDef* model, WorldObject* owner, int32_t owner_type) {
    // Returns null when there is no model, no stage or no actor, and in those cases the owner
    // record is not touched.
    if (!model || !preview_actors) return nullptr;
    Actor* actor = preview_actors->get_actor(preview_actors->add(model));
    if (!actor) return nullptr;
    actor->set_event_callback(BaseView::on_actor_event);
    // The kind is written into the owner record itself. Removal and the slot search in
    // build_preview read it back before they cast the owner, so a wrong kind here would make them
    // cast to the wrong class.
    owner->type = owner_type;
    actor->owner = owner;
    return actor;
}

// Shown on the stage at a point.
void SandBoxP::show_stage_actor(Actor* actor, float x, float y, float z) {
    actor->set_position_xyz(x, y, z);
    preview_scene->add_actor(actor);
    actor->visible = 1;
}

// Frees an earlier stage first, so a repeated call does not leak one. It makes no lights and no
// figures: setup_preview_lights and build_preview do that.
void SandBoxP::init_preview() {
    deinit_preview();
    preview_scene = new (std::nothrow) Scene;
    // Each object is made only if the one before it was, so one test covers all three, and a
    // failed step leaves the later pointers null.
    preview_view = preview_scene ? new (std::nothrow) View3D : nullptr;
    preview_actors = preview_view ? new (std::nothrow) ActorArray : nullptr;
    if (!preview_scene || !preview_view || !preview_actors) {
        error_report.out_of_memory();
        return;
    }
    preview_scene->init();
    preview_view->init();
    preview_view->set_clear(0, 1, Color{});
    preview_chef = nullptr;
    const int32_t w = cur_display_mode.width, h = cur_display_mode.height;
    // On a 1024 by 768 screen the stage spans x 250 to 1023 and y 61 to 737.
    preview_view->set_viewport(&vga_buf, &vga_buf_back, PREVIEW_LEFT, PREVIEW_TOP, w - 1,
                               h - PREVIEW_BOTTOM_GAP);
    preview_view->set_ranges(8.0f, 16392.0f, 16392.0f);
    preview_view->set_scene(preview_scene);
    // Only a starting view: set_preview_camera replaces the target, angles and distance with those
    // of the page.
    ViewCamera camera;
    camera.init();
    camera.target.z = 45.0f;
    camera.heading = 1.825f;
    camera.tilt = 0.295f;
    camera.distance = 120.4f;
    preview_view->set_camera(&camera);
}

// The actors go first, because clear_preview needs both the array and the scene to take them off
// the stage and hand back the borrowed preview entry. The view goes before the scene it was given
// to draw.
void SandBoxP::deinit_preview() {
    if (preview_actors) {
        clear_preview();
        preview_actors->clear();
        delete preview_actors;
        preview_actors = nullptr;
    }
    preview_chef = nullptr;
    if (preview_view) {
        preview_view->deinit();
        delete preview_view;
        preview_view = nullptr;
    }
    if (preview_scene) {
        preview_scene->deinit();
        delete preview_scene;
        preview_scene = nullptr;
    }
}

// The angles and the ambient intensity given here are starting values. apply_preview_camera later
// overwrites the directional light's angles and set_preview_camera the ambient intensity, finding
// the lights by type; the point light keeps its values. A light the scene cannot supply is left
// out.
void SandBoxP::setup_preview_lights() {
    if (!preview_scene) return;
    preview_scene->reset(&STAGE_BOUNDS);
    if (Light* key = preview_scene->add_light()) {
        key->init(Light::DIRECTIONAL);
        key->heading = key->tilt = QUARTER_TURN;
        key->intensity = 1.8f;
        key->colour[0] = key->colour[1] = key->colour[2] = key->colour[3] = 255;
        key->set_changed();
    }
    if (Light* ambient = preview_scene->add_light()) {
        ambient->init(Light::AMBIENT);
        ambient->intensity = 0.5f;
        ambient->colour[0] = ambient->colour[1] = ambient->colour[2] = ambient->colour[3] = 80;
        ambient->set_changed();
    }
    if (Light* point = preview_scene->add_light()) {
        point->init(Light::POINT);
        point->position[0] = 500.0f;
        point->position[1] = -500.0f;
        point->position[2] = 1000.0f;
        point->range = point->saved_range = 1000.0f;
        point->colour[0] = point->colour[1] = point->colour[2] = 150;
        point->colour[3] = 255;
        point->attenuation0 = 0.01f;
        point->attenuation1 = 0.001f;
        point->attenuation2 = 0.0f;
        point->intensity = 1.5f;
        point->set_changed();
    }
}

// Does not reset `preview_chef`; a caller that removes the chef must clear that pointer itself.
void SandBoxP::remove_preview_actor(Actor* actor) {
    if (!actor || !preview_scene || !preview_actors) return;
    // The preview entry is the actor's owner: it goes back to the array under the key it was lent.
    if (actor->owner && actor->owner->type == OWNER_ITEM_PREVIEW)
        item_preview_array.set_preview(static_cast<ItemPreview*>(actor->owner)->owner, nullptr);
    // The owner is dealt with above while the actor can still be read; then the actor leaves the
    // scene before the array gives up its slot.
    preview_scene->remove_actor(actor);
    preview_actors->remove(actor->slot);
}

void SandBoxP::clear_preview() {
    if (!preview_actors || !preview_scene) return;
    if (preview_chef) remove_preview_actor(preview_chef);
    preview_chef = nullptr;
    // Slots count from 1. Going from the top down keeps a removal from disturbing the slots still
    // to be visited.
    for (int32_t i = preview_actors->count; i >= 1; --i)
        if (Actor* actor = preview_actors->get_actor(i)) remove_preview_actor(actor);
    preview_scene->clear_actors();
}

// Clears the figures, then fills the stage for the current page. Page 1 gets one chef; page 2 gets
// the upgrade pieces and then the item the restaurant type names. It leaves camera and lights
// alone.
void SandBoxP::build_preview() {
    if (!preview_actors || !preview_scene) return;
    if (preview_chef) remove_preview_actor(preview_chef);
    preview_chef = nullptr;
    for (int32_t i = preview_actors->count; i >= 1; --i)
        if (Actor* actor = preview_actors->get_actor(i)) remove_preview_actor(actor);

    if (page == 1) {
        // `chef_index` counts from 1: 3 reads chef_models[2], and 0 leaves the stage empty.
        if (chef_index < 1 || chef_index > int32_t(chef_models.size())) return;
        UniqueModel* look = model_res.get_unique(chef_models[size_t(chef_index - 1)]);
        // The stage's own owner stands for the look, whose record every figure of it shares.
        chef_owner.use = look;
        Actor* chef = look ? add_stage_actor(look->get_model(), &chef_owner, OWNER_UNIQUE_MODEL) : nullptr;
        if (!chef) return;
        flat_white(chef);
        // The class's animation set is only a fallback for a model that brings none.
        if (!chef->anim_set) {
            const ModelClass* kind = model_res.get_class(look->model_class);
            if (kind && kind->anim_set) chef->anim_set = animation_res(kind->anim_set);
        }
        if (chef->anim_set) {
            const char* name = get_action_anim_name(IDLE_ACTION, -1, chef);
            int16_t subset = 0;
            // The idle animation starts at a random point within its length; one that is not
            // found, or has no length, starts at 0.
            const int32_t index = chef->anim_set->find_animation(name, -1, chef, subset);
            uint32_t at = 0;
            if (index > 0) {
                const int32_t length = int32_t(chef->anim_set->get_animation(index, subset).length());
                at = length >= 1 ? uint32_t(misc.random(length)) : 0;
            }
            chef->set_animation(chef->anim_set, name, at, 1, 0, 0);
        }
        show_stage_actor(chef, 0, 0, 0);
        preview_chef = chef;
        return;
    }

    if (city_list.empty()) return;
    for (int32_t n = 1; n <= firm_upgrade_item_res.upgrade_count(); ++n) {
        UpgradeItem* piece = firm_upgrade_item_res.get(n);
        // A piece must carry the stage's class in both class fields as well as the chosen
        // restaurant type.
        if (!piece || piece->building_class_a != STAGE_CLASS || piece->building_class_b != STAGE_CLASS ||
            piece->firm_kind != restaurant_type)
            continue;
        // Placement 0 means no slot, so such pieces never displace one another. With two pieces of
        // placement 5, the second removes the first's actor and stands alone.
        if (piece->placement) {
            // A later piece of the same slot takes the place of an earlier one.
            for (int32_t i = preview_actors->count; i >= 1; --i) {
                Actor* actor = preview_actors->get_actor(i);
                // Only an owner marked as an upgrade may be cast to one; other actors count as no
                // match.
                auto* other = actor && actor->owner && actor->owner->type == OWNER_UPGRADE
                                  ? static_cast<UpgradeItem*>(actor->owner)
                                  : nullptr;
                if (other && other->placement == piece->placement) {
                    remove_preview_actor(actor);
                    // Stopping at the first match is enough, since this same step keeps each slot
                    // to one piece.
                    break;
                }
            }
        }
        Actor* actor = add_stage_actor(piece->get_model(), piece, OWNER_UPGRADE);
        if (!actor) continue;
        // Levels outside 1 to 3 count as 1. Level 3 is raised by (3 - 1) * 160 = 320, level 1
        // stands at 0.
        const int32_t level =
            piece->required_level >= 1 && piece->required_level <= 3 ? piece->required_level : 1;
        show_stage_actor(actor, 0, 0, float(level - 1) * LEVEL_HEIGHT);
    }

    const FirmInfo* type =
        restaurant_type < firm_res.rec_count ? firm_res.get_firm_info(restaurant_type) : nullptr;
    const int32_t item_id = type ? type->lobby_door_item : 0;
    if (item_id < 1 || item_id > item_res.item_count) return;
    ItemInfo* item = item_res.get_item(item_id);
    ActorDef* model = item ? item->get_model() : nullptr;
    // The actor's owner is the preview entry itself, as the views' actor handler reads it.
    ItemPreview* preview = model ? item_preview_array.set_preview(&STAGE_PREVIEW_KEY, item) : nullptr;
    Actor* actor = preview ? add_stage_actor(model, preview, OWNER_ITEM_PREVIEW) : nullptr;
    // No actor carries the entry here, so remove_preview_actor would never hand it back; it has to
    // be released under its key now.
    if (!actor) {
        item_preview_array.set_preview(&STAGE_PREVIEW_KEY, nullptr);
        return;
    }
    // Ties the entry to its actor by the actor's slot in the stage's array.
    preview->actor_id = actor->slot;
    if (actor->anim_set)
        actor->set_animation(actor->anim_set, get_action_anim_name(FIRST_ACTION, -1, actor), 0, 1, 0, 0);
    show_stage_actor(actor, 0, RESTAURANT_Y, 0);
}

void SandBoxP::apply_preview_camera(float tx, float ty, float tz, float heading, float tilt, float distance) {
    if (!preview_view) return;
    ViewCamera camera;
    // Reads the current camera first so that the fields not set below keep their values.
    preview_view->get_camera(&camera);
    camera.target = {tx, ty, tz};
    camera.heading = heading;
    camera.tilt = tilt;
    camera.distance = distance;
    preview_view->set_camera(&camera);
    const PageCamera& p = page_camera(page);
    for (int32_t i = 0; preview_scene && i < preview_scene->get_light_count(); ++i)
        if (Light* light = preview_scene->get_light(i); light && light->type == Light::DIRECTIONAL) {
            // The light turns with the camera, so a figure stays lit from the same side of the
            // view during a drag. On page 1 the opening heading 1.68 gives the light about 1.8545.
            light->heading = heading + p.light_heading;
            light->tilt = tilt + p.light_tilt;
            light->set_changed();
        }
}

// Puts the page's own view back, undoing any drag, and sets the ambient intensity: 0.825 on page
// 1, 0.5 on page 2.
void SandBoxP::set_preview_camera() {
    const PageCamera& p = page_camera(page);
    apply_preview_camera(p.tx, p.ty, p.tz, p.heading, p.tilt, p.distance);
    for (int32_t i = 0; preview_scene && i < preview_scene->get_light_count(); ++i)
        if (Light* light = preview_scene->get_light(i); light && light->type == Light::AMBIENT) {
            light->intensity = p.ambient;
            light->set_changed();
        }
}

void SandBoxP::drag_angles(float& heading, float& tilt, int32_t dx, int32_t dy) {
    // The limit takes hold only beyond about 5934 pixels. A drag of 300 to the right adds 0.15 to
    // the heading.
    const float yaw = std::clamp(float(dx) / DRAG_SCALE, -MAX_YAW_STEP, MAX_YAW_STEP);
    heading += yaw;
    // Wraps into -PI to PI: 3.12 plus 0.05 is 3.17, which becomes about -3.113.
    if (heading > PI) heading -= 2 * PI;
    if (heading < -PI) heading += 2 * PI;
    // Dragging down lowers the tilt: from 0.3275, 100 pixels give 0.2775. The limits keep the
    // camera between level and straight above.
    tilt = std::clamp(tilt - float(dy) / DRAG_SCALE, 0.0f, PI / 2);
}

// Works only with the right button down alone and no modifier key held.
void SandBoxP::rotate_preview() {
    if (!preview_view || input_device.key_mods) return;
    if (!input_device.is_button_down(BUTTON_RIGHT) || input_device.is_button_down(BUTTON_LEFT)) return;
    ViewCamera camera;
    preview_view->get_camera(&camera);
    float heading = camera.heading, tilt = camera.tilt;
    // The distance is measured from the press point but added to the current angles, so each call
    // turns the view further while the mouse is held away from that point. The drag sets a speed,
    // not a position.
    drag_angles(heading, tilt, input_device.mouse_x - input_device.right_button.press_x,
                input_device.mouse_y - input_device.right_button.press_y);
    apply_preview_camera(camera.target.x, camera.target.y, camera.target.z, heading, tilt, camera.distance);
}

void SandBoxP::render_preview() {
    if (!visible || !preview_view) return;
    if (preview_view->can_render()) preview_view->render(1);
}
