// Mode 13: a click on a decor toggles its selection (Ctrl keeps the others selected); its actor
// is made again by the next frame, with or without the selection tint.
#include "view/CityView.h"

#include "city/City.h"
#include "city/Decor.h"
#include "mesh/Actor.h"
#include "view/CityEditorTools.h"

using namespace city_edit_tool;

void CityView::process_decor_select_mode() {
    City* city = get_city();
    if (!city || !single_pressed(view3d)) return;
    float hit[3];
    Actor* actor = nullptr;
    pick_actor(event_x(), event_y(), hit, ALL, WORLD, &actor);
    if (!actor || !actor->owner || actor->owner->type != OBJ_DECOR) return;
    auto* picked = static_cast<Decor*>(actor->owner);
    if (!held(CTRL))
        for (int32_t i = city->decor_ids.count; i >= 1; --i) {
            Decor* d = city->get_decor(i);
            if (!d || d == picked || !d->selected) continue;
            d->selected = 0;
            if (d->actor_id) delete_actor(d->actor_id);
        }
    picked->selected = picked->selected ? 0 : 1;
    delete_actor(actor);
}
