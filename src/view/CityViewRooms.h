#pragma once
// One frame of the room tools (modes 7 to 9) on the shown storey: building a room by a drag,
// removing the room under the cursor, and selecting, resizing, moving and turning a room.
// The handlers give them the storey and how a screen point becomes one of its cells.
#include <cstdint>
#include <functional>

class CityView;
class Floor;

namespace room_tools {
// Screen point to cell of the shown storey; false when the point misses it.
using CellPick = std::function<bool(int32_t sx, int32_t sy, int16_t& cx, int16_t& cy)>;

// Colours, red, green, blue, alpha.
inline constexpr uint8_t REFUSED[4] = {240, 0, 0, 128};
inline constexpr uint8_t ALLOWED[4] = {0, 240, 0, 128};
// Alpha of the outline while a corner is dragged.
inline constexpr uint8_t DRAG_ALPHA = 240;
// A turn follows the drag only once the button has been held this long.
inline constexpr uint32_t TURN_DELAY_MS = 200;

// The shown storey for a tool's frame; null without one, or when a right click has just
// switched back to browsing the storey (mode 1).
Floor* tool_storey(CityView& view);
// Cells of that storey under screen points.
CellPick storey_pick(CityView& view, const Floor& floor);

// The turn a drag of (dx, dy) cells gives a moved room; `keep` when the drag says none.
int32_t drag_direction(int32_t dx, int32_t dy, int32_t keep);

void add_room_frame(CityView& view, Floor& floor, const CellPick& pick);
void delete_room_frame(CityView& view, Floor& floor, const CellPick& pick);
// `now` is the frame clock in ms: the outline blinks by it and a grab turns after a while.
void edit_room_frame(CityView& view, Floor& floor, const CellPick& pick, uint32_t now);
} // namespace room_tools
