// The catalogue bar's turning 3D preview of the picked item or item set: a private scene with
// two lights, a view on the interface's render target inside the bar and the actors it owns.
#include "core/ErrorReport.h"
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
#include "screens/build/InterIn.h"
#include "screens/TutorialGate.h"
#include "tables/AnimationRes.h"
#include "tables/ItemSetRes.h"
#include "view/BaseView.h"
#include "view/ObjectType.h"

#include <cmath>
#include <new>

namespace {
// Passed to preview_scene.reset() by light_preview_scene(); clear_preview() passes null instead.
constexpr BoundBox CAT_PREVIEW_BOUNDS = {{-10.0f, -10.0f, -1000.0f}, {50000.0f, 50000.0f, 3000.0f}};
// About 30 degrees in radians, the camera's fixed tilt.
constexpr float CAT_PREVIEW_PITCH = 0.5236f;
// 45 degrees: the slant of the key light and also one step of an item's direction.
constexpr float CAT_QUARTER_PI = 0.7853982f;
constexpr int32_t CAT_PREVIEW_ACTION = 21;
// Where frame_preview() starts its search; it only ever moves the camera nearer, so these are also
// the farthest distances used.
constexpr float CAT_SET_DISTANCE = 200.0f, CAT_ITEM_DISTANCE = 300.0f;
constexpr float CAT_NEAREST = 20.0f, CAT_DISTANCE_STEP = 5.0f;
// The wanted span is a fraction of 95 pixels, so 0.7 asks for about 66 pixels on screen.
constexpr float CAT_SPAN_WANTED = 0.7f, CAT_SPAN_PIXELS = 95.0f;
constexpr float CAT_CELL_UNITS = 16.0f;
constexpr int32_t CAT_PREVIEW_SETS = 1;

const Model* cat_model_of(ActorDef* def) {
    return def && def->model ? def->model : nullptr;
}

// Zero without a model, which preview_span() then measures as no span at all, so frame_preview()
// goes in to CAT_NEAREST.
float cat_size_figure(ActorDef* def) {
    const Model* m = cat_model_of(def);
    return m ? m->bound_radius : 0.0f;
}

// Overwrites the plane's materials in place: opaque white diffuse and black specular with zero
// power, so no highlight shows.
void cat_flat_white(Actor* actor) {
    Plane* p = actor ? actor->plane : nullptr;
    if (!p || !p->materials) return;
    for (int32_t i = 0; i < p->material_count; ++i) {
        Material& m = p->materials[i];
        m.diffuse = 0xFFFFFFFF;
        m.specular = 0xFF000000;
        m.power = 0;
    }
}
} // namespace

// Starts by tearing down an earlier preview, so it can be called again. The viewport is worked out
// from x1 and y1 here, so the bar must already be in its place. The actor array is only tried once
// the view exists, and a failed allocation is reported and ends the set-up.
void InterIn::init_preview() {
    deinit_preview();
    preview_scene.init();
    preview_view = new (std::nothrow) View3D;
    preview_actors = preview_view ? new (std::nothrow) ActorArray : nullptr;
    if (!preview_view || !preview_actors) {
        error_report.out_of_memory();
        return;
    }
    preview_view->init();
    preview_view->set_clear(0, 1, Color{});
    preview_view->set_viewport(&vga_buf, &vga_buf_back, x1 + 19, y1 + 43, x1 + 106, y1 + 130);
    preview_view->set_ranges(8.0f, 16392.0f, 16392.0f);
    preview_view->set_scene(&preview_scene);
    // The distance is a placeholder, since frame_preview() sets its own. The tilt lasts, because
    // later camera changes read the camera back and alter single fields.
    ViewCamera camera;
    camera.init();
    camera.tilt = CAT_PREVIEW_PITCH;
    camera.distance = 100.0f;
    preview_view->set_camera(&camera);
    model_actor = nullptr;
    for (Actor*& a : member_actors)
        a = nullptr;
    member_count = 0;
}

// The actors go first, because taking them out still needs preview_actors. Both pointers end null,
// so a second call does nothing.
void InterIn::deinit_preview() {
    if (preview_actors) {
        remove_preview_actors();
        preview_actors->clear();
        delete preview_actors;
        preview_actors = nullptr;
    }
    if (preview_view) {
        preview_view->deinit();
        delete preview_view;
        preview_view = nullptr;
    }
}

// The reset comes before the lights are added. A light that can't be had is skipped and the other
// is still tried.
void InterIn::light_preview_scene() {
    if (!ready) return;
    preview_scene.reset(&CAT_PREVIEW_BOUNDS);
    if (Light* key = preview_scene.add_light()) {
        key->init(Light::DIRECTIONAL);
        key->heading = key->tilt = CAT_QUARTER_PI;
        key->intensity = 1.0f;
        key->colour[0] = key->colour[1] = key->colour[2] = key->colour[3] = 255;
        key->set_changed();
    }
    // Grey of 170 out of 255, about two thirds, lifts the sides that the key light doesn't reach.
    if (Light* ambient = preview_scene.add_light()) {
        ambient->init(Light::AMBIENT);
        ambient->intensity = 1.0f;
        ambient->colour[0] = ambient->colour[1] = ambient->colour[2] = ambient->colour[3] = 170;
        ambient->set_changed();
    }
}

// The address of the slot, not the actor, is the key under which add_preview_actor() registered
// the ItemPreview, so the same field must be passed here. The actor is dropped from preview_actors
// last, because the scene call and actor->slot still need it, and then its slot is nulled.
void InterIn::remove_preview_actors() {
    auto remove = [this](Actor*& actor, const void* owner) {
        if (!actor) return;
        item_preview_array.set_preview(owner, nullptr);
        preview_scene.remove_actor(actor);
        if (preview_actors) preview_actors->remove(actor->slot);
        actor = nullptr;
    };
    remove(model_actor, &model_actor);
    if (member_actors[0])
        for (int32_t i = 0; i < member_count && i < MAX_MEMBERS; ++i)
            remove(member_actors[i], &member_actors[i]);
    for (Actor*& a : member_actors)
        a = nullptr;
    member_count = 0;
}

// Takes the actors out while the scene still holds them, then resets it, under the same ready test
// as light_preview_scene().
void InterIn::clear_preview() {
    remove_preview_actors();
    if (ready) preview_scene.reset(nullptr);
}

// A preview actor of item record `item` in `slot`, lit flat white and shown in the scene.
Actor* InterIn::add_preview_actor(int32_t item, Actor** slot, bool look_up_anim) {
    // Item records count from 1. Each failure returns null and leaves *slot as it was; on success
    // the caller still has to place the actor, add it to the scene and make it visible.
    if (!preview_actors || item < 1 || item > item_res.item_count) return nullptr;
    ItemInfo* info = item_res.get_item(item);
    ActorDef* model = info->get_model();
    if (!model) return nullptr;
    Actor* actor = preview_actors->get_actor(preview_actors->add(model));
    if (!actor) return nullptr;
    actor->set_event_callback(BaseView::on_actor_event);
    // Registered under the slot's address, so remove_preview_actors() can find it again. Without a
    // free record the actor is still used, only with no owner set here.
    if (ItemPreview* preview = item_preview_array.set_preview(slot, info)) {
        preview->type = OBJ_PREVIEW_ITEM;
        preview->set_preview(item);
        preview->actor_id = actor->slot;
        actor->owner = preview;
    }
    cat_flat_white(actor);
    // An animation set the actor already has wins. The lookup by name is a fallback that single
    // items ask for and set members do not.
    if (!actor->anim_set && look_up_anim && info->anim_name[0]) {
        int32_t set = 0, index = 0;
        if (AnimDef* anim = animation_res.find_anim(info->anim_name, &set, &index, true))
            actor->anim_set = anim;
    }
    if (actor->anim_set)
        actor->set_animation(actor->anim_set, get_action_anim_name(CAT_PREVIEW_ACTION, 0, actor), 0, 1, 0, 0);
    *slot = actor;
    return actor;
}

// Projects the two points that lie size above and below the origin on the z axis and measures
// their distance on screen, as a share of CAT_SPAN_PIXELS. Ends 57 pixels apart give 0.6. Without
// a view the answer is 0.
float InterIn::preview_span(float size) {
    if (!preview_view) return 0.0f;
    int32_t ax = 0, ay = 0, bx = 0, by = 0;
    float depth = 0;
    preview_view->project(D3DVECTOR{0, 0, -size}, &ax, &ay, &depth);
    preview_view->project(D3DVECTOR{0, 0, size}, &bx, &by, &depth);
    return std::sqrt(float((bx - ax) * (bx - ax) + (by - ay) * (by - ay))) / CAT_SPAN_PIXELS;
}

// Steps the camera in until the span is wide enough or CAT_NEAREST is reached. A model already
// wide enough at the start distance stays there. From 300 down to 20 in steps of 5 takes at most
// 56 rounds.
void InterIn::frame_preview(float start_distance, float size) {
    if (!preview_view) return;
    ViewCamera camera;
    preview_view->get_camera(&camera);
    camera.distance = start_distance;
    preview_view->set_camera(&camera);
    while (preview_span(size) < CAT_SPAN_WANTED && camera.distance > CAT_NEAREST) {
        // The view must get the new distance before the next preview_span(), which projects
        // through it. The clamp keeps the last step from passing CAT_NEAREST.
        camera.distance = std::max(CAT_NEAREST, camera.distance - CAT_DISTANCE_STEP);
        preview_view->set_camera(&camera);
    }
}

// Without an entry the old picture stays; otherwise the old actors go first, so a group or row
// with nothing to show leaves none of the new pick behind.
void InterIn::refresh_preview() {
    if (!entry) return;
    remove_preview_actors();
    const int32_t group = main_group();
    const int32_t row = chosen_row();
    if (group == 3 || group == 4) return; // the swatch shows these
    if (group == CAT_PREVIEW_SETS) {
        if (row < 1 || row > item_set_res.rec_count) return;
        const ItemSet* set = item_set_res[row];
        // Capped so that the loops below stay inside member_actors.
        member_count = int16_t(std::min<int32_t>(set->item_count, MAX_MEMBERS));
        float size = 0;
        for (int32_t i = 0; i < member_count; ++i) {
            const ItemSetItem& m = set->items[i];
            if (m.item < 1 || m.item > item_res.item_count) continue;
            ItemInfo* info = item_res.get_item(m.item);
            // A set is measured by the sum of its members' radii: 10 and 15 count as 25. A larger
            // sum reaches the wanted span sooner and so keeps the camera farther off.
            size += cat_size_figure(info->get_model());
        }
        frame_preview(CAT_SET_DISTANCE, size);
        for (int32_t i = 0; i < member_count; ++i) {
            const ItemSetItem& m = set->items[i];
            Actor* actor = add_preview_actor(m.item, &member_actors[i], false);
            if (!actor) continue;
            const ItemInfo* info = item_res.get_item(m.item);
            // The member's centre in cells, from its corner and its size as turned, made relative
            // to the set's centre. In a set 4 wide, an item at x 2 that is 2 wide has cx 3, lies 1
            // cell off centre and so stands at 16 units. Halving as float keeps half cells.
            const float cx = float(m.x) + float(info->get_width(m.direction)) / 2.0f;
            const float cy = float(m.y) + float(info->get_height(m.direction)) / 2.0f;
            actor->set_position_xyz((cx - float(set->width) / 2.0f) * CAT_CELL_UNITS,
                                    (cy - float(set->height) / 2.0f) * CAT_CELL_UNITS, 0.0f);
            actor->set_angles(float(m.direction) * CAT_QUARTER_PI, 0.0f, 0.0f);
            preview_scene.add_actor(actor);
            actor->visible = 1;
        }
        return;
    }
    if (row < 1 || row > item_res.item_count) return;
    ActorDef* model = item_res.get_item(row)->get_model();
    frame_preview(CAT_ITEM_DISTANCE, cat_size_figure(model));
    if (preview_view) {
        // Aims at height 0, where the model's centre is put below.
        ViewCamera camera;
        preview_view->get_camera(&camera);
        camera.target.z = 0.0f;
        preview_view->set_camera(&camera);
    }
    Actor* actor = add_preview_actor(row, &model_actor, true);
    if (!actor) return;
    const Model* m = cat_model_of(model);
    const D3DVECTOR c = m ? m->bound_centre : D3DVECTOR{0, 0, 0};
    // Shifts the model so that the centre of its bounds, rather than its own origin, lies at the
    // scene's origin.
    actor->set_position_xyz(-c.x, -c.y, -c.z);
    preview_scene.add_actor(actor);
    actor->visible = 1;
}

// Moves the camera, not the actors, so set members keep their places and the lights stay fixed to
// the scene. The heading carries over to the next pick, as frame_preview() changes only the
// distance.
void InterIn::turn_preview(float angle) {
    if (!preview_view) return;
    ViewCamera camera;
    preview_view->get_camera(&camera);
    camera.heading -= angle;
    preview_view->set_camera(&camera);
}

void InterIn::render_preview() {
    if (!visible || !preview_view || tutorial_gate_closed()) return;
    if (preview_view->can_render()) preview_view->render(1);
}
