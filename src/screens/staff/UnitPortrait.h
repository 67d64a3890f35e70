#pragma once
// A live 3D figure of a person inside a rectangle of a panel: a scene of its own holding the
// person's model (one whole-body model, or a body with the head hung on its head bone) playing
// its idle animation, lit by one white ambient light and rendered by a view of its own straight
// onto the screen's colour and depth surfaces. The chef assignment window, the dialogue box,
// the customer panel and the dish-offer dialog show their people this way; the staff screen's
// preview is built by the same helpers below.
#include "item/ModelRes.h"
#include "scene/Scene.h"

#include <cstdint>

class Actor;
class ActorArray;
class ActorDef;
class UnitHead;
class View3D;
class WorldObject;
struct StaffInfo;

// How the idle animation's start time is chosen.
enum class PortraitStart : uint8_t { RANDOM, NOW, ZERO };

// The models a figure is built from: the whole-body or body model with the record it comes
// from, and the head record (null for a whole-body model or a body without head). A customer
// also names the textures it wears: its skin and its face (texture records, 0 none).
struct PortraitModels {
    UnitModelUse* record = nullptr;
    ActorDef* model = nullptr;
    int16_t model_class = 0;
    bool whole = false;
    UnitHead* head = nullptr;
    int16_t idle_action = -1; // the whole-body record's own idle action, -1 none
    int16_t skin_texture = 0;
    int16_t face_texture = 0;
};

// A shown figure's actors with their slots in the owner's actor array, and the owners the
// actors report to the views' actor handler: the figure's own, never the shared records. The
// actors point at the owners, so a built figure stays where it was built.
struct PortraitFigure {
    Actor* body = nullptr;
    Actor* head = nullptr;
    int32_t body_slot = 0;
    int32_t head_slot = 0;
    UnitModelOwner body_owner;
    UnitModelOwner head_owner;
};

// How one use of the helpers builds its figure.
struct PortraitLook {
    int32_t head_bone = 0; // the body's bone for the head when it has no bone id 1
    PortraitStart start = PortraitStart::RANDOM;
    bool white_diffuse = false; // also power 0 and opaque white diffuse
    bool customer = false;      // a customer's head sits 0.3 back
    // The whole-body record's own idle action in place of the class idle, where it names one.
    bool own_idle = false;
};

// The view of a preview over the screen's colour and depth surfaces in the rectangle (inclusive),
// depth cleared but not colour, near 8 and far 16392, looking at (target_x, 0, 72) from the
// distance at heading 20.5.
void init_portrait_view(View3D& view, Scene& scene, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                        float distance, float target_x);
// Empties the scene with the preview bounds and lights it with one white ambient light.
void light_portrait_scene(Scene& scene);
// The models of a unit (its unique model when it has one, else its body and head); nothing
// for a unit whose model records are missing.
PortraitModels portrait_models_of_unit(int32_t unit_id);
// The models of a staff-table record: a chef record without head is a whole-body model.
PortraitModels portrait_models_of_record(const StaffInfo& record);
// Takes the figure's actors out of the scene and the actor array (the head first, detached).
void remove_portrait_figure(Scene& scene, ActorArray& actors, PortraitFigure& figure);
// Replaces the figure by one of these models; nothing when the model is missing.
void build_portrait_figure(Scene& scene, ActorArray& actors, PortraitFigure& figure,
                           const PortraitModels& models, const PortraitLook& look);
// Frees a preview's actors (with their actor array) and its view.
void free_portrait_view(View3D*& view, ActorArray*& actors);
// Dresses a customer's body in the textures it names: the skin on every textured material of
// its mesh, then the face on those of the mesh and of each of its levels of detail.
void put_customer_textures(Actor* body, int32_t skin_texture, int32_t face_texture);
// Hangs the head on the body's bone id 1, else on the tuning bone when the body has no bone
// id 1 (or no bone tree), and only on a bone the body has; otherwise it stays unattached.
void attach_portrait_head(Actor* body, Actor* head, int32_t tuning_bone);

class UnitPortrait {
public:
    Scene scene;
    View3D* view = nullptr;
    ActorArray* actors = nullptr;
    PortraitFigure figure;
    PortraitLook look;
    uint8_t shown = 0; // its owner shows it: `render` draws only then

    UnitPortrait() = default;
    UnitPortrait(const UnitPortrait&) = delete;
    UnitPortrait& operator=(const UnitPortrait&) = delete;
    ~UnitPortrait() { deinit(); }

    // Rectangle in screen pixels (inclusive), the camera's distance and target x.
    void init(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float distance, float target_x);
    void set_up_light();
    void show_unit(int32_t unit_id);
    void clear();
    void render();
    void deinit();
};
