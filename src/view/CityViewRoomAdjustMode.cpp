// Mode 9 edits a room: a click selects the room under the cursor (its outline blinks, its
// corners show handles), dragging a corner resizes it, a second click grabs it so that it
// follows the cursor and turns with a drag, and a further click puts it down there with
// everything in it. The storey's rules decide what is allowed.
#include "view/CityView.h"
#include "view/CityViewRooms.h"

#include "audio/SoundMan.h"
#include "core/Misc.h"
#include "interior/Floor.h"
#include "interior/PlacementFacts.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "item/Item.h"
#include "item/ItemRes.h"
#include "mesh/Actor.h"
#include "platform/math/MathLib.h"
#include "render/Math3D.h"
#include "scene/View3D.h"
#include "screens/build/InterIn.h"
#include "shell/InputDevice.h"
#include "shell/MouseCursor.h"
#include "shell/Sys.h"

#include <algorithm>
#include <cmath>

namespace {
// The answer of classify_wall_item that makes a wall item travel with the grabbed room; wall items
// with another answer are left out of the preview.
constexpr uint8_t WALL_ITEM_ON_OWN_BORDER = 3;

// The floor's number of the room with that recno, 0 when it is not on this floor.
int32_t room_position(const Floor& floor, int32_t recno) {
    // Rooms are numbered from 1, so 0 is free to mean "not found". The recno is looked up again
    // each frame because the floor calls take this number and not the recno.
    for (int32_t n = floor.room_count(); n >= 1; --n)
        if (const Room* r = floor.get_room(n); r && r->recno == recno) return n;
    return 0;
}

// Both corners are inclusive cells and may come in either order; equal corners draw a single cell,
// which is how handles and item cells are drawn.
void outline(CityView& view, const Floor& floor, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
             const uint8_t rgba[4], int16_t z = 0) {
    view.draw_cell_rect(int16_t(std::min(x1, x2)), int16_t(std::min(y1, y2)), int16_t(std::max(x1, x2)),
                        int16_t(std::max(y1, y2)), rgba, &floor, z);
}

// A cell rectangle moved by (dx, dy), then through m, truncated, smaller corner first.
void carry_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t dx, int32_t dy, const D3DMATRIX& m,
                int32_t out[4]) {
    // The shift comes before the matrix because m turns about the cell under the cursor, so the
    // points must already lie at the target. With the room at x1 = 3 and the cursor at 10, dx is 7
    // and an item at x = 5 goes to 12, still two cells from the corner, and is then turned.
    D3DVECTOR a{float(x1 + dx), float(y1 + dy), 0}, b{float(x2 + dx), float(y2 + dy), 0};
    point_transform(a, m);
    point_transform(b, m);
    const int32_t ax = int32_t(a.x), ay = int32_t(a.y), bx = int32_t(b.x), by = int32_t(b.y);
    // A turn can swap which corner is the smaller one, so they are sorted again; the cell loops of
    // the caller run from low to high and would draw nothing otherwise.
    out[0] = std::min(ax, bx), out[1] = std::min(ay, by), out[2] = std::max(ax, bx),
    out[3] = std::max(ay, by);
}

// What the grabbed room would take along: each drawn item's cells where its layout has one,
// and the wall items on its border only as one quad each, a little above the floor.
void draw_moved_contents(CityView& view, const Floor& floor, const Room& room, int32_t dx, int32_t dy,
                         const D3DMATRIX& m, int32_t turn, const uint8_t rgba[4]) {
    for (int32_t n = room.item_count(); n >= 1; --n) {
        Item* item = room.get_item(n);
        ItemInfo* info = item ? placement::info_of(*item) : nullptr;
        // Items without a layout record or a live actor are not on screen, so the preview skips
        // them too.
        if (!info || !item->actor_id || !BaseView::get_actor(item->actor_id)) continue;
        int32_t r[4];
        carry_rect(item->x1, item->y1, item->x2, item->y2, dx, dy, m, r);
        // Directions count in eighths of a turn and wrap: direction 6 with a turn of 4 gives 10 %
        // 8 = 2. The layout is asked with the turned direction because r has been turned as well.
        const int32_t dir = (item->direction + turn) % 8;
        for (int32_t y = r[1]; y <= r[3]; ++y)
            for (int32_t x = r[0]; x <= r[2]; ++x)
                if (info->get_layout_cell(dir, x - r[0], y - r[1])) outline(view, floor, x, y, x, y, rgba);
    }
    // Wall items are taken from the floor's own list, so each one has to be tested against this
    // room's border.
    for (int32_t k = floor.placed_items.count; k >= 1; --k) {
        const Item* item = floor.get_placed_item(k);
        if (!item || placement::letter_of(*item) != 'W' ||
            room.classify_wall_item(*item) != WALL_ITEM_ON_OWN_BORDER)
            continue;
        int32_t r[4];
        carry_rect(item->x1, item->y1, item->x2, item->y2, dx, dy, m, r);
        outline(view, floor, r[0], r[1], r[2], r[3], rgba, 2);
    }
}

// Runs while a room is grabbed. It asks anew every frame whether the room may leave its place,
// then previews it at the cursor and, on an allowed click, moves it for good. Until that click the
// room's record keeps its old cells, and dx, dy and the matrix are all measured from them.
void grabbed_frame(CityView& view, Floor& floor, Room& room, int32_t n, const room_tools::CellPick& pick,
                   uint32_t now, int32_t blink) {
    if (!floor.check_room_removal(n)) {
        // State -1 tells edit_room_frame that the room is stuck, so the next click is handled as a
        // selection there and can pick another room.
        view.room_move_state = -1;
        const uint8_t stuck[4] = {255, 0, 0, uint8_t(blink)};
        outline(view, floor, room.x1, room.y1, room.x2, room.y2, stuck);
        return;
    }
    mouse_cursor.set_cursor(5);
    // State 1 makes edit_room_frame leave the next click alone, so that it arrives here as the one
    // that puts the room down.
    view.room_move_state = 1;
    int16_t cx = 0, cy = 0;
    if (!pick(input_device.mouse_x, input_device.mouse_y, cx, cy)) return;
    // The room's first corner sits on the cursor cell and its size is kept: x from 3 to 6 with the
    // cursor at 10 becomes 10 to 13.
    const int32_t x1 = cx, y1 = cy, x2 = cx + (room.x2 - room.x1), y2 = cy + (room.y2 - room.y1);
    const int32_t dx = cx - room.x1, dy = cy - room.y1;
    // The hold time separates a turn from the short click that puts the room down. The direction
    // is kept in the view, so it outlasts the drag that set it.
    if (input_device.is_button_down(0) &&
        now - input_device.left_button.press_time > room_tools::TURN_DELAY_MS) {
        int16_t px = 0, py = 0;
        if (pick(input_device.left_button.press_x, input_device.left_button.press_y, px, py))
            view.room_move_dir = int8_t(room_tools::drag_direction(cx - px, cy - py, view.room_move_dir));
    }
    int16_t r[4];
    D3DMATRIX m;
    CityView::turn_room_rect(x1, y1, x2, y2, cx, cy, view.room_move_dir, r, &m);
    // The turned rectangle is judged first, and the contents are asked about only if it passes.
    // The room's own number goes along with both checks.
    const bool ok = floor.check_room_rect(r[0], r[1], r[2], r[3], room.kind, 2, n) &&
                    floor.check_room_move(n, dx, dy, m, view.room_move_dir);
    if (ok && input_device.is_clicked(0)) {
        floor.move_room(n, r[0], r[1], r[2], r[3], dx, dy, m, view.room_move_dir);
        sound_man.try_play_sound("I_ADJITM", 0, 0, 0);
        mouse_cursor.set_cursor(2);
        // The room is let go after the move, and the return keeps the preview from being drawn
        // with offsets that belonged to the old place.
        view.select_room(0);
        view.room_grabbed = 0, view.room_resizing = 0, view.room_move_dir = 0;
        return;
    }
    const uint8_t* colour = ok ? room_tools::ALLOWED : room_tools::REFUSED;
    outline(view, floor, r[0], r[1], r[2], r[3], colour);
    draw_moved_contents(view, floor, room, dx, dy, m, view.room_move_dir, colour);
}

// The edit_ fields hold the rectangle being tried, while the room itself changes only when the
// button is released over a size that fits. Each frame takes the press, then the drag, then the
// release, and last draws what is left.
void resize_frame(CityView& view, Floor& floor, Room& room, int32_t n, const room_tools::CellPick& pick,
                  int32_t blink) {
    const View3D* v = view.view3d;
    // The cell of the press is remembered across frames, since the cursor leaves the corner as
    // soon as the drag begins.
    if (v && input_device.is_pressed_in_area(v->x1, v->y1, v->x2, v->y2, 0)) {
        int16_t gx = 0, gy = 0;
        if (pick(input_device.left_button.press_x, input_device.left_button.press_y, gx, gy))
            view.grab_x = gx, view.grab_y = gy;
    }
    int16_t cx = 0, cy = 0;
    if (input_device.is_button_down(0) && pick(input_device.mouse_x, input_device.mouse_y, cx, cy)) {
        const int32_t x = misc.clamp(cx, floor.min_x, floor.max_x),
                      y = misc.clamp(cy, floor.min_y, floor.max_y);
        int16_t e[4];
        // The drag is measured from the room's stored corners and not from the last edit_ values,
        // so moving the cursor back undoes the change. A press away from the corners leaves the
        // edit rectangle as it was.
        if (CityView::drag_room_corner(room.x1, room.y1, room.x2, room.y2, view.grab_x, view.grab_y, x, y,
                                       e)) {
            view.edit_x1 = e[0], view.edit_y1 = e[1], view.edit_x2 = e[2], view.edit_y2 = e[3];
            view.room_resizing = 1;
            blink = room_tools::DRAG_ALPHA;
        }
    }
    // The fixed corner is stored first, so edit_x1 may be larger than edit_x2. These read the
    // fields at each call and therefore see values set further down.
    const auto lo_x = [&view] { return std::min(view.edit_x1, view.edit_x2); };
    const auto hi_x = [&view] { return std::max(view.edit_x1, view.edit_x2); };
    const auto lo_y = [&view] { return std::min(view.edit_y1, view.edit_y2); };
    const auto hi_y = [&view] { return std::max(view.edit_y1, view.edit_y2); };
    const auto fits = [&] {
        return floor.check_room_resize(float(lo_x()), float(lo_y()), float(hi_x()), float(hi_y()), room.x1,
                                       room.y1, room.x2, room.y2, n);
    };
    if (view.room_resizing && input_device.is_released(0)) {
        view.room_resizing = 0;
        if (fits()) {
            const int32_t rx1 = lo_x(), ry1 = lo_y(), rx2 = hi_x(), ry2 = hi_y();
            floor.resize_room(n, rx1, ry1, rx2, ry2);
            sound_man.try_play_sound("I_ADJITM", 0, 0, 0);
            view.select_room(0);
            return;
        }
        // A refused size falls back to the room's real cells, and the outline below already shows
        // them in this frame.
        view.edit_x1 = room.x1, view.edit_y1 = room.y1, view.edit_x2 = room.x2, view.edit_y2 = room.y2;
    }
    const uint8_t a = uint8_t(blink);
    const uint8_t rest[4] = {240, 240, 240, a}, refused[4] = {240, 0, 0, a}, handle[4] = {0, 240, 0, a};
    outline(view, floor, lo_x(), lo_y(), hi_x(), hi_y(), fits() ? rest : refused);
    for (const int32_t x : {lo_x(), hi_x()})
        for (const int32_t y : {lo_y(), hi_y()})
            outline(view, floor, x, y, x, y, handle);
}
} // namespace

// Leaves grab_x and grab_y untouched; edit_room_frame zeroes them itself when a click hits no
// room.
void CityView::clear_room_edit() {
    room_selected = room_resizing = room_grabbed = 0;
    edit_x1 = edit_x2 = edit_y1 = edit_y2 = 0;
    room_move_state = 0;
    room_move_dir = 0;
}

bool CityView::drag_room_corner(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t gx, int32_t gy,
                                int32_t cx, int32_t cy, int16_t out[4]) {
    const bool left = gx == x1, right = gx == x2, top = gy == y1, bottom = gy == y2;
    if (!(left || right) || !(top || bottom)) return false;
    // The opposite corner stays; the dragged one stops at it.
    const int32_t fx = left ? x2 : x1, fy = top ? y2 : y1;
    // For a room with x from 3 to 8 whose left edge is dragged to 5, the result is 8 and 5;
    // dragged to 12 it stops at 8 and 8, one cell wide.
    out[0] = int16_t(fx), out[1] = int16_t(fy);
    out[2] = int16_t(left ? std::min(x2, cx) : std::max(x1, cx));
    out[3] = int16_t(top ? std::min(y2, cy) : std::max(y1, cy));
    return true;
}

void CityView::turn_room_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t cx, int32_t cy,
                              int32_t dir, int16_t out[4], D3DMATRIX* matrix) {
    D3DMATRIX m, t;
    // Moves the cursor cell to the origin, turns, and moves it back, so that this cell stays in
    // place whatever the direction. The order of the three steps matters, and the combined matrix
    // is handed out so that the contents can be carried the same way.
    matrix_translation(m, D3DVECTOR{float(-cx), float(-cy), 0});
    matrix_multiply(m, matrix_rotation_compass[dir & 7]);
    matrix_multiply(m, matrix_translation(t, D3DVECTOR{float(cx), float(cy), 0}));
    int32_t r[4];
    carry_rect(x1, y1, x2, y2, 0, 0, m, r);
    for (int i = 0; i < 4; ++i)
        out[i] = int16_t(r[i]);
    if (matrix) *matrix = m;
}

int32_t CityView::room_blink(uint32_t ms) {
    // The sine swings the value between 0 and 200, which fits an alpha byte, about once every 1.57
    // seconds; at 0 ms it is 100.
    return int32_t((std::sin(float(ms) * 0.004f) + 1.0f) * 100.0f);
}

namespace room_tools {

int32_t drag_direction(int32_t dx, int32_t dy, int32_t keep) {
    // The signs of sum and diff tell which axis the drag follows most: (5, 2) gives 7 and -3, so
    // 2. A drag of (3, 3) has diff 0, lies between two directions and keeps the old one, as does
    // no movement.
    const int32_t sum = dx + dy, diff = dy - dx;
    if (sum > 0 && diff < 0) return 2;
    if (sum > 0 && diff > 0) return 4;
    if (sum < 0 && diff > 0) return 6;
    if (sum < 0 && diff < 0) return 0;
    return keep;
}

void edit_room_frame(CityView& view, Floor& floor, const CellPick& pick, uint32_t now) {
    // Clicks are sorted out here first, except while a loose room is being carried, when the click
    // belongs to grabbed_frame.
    if (!(view.room_grabbed && view.room_move_state == 1) && input_device.is_clicked(0)) {
        const ButtonRecord& b = input_device.left_button;
        const ScreenRect& bar = interior_panel.window;
        if (interior_panel.visible && b.release_x >= bar.x1 && b.release_x <= bar.x2 &&
            b.release_y >= bar.y1 && b.release_y <= bar.y2)
            return;
        int16_t cx = 0, cy = 0;
        if (!pick(b.release_x, b.release_y, cx, cy)) return;
        // Read before select_room overwrites it, since only a click on the room that was already
        // selected counts as a grab.
        const int32_t before = view.selected_room;
        const Room* at = floor.get_room(floor.get_room_at(cx, cy));
        view.select_room(at ? at->recno : 0);
        // room_selected is tested as well because selected_room can be set without this mode, for
        // instance by loading a game; the first click then still selects.
        if (!view.selected_room || view.selected_room != before || !view.room_selected) {
            view.room_grabbed = 0;
            if (const Room* r = room_array.get(view.selected_room)) {
                view.room_selected = 1;
                view.edit_x1 = r->x1, view.edit_y1 = r->y1, view.edit_x2 = r->x2, view.edit_y2 = r->y2;
                view.room_move_state = 0;
                view.wall_display = 0;
                // Bit 1 drops the cached storey planes, so that they are built again with the new
                // wall display.
                view.refresh(1);
                view.release_building_actors();
            } else {
                view.clear_room_edit();
                view.grab_x = view.grab_y = 0;
            }
            return;
        }
        view.room_grabbed = 1;
        // Ends the frame, or grabbed_frame would see this same click and put the room down at
        // once. A stuck room goes on and is asked again.
        if (view.room_move_state != -1) return;
    }
    // A room that went away between two frames ends the step.
    const int32_t n = view.room_selected ? room_position(floor, view.selected_room) : 0;
    Room* room = floor.get_room(n);
    if (!room) return;
    const int32_t blink = CityView::room_blink(now);
    if (view.room_grabbed)
        grabbed_frame(view, floor, *room, n, pick, now, blink);
    else
        resize_frame(view, floor, *room, n, pick, blink);
}

} // namespace room_tools

// Without a storey, or after the right click that leaves the mode, nothing of the tool runs in
// this frame.
void CityView::process_edit_room() {
    if (Floor* storey = room_tools::tool_storey(*this))
        room_tools::edit_room_frame(*this, *storey, room_tools::storey_pick(*this, *storey),
                                    Misc::get_time());
}
