#pragma once
// One storey of a restaurant or the floor of a place: a grid of cells saying what stands where
// and which room's interior each cell lies in, with the storey's world matrix and textures.
#include "core/CallLog.h"
#include "core/DynArray.h"
#include "item/ItemRef.h"
#include "platform/math/MathTypes.h"
#include "unit/UnitAppearance.h"

#include <cstdint>
#include <string>
#include <vector>

class Firm;
class ItemInfo;
class Place;
class Sector;
class Texture;

// What stands on a cell.
enum FloorCellType : uint8_t {
    AIR = 0, // outside the building
    OPEN = 1,
    BLOCKED_UNIT = 2,
    BLOCKED_ITEM = 3,
    WALL_CAN_SHARE = 4, // rooms may share it, doors may pierce it
    WALL_NOT_SHARE = 5, // the outer wall of the storey image
    WINDOW_ARCH = 6,
    WINDOW_RECT = 7,
    LOBBY_DOOR = 8,
    DOOR = 9,
    DOOR_FRAME = 10,
    STAIR = 11,
    UNIT_ON_FRAME = 12,
    STAGE = 13,
    UNIT_ON_STAGE = 14,
};

struct FloorCell {
    uint8_t type = AIR;
    uint8_t room_kind = 0; // `room_res` kind of the room whose interior covers it, 0 none
};
static_assert(sizeof(FloorCell) == 2);

class Floor {
public:
    // Raise of each storey above the one below, in world units.
    static constexpr float STOREY_HEIGHT = 160.0f;
    // The storey number of a restaurant's outdoor floor, where staff step out of sight.
    static constexpr int16_t OUTDOOR_STOREY = -1;

    int16_t recno = 0;            // in `floor_array`
    int16_t storey = 0;           // 1 the ground storey, OUTDOOR_STOREY the street before it
    int16_t occupier_recno = 0;   // the firm or place building whose storey it is, 0 none
    uint8_t floor_kind = 0;       // 0 a restaurant storey, 2 a place
    std::vector<FloorCell> cells; // row by row
    int16_t width = 0, height = 0;
    int32_t open_cell_count = 0;
    int16_t min_x = 0, min_y = 0, max_x = 0, max_y = 0; // bounds of the cells not AIR
    int16_t floor_texture = 0, wall_texture = 0;        // `floor_texture_res`, `wall_texture_res`
    int32_t stairs_item = 0;                            // item number of the storey's stairs, 0 none
    int16_t removal_cursor = 0;
    uint8_t pending_removals = 0;
    D3DMATRIX matrix{};
    Sector* sector = nullptr; // the views' handles
    Sector* sector_2 = nullptr;
    Texture* texture = nullptr;
    DynArray placed_items{4, 50, 0};     // item numbers placed on their own
    DynArray placed_item_sets{4, 20, 0}; // item-set numbers placed on their own
    DynArray item_sets{4, 20, 0};        // every item set on the floor

    Floor() = default;
    virtual ~Floor();
    Floor(const Floor&) = delete;
    Floor& operator=(const Floor&) = delete;

    // ---- building the grid
    // The storey `storey` of the occupier's building from its storey image ("FLC" one byte a
    // cell, "BMP" three); the size comes from the building's kind. False, with a message
    // naming `file`, when the image does not hold the grid; the floor is then left empty.
    bool init_firm_floor(int32_t occupier, int32_t storey, const uint8_t* pixels, size_t size,
                         const char* format, const char* file);
    // A place's single storey: the walled rectangle without pixels, else from the image.
    bool init_place_floor(int32_t width, int32_t height, const uint8_t* pixels, size_t size,
                          const char* format, const char* file);
    void update_matrix();
    // The building's model box (minimum, maximum) raised to the storey.
    void get_bounds_box(const D3DVECTOR model_box[2], D3DVECTOR out[2]);
    virtual void deinit();
    // The saved record; a damaged one is refused with a message naming the file, and the
    // floor is left as it was. The views' handles are never taken from a file.
    static constexpr int32_t BLOCK_SIZE = 114;
    virtual int32_t write(class File* file);
    virtual int32_t read(class File* file);

    // ---- grid writes (inclusive rectangles inside the grid; unchecked)
    FloorCell& cell(int32_t x, int32_t y) { return cells[size_t(y) * size_t(width) + size_t(x)]; }
    const FloorCell& cell(int32_t x, int32_t y) const { return cells[size_t(y) * size_t(width) + size_t(x)]; }
    // Both writes refresh the view that shows the floor.
    void set_cell_type(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t type);
    void set_room_kind(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t kind);
    void refresh_views() const;
    void complete_walls();
    void mark_item_cells(ItemInfo& info, int32_t dir, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void unmark_item_cells(ItemInfo& info, int32_t dir, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

    // ---- queries
    bool is_rect_open(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool allow_units) const;
    bool can_fit_layout(ItemInfo& info, int32_t dir, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    Firm* get_firm() const;
    // While the player buys (the city view's buying modes, no tutorial running): false, with
    // COMMON 1 on the edit line, when the player's company cannot pay for item n or set n.
    // Computer-run companies and floors without a firm always pass.
    bool check_affordable(int32_t n, bool is_set) const;
    // A room the player builds costs its kind's price, as the catalogue shows it; one removed is
    // sold back as a furnishing is. The check refuses, as an item's does, what the company
    // cannot pay; the purchase books the price from cash to furnishings.
    bool check_room_affordable(int32_t kind) const;
    void buy_room(int32_t kind) const;
    void sell_back_room(int32_t kind) const;

    std::vector<ItemRef> items; // item n at n - 1

    Sector* light_set = nullptr; // the sector whose lights light the floor, null none

    // Its rooms' `room_array` numbers, room n of the floor at n - 1.
    std::vector<int16_t> rooms;
    // Room marking: the interior takes the room's kind and, unless it is a kind-4 room (which
    // has no walls of its own), the boundary lines become shareable walls; unmarking undoes
    // both. Marking all rooms writes them again from the last, each with its doors.
    void mark_room(const class Room& room);
    void unmark_room(const class Room& room);
    void mark_all_rooms();
    // The room whose interior strictly contains the cell, searched from the last; 0 none.
    int32_t get_room_at(int32_t x, int32_t y) const;
    // Its first room of that kind, 0 none.
    int32_t find_room_of_kind(int32_t kind) const;

    // Fills `ref` for the floor's item n; false (and `ref` cleared) when there is none.
    bool get_item_ref(int32_t n, ItemRef& ref) const {
        ref = n >= 1 && n <= int32_t(items.size()) ? items[size_t(n - 1)] : ItemRef{};
        return ref.recno != 0;
    }
    // The nearest free 2 x 2 block to x, y: the cell itself, then rings of radius 1 .. radius
    // (never touching the last column or row), then with `full_scan` the whole grid; first
    // as a walkable block, then as a merely open one. Room -1 is any place, 0 outside every
    // room, r inside room r. The out cell is written only on success.
    bool get_best_passable_floor_location(int32_t x, int32_t y, int32_t& out_x, int32_t& out_y, int32_t room,
                                          int32_t radius, int32_t full_scan) const;
    // The block is open and clear of every use spot of the items standing around it (a
    // room answers for its own interior).
    bool is_block_passable(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    // Where a new unit of that type starts: the kitchen roles in the kitchen, the other staff
    // before the entrance door, everyone else at a random free place.
    bool get_unit_start_location(int32_t unit_type, int32_t& out_x, int32_t& out_y, int32_t& out_room) const;

    // Its units, as unit numbers in the order they came, and the hiring and dismissing of
    // staff on it.
    // A plain storey is no place; a Place answers itself. `place` links a storey to the place
    // shown on it where a caller has not yet made that storey the place itself.
    Place* place = nullptr;
    virtual Place* as_place() const { return place; }
    std::vector<int16_t> units; // unit n of the floor at n - 1
    // A new unit of that type on the cell; its unit number, 0 when refused. A restaurant
    // that is neither open nor closing takes its new units on its outdoor floor.
    int32_t add_unit(int32_t unit_type, int32_t x, int32_t y, const UnitAppearance& look, int32_t staff_id,
                     int32_t role_2, int32_t role_3);
    // Lists a unit on the floor (and, when asked, in its restaurant), and takes entry n off.
    void attach_unit(int32_t unit_recno, bool count_in_firm);
    void detach_unit(int32_t n, bool count_in_firm);
    // Removes unit n of the floor's list: it leaves its restaurant's list and the unit array.
    void remove_unit(int32_t n);
    // Unit n of the floor's list, null outside it.
    class Unit* get_unit(int32_t n) const;
    // A random open 2 x 2 block whose corners lie in the room (0 outside every room, -1
    // anywhere); false, and the out cell untouched, when there is none.
    bool find_random_free_location(int32_t& out_x, int32_t& out_y, int32_t room) const;

    // A flag byte: 1 marks the views' grid overlay material.
    uint8_t flag = 0;
    // The last of its items whose cells cover the cell, other than `except`; null when none.
    class Item* get_item_overlapping(int32_t x, int32_t y, const class Item* except) const;

    // ---- items and item sets on the floor
    // Whether the city view shows this floor in its interior modes: removals there fade out.
    bool is_shown() const;
    // Entry n (from 1) of `items`, of `placed_items`; null outside or when gone.
    class Item* get_item(int32_t n) const;
    class Item* get_placed_item(int32_t n) const;
    struct PlacedItemSet* get_item_set(int32_t n) const;
    struct PlacedItemSet* get_placed_item_set(int32_t n) const;
    // Where the item of that number stands in `items`, from the last; 0 none.
    int32_t find_item_index(int32_t item_recno) const;
    // Record n facing dir at (x, y), in a room when the cell (a wall item's front cell) lies
    // in one, else on its own; bought with `charge`, faded in unless `no_fade`. A food lift
    // gets a part on every storey of its restaurant. Its item number, 0 when refused.
    int32_t add_item(int32_t n, int32_t dir, int32_t x, int32_t y, int32_t charge, int32_t no_fade);
    // A door of record n in room `room` of the floor (as the door check answers it).
    int32_t add_door_item(int32_t room, int32_t n, int32_t dir, int32_t x, int32_t y);
    // The food-lift part of the storey at position `position` of its restaurant for a lift of
    // record n at (x, y): its record and cell; false when the table has no such part.
    static bool food_lift_part(int32_t n, int32_t dir, int32_t x, int32_t y, int32_t position, int32_t& part,
                               int32_t& px, int32_t& py);
    // n seats more (or fewer) this month for the restaurant, its chain and its company.
    void add_seats(int32_t n);
    // Removal of entry `index` of `items` (or of a room's list, or of `placed_items` for
    // room 0): the value sold back when refunded. Every item is refunded once, with the
    // objects standing on it; while the floor is shown and not forced they fade out first.
    float remove_item(int32_t index, bool refund, bool force = false);
    float remove_item_by_id(int32_t item_recno, bool refund, bool force);
    float remove_listed_item(int32_t index, int32_t room, bool refund, bool force);
    void mark_for_removal(class Item& item);
    // Its per-tick step: the items faded out are taken away once the floor is not shown.
    void process();
    void process_pending_removals();
    // Set n of `item_set_res` facing d with its corner at (x, y); its placed-set number.
    int32_t add_item_set(int32_t n, int32_t d, int32_t x, int32_t y, int32_t charge, int32_t no_fade);
    float remove_item_set(int32_t index, bool refund, bool force);
    float remove_item_set_entry(int32_t index, int32_t room, bool refund, bool force);
    // Items of that class and type (0 any).
    int32_t count_items(int32_t item_class, int32_t item_type) const;
    // Filters: 0 any item, 1 objects ('O') only, 2 neither objects nor type 25.
    int32_t get_placed_item_at(int32_t x, int32_t y, int32_t filter) const;
    int32_t get_placed_item_overlapping(ItemInfo& info, int32_t dir, int32_t x, int32_t y,
                                        int32_t filter) const;
    int32_t get_item_overlapping(ItemInfo& info, int32_t dir, int32_t x, int32_t y, int32_t filter) const;
    bool find_usable_item_at(int32_t x, int32_t y, int32_t info_filter, ItemRef& ref) const;
    int32_t pick_random_free_item(int32_t item_class, int32_t item_type, int32_t room, ItemRef* ref) const;

private:
    bool can_pay(float price) const;
    void list_item(class Item& item);
    float refund_value(const class Item& host) const;
    void book_refund(float value) const;
    float refund_once(const class Item& item, bool refund) const;
    template <class RemovePart>
    float remove_food_lift(const class Item& item, bool& busy, RemovePart remove_part);
    void release_item(class Item& item);
    void mark_with_objects(class Item& host);
    void remove_now(class Item& item, bool force);
    bool fits_walls(const class Item& item, int32_t pass) const;

public:
    // ---- rooms on the floor and the placement rules (FloorRooms.cpp, FloorPlacement.cpp) ----
    int32_t room_count() const { return int32_t(rooms.size()); }
    // Room n of the floor (from 1), null outside the list.
    class Room* get_room(int32_t n) const;
    // A new room of that kind: recorded, its walls and interior marked, listed with the firm.
    int32_t add_room(int32_t kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void remove_room(int32_t n);
    // The checks answer true when the change may be made and otherwise leave one text on the
    // city view's edit line; none changes the floor. `room` is the floor's room number; mode 0
    // a new room, 1 room `room` resized, 2 moved.
    bool check_room_size(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    bool check_room_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t kind, int32_t mode,
                         int32_t room) const;
    bool check_door_approaches(bool for_room, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t kind,
                               int32_t mode, int32_t room) const;
    bool check_entrance_approach(bool for_room, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    bool check_room_removal(int32_t room) const;
    bool check_room_resize(float nx1, float ny1, float nx2, float ny2, int32_t ox1, int32_t oy1, int32_t ox2,
                           int32_t oy2, int32_t room) const;
    void resize_room(int32_t room, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // dx, dy a cell offset, `transform` turns cell coordinates about the room's centre, `turn`
    // is added to every item's direction.
    bool check_room_move(int32_t room, int32_t dx, int32_t dy, const D3DMATRIX& transform,
                         int32_t turn) const;
    void move_room(int32_t room, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t dx, int32_t dy,
                   const D3DMATRIX& transform, int32_t turn);
    // Takes away the items that no longer fit after a change of walls; the refunds.
    float remove_misfit_items(bool refund, bool force);
    // Placement of item (or set) n facing dir with its top-left cell at x, y.
    bool check_item_placement(int32_t n, int32_t dir, int32_t x, int32_t y) const;
    bool check_wall_item_placement(int32_t n, int32_t dir, int32_t x, int32_t y) const;
    // The floor's room number the door will belong to, 0 refused.
    int32_t check_door_placement(int32_t n, int32_t dir, int32_t x, int32_t y) const;
    bool check_item_set_placement(int32_t set, int32_t dir, int32_t x, int32_t y) const;
    bool check_c_item_placement(int32_t n, int32_t dir, int32_t x, int32_t y) const;
    // The first placed item from the last whose height range meets low .. high over the
    // rectangle: mode 1 wall items (taken one cell toward their facing side), 2 the others.
    int32_t find_height_conflict(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float low, float high,
                                 int32_t mode) const;
    // Whether an item may stand on the host item at x, y as far as the table's settings go.
    bool check_tableware_spot(int32_t item_recno, int32_t x, int32_t y) const;
    bool check_item_removal(class Item& item) const;
    // Whether the item may be taken away: its type lets the player remove it, an ornament is
    // no part of a chair's place setting, nobody uses it and its room agrees. When not, the
    // reason is shown on the view.
    bool can_remove_item(class Item& item) const { return check_item_removal(item); }
    bool check_item_set_removal(int32_t set) const;
};
