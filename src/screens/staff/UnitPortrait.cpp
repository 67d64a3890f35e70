// The live 3D figures of the panels: the view and light of a preview scene, the choice of models
// of a unit or of a staff-table record, and the figure built from them.
#include "screens/staff/UnitPortrait.h"

#include "core/ErrorReport.h"
#include "core/Misc.h"
#include "item/ModelRes.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/AnimDef.h"
#include "mesh/BoneTree.h"
#include "mesh/Material.h"
#include "mesh/Model.h"
#include "mesh/Plane.h"
#include "render/BoundBox.h"
#include "render/Light.h"
#include "render/TextureManager.h"
#include "render/TransformNode.h"
#include "render/VgaBuf.h"
#include "scene/ActorArray.h"
#include "scene/Color.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "shell/Sys.h"
#include "tables/AnimationRes.h"
#include "tables/StaffRes.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/BaseView.h"

#include <new>

namespace {
constexpr BoundBox PREVIEW_BOUNDS = {{-10.0f, -10.0f, -1000.0f}, {50000.0f, 50000.0f, 3000.0f}};
// The owner kinds the views' actor handler reads: none, and a head whose model stays in use.
constexpr int32_t OWNER_NONE = -1, OWNER_HEAD = 24;
// Idle actions: whole-body male, whole-body female, body male, body female.
constexpr int32_t IDLE_WHOLE_MALE = 3, IDLE_WHOLE_FEMALE = 4, IDLE_BODY_MALE = 5, IDLE_BODY_FEMALE = 6;

// The body's bone nodes and their number, from its instance plane.
TransformNode* body_bones(const Actor* a, int32_t& count) {
    // An actor built from parts carries its bones itself; for others they belong to the plane.
    // Without a plane the count is 0, so a caller's range check turns down every index.
    if (a->from_parts) {
        count = a->bone_count;
        return a->bones;
    }
    count = a->plane ? a->plane->bone_count : 0;
    return a->plane ? a->plane->bones : nullptr;
}

// Prefers the bone tree of the model's definition and falls back to that of the animation set;
// null when neither has one.
const BoneTree* body_skeleton(const Actor* a) {
    if (a->def && a->def->model && a->def->model->bone_tree) return a->def->model->bone_tree;
    return a->anim_set ? a->anim_set->bone_tree : nullptr;
}

// Every material of the instance without its shine; optionally lit flat white.
void clear_shine(Actor* actor, bool white_diffuse) {
    Plane* p = actor->plane;
    if (!p || !p->materials) return;
    for (int32_t i = 0; i < p->material_count; ++i) {
        Material& m = p->materials[i];
        m.specular = 0;
        if (white_diffuse) {
            m.power = 0;
            m.diffuse = 0xFFFFFFFF;
        }
    }
}

// Adds the model's actor to the array, owned by the figure's own owner of that kind which
// stands for the model's record.
Actor* add_figure_actor(ActorArray& actors, ActorDef* model, UnitModelOwner& owner, UnitModelUse* record,
                        int32_t owner_kind, bool white_diffuse, int32_t& slot) {
    // The slot goes back to the caller with the actor, since removal from the array later goes by
    // slot and not by pointer.
    slot = actors.add(model);
    Actor* actor = actors.get_actor(slot);
    if (!actor) return nullptr;
    actor->set_event_callback(BaseView::on_actor_event);
    owner.type = owner_kind;
    owner.use = record;
    actor->owner = &owner;
    clear_shine(actor, white_diffuse);
    return actor;
}

// The idle animation of the model class (or the record's own, where the look asks for it and
// the record names one), from its start.
void start_idle(Actor* body, const PortraitModels& m, const PortraitLook& look) {
    // An animation set the actor already has wins; only without one is the set of the model class
    // looked up. If there is still none, the figure stays without an animation.
    if (!body->anim_set) {
        const ModelClass* c = model_res.get_class(m.model_class);
        if (c && c->anim_set) body->anim_set = animation_res(c->anim_set);
    }
    if (!body->anim_set) return;
    const PortraitStart start = look.start;
    const bool male = Unit::gender_of_kind(m.model_class) == Unit::MALE;
    // A whole-body male gets action 3 and a separate female body 6. The record's own action then
    // replaces this only for a whole-body model, and 0 counts as a valid action there because only
    // negative values mean none.
    int32_t action =
        m.whole ? (male ? IDLE_WHOLE_MALE : IDLE_WHOLE_FEMALE) : (male ? IDLE_BODY_MALE : IDLE_BODY_FEMALE);
    if (look.own_idle && m.whole && m.idle_action >= 0) action = m.idle_action;
    const char* name = get_action_anim_name(action, OWNER_NONE, body);
    // PortraitStart::ZERO matches neither branch below and keeps this 0.
    uint32_t at = 0;
    if (start == PortraitStart::NOW) {
        // Here the start is the game clock itself, not an offset picked within the clip.
        at = sys.game_time_ms;
    } else if (start == PortraitStart::RANDOM) {
        int16_t subset = 0;
        // The search also fills in the subset, which get_animation needs together with the index.
        // An index of 0 or less counts as not found and leaves the start at 0.
        const int32_t index = body->anim_set->find_animation(name, int8_t(OWNER_NONE), body, subset);
        if (index > 0) {
            // The cast drops the fraction: a length of 0.6 becomes 0, and the test below then
            // keeps random from being called with 0.
            const int32_t length = int32_t(body->anim_set->get_animation(index, subset).length());
            // A clip shorter than a millisecond has no point to start from but its first.
            at = length >= 1 ? uint32_t(misc.random(length)) : 0;
        }
    }
    body->set_animation(body->anim_set, name, at, 1, 0, 0);
}
} // namespace

void init_portrait_view(View3D& view, Scene& scene, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                        float distance, float target_x) {
    view.init();
    view.set_clear(0, 1, Color{});
    view.set_viewport(&vga_buf, &vga_buf_back, x1, y1, x2, y2);
    view.set_ranges(8.0f, 16392.0f, 16392.0f);
    view.set_scene(&scene);
    ViewCamera camera;
    camera.init();
    camera.target = {target_x, 0.0f, 72.0f};
    camera.heading = 20.5f;
    camera.tilt = camera.roll = 0.0f;
    camera.distance = distance;
    view.set_camera(&camera);
}

void light_portrait_scene(Scene& scene) {
    // The reset comes before add_light because it empties the scene; the other way round the new
    // light would be lost.
    scene.reset(&PREVIEW_BOUNDS);
    Light* light = scene.add_light();
    if (!light) return;
    light->init(Light::AMBIENT);
    light->intensity = 1.0f;
    light->colour[0] = light->colour[1] = light->colour[2] = light->colour[3] = 255;
    light->set_changed();
}

PortraitModels portrait_models_of_unit(int32_t unit_id) {
    PortraitModels m;
    Unit* unit = unit_array.get_unit(unit_id);
    // The empty result has a null model, which build_portrait_figure takes as nothing to show.
    if (!unit) return m;
    // A unit with a unique model never falls back to body and head: if its record is missing, the
    // result stays empty.
    if (unit->has_unique_model()) {
        if (UniqueModel* rec = model_res.get_unique(unit->appearance.unique_model)) {
            m.record = rec;
            m.model = rec->get_model();
            m.model_class = rec->model_class;
            m.whole = true;
            m.idle_action = rec->idle_action;
        }
        return m;
    }
    if (UnitBody* rec = model_res.get_body(unit->appearance.body)) {
        m.record = rec;
        m.model = rec->get_model();
        m.model_class = rec->model_class;
    }
    // The head is looked up even when the body record is missing, but build_portrait_figure stops
    // at the null model, so a head is never shown alone.
    m.head = model_res.get_head(unit->appearance.head);
    // A guest wears its own skin and face, as at its table.
    if (unit->is_customer()) {
        // The skin comes from the appearance's head_texture and the face from the head variant.
        // Both are applied only if the look has customer set as well.
        m.skin_texture = unit->appearance.head_texture;
        m.face_texture = unit->get_head_variant();
    }
    return m;
}

PortraitModels portrait_models_of_record(const StaffInfo& record) {
    PortraitModels m;
    // Both conditions are needed: a chef with a head model, or any other record without one, takes
    // the body path below.
    if (record.unit_id == Unit::TYPE_CHEF && record.head_model == 0) {
        if (UniqueModel* rec = model_res.get_unique(record.model)) {
            m.record = rec;
            m.model = rec->get_model();
            m.model_class = rec->model_class;
            m.whole = true;
            m.idle_action = rec->idle_action;
        }
        return m;
    }
    if (UnitBody* rec = model_res.get_body(record.model)) {
        m.record = rec;
        m.model = rec->get_model();
        m.model_class = rec->model_class;
    }
    m.head = model_res.get_head(record.head_model);
    return m;
}

void remove_portrait_figure(Scene& scene, ActorArray& actors, PortraitFigure& figure) {
    // The head goes first because its root may hang on a bone of the body; detaching it keeps it
    // from pointing at bones of a removed actor. Each actor leaves the scene before the array
    // drops it. Clearing the pointers makes a second call do nothing.
    if (figure.head) {
        if (TransformNode* root = figure.head->get_root()) root->set_parent(nullptr);
        scene.remove_actor(figure.head);
        actors.remove(figure.head_slot);
        figure.head = nullptr;
        figure.head_slot = 0;
    }
    if (figure.body) {
        scene.remove_actor(figure.body);
        actors.remove(figure.body_slot);
        figure.body = nullptr;
        figure.body_slot = 0;
    }
}

void attach_portrait_head(Actor* body, Actor* head, int32_t tuning_bone) {
    TransformNode* root = head ? head->get_root() : nullptr;
    if (!body || !root) return;
    int32_t count = 0;
    TransformNode* bones = body_bones(body, count);
    const BoneTree* tree = body_skeleton(body);
    int32_t bone = tree ? tree->find_bone(1) : BoneTree::NONE;
    // The tuning bone is an index into the body's bones, not a bone id, and gets the same range
    // check: with 30 bones, 29 is accepted and 30 is refused.
    if (bone == BoneTree::NONE) bone = tuning_bone;
    // A bone the body does not have would be read past its bones: the head stays unattached.
    if (!bones || bone < 0 || bone >= count) return;
    // This points into the body's own bone array, so the link must be undone before the body is
    // removed, as remove_portrait_figure does.
    root->set_parent(&bones[bone]);
    root->dirty = 1;
}

void put_customer_textures(Actor* body, int32_t skin_texture, int32_t face_texture) {
    Plane* mesh = body ? body->plane : nullptr;
    if (!mesh) return;
    // A missing skin record or an empty file name skips only the skin; the face below is still
    // tried.
    if (ModelTexture* skin = model_res.get_texture(skin_texture); skin && skin->file_name[0]) {
        // Taken by name for the materials, which keep their own references.
        if (Texture* t = texture_manager.get(skin->file_name)) {
            mesh->put_first_texture(t, false);
            texture_manager.release(t);
        }
    }
    // The face follows the skin because both calls work on the same mesh, and the later one
    // prevails wherever they reach the same material.
    if (ModelTexture* face = model_res.get_texture(face_texture)) mesh->put_first_texture(face->get_texture(), true);
}

void build_portrait_figure(Scene& scene, ActorArray& actors, PortraitFigure& figure, const PortraitModels& m,
                           const PortraitLook& look) {
    // The old figure goes before the model is checked, so building from empty models leaves the
    // preview without a figure.
    remove_portrait_figure(scene, actors, figure);
    if (!m.model) return;
    figure.body = add_figure_actor(actors, m.model, figure.body_owner, m.record, OWNER_NONE, look.white_diffuse,
                                   figure.body_slot);
    if (!figure.body) return;
    if (look.customer) put_customer_textures(figure.body, m.skin_texture, m.face_texture);
    start_idle(figure.body, m, look);
    scene.add_actor(figure.body);
    figure.body->visible = 1;

    // From here on each early return leaves a complete body without a head, which is a valid
    // figure.
    if (!m.head) return;
    ActorDef* head_model = m.head->get_model();
    if (!head_model) return;
    figure.head = add_figure_actor(actors, head_model, figure.head_owner, m.head, OWNER_HEAD, look.white_diffuse,
                                   figure.head_slot);
    if (!figure.head) return;
    scene.add_actor(figure.head);
    figure.head->visible = 1;
    attach_portrait_head(figure.body, figure.head, look.head_bone);
    // The user source is tested first, so a customer with such a head gets 1.0 and not -0.3. Any
    // other head is left where it is.
    if (m.head->source == UnitBody::FROM_USER)
        figure.head->set_position_xyz(1.0f, 0.0f, 0.0f);
    else if (look.customer)
        figure.head->set_position_xyz(-0.3f, 0.0f, 0.0f);
}

void UnitPortrait::init(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float distance, float target_x) {
    // Makes init repeatable: an earlier view, actor array and figure are freed before new ones are
    // made.
    deinit();
    scene.init();
    view = new (std::nothrow) View3D;
    actors = view ? new (std::nothrow) ActorArray : nullptr;
    if (!view || !actors) error_report.out_of_memory();
    // Only the figure is reset; look and shown keep what the owner has set in them.
    figure = PortraitFigure{};
    init_portrait_view(*view, scene, x1, y1, x2, y2, distance, target_x);
}

// Call this before show_unit: it empties the scene, and a figure already built would drop out of
// it while its pointers stayed set.
void UnitPortrait::set_up_light() {
    light_portrait_scene(scene);
}

void UnitPortrait::show_unit(int32_t unit_id) {
    if (!actors) return;
    // The old figure goes even if the new unit does not exist, so an unknown id blanks the
    // portrait. The look is read during the build, so changing it later affects only the next
    // figure.
    remove_portrait_figure(scene, *actors, figure);
    if (!unit_array.get_unit(unit_id)) return;
    build_portrait_figure(scene, *actors, figure, portrait_models_of_unit(unit_id), look);
}

void UnitPortrait::clear() {
    // The figure is taken out while the scene still holds its actors, then the scene is emptied
    // without bounds.
    if (actors) remove_portrait_figure(scene, *actors, figure);
    scene.reset(nullptr);
}

void UnitPortrait::render() {
    if (!shown || !view) return;
    if (view->can_render()) view->render(1);
}

// Takes the pointers by reference and nulls them, so a repeated call does nothing. A figure's own
// pointers are not touched here, so the caller must remove the figure first.
void free_portrait_view(View3D*& view, ActorArray*& actors) {
    if (actors) {
        actors->clear();
        delete actors;
        actors = nullptr;
    }
    if (view) {
        view->deinit();
        delete view;
        view = nullptr;
    }
}

// The order matters: the figure needs both scene and actor array to be removed, so these go after
// it. As init starts with this call, scene.deinit also runs on a scene that was never initialised.
void UnitPortrait::deinit() {
    if (actors) remove_portrait_figure(scene, *actors, figure);
    free_portrait_view(view, actors);
    scene.deinit();
}
