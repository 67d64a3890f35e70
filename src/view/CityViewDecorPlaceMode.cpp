// Mode 11: the placement preview of the chosen decor model follows the mouse (over the ground at
// its own height, or over the meshes), a double click places a decor there, and a Shift- or
// Ctrl-click on a decor takes its model (Shift also takes the decor away: a move).
#include "view/CityView.h"

#include "city/City.h"
#include "city/CityEditCommands.h"
#include "city/Decor.h"
#include "city/DecorArray.h"
#include "city/DecorRes.h"
#include "mesh/Actor.h"
#include "view/CityEditorTools.h"

using namespace city_edit_tool;

// The preview holds a reference of its model, whose mesh it shows: a model the editor lets go
// stays loaded until the preview leaves it.
void CityView::delete_decor_ghost() {
    if (!decor_ghost) return;
    auto* model = static_cast<DecorInfo*>(decor_ghost->owner);
    delete_actor(decor_ghost);
    decor_ghost = nullptr;
    decor_info_array.release(model);
}

namespace {
Actor* new_decor_ghost(CityView& view, DecorInfo* model) {
    ActorDef* mesh = model ? model->get_mesh() : nullptr;
    if (!mesh) return nullptr;
    decor_info_array.add_ref(model);
    return view.add_actor(mesh, OBJ_DECOR_GHOST, model);
}
} // namespace

void CityView::replace_decor_ghost(DecorInfo* model) {
    if (!decor_ghost) return;
    const D3DVECTOR at = decor_ghost->get_position();
    const float yaw = decor_ghost->get_yaw(), scale = decor_ghost->scale;
    const int32_t datum = decor_ghost->owner_recno;
    delete_decor_ghost();
    decor_ghost = new_decor_ghost(*this, model);
    if (!decor_ghost) return;
    decor_ghost->set_position(at);
    decor_ghost->set_yaw(yaw);
    decor_ghost->set_scale(scale);
    decor_ghost->owner_recno = datum;
}

void CityView::process_decor_place_mode() {
    DecorInfo*& model = city_edit_state.city_placement_model;
    if (!model) return;
    if (!decor_ghost) {
        decor_ghost = new_decor_ghost(*this, model);
        if (!decor_ghost) return;
        decor_ghost->set_yaw(city_edit_state.city_placement_yaw);
        D3DVECTOR at = decor_ghost->get_position();
        at.z = city_edit_state.city_placement_height;
        decor_ghost->set_position(at);
    } else {
        // The preview follows the editor's placement settings: a model chosen meanwhile
        // replaces its mesh where it stands; the angle and height entered turn and lift it.
        if (decor_ghost->owner != model) replace_decor_ghost(model);
        if (!decor_ghost) return;
        decor_ghost->set_yaw(city_edit_state.city_placement_yaw);
        D3DVECTOR at = decor_ghost->get_position();
        at.z = city_edit_state.city_placement_height;
        decor_ghost->set_position(at);
        if (!preview_target(*this, decor_pick_on_meshes, city_edit_state.city_decor_step, at)) return;
        decor_ghost->set_position(at);
    }

    if (double_pressed(view3d)) {
        City* city = get_city();
        Decor* decor = city ? decor_array.get(decor_array.add(city->city_id, 0, model)) : nullptr;
        if (decor) {
            const D3DVECTOR at = decor_ghost->get_position();
            decor->set_position(at.x, at.y, at.z);
            decor->set_h_dir(decor_ghost->get_yaw());
            decor->set_scale(decor_ghost->scale);
            decor->placed_scale = decor_ghost->scale;
            create_decor_actor(decor);
        }
        return;
    }
    if (held(SHIFT) == held(CTRL) || !single_pressed(view3d)) return;
    float hit[3];
    Actor* picked = nullptr;
    pick_actor(event_x(), event_y(), hit, ALL, WORLD, &picked);
    Decor* clicked = picked && picked->owner && picked->owner->type == OBJ_DECOR
                         ? static_cast<Decor*>(picked->owner)
                         : nullptr;
    if (!clicked) return;
    if (clicked->model && clicked->model != model) {
        // The preview leaves the old model before the model's reference goes.
        DecorInfo* old = model;
        model = clicked->model;
        decor_info_array.add_ref(model);
        replace_decor_ghost(model);
        decor_info_array.release(old);
    }
    if (held(SHIFT)) {
        const int32_t id = clicked->decor_id;
        delete_actor(picked);
        decor_array.del(id);
    }
}
