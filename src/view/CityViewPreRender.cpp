// Before each frame: the blob shadows start again empty, and the units and items on the open
// floor of the selected restaurant bring their actors up to date (laying their shadows anew).
#include "view/CityView.h"

#include "interior/Floor.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "scene/Scene.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"

void CityView::pre_render() {
    if (Scene* scene = get_scene()) scene->delete_shadow_plane();
    Floor* floor = get_open_floor();
    if (!floor) return;
    for (int32_t i = 1; i <= unit_array.size(); ++i) {
        Unit* unit = unit_array.get_unit(i);
        if (unit && unit->get_floor() == floor) update_unit_actors(unit);
    }
    for (int32_t i = 1; i <= item_array.size(); ++i) {
        Item* item = item_array.get(i);
        if (item && item->floor == floor->recno) update_item_actor(item);
    }
    update_item_sounds();
}
