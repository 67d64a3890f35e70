// Mode 2: one item follows the cursor as a translucent preview, snaps to walls when it hangs on
// or stands against one, turns while the left button is dragged, shows whether it fits and
// where it is used, and is bought with a left click. The move tool puts down what it carries,
// with the objects that stood on it, through the same frame.
#include "view/CityView.h"
#include "view/CityViewPlaceDrag.h"

#include "audio/SoundMan.h"
#include "core/Misc.h"
#include "interior/Floor.h"
#include "interior/PlacementFacts.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "item/ItemStage.h"
#include "mesh/Actor.h"
#include "shell/InputDevice.h"
#include "tables/T_INTER.h"

#include <algorithm>

namespace {
constexpr int16_t SEAT_CLASS = 3;
constexpr int16_t DOOR_CLASS = 6;
constexpr int16_t RUG_TYPE = 25;
constexpr float SEAT_SHIFT = 8.0f;
constexpr float RUG_RAISE = 2.0f;
constexpr uint8_t RED[4] = {240, 0, 0, 128};
constexpr uint8_t GREEN[4] = {0, 240, 0, 128};

uint8_t letter_of_info(const ItemInfo& info) {
    const ItemType* type = placement::type_of_info(info);
    return type ? type->type_letter : 0;
}

} // namespace

int16_t CityView::process_add_item() {
    Floor* storey = get_open_floor();
    if (!storey) return 0;
    if (input_device.is_clicked(BUTTON_RIGHT)) {
        set_mode(CV_MODE_INTERIOR);
        return 0;
    }
    if (item_res.item_count < 1) return 0;
    // A stale id shows the first or last item rather than nothing.
    place_item_type = int16_t(misc.clamp(place_item_type, 1, item_res.item_count));
    if (!place_ghost) {
        place_ghost = create_item_preview(&place_item_type, place_item_type);
        update_tool_cursor();
    }
    if (!place_ghost || !place_ghost->visible) return 0;

    ItemInfo& info = *item_res.get_item(place_item_type);
    const ItemType* type = placement::type_of_info(info);
    const uint8_t letter = letter_of_info(info);
    const int32_t mx = input_device.mouse_x, my = input_device.mouse_y;

    if (!input_device.is_button_down(BUTTON_LEFT)) {
        free_direction_arrow();
        bool on_wall = false;
        // A wall item hangs in the wall; a wall-standing one stands in front of it.
        const bool wall_standing = type && type->placement_flag && letter != 'W';
        if (letter == 'W' || wall_standing || info.item_class == DOOR_CLASS) {
            int16_t wx = 0, wy = 0;
            uint8_t wd = 0;
            if (pick_wall_edge(mx, my, &wx, &wy, &wd, info.item_class, storey->storey, nullptr)) {
                on_wall = true;
                item_x = wx, item_y = wy, item_direction = wd;
                if (wall_standing) {
                    switch (wd) {
                    case 0:
                        item_y = int16_t(item_y - info.get_height(wd));
                        break;
                    case 2:
                        ++item_x;
                        break;
                    case 4:
                        ++item_y;
                        break;
                    case 6:
                        item_x = int16_t(item_x - info.get_width(wd));
                        break;
                    default:
                        return 0;
                    }
                }
            }
        }
        int16_t cx = 0, cy = 0;
        if (!on_wall && pick_floor_cell(mx, my, &cx, &cy, storey->storey, nullptr)) item_x = cx, item_y = cy;
    } else if (turn_placement_by_drag(*this, storey, item_direction, false)) {
        if (load_direction_arrow()) {
            float h = placement_model_height(info);
            if (letter == 'C' || letter == 'G' || letter == 'W') {
                h += float(info.mount_height);
            } else if (letter == 'O') {
                const Item* under =
                    item_array.get(storey->get_item_overlapping(info, item_direction, item_x, item_y, 2));
                const ItemInfo* under_info = under ? placement::info_of(*under) : nullptr;
                if (under_info) h += float(under_info->surface_height);
            }
            if (move_single)
                for (int32_t i = 1; i <= attachment_count; ++i)
                    if (item_res.find_record(origin_item_id[i]))
                        h = std::max(h, placement_model_height(*item_res.get_item(origin_item_id[i])) +
                                            float(origin_z[i]));
            arrow_height = storey->matrix._43 + ARROW_RAISE + h;
        }
        if (arrow_actor) {
            D3DVECTOR centre{};
            float radius = 0;
            place_ghost->get_bound_sphere(&centre, &radius, 1);
            show_direction_arrow(centre.x, centre.y, item_direction, 270.0f);
        }
    }

    // The preview at its cell, height and facing.
    const int32_t dir = item_direction;
    const int32_t w = info.get_width(dir), h = info.get_height(dir);
    const float z = placement_height(storey, info, dir, item_x, item_y);
    float lx = float(item_x * 16 + w * 16 / 2), ly = float(item_y * 16 + h * 16 / 2);
    if (info.item_class == SEAT_CLASS) {
        switch (dir) {
        case 0:
            ly -= SEAT_SHIFT;
            break;
        case 2:
            lx += SEAT_SHIFT;
            break;
        case 4:
            ly += SEAT_SHIFT;
            break;
        case 6:
            lx -= SEAT_SHIFT;
            break;
        default:
            return 0;
        }
    }
    place_preview(place_ghost, storey, lx, ly, info.item_type == RUG_TYPE ? z + RUG_RAISE : z, dir);

    // What stood on a carried item turns with it about its corner.
    struct Turned {
        int16_t x, y, dir;
    } turned[MAX_ATTACHMENTS + 1] = {};
    const int32_t carried = move_single ? std::clamp<int32_t>(attachment_count, 0, MAX_ATTACHMENTS) : 0;
    for (int32_t i = 1; i <= carried; ++i) {
        const ItemInfo* a = item_res.find_record(origin_item_id[i]);
        if (!a) continue;
        const int32_t r = (dir - origin_dir[0] + 8) % 8;
        const int32_t di = (dir + origin_dir[i] - origin_dir[0] + 8) % 8;
        const int32_t wi = a->get_width(di), hi = a->get_height(di);
        turned_attachment_cell(r, item_x, item_y, origin_x[i] - origin_x[0], origin_y[i] - origin_y[0], w, h,
                               wi, hi, turned[i].x, turned[i].y);
        turned[i].dir = int16_t(di);
        place_preview(attachment_actors[i - 1], storey, float(turned[i].x * 16 + wi * 8),
                      float(turned[i].y * 16 + hi * 8), float(origin_z[i]), di);
    }

    // The check, by how the item stands; the checks leave their reason on the edit line.
    bool allowed = false;
    if (info.item_class == DOOR_CLASS && (letter == 'G' || letter == 'W'))
        allowed = storey->check_door_placement(place_item_type, dir, item_x, item_y) != 0;
    else if (letter == 'C')
        allowed = storey->check_c_item_placement(place_item_type, dir, item_x, item_y);
    else if (letter == 'W')
        allowed = storey->check_wall_item_placement(place_item_type, dir, item_x, item_y);
    else if (letter == 'O' && z == 0)
        set_edit_message(t_inter.item_25(), -1); // nothing to stand on
    else if (letter != 0)
        allowed = storey->check_item_placement(place_item_type, dir, item_x, item_y);
    placement_allowed = allowed ? 1 : 0;

    // The footprint in green or red, the use spots in blue.
    for (int32_t cy = 0; cy < h; ++cy)
        for (int32_t cx = 0; cx < w; ++cx)
            if (info.get_layout_cell(dir, cx, cy))
                draw_cell_rect(int16_t(item_x + cx), int16_t(item_y + cy), int16_t(item_x + cx),
                               int16_t(item_y + cy), allowed ? GREEN : RED, storey, 0);
    draw_use_spots(storey, info, dir, item_x, item_y);
    for (int32_t i = 1; i <= carried; ++i)
        if (const ItemInfo* a = item_res.find_record(origin_item_id[i]))
            draw_use_spots(storey, *a, turned[i].dir, turned[i].x, turned[i].y);

    if (!allowed || !input_device.is_clicked(BUTTON_LEFT)) return 0;
    const int32_t added = storey->add_item(place_item_type, dir, item_x, item_y, 1, 0);
    if (!added) return 0;
    play_placed_sounds();
    if (move_single) {
        Item* item = item_array.get(added);
        ItemStage* stage = item ? item->as_stage() : nullptr;
        if (stage && moved_perform_group) {
            // The group plays on the new stage; the props it had come with the group again.
            stage->set_perform_group(moved_perform_group);
            moved_perform_group = 0;
            for (int32_t i = 1; i <= carried; ++i)
                delete_item_preview(attachment_actors[i - 1]);
        } else {
            for (int32_t i = 1; i <= carried; ++i) {
                // Refunded in full when lifted, so one that no longer fits is simply not bought back.
                if (item_res.find_record(origin_item_id[i]))
                    storey->add_item(origin_item_id[i], turned[i].dir, turned[i].x, turned[i].y, 1, 0);
                delete_item_preview(attachment_actors[i - 1]);
            }
        }
    }
    attachment_count = 0;
    move_single = 0;
    return int16_t(added);
}
