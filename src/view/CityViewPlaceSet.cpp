// Mode 5: an item set (a table with its chairs, a bar with its stools) follows the cursor as
// previews of all its members, laid out by turning it about its corner cell; a drag turns it,
// one rectangle shows whether it fits, and a left click buys it. The move tool puts down a
// carried set, with the objects that stood on it, through the same frame.
#include "view/CityView.h"
#include "view/CityViewPlaceDrag.h"

#include "audio/SoundMan.h"
#include "core/Misc.h"
#include "interior/Floor.h"
#include "interior/Room.h"
#include "item/ItemRes.h"
#include "mesh/Actor.h"
#include "render/BoundBox.h"
#include "shell/InputDevice.h"
#include "tables/ItemSetRes.h"

#include <algorithm>

namespace {
// Seats of this class are drawn half a cell off their cell centre; a cell is 16 units wide, so the
// shift is 8.
constexpr int16_t SET_SEAT_CLASS = 3;
constexpr float SET_SEAT_SHIFT = 8.0f;
constexpr uint8_t SET_RED[4] = {240, 0, 0, 128};
constexpr uint8_t SET_GREEN[4] = {0, 240, 0, 128};

// A member's place: its cell, facing and extents.
struct MemberPlace {
    // A null info marks a member whose item record was not found; the other fields then keep their
    // defaults, so callers test info first.
    int16_t x = 0, y = 0;
    int32_t dir = 0, w = 1, h = 1;
    ItemInfo* info = nullptr;
};

// Takes the set's facing and corner cell. The member's own facing is added modulo 8, so a set at 6
// with a member at 4 gives 10 % 8 = 2. The extents must be read for that turned facing before the
// cell is worked out, since set_member_cell needs them.
MemberPlace member_place(const ItemSetItem& m, int32_t d, int32_t x, int32_t y) {
    MemberPlace p;
    if (!item_res.find_record(m.item)) return p;
    p.info = item_res.get_item(m.item);
    p.dir = (d + m.direction) % 8;
    p.w = p.info->get_width(p.dir), p.h = p.info->get_height(p.dir);
    CityView::set_member_cell(d, x, y, m.x, m.y, p.w, p.h, p.x, p.y);
    return p;
}
} // namespace

// Returns 1 only when the set has been put down; every other outcome, a refused click included,
// returns 0 and leaves the carried objects as they are.
int16_t CityView::process_add_item_set() {
    Floor* storey = get_open_floor();
    if (!storey) return 0;
    if (input_device.is_clicked(BUTTON_RIGHT)) {
        set_mode(CV_MODE_INTERIOR);
        return 0;
    }
    // Set records count from 1, so this check has to come before the table is indexed.
    if (place_item_set < 1 || place_item_set > int32_t(item_set_res.rec_count)) return 0;
    const ItemSet& set = *item_set_res[place_item_set];
    const int32_t members = std::clamp<int32_t>(set.item_count, 0, ItemSet::MAX_ITEMS);
    // The first preview stands for the whole group: while it is missing, each call tries again,
    // and the inner test keeps the previews that were already made.
    if (!set_ghosts[0]) {
        for (int32_t i = 0; i < members; ++i)
            if (!set_ghosts[i]) set_ghosts[i] = create_item_preview(&set_ghosts[i], set.items[i].item);
        update_tool_cursor();
    }
    if (!set_ghosts[0] || !set_ghosts[0]->visible) return 0;

    const int32_t mx = input_device.mouse_x, my = input_device.mouse_y;
    const bool carrying = move_group != 0;
    // Entry 0 of the origin arrays is the set itself and its objects start at 1, while
    // attachment_actors starts at 0, hence the i - 1 further down.
    const int32_t carried = carrying ? std::clamp<int32_t>(attachment_count, 0, MAX_ATTACHMENTS) : 0;
    // The corner cell follows the cursor only while the button is up, so a press pins the set and
    // the drag can turn it in place. When no cell is picked the last one stays.
    if (!input_device.is_button_down(BUTTON_LEFT)) {
        free_direction_arrow();
        int16_t cx = 0, cy = 0;
        if (pick_floor_cell(mx, my, &cx, &cy, storey->storey, nullptr)) set_x = cx, set_y = cy;
    } else if (turn_placement_by_drag(*this, storey, set_direction, true)) {
        if (load_direction_arrow()) {
            // The arrow must clear the highest top, which is model height plus z: a 10-high table
            // at 0 carrying a 5-high object at 10 gives 15.
            float h = 0;
            for (int32_t i = 0; i < members; ++i)
                if (item_res.find_record(set.items[i].item))
                    h = std::max(h, placement_model_height(*item_res.get_item(set.items[i].item)) +
                                        float(set.items[i].z));
            for (int32_t i = 1; i <= carried; ++i)
                if (item_res.find_record(origin_item_id[i]))
                    h = std::max(h, placement_model_height(*item_res.get_item(origin_item_id[i])) +
                                        float(origin_z[i]));
            arrow_height = storey->matrix._43 + ARROW_RAISE + h;
        }
        if (arrow_actor) {
            BoundBox box{};
            bool any = false;
            for (int32_t i = 0; i < members; ++i) {
                if (!set_ghosts[i]) continue;
                D3DVECTOR c{};
                float r = 0;
                set_ghosts[i]->get_bound_sphere(&c, &r, 1);
                const BoundBox sphere{{c.x - r, c.y - r, c.z - r}, {c.x + r, c.y + r, c.z + r}};
                // The first sphere replaces the empty box; merging into it would stretch the box
                // to the world origin.
                if (any)
                    box.merge(sphere);
                else
                    box = sphere;
                any = true;
            }
            D3DVECTOR centre{};
            box.get_center(centre);
            show_direction_arrow(centre.x, centre.y, set_direction, 90.0f);
        }
    }

    // The members at their cells; heights only for the set kinds that stack them.
    const int32_t d = set_direction;
    const ItemSetType* set_type = set.set_type >= 1 && set.set_type <= item_set_res.type_count
                                      ? item_set_res.get_type(set.set_type)
                                      : nullptr;
    const bool stacked = set_type && (set_type->placement == 'M' || set_type->placement == 'W');
    for (int32_t i = 0; i < members; ++i) {
        const MemberPlace p = member_place(set.items[i], d, set_x, set_y);
        if (!p.info || !set_ghosts[i]) continue;
        // Previews are placed by their centre: a member at cell 5 that is 2 wide gets 5 * 16 + 2 *
        // 8 = 96.
        float lx = float(p.x * 16 + p.w * 8), ly = float(p.y * 16 + p.h * 8);
        if (p.info->item_class == SET_SEAT_CLASS) {
            if (p.dir == 0) ly -= SET_SEAT_SHIFT;
            if (p.dir == 2) lx += SET_SEAT_SHIFT;
            if (p.dir == 4) ly += SET_SEAT_SHIFT;
            if (p.dir == 6) lx -= SET_SEAT_SHIFT;
        }
        place_preview(set_ghosts[i], storey, lx, ly, stacked ? float(set.items[i].z) : 0.0f, p.dir);
    }

    // What stood on a carried set turns with it.
    struct Turned {
        // Filled while the previews are laid out and read again on the click, so the objects are
        // added exactly where they were shown.
        int16_t x, y, dir;
    } turned[MAX_ATTACHMENTS + 1] = {};
    const int32_t w = set.get_width_for_dir(d), h = set.get_height_for_dir(d);
    if (carried) {
        // The turn since the set was lifted; adding 8 keeps it from going negative, so from 6 to 0
        // is (0 - 6 + 8) % 8 = 2.
        const int32_t dr = (d - origin_dir[0] + 8) % 8;
        const int32_t w0 = set.get_width_for_dir(origin_dir[0]), h0 = set.get_height_for_dir(origin_dir[0]);
        for (int32_t i = 1; i <= carried; ++i) {
            const ItemInfo* a = item_res.find_record(origin_item_id[i]);
            if (!a) continue;
            turned_set_attachment_cell(dr, d, set_x, set_y, origin_x[i] - origin_x[0],
                                       origin_y[i] - origin_y[0], w0, h0, w, h, turned[i].x, turned[i].y);
            turned[i].dir = int16_t((origin_dir[i] + dr) % 8);
            const int32_t wi = a->get_width(turned[i].dir), hi = a->get_height(turned[i].dir);
            place_preview(attachment_actors[i - 1], storey, float(turned[i].x * 16 + wi * 8),
                          float(turned[i].y * 16 + hi * 8), float(origin_z[i]), turned[i].dir);
        }
    }

    if (!input_device.is_clicked(BUTTON_LEFT)) {
        bool allowed = false;
        // The room under the corner cell judges the fit; where there is none, the storey does.
        const int32_t r = storey->get_room_at(set_x, set_y);
        const Room* room = r ? storey->get_room(r) : nullptr;
        if (room)
            allowed = room->check_item_set_placement(place_item_set, d, set_x, set_y);
        else
            allowed = storey->check_item_set_placement(place_item_set, d, set_x, set_y);
        placement_allowed = allowed ? 1 : 0;
        // The rectangle and use spots are drawn for quarter turns only; placement_allowed is
        // already set by then.
        if (d != 0 && d != 2 && d != 4 && d != 6) return 0;
        int16_t rect[4];
        set_rect(d, set_x, set_y, w, h, rect);
        draw_cell_rect(rect[0], rect[1], rect[2], rect[3], allowed ? SET_GREEN : SET_RED, storey, 0);
        for (int32_t i = 0; i < members; ++i) {
            const MemberPlace p = member_place(set.items[i], d, set_x, set_y);
            if (p.info) draw_use_spots(storey, *p.info, p.dir, p.x, p.y);
        }
        return 0;
    }

    int16_t cx = 0, cy = 0;
    // This pick only tests that the cursor is over the storey; the set goes down at set_x, set_y.
    if (!pick_floor_cell(mx, my, &cx, &cy, storey->storey, nullptr)) return 0;
    // The fit is asked anew because the branch that updates placement_allowed is not run on a
    // click.
    if (!storey->check_item_set_placement(place_item_set, d, set_x, set_y)) return 0;
    if (!storey->add_item_set(place_item_set, d, set_x, set_y, 1, 0)) return 0;
    play_placed_sounds();
    // The objects follow once the set is in place, and each preview is deleted whether or not its
    // object could be added.
    for (int32_t i = 1; i <= carried; ++i) {
        // Refunded in full when lifted, so one that no longer fits is simply not bought back.
        if (item_res.find_record(origin_item_id[i]))
            storey->add_item(origin_item_id[i], turned[i].dir, turned[i].x, turned[i].y, 1, 0);
        delete_item_preview(attachment_actors[i - 1]);
    }
    attachment_count = 0;
    return 1;
}
