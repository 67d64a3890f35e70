#pragma once
// What the item and item-set tools share of a drag that turns what they place.
#include <cstdint>

class CityView;
class Floor;
class ItemInfo;

// With the left button held longer than the turning delay: the facing becomes what the drag
// from the press point to the cursor gives (a set turns the opposite way to an item), with the
// turning sound on a change; false while the delay has not passed, nothing changed.
bool turn_placement_by_drag(CityView& view, const Floor* storey, int16_t& direction, bool for_set);
// The height of the item's model above its base.
float placement_model_height(ItemInfo& info);
