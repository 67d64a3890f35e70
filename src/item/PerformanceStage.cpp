/*
 * Runs short-lived effects built from a model, particles and a bitmap, and placed by screen
 * pixels. `init` comes first, since `add_effect` turns pixels into scene positions through the
 * view's camera. Each `process` call puts the effects that are due into the sector, moves the
 * travelling ones by one step and removes the finished ones; `render` draws the 3D layer and then
 * the bitmaps. The stage owns its effects, and an effect takes its actor out of the sector as it
 * is destroyed, so the effects must go before the sector does.
 */
#include "item/PerformanceStage.h"

#include "item/ItemRes.h"
#include "item/ModelRes.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/Model.h"
#include "render/BoundBox.h"
#include "render/Light.h"
#include "render/TextureManager.h"
#include "render/VgaBuf.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "scene/particle/ParticleEmitterInstance.h"
#include "scene/particle/ParticleEmitterManager.h"
#include "scene/particle/ParticleEmitterRes.h"
#include "shell/DisplayMode.h"
#include "shell/Sys.h"
#include "ui/View2D.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
constexpr float STAGE_SPAN = 50000.0f;
constexpr float HALF_TURN = 1.5707964f;
constexpr const char* DEFAULT_EFFECT_ITEM = "Sculpture-04";
constexpr float STRAIGHT_PIXELS_PER_TICK = 15.0f * 30.0f; // at one second per tick
// Applied to squared distances, not to plain lengths: with a `step_length` of 25, anything from 16
// to 34 passes.
constexpr int32_t ARC_TOLERANCE = 9;                       // squared pixels

int32_t stage_now() {
    return int32_t(sys.game_time_ms);
}

// Left squared, as the arc only compares lengths: (0, 0) to (3, 4) gives 25. The sum is made in 64
// bits and capped, because 50000 squared already exceeds an int32_t.
int32_t squared_distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const int64_t dx = x2 - x1, dy = y2 - y1;
    return int32_t(std::min<int64_t>(dx * dx + dy * dy, INT32_MAX));
}
} // namespace

// ---- one effect

void StageEffect::init(const char* model_name, const char* particle_name, const char* bitmap, Texture* texture,
                       int32_t width, int32_t height) {
    // A second call does nothing until `deinit` has run; it would otherwise overwrite the pointer
    // to a live actor.
    if (initialised) return;
    initialised = 1;
    ActorDef* def = nullptr;
    if (model_name && *model_name) {
        model = model_res.find(model_name, 0);
        if (UniqueModel* unique = model ? model_res.get_unique(model) : nullptr) def = unique->get_model();
    }
    // A name that finds no model shows the default item, as an effect without a name does.
    if (!def) {
        model = item_res.find_item(DEFAULT_EFFECT_ITEM);
        is_item_model = 1;
        if (model) def = item_res.get_item(model)->get_model();
    }
    // With no model at all there is no actor, but the effect still keeps its place and times and
    // can show its bitmap.
    if (def) {
        // The layer's camera sees the whole stage: the model is never culled.
        if (def->model) def->model->bound_radius = BOUND_RADIUS;
        actor = new Actor;
        actor->def = def;
        actor->init();
        actor->set_position_xyz(0, 0, 0);
        actor->set_yaw(0);
        actor->set_scale(1.0f);
        actor->owner = this;
        if (!is_item_model) actor->model_kind = 1;
    }
    if (particle_name && *particle_name) {
        particle_system = particle_emitter_res.find(particle_name, 1);
        ParticleScriptEntry* script = particle_system ? particle_emitter_res.entry(particle_system) : nullptr;
        if (script && script->emitter_template) {
            particle_instance = particle_emitter_manager.create(nullptr, script->emitter_template, {0, 0, 0},
                                                                {0, 0, 0}, 0, 0.0f, 0, 0, this);
            // `move_to_screen_point` moves the actor alone, so the particles depend on this link
            // to travel with the effect.
            if (ParticleEmitterInstance* in = particle_emitter_manager.get(particle_instance); in && actor)
                in->attach_to(actor, nullptr);
        }
    }
    if (bitmap && *bitmap && texture) {
        // At most 8 characters are copied; the ninth byte is still zero from the field's
        // initialiser and ends the string.
        std::strncpy(bitmap_name, bitmap, sizeof bitmap_name - 1);
        // Borrowed: `deinit` does not release the texture, so the caller must keep it until the
        // effect is gone.
        bitmap_texture = texture;
        bitmap_width = width;
        bitmap_height = height;
        has_bitmap = 1;
    }
}

// Also run by the destructor, so it may come twice: the particle number and the actor are zeroed
// once released, and the second pass finds nothing to do.
void StageEffect::deinit() {
    // The particles go before the actor they are attached to. The manager is asked first, as the
    // instance may no longer exist.
    if (particle_instance && particle_emitter_manager.get(particle_instance)) {
        particle_emitter_manager.stop(particle_instance);
        particle_emitter_manager.remove(particle_instance);
    }
    particle_instance = 0;
    if (actor) {
        if (actor->sector) actor->sector->remove_actor(actor);
        delete actor;
        actor = nullptr;
        if (is_item_model) {
            // The effects share the item's one model: the last of them to go releases it, the
            // others' actors would draw a freed model.
            bool shared = false;
            for (const StageEffect* other : performance_stage.effects)
                shared = shared || (other != this && other->actor && other->is_item_model && other->model == model);
            if (model && !shared) item_res.get_item(model)->release_model();
        } else if (UniqueModel* unique = model ? model_res.get_unique(model) : nullptr) {
            unique->free_model();
        }
    }
    initialised = 0;
}

// Not a plain query: the first call that finds the effect arrived also starts its linger by
// setting `end_time`. A timed effect never counts as arrived here.
bool StageEffect::is_arrived() {
    bool arrived = false;
    // Exact float equality works because both positions come from `screen_to_scene`: at t = 1 the
    // curve yields the end pixel itself, which gives the same scene point while the camera stays
    // put.
    if (mode == ARC)
        arrived = position[0] == target_position[0] && position[1] == target_position[1] &&
                  position[2] == target_position[2];
    else if (mode == STRAIGHT)
        arrived = step_index == step_count;
    if (arrived && end_time == -1) end_time = stage_now() + linger;
    return arrived;
}

// A cubic Bezier curve in screen pixels, cut to whole ones; 0 gives the start and 1 the end. At
// 0.5 the weights are 1/8, 3/8, 3/8 and 1/8: from (100, 400) to (300, 200) with controls (200,
// 200) and (100, 300) that is (162.5, 262.5), kept as (162, 262).
void StageEffect::curve_point(float at, int32_t& x, int32_t& y) const {
    const float u = 1.0f - at;
    const float a = u * u * u, b = 3 * u * u * at, c = 3 * u * at * at, d = at * at * at;
    x = int32_t(a * float(start_x) + b * float(control1_x) + c * float(control2_x) + d * float(end_x));
    y = int32_t(a * float(start_y) + b * float(control1_y) + c * float(control2_y) + d * float(end_y));
}

// ---- the layer

void PerformanceStage::init() {
    if (loaded) return;
    scene = new Scene;
    scene->init();
    const BoundBox box = {{-STAGE_SPAN, -STAGE_SPAN, -STAGE_SPAN}, {STAGE_SPAN, STAGE_SPAN, STAGE_SPAN}};
    scene->reset(&box);
    sector = scene->add_sector();
    sector->reset(box);
    scene->build_sector_tree();
    view = new View3D;
    view->init();
    view->set_scene(scene);
    view->set_viewport(&vga_buf, &vga_buf_back, 0, 0, cur_display_mode.width - 1, cur_display_mode.height - 1);
    view->set_fog_enabled(0);
    ViewCamera camera;
    camera.init();
    camera.projection = 1;
    // `screen_to_scene` puts effects on the plane through this point, so they lie around the
    // middle of the scene's box.
    camera.target = {0, 0, 0};
    camera.heading = HALF_TURN;
    camera.tilt = -HALF_TURN;
    camera.fov_factor = 1.0f;
    camera.ortho_scale = 0.3f;
    view->set_camera(&camera);
    // Drawn over the frame: the depth starts afresh, the colour stays.
    view->set_clear(0, 1, Color{});
    scene->add_light()->init(Light::AMBIENT);
    // Numbers start again with each `init`, so an id kept from before a `deinit` may match a new
    // effect.
    next_id = 1;
    held_texture = texture_manager.get("INGRPREV");
    const uint8_t stage_colour[4] = {231, 207, 160, 0};
    std::memcpy(colour, stage_colour, sizeof colour);
    loaded = 1;
}

void PerformanceStage::deinit() {
    // Each effect leaves the list before it goes: an effect that goes looks through the list
    // for others sharing its model, and a freed one is no longer there to be read.
    while (!effects.empty()) {
        StageEffect* e = effects.back();
        effects.pop_back();
        delete e;
    }
    // Safe to drop only now that the effects, whose actors were in this sector, are gone.
    if (scene && sector) scene->remove_sector(sector);
    sector = nullptr;
    delete scene;
    scene = nullptr;
    if (view) view->deinit();
    delete view;
    view = nullptr;
    if (held_texture) texture_manager.release(held_texture);
    held_texture = nullptr;
    loaded = 0;
}

void PerformanceStage::screen_to_scene(int32_t x, int32_t y, float out[3]) const {
    // A layer without its view keeps effects at their screen points.
    out[0] = float(x), out[1] = float(y), out[2] = 0;
    if (!view) return;
    D3DVECTOR ray[2];
    view->unproject(float(x), float(y), ray);
    // The point of the picking ray on the plane through the camera's target.
    const D3DVECTOR d = {ray[1].x - ray[0].x, ray[1].y - ray[0].y, ray[1].z - ray[0].z};
    const float len2 = d.x * d.x + d.y * d.y + d.z * d.z;
    const D3DVECTOR target = view->camera.target;
    // Projects the target onto the ray: k is 0 at its first point and 1 at its second. A ray from
    // z = -100 to z = 100 with the target at 0 gives 100 * 200 / 40000 = 0.5, the midpoint. A ray
    // of no length keeps its first point instead of dividing by zero.
    const float k = len2 > 0 ? ((target.x - ray[0].x) * d.x + (target.y - ray[0].y) * d.y +
                                (target.z - ray[0].z) * d.z) / len2
                             : 0;
    out[0] = ray[0].x + k * d.x;
    out[1] = ray[0].y + k * d.y;
    out[2] = ray[0].z + k * d.z;
}

// Keeps the scene position, the actor and the screen point in step. Arrival is judged by the
// first, arc steps are measured from the last, so moves should go through here.
void PerformanceStage::move_to_screen_point(StageEffect& e, int32_t x, int32_t y) const {
    screen_to_scene(x, y, e.position);
    if (e.actor) e.actor->set_position_xyz(e.position[0], e.position[1], e.position[2]);
    e.current_x = x;
    e.current_y = y;
}

// The end point decides the kind of effect, and a travelling effect ignores `duration`. With
// neither a duration nor an end point the mode stays 0: the effect appears on the next `process`
// and stays until `remove_effect` or `deinit`.
int32_t PerformanceStage::add_effect(const char* model_name, const char* particle_name, int32_t start_x,
                                     int32_t start_y, int32_t delay, int32_t duration, int32_t end_x, int32_t end_y,
                                     int32_t linger, bool arc, const char* bitmap_name, Texture* bitmap_texture,
                                     int32_t bitmap_width, int32_t bitmap_height) {
    auto* e = new StageEffect;
    e->init(model_name, particle_name, bitmap_name, bitmap_texture, bitmap_width, bitmap_height);
    move_to_screen_point(*e, start_x, start_y);
    e->start_x = e->end_x = start_x;
    e->start_y = e->end_y = start_y;
    e->linger = linger;
    const int32_t now = stage_now();
    if (duration != 0 && end_x == -1 && end_y == -1) {
        e->mode = StageEffect::TIMED;
        e->show_time = now + delay;
        // Added at 10000 with delay 500, duration 2000 and linger 300, it shows at 10500 and goes
        // at 12800.
        e->end_time = e->show_time + duration + linger;
    } else if (end_x >= 0 && end_y >= 0) {
        e->show_time = now + delay;
        // The travel time is not known yet; `is_arrived` fills this in at the end of the flight.
        e->end_time = -1;
        screen_to_scene(end_x, end_y, e->target_position);
        e->end_x = end_x;
        e->end_y = end_y;
        if (arc) {
            e->mode = StageEffect::ARC;
            // The controls bend the path: from (100, 400) to (300, 200) they are (200, 200) and
            // (100, 300).
            e->control1_x = (start_x + end_x) / 2;
            e->control1_y = end_y;
            e->control2_x = start_x;
            e->control2_y = (start_y + end_y) / 2;
            // Not above 0, which tells `step_arc` that the length of a step has still to be
            // measured.
            e->step_length = -1;
            e->t = 0;
            // About one step for every 3 pixels of the longer axis: 99 pixels give 33 steps, 100
            // give 34.33, and `dt` is the inverse.
            const int32_t u = std::max(std::abs(start_x - end_x), std::abs(start_y - end_y));
            float n = float(u) / 3.0f + (u % 3 ? 1.0f : 0.0f);
            // A flight to its own start point arrives in one step.
            if (n <= 0) n = 1;
            e->dt = 1.0f / n;
        } else {
            // The speed is fixed here from this one frame's elapsed time, and `process` then takes
            // one step per call. At 33 ms a step is 14.85 pixels, so 100 pixels give 6 steps,
            // raised to 7 by the remainder, of 14.29 pixels each.
            e->mode = StageEffect::STRAIGHT;
            const int32_t dx = end_x - start_x, dy = end_y - start_y;
            const int32_t len = std::max(std::abs(dx), std::abs(dy));
            // A frame with no elapsed time still moves: it counts as one millisecond.
            const float s = STRAIGHT_PIXELS_PER_TICK * float(std::max<uint32_t>(sys.elapsed_ms, 1)) / 1000.0f;
            int32_t count = int32_t(float(len) / s);
            // Below 3 ms `s` is under one pixel and its whole part is 0, which the remainder must
            // not be taken by.
            if (int32_t(s) > 0 && len % int32_t(s) != 0) ++count;
            if (count < 1) count = 1;
            e->step_count = count;
            e->step_dx = float(dx) / float(count);
            e->step_dy = float(dy) / float(count);
            e->step_index = 0;
        }
    }
    e->id = next_id++;
    effects.push_back(e);
    return e->id;
}

StageEffect* PerformanceStage::find_effect(int32_t id) const {
    for (StageEffect* e : effects)
        if (e->id == id) return e;
    return nullptr;
}

void PerformanceStage::remove_effect(int32_t id) {
    for (size_t i = 0; i < effects.size(); ++i)
        if (effects[i]->id == id) {
            // Deleting while still listed is fine: the search for others sharing the model skips
            // the effect itself.
            delete effects[i]; // stops its particles and takes its actor out of the sector
            effects.erase(effects.begin() + std::ptrdiff_t(i));
            return;
        }
}

// Equal steps of t would make the speed vary along the curve, so the first step that really moves
// sets a screen length and later steps search for the t that matches it.
void PerformanceStage::step_arc(StageEffect& e) const {
    int32_t x = 0, y = 0;
    // At t = 0 the point is the start itself and the distance 0, so measuring waits for a later
    // call.
    if (e.step_length <= 0) {
        e.curve_point(e.t, x, y);
        const int32_t d = squared_distance(e.current_x, e.current_y, x, y);
        if (d > 0) {
            e.step_length = d;
            e.step_length_t = e.t;
        }
        move_to_screen_point(e, x, y);
        e.t = std::min(e.t + e.dt, 1.0f);
        return;
    }
    float next = std::min(e.t + e.dt, 1.0f);
    float h = e.dt;
    // Bisection on t: too long a step goes back by half of `h`, too short a one goes on, and `h`
    // halves each time. For a `step_length` of 25, a trial of 64 goes back and a next trial of 16
    // is accepted.
    for (;;) {
        e.curve_point(next, x, y);
        // Near the end no point is far enough away, so the search runs past 1; stopping at exactly
        // 1 lands on the end pixel, as `is_arrived` requires.
        if (next > 1.0f) {
            next = 1.0f;
            break;
        }
        const int32_t d = squared_distance(e.current_x, e.current_y, x, y);
        if (std::abs(d - e.step_length) <= ARC_TOLERANCE) break;
        next += d > e.step_length ? -h / 2 : h / 2;
        h /= 2;
        // Once halving has worn `h` down to nothing the search could not move any more, so it
        // starts over with a wide step.
        if (h == 0) h = e.dt / 2;
    }
    e.t = next;
    e.curve_point(e.t, x, y);
    move_to_screen_point(e, x, y);
}

void PerformanceStage::process() {
    const int32_t now = stage_now();
    for (size_t i = 0; i < effects.size(); ++i) {
        // This reference is dead once `remove_effect` has run, so nothing below that call may use
        // it.
        StageEffect& e = *effects[i];
        // Without a sector nothing is ever shown, and effects that are not shown neither move nor
        // expire.
        if (now >= e.show_time && !e.shown && sector) {
            if (e.actor) sector->add_actor(e.actor);
            e.shown = 1;
        }
        if (!e.shown) continue;
        bool remove = false;
        switch (e.mode) {
        case StageEffect::TIMED:
            remove = now >= e.end_time;
            break;
        case StageEffect::STRAIGHT:
            // The last step and the arrival fall on different ticks: the effect is seen at its end
            // point before its linger starts, even when that is 0.
            if (!e.is_arrived()) {
                ++e.step_index;
                move_to_screen_point(e, int32_t(float(e.start_x) + float(e.step_index) * e.step_dx),
                                     int32_t(float(e.start_y) + float(e.step_index) * e.step_dy));
            } else {
                remove = now >= e.end_time;
            }
            break;
        case StageEffect::ARC:
            if (!e.is_arrived())
                step_arc(e);
            else
                remove = now >= e.end_time;
            break;
        default:
            break;
        }
        // The effect that moves into this place is looked at on the next tick.
        if (remove) remove_effect(e.id);
    }
}

void PerformanceStage::render() {
    if (!loaded || !view || effects.empty()) return;
    view->pre_render();
    if (view->can_render()) view->render(0);
    for (const StageEffect* e : effects) {
        if (!e->has_bitmap) continue;
        // Centred on the screen point: 64 pixels wide at x = 200, it covers 168 to 231.
        const int32_t x = e->current_x - e->bitmap_width / 2, y = e->current_y - e->bitmap_height / 2;
        view_2d.draw_texture(x, y, e->bitmap_texture, 0xFFFFFFFF, 0, 0, 0, -1, -1, -1, -1, 0,
                             x + e->bitmap_width - 1, y + e->bitmap_height - 1, 0.0f);
    }
    view_2d.render();
}
