// Mode 7 builds a room: the player drags a rectangle, kept inside the storey, drawn green
// while the storey allows it and red while not; releasing an allowed one builds the room.
#include "view/CityView.h"
#include "view/CityViewRooms.h"

#include "audio/SoundMan.h"
#include "city/City.h"
#include "core/Misc.h"
#include "interior/Floor.h"
#include "scene/Scene.h"
#include "shell/InputDevice.h"

#include <algorithm>

namespace room_tools {

Floor* tool_storey(CityView& view) {
    Floor* storey = view.get_open_floor();
    if (storey && input_device.is_clicked(1)) {
        // The mode changes before null is returned, so the caller drops the frame and the tool
        // neither draws nor builds in a mode already left.
        view.set_mode(CV_MODE_INTERIOR);
        return nullptr;
    }
    return storey;
}

CellPick storey_pick(CityView& view, const Floor& floor) {
    // The number is copied so that the picker does not hold on to the floor; the view is held by
    // reference and must outlive it.
    const int16_t storey_no = floor.storey;
    return [&view, storey_no](int32_t sx, int32_t sy, int16_t& cx, int16_t& cy) {
        return view.pick_floor_cell(sx, sy, &cx, &cy, storey_no, nullptr);
    };
}

// mode7_state is 1 while a drag runs. A release off the storey builds nothing, because the pick
// fails first and a later frame with the button up clears the state.
void add_room_frame(CityView& view, Floor& floor, const CellPick& pick) {
    int16_t cx = 0, cy = 0;
    if (!pick(input_device.mouse_x, input_device.mouse_y, cx, cy)) return;
    const auto rect = [&view](int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
        // Drags may run in any direction: from 9 to 4 gives 4 to 9.
        x1 = std::min(view.drag_start_x, view.drag_end_x), x2 = std::max(view.drag_start_x, view.drag_end_x);
        y1 = std::min(view.drag_start_y, view.drag_end_y), y2 = std::max(view.drag_start_y, view.drag_end_y);
    };
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!input_device.is_button_down(0)) {
        // A release that ended no drag of this tool builds nothing.
        if (view.mode7_state && input_device.is_released(0)) {
            rect(x1, y1, x2, y2);
            // The rules are asked again at the release, for the rectangle of the last drag frame
            // and not for the cell now under the cursor.
            if (floor.check_room_rect(x1, y1, x2, y2, view.room_kind_shown, 0, 0) &&
                floor.check_room_affordable(view.room_kind_shown)) {
                // The price is taken only after the room has really been added.
                if (floor.add_room(view.room_kind_shown, x1, y1, x2, y2)) floor.buy_room(view.room_kind_shown);
                sound_man.try_play_sound("I_ADDITM", 0, 0, 0);
                if (City* city = view.get_city())
                    if (Scene* scene = city->get_scene()) scene->delete_overlay_plane();
            }
        }
        view.mode7_state = 0;
        return;
    }
    // While the right button is also down, the drag stands still and is not drawn.
    if (input_device.is_button_down(1)) return;
    // With max_x at 20, a cursor at 23 counts as 20.
    const int16_t x = int16_t(misc.clamp(cx, floor.min_x, floor.max_x));
    const int16_t y = int16_t(misc.clamp(cy, floor.min_y, floor.max_y));
    if (!view.mode7_state) {
        // The first frame of a drag is a single cell.
        view.drag_start_x = view.drag_end_x = x;
        view.drag_start_y = view.drag_end_y = y;
        view.mode7_state = 1;
    } else {
        view.drag_end_x = x, view.drag_end_y = y;
    }
    rect(x1, y1, x2, y2);
    const bool allowed = floor.check_room_rect(x1, y1, x2, y2, view.room_kind_shown, 0, 0) &&
                         floor.check_room_affordable(view.room_kind_shown);
    view.drag_valid = allowed ? 1 : 0;
    view.draw_cell_rect(int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2),
                        view.drag_valid ? ALLOWED : REFUSED, &floor, 0);
}

} // namespace room_tools

void CityView::process_add_room() {
    if (Floor* storey = room_tools::tool_storey(*this))
        room_tools::add_room_frame(*this, *storey, room_tools::storey_pick(*this, *storey));
}
