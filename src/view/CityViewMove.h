#pragma once
// The steps of the item delete and move tools (modes 3 and 4) that the frame handlers run on
// the item under the cursor: finding what was hit, asking the storey whether it may go,
// selling it, and lifting and putting back what the move tool carries.
#include <cstdint>

class CityView;
class Floor;
class Item;
class WorldObject;

namespace item_tools {
// A tableware piece of a chair's place setting (its chair still there): it acts through its
// chair and is never carried as an object standing on something.
bool is_linked_part(Item& item);
// The item a picked owner stands for (an item or its effect host), null for anything else,
// and null when the hit item is marked for removal. A linked part acts on the item it
// belongs to, a performance prop on its stage.
Item* hovered_item(WorldObject* owner);
// The item under the cursor as `hovered_item` resolves it, null when none.
Item* item_under_cursor(CityView& view);
// Whether the storey lets the item go; a refusal leaves its text on the edit line. With
// `door_rule` a door is judged by its room (the delete tool).
bool is_removable(Floor& floor, Item& item, bool door_rule);
// The delete tool's double click on a removable item: a door through its room's list, a
// set member with its whole set, any other item on its own; each refunded. The refund.
float delete_item(Floor& floor, Item& item);
// Lifts the item (or, for a set member, its set) with the objects standing on it into the
// move tool's carried state; everything lifted is sold, the refunds added to the refund
// total. False when nothing could be lifted.
bool lift(CityView& view, Floor& floor, Item& item);
// The right click while carrying: the carried thing goes back where it was lifted, bought
// again with its objects. False, with nothing changed, when the storey refuses the old place.
bool put_back(CityView& view, Floor& floor);
// A translucent preview of item record `item_id` keyed by `owner` in the preview array; null
// when the record is not in the table.
class Actor* make_preview(CityView& view, const void* owner, int32_t item_id);
// The previews of what is carried are deleted (the carried item's or the set members').
void delete_carried_previews(CityView& view);
void delete_attachment_previews(CityView& view);
} // namespace item_tools
