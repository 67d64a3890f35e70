// Mode 12: the decor under the mouse is tinted blue (its own copy of the mesh, so that other
// decor of the model keep their colours) and a double click deletes it.
#include "view/CityView.h"

#include "city/City.h"
#include "city/Decor.h"
#include "city/DecorArray.h"
#include "mesh/Actor.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "view/CityEditorTools.h"

using namespace city_edit_tool;

namespace {
// (0, 0, 255, 136) as the vertices keep it: 0xAARRGGBB.
constexpr uint32_t DECOR_DELETE_TINT = 0x880000FFu;

Decor* decor_delete_owner(const Actor* actor) {
    return actor && actor->owner && actor->owner->type == OBJ_DECOR ? static_cast<Decor*>(actor->owner)
                                                                    : nullptr;
}
} // namespace

bool CityView::decor_hover_is_live() {
    City* city = get_city();
    // The tinted actor counts only while a decor of the city still shows it (a refresh may
    // have taken it).
    bool live = false;
    for (int32_t i = city ? city->decor_ids.count : 0; i >= 1 && decor_hover_actor && !live; --i)
        if (const Decor* d = city->get_decor(i)) live = get_actor(d->actor_id) == decor_hover_actor;
    if (!live) decor_hover_actor = nullptr;
    return live;
}

void CityView::process_decor_delete_mode() {
    if (!get_city()) return;
    decor_hover_is_live();

    float hit[3];
    Actor* actor = nullptr;
    pick_actor(input_device.mouse_x, input_device.mouse_y, hit, ALL, WORLD, &actor);
    if (!decor_delete_owner(actor)) actor = nullptr;
    if (actor != decor_hover_actor) {
        // The actor left is deleted: the next frame makes it again with its own colours.
        if (decor_hover_actor) delete_actor(decor_hover_actor);
        decor_hover_actor = nullptr;
        if (Plane* plane = actor ? actor->plane : nullptr) {
            plane->unshare();
            paint_vertices(*plane, DECOR_DELETE_TINT);
            // A lit material takes its colour from the material, not the vertices: the tint
            // goes there too, so that it shows whatever the model's lighting.
            for (int32_t m = 0; m < plane->material_count; ++m)
                plane->materials[m].set_diffuse(DECOR_DELETE_TINT);
            plane->set_changed(Plane::CHANGED_ALL);
            plane->group_faces_by_material(1);
        }
        decor_hover_actor = actor;
    }
    if (!decor_hover_actor || !double_pressed(view3d)) return;
    const int32_t id = decor_delete_owner(decor_hover_actor)->decor_id;
    delete_actor(decor_hover_actor);
    decor_hover_actor = nullptr;
    decor_array.del(id);
}
