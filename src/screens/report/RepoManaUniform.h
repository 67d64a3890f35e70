#pragma once
// One staff figure of the management tab's uniform page: a scene of its own with a body (and
// its head) wearing a uniform and playing an idle animation, rendered by a view of its own into
// a rectangle of the screen.
#include "scene/Scene.h"
#include "screens/staff/UnitPortrait.h"
#include "unit/UnitAppearance.h"
#include "scene/WorldObject.h"

#include <cstdint>

class ActorArray;
class View3D;

class UniformPreview {
public:
    int16_t kind = 0;    // unit type shown
    int16_t uniform = 0; // `uniform_res` number shown, 0 none
    uint8_t sex = 1;     // 1 male, 2 female
    int16_t idle_variant = 1;
    Scene scene;
    View3D* view = nullptr;
    ActorArray* actors = nullptr;
    PortraitFigure figure; // body and head actors, null when none
    uint8_t scene_ready = 0;
    int16_t body_model = 0, head_model = 0; // `model_res` body and head numbers shown
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;

    UniformPreview(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t kind);
    UniformPreview(const UniformPreview&) = delete;
    UniformPreview& operator=(const UniformPreview&) = delete;
    ~UniformPreview();

    void prepare_scene();
    void clear_scene();
    void render();
    // The looks for that uniform (0 keeps the shown one) in that sex (0 keeps the shown one).
    UnitAppearance make_appearance(int32_t new_uniform, int32_t new_sex);
    void set_appearance(const UnitAppearance& look);
    Actor* body() const { return figure.body; }
    Actor* head() const { return figure.head; }

private:
    // The actors' owners: the actor clock reads an owner's kind, so the figures carry their own
    // rather than writing one into the shared model records.
    WorldObject body_owner, head_owner;
};
