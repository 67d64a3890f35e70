#pragma once
// One floor of a building interior. Only the item references and the free-spot search that the
// event scripts' orders use stand here; the items are those a test puts in.
#include "core/CallLog.h"
#include "item/ItemRef.h"
#include "platform/math/MathTypes.h"
#include "unit/UnitAppearance.h"

#include <cstdint>
#include <vector>

class Place;
class Sector;

class Floor {
public:
    std::vector<ItemRef> items; // item n at n - 1

    // ---- what the tutorials read ----
    // Its rooms with their `room_res` kind and cell rectangle, room n at n - 1.
    struct RoomRect {
        int32_t kind = 0;
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        Sector* light_set = nullptr; // the sector whose lights light the room, null none
    };
    Sector* light_set = nullptr; // the sector whose lights light the floor, null none

    // Its per-tick step: recorded until floors run their items.
    void process() { call_log.add("Floor::process(%d)", recno); }
    std::vector<RoomRect> rooms;
    // The room whose interior strictly contains the cell, searched from the last; 0 none.
    int32_t get_room_at(int32_t x, int32_t y) const {
        for (size_t n = rooms.size(); n >= 1; --n) {
            const RoomRect& r = rooms[n - 1];
            if (r.x1 < x && x < r.x2 && r.y1 < y && y < r.y2) return int32_t(n);
        }
        return 0;
    }
    // Its first room of that kind, 0 none.
    int32_t find_room_of_kind(int32_t kind) const {
        for (size_t n = 1; n <= rooms.size(); ++n)
            if (rooms[n - 1].kind == kind) return int32_t(n);
        return 0;
    }

    // Fills `ref` for the floor's item n; false (and `ref` cleared) when there is none.
    bool get_item_ref(int32_t n, ItemRef& ref) const {
        ref = n >= 1 && n <= int32_t(items.size()) ? items[size_t(n - 1)] : ItemRef{};
        return ref.recno != 0;
    }
    // The nearest free 2 x 2 cell block to x, y within the radius; room -1 is any room.
    bool get_best_passable_floor_location(int32_t x, int32_t y, int32_t& out_x, int32_t& out_y, int32_t room,
                                          int32_t radius, int32_t flag) const {
        call_log.add("Floor::get_best_passable_floor_location(%d, %d, %d, %d, %d)", x, y, room, radius, flag);
        out_x = x;
        out_y = y;
        return true;
    }

    // Its units, as unit numbers in the order they came, and the hiring and dismissing of
    // staff on it.
    int16_t recno = 0;
    Place* place = nullptr; // the place this floor is, null for a plain storey
    Place* as_place() const { return place; }
    std::vector<int16_t> units; // unit n of the floor at n - 1
    // A new unit of that type on the cell; its unit number, 0 when refused.
    int32_t add_unit(int32_t unit_type, int32_t x, int32_t y, const UnitAppearance& look, int32_t staff_id,
                     int32_t flag_1, int32_t flag_2) {
        call_log.add("Floor::add_unit(%d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d)", recno, unit_type, x, y,
                     look.model_kind, look.unique_model, look.head, look.body, staff_id, flag_1, flag_2);
        return 0;
    }
    // Removes unit n of the floor's list: it leaves its restaurant's list and the unit array.
    void remove_unit(int32_t n);

    // The cell grid the views' overlay colours: width x height cells of two bytes (the cell
    // type, a second per-cell value), row by row; a flag byte of 1 marks the overlay's material.
    int16_t width = 0, height = 0;
    std::vector<uint8_t> cells;
    uint8_t flag = 0;
    const uint8_t* cell(int32_t x, int32_t y) const { return &cells[size_t(y * width + x) * 2]; }
    // Its frame in the world: every floor-local point the views draw goes through it.
    D3DMATRIX matrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The last of its items whose cells cover the cell, other than `except`; null when none.
    class Item* get_item_overlapping(int32_t x, int32_t y, const class Item* except) const;
    // Takes its item n (from 1) off the floor; the refund is the item array's business.
    void remove_item(int32_t n, bool refund);
};
