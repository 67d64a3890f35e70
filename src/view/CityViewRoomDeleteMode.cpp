// Mode 8 removes rooms: the room under the cursor (its walls count) is asked every frame
// whether it may go, so the reason stays on the edit line; a double click removes it.
#include "view/CityView.h"
#include "view/CityViewRooms.h"

#include "audio/SoundMan.h"
#include "interior/Floor.h"
#include "interior/Room.h"
#include "scene/View3D.h"
#include "shell/InputDevice.h"

namespace room_tools {

void delete_room_frame(CityView& view, Floor& floor, const CellPick& pick) {
    int16_t cx = 0, cy = 0;
    if (!pick(input_device.mouse_x, input_device.mouse_y, cx, cy)) return;
    int32_t n = floor.room_count();
    for (; n >= 1; --n) {
        const Room* r = floor.get_room(n);
        if (r && cx >= r->x1 && cx <= r->x2 && cy >= r->y1 && cy <= r->y2) break;
    }
    const Room* room = floor.get_room(n);
    if (!room) return;
    const bool allowed = floor.check_room_removal(n);
    const View3D* v = view.view3d;
    if (!allowed || !v || !input_device.is_double_pressed_in_area(v->x1, v->y1, v->x2, v->y2, 0)) return;
    if (room->recno == view.selected_room) view.select_room(0);
    const int32_t kind = room->kind;
    floor.remove_room(n);
    floor.sell_back_room(kind);
    sound_man.try_play_sound("I_DELITM", 0, 0, 0);
}

} // namespace room_tools

void CityView::process_delete_room() {
    if (Floor* storey = room_tools::tool_storey(*this))
        room_tools::delete_room_frame(*this, *storey, room_tools::storey_pick(*this, *storey));
}
