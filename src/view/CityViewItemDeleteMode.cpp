// Mode 3 sells furnishings: a double click on an item the storey lets go removes it (a door
// through its room, a member of a set with its whole set) and refunds it. The hover pick and
// the removal rules here serve the move tool too.
#include "view/CityView.h"
#include "view/CityViewMove.h"
#include "view/CityViewRooms.h"

#include "audio/SoundMan.h"
#include "interior/Floor.h"
#include "interior/PlacementFacts.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemStageProp.h"
#include "item/ItemTableware.h"
#include "item/PlacedItemSet.h"
#include "mesh/Actor.h"
#include "scene/View3D.h"
#include "shell/InputDevice.h"
#include "view/ObjectType.h"

#include <cstring>

namespace {
constexpr const char* DELETE_SOUND = "I_DELITM";

// Position of the number in an id list of 32-bit entries, searched from the last; 0 none.
int32_t find_in_list(const DynArray& list, int32_t value) {
    for (int32_t k = list.count; k >= 1; --k) {
        int32_t v = 0;
        if (const void* p = list.get(k)) std::memcpy(&v, p, 4);
        if (v == value) return k;
    }
    return 0;
}
} // namespace

namespace item_tools {

bool is_linked_part(Item& item) {
    const ItemTableware* part = item.as_tableware();
    return part && item_array.get(part->chair);
}

Item* hovered_item(WorldObject* owner) {
    if (!owner) return nullptr;
    Item* item = nullptr;
    if (owner->type == OBJ_ITEM)
        item = static_cast<Item*>(owner);
    else if (owner->type == OBJ_EFFECT_HOST)
        item = item_array.get(static_cast<ItemEffect*>(owner)->item_id);
    // What is on its way out is not acted on, whatever it belongs to.
    if (!item || (item->state_flags & Item::REMOVING)) return nullptr;
    if (ItemTableware* part = item->as_tableware())
        if (Item* whole = item_array.get(part->chair)) item = whole;
    if (ItemStageProp* prop = item->as_stage_prop())
        if (Item* stage = item_array.get(prop->stage)) item = stage;
    return item;
}

Item* item_under_cursor(CityView& view) {
    Actor* hit = nullptr;
    float point[3];
    if (view.view3d) view.pick_actor(input_device.mouse_x, input_device.mouse_y, point, ~0u, ~0u, &hit);
    return hovered_item(hit ? hit->owner : nullptr);
}

bool is_removable(Floor& floor, Item& item, bool door_rule) {
    if (door_rule && item.item_class == placement::DOOR_CLASS) {
        const Room* room = item.room_id ? room_array.get(item.room_id) : nullptr;
        return room && room->check_item_removal(item);
    }
    if (item.item_set) return floor.check_item_set_removal(item.item_set);
    return floor.check_item_removal(item);
}

float delete_item(Floor& floor, Item& item) {
    if (item.item_class == placement::DOOR_CLASS) {
        const Room* room = room_array.get(item.room_id);
        const int32_t at = room ? find_in_list(room->items, item.recno) : 0;
        return at ? floor.remove_listed_item(at, item.room_id, true, false) : 0;
    }
    if (item.item_set) {
        const int32_t at = find_in_list(floor.item_sets, item.item_set);
        return at ? floor.remove_item_set(at, true, false) : 0;
    }
    return floor.remove_item_by_id(item.recno, true, false);
}

} // namespace item_tools

void CityView::process_delete_item() {
    Floor* storey = room_tools::tool_storey(*this);
    Item* item = storey ? item_tools::item_under_cursor(*this) : nullptr;
    if (!item) return;
    // Every frame, so the refusal's reason stays on the edit line while the cursor rests.
    const bool removable = item_tools::is_removable(*storey, *item, true);
    if (!view3d || !input_device.is_double_pressed_in_area(view3d->x1, view3d->y1, view3d->x2, view3d->y2, 0))
        return;
    select_room(item->room_id);
    if (!removable) return;
    item_tools::delete_item(*storey, *item);
    sound_man.try_play_sound(DELETE_SOUND, 0, 0, 0);
}
