// The ingredient window's 3D preview: the selected ingredient (on a plate when it asks for one)
// in a scene of its own, framed from far to near until it fills most of the pop-up, turning a
// little every tick, and turned further by dragging the mouse.
#include "food/IngreRes.h"
#include "item/ItemRes.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/Material.h"
#include "mesh/Model.h"
#include "mesh/Plane.h"
#include "render/BoundBox.h"
#include "render/Light.h"
#include "scene/ActorArray.h"
#include "scene/View3D.h"
#include "screens/build/BIngreIn.h"
#include "unit/InventoryEntry.h"
#include "view/BaseView.h"
#include "view/ObjectType.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr BoundBox BI_PREVIEW_BOUNDS = {{-10.0f, -10.0f, -1000.0f}, {50000.0f, 50000.0f, 3000.0f}};
constexpr float BI_LIGHT_ANGLE = 0.5235988f;
constexpr uint32_t BI_MATERIAL_WHITE = 0xFFFFFFFF;
constexpr const char* BI_PLATE_TYPE = "Food Plate";
constexpr const char* BI_PLATE_VARIANT = "plate01";
constexpr float BI_PLATE_POWER = 25.0f;
constexpr int32_t BI_PLATE_BLEND = 30;

// The ingredient lit by its second colour only, without highlights.
void bi_ingredient_look(Actor* actor) {
    Plane* p = actor ? actor->plane : nullptr;
    if (!p || !p->materials) return;
    for (int32_t i = 0; i < p->material_count; ++i) {
        Material& m = p->materials[i];
        m.diffuse = 0;
        m.power = 0;
        m.ambient = BI_MATERIAL_WHITE;
    }
}

// The plate white and glossy.
void bi_plate_look(Actor* actor) {
    Plane* p = actor ? actor->plane : nullptr;
    if (!p || !p->materials) return;
    for (int32_t i = 0; i < p->material_count; ++i) {
        Material& m = p->materials[i];
        m.diffuse = m.ambient = BI_MATERIAL_WHITE;
        m.power = BI_PLATE_POWER;
        m.blend_mode = BI_PLATE_BLEND;
    }
}

// A definition that is null or has no model counts as radius 0, so it never raises the maximum
// that build_preview frames on.
float bi_radius(const ActorDef* def) {
    return def && def->model ? def->model->bound_radius : 0.0f;
}

// Only the directional light gets an angle, 0.5235988 radians or 30 degrees, for both heading and
// tilt. When the scene hands out no light the preview simply goes without it. set_changed comes
// last, after every field has been written.
void bi_light(Scene& scene, int32_t kind) {
    Light* light = scene.add_light();
    if (!light) return;
    light->init(kind);
    if (kind == Light::DIRECTIONAL) light->heading = light->tilt = BI_LIGHT_ANGLE;
    light->intensity = 1.0f;
    light->colour[0] = light->colour[1] = light->colour[2] = light->colour[3] = 255;
    light->set_changed();
}
} // namespace

// Each actor leaves the scene before its slot in the array is given up, and the slot number is
// read while the actor still exists. Clearing the pointer makes a second call do nothing.
void BIngreIn::remove_preview_actors() {
    for (Actor** slot : {&ingredient_actor, &plate_actor}) {
        Actor* actor = *slot;
        if (!actor) continue;
        preview_scene.remove_actor(actor);
        if (preview_actors) preview_actors->remove(actor->slot);
        *slot = nullptr;
    }
}

// Projects the two ends of a vertical line of length 2 * radius through the origin and divides
// their distance on screen by 280 pixels: ends 196 pixels apart give 0.7. The result depends on
// the camera set in the view at that moment.
float BIngreIn::preview_span(float radius) const {
    if (!preview_view) return 0.0f;
    int32_t ax = 0, ay = 0, bx = 0, by = 0;
    float depth = 0;
    preview_view->project(D3DVECTOR{0, 0, -radius}, &ax, &ay, &depth);
    preview_view->project(D3DVECTOR{0, 0, radius}, &bx, &by, &depth);
    return std::sqrt(float((bx - ax) * (bx - ax) + (by - ay) * (by - ay))) / PREVIEW_SPAN_PIXELS;
}

void BIngreIn::frame_preview(float radius) {
    if (!preview_view) return;
    ViewCamera camera;
    preview_view->get_camera(&camera);
    camera.distance = PREVIEW_FAR;
    // The camera must be set before each measurement, because preview_span reads it through the
    // view. The second test ends the search for small models: radius 0 always spans 0 and stops at
    // distance 24.
    for (;;) {
        preview_view->set_camera(&camera);
        if (preview_span(radius) >= PREVIEW_SPAN_WANTED || camera.distance <= PREVIEW_NEAR) break;
        camera.distance -= 1.0f;
    }
    // The target height changes only after the search, so the distance was chosen with the height
    // the camera had on entry. The camera has to be set once more for the change to take effect.
    camera.target.z = 2.0f;
    preview_view->set_camera(&camera);
}

// Overwrites the actor pointers without releasing what they held, so remove_preview_actors has to
// run first if an earlier preview still exists. An early return after the lights leaves a lit
// scene without an ingredient.
void BIngreIn::build_preview() {
    if (!preview_view || !preview_actors) return;
    preview_scene.reset(&BI_PREVIEW_BOUNDS);
    bi_light(preview_scene, Light::DIRECTIONAL);
    bi_light(preview_scene, Light::AMBIENT);
    const IngredientRow* row =
        selected_row >= 0 && selected_row < row_count ? &rows[size_t(selected_row)] : nullptr;
    const InventoryEntry* e = row ? entry_of(*row) : nullptr;
    if (!e || e->ingredient < 1 || e->ingredient > ingred_res.get_count()) return;
    IngredientInfo* info = ingred_res.get_ingredient(e->ingredient);
    ActorDef* model = info->get_model();
    if (!model || !model->model) return;
    const D3DVECTOR c = model->model->bound_centre;
    ingredient_actor = preview_actors->get_actor(preview_actors->add(model));
    if (!ingredient_actor) return;
    ingredient_actor->set_event_callback(BaseView::on_actor_event);
    info->type = OBJ_INGREDIENT_PREVIEW;
    ingredient_actor->owner = info;
    bi_ingredient_look(ingredient_actor);
    // Moves the model's centre to the origin, where preview_span measures: a centre at z 3 puts
    // the actor at z -3.
    ingredient_actor->set_position_xyz(-c.x, -c.y, -c.z);
    preview_scene.add_actor(ingredient_actor);
    ingredient_actor->visible = 1;

    ActorDef* plate_model = nullptr;
    if (info->on_plate) {
        // A lookup result of 0 means not found; the ingredient is then shown without a plate.
        const int32_t type = item_res.find_item_type(BI_PLATE_TYPE);
        const int32_t item = type ? item_res.find_item_variant(type, BI_PLATE_VARIANT, nullptr, nullptr) : 0;
        plate_model = item ? item_res.get_item(item)->get_model() : nullptr;
        if (plate_model && plate_model->model) {
            plate_actor = preview_actors->get_actor(preview_actors->add(plate_model));
            if (plate_actor) {
                bi_plate_look(plate_actor);
                // Uses the ingredient's centre, not the plate's own, so both models shift by the
                // same amount and keep their places relative to each other.
                plate_actor->set_position_xyz(-c.x, -c.y, -c.z);
                preview_scene.add_actor(plate_actor);
                plate_actor->visible = 1;
            }
        }
    }
    // The larger radius decides, so a plate wider than the food still fits; it counts only if its
    // actor was made.
    frame_preview(std::max(bi_radius(model), plate_actor ? bi_radius(plate_model) : 0.0f));
}
