// Walking and waiting: the unit's 2 x 2 cell block on its floor, the walking speed, the
// frame's step along the path, the waits while the way is blocked and the step back.
#include "unit/Unit.h"

#include "core/Misc.h"
#include "firm/Firm.h"
#include "interior/Floor.h"
#include "interior/Room.h"
#include "interior/FloorArray.h"
#include "interior/PathFinder.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ModelRes.h"
#include "shell/ProfileScope.h"
#include "shell/Sys.h"
#include "tables/StaffRes.h"
#include "tables/TuningValue.h"
#include "tables/UnitConstants.h"

#include <cmath>
#include <strings.h>

namespace {
// Stands for the unit's own floor_recno in can_stand_at().
constexpr int32_t OWN_FLOOR = -128;
constexpr uint8_t RELEASE = 1, RESERVE = 2;
constexpr int16_t KITCHEN_KIND = 1;
constexpr int16_t BLOCKING_ITEM_TYPE = 58; // a kitchen fitting that may close its door cell
constexpr uint8_t ITEM_FLAG_2 = 0x02;
constexpr int32_t MAX_STEP_ASIDE = 4;

int32_t wait_time() {
    // The random length keeps units that block each other from all trying again at the same
    // moment.
    return misc.random_range(500, 2500);
}

// Arithmetic shift: towards minus infinity.
int32_t cell_of(int32_t v16) {
    // Sixteen position units make a cell. The shift differs from a division below zero: -1 gives
    // cell -1 here, while -1 / 16 gives 0.
    return v16 >> 4;
}

bool is_stepping_in_turn(const Firm* f) {
    return f && f->detail_level == 2;
}

float walkimul() {
    // Read once, on first use; a later change of the tuning value has no effect until the program
    // restarts.
    static const float value = tuning_real("UNIT", "WALKIMUL");
    return value;
}
} // namespace

// ---- speed ----

float Unit::get_walk_speed() {
    float m = unit_constants.walk_speed_inside;
    const Firm* f = get_firm();
    if (f && as_staff() && !as_chef()) {
        const StaffInfo* info = staff_res.loaded ? staff_res.get_staff(staff_id) : nullptr;
        // Skill moves staff other than chefs from the inside speed to the city speed: 0 gives the
        // first, 100 the second and 50 the middle. Missing staff data counts as skill 0.
        const float k = info ? float(info->skill) / 100.0f : 0.0f;
        m = (1 - k) * unit_constants.walk_speed_inside + k * unit_constants.walk_speed_city;
    }
    // This comes after the skill blend and replaces its result. Seven letters are compared, in any
    // case, so longer model names with this beginning match too.
    if (const UniqueModel* u = uses_unique_model() ? model_res.get_unique(appearance.unique_model) : nullptr;
        u && strncasecmp(u->model_name, "corvinH", 7) == 0)
        m = walkimul();
    float factor = 1;
    if (is_stepping_in_turn(f)) {
        switch (walk_speed_key) {
        case 3:
            factor = 0.699f;
            break;
        case 4:
            factor = 0.769f;
            break;
        case 1:
        case 2:
        case 5:
            factor = 0.813f;
            break;
        default:
            break;
        }
    }
    // The result is a distance for the frame, not a speed: with m at 40, 50 ms elapsed, game speed
    // 2 and factor 1 it is 4 units, a quarter of a cell.
    return float(sys.elapsed_ms) * m / 1000.0f * float(sys.game_speed) * factor;
}

// ---- the cell block ----

void Unit::mark_cells(int32_t floor, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t mode) {
    Floor* f = floor_array.get_floor(floor);
    if (!f) return;
    for (int32_t cy = std::max(y0, 0); cy <= y1 && cy < f->height; ++cy)
        for (int32_t cx = std::max(x0, 0); cx <= x1 && cx < f->width; ++cx) {
            // Door frames and stage cells have an occupied form of their own, so that releasing
            // them brings back the right kind. A DOOR_FRAME becomes UNIT_ON_FRAME and then
            // DOOR_FRAME again; writing the plain mode would erase the door.
            const uint8_t t = f->cell(cx, cy).type;
            uint8_t to = mode;
            if (t == DOOR_FRAME || t == UNIT_ON_FRAME)
                to = mode == RESERVE ? UNIT_ON_FRAME : DOOR_FRAME;
            else if (t == STAGE || t == UNIT_ON_STAGE)
                to = mode == RESERVE ? UNIT_ON_STAGE : STAGE;
            if (to != t) f->set_cell_type(cx, cy, cx, cy, to);
        }
}

void Unit::move_reservation(int32_t x16, int32_t y16) {
    if (flags & FLAG_CELLS_RESERVED) {
        // Within the same cells the reservation stands, and walk_x16 and walk_y16 keep their old
        // values.
        if (cell_of(walk_x16) == cell_of(x16) && cell_of(walk_y16) == cell_of(y16)) return;
        // The old block goes first, because release_cells() finds it through walk_x16 and
        // walk_y16, which are overwritten below.
        release_cells();
    }
    if (!get_floor()) return;
    walk_x16 = int16_t(x16);
    walk_y16 = int16_t(y16);
    const int32_t cx = x16 / CELL_SIZE, cy = y16 / CELL_SIZE;
    mark_cells(floor_recno, cx, cy, cx + 1, cy + 1, RESERVE);
    flags |= FLAG_CELLS_RESERVED;
}

void Unit::release_cells() {
    if (!(flags & FLAG_CELLS_RESERVED)) return;
    const int32_t cx = walk_x16 / CELL_SIZE, cy = walk_y16 / CELL_SIZE;
    mark_cells(floor_recno, cx, cy, cx + 1, cy + 1, RELEASE);
    // Minus one means no block is held; search_path() and can_move_back() then start from the
    // unit's own cell instead.
    walk_x16 = walk_y16 = -1;
    flags &= uint8_t(~FLAG_CELLS_RESERVED);
}

bool Unit::is_block_free(int32_t floor, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const Floor* f = floor_array.get_floor(floor);
    // A block that sticks out over the floor's edge is refused as a whole, as is one whose corners
    // are in the wrong order.
    if (!f || x0 < 0 || y0 < 0 || x1 < 0 || y1 < 0 || x0 >= f->width || x1 >= f->width || y0 >= f->height ||
        y1 >= f->height || x1 < x0 || y1 < y0)
        return false;
    for (int32_t cy = y0; cy <= y1; ++cy)
        for (int32_t cx = x0; cx <= x1; ++cx) {
            const uint8_t t = f->cell(cx, cy).type;
            // Cells reserved by a unit fail here, the asking unit's own included, which is why
            // can_stand_at() handles small moves separately.
            if (t != OPEN && t != DOOR_FRAME) return false;
            if (t != DOOR_FRAME) continue;
            // A kitchen's door cell is closed while a flagged fitting stands across it.
            for (const ItemRef& ref : f->items) {
                const Item* it = ref.item ? ref.item : item_array.get(ref.recno);
                if (!it || it->item_type != BLOCKING_ITEM_TYPE || !(it->state_flags & ITEM_FLAG_2)) continue;
                // The fitting is compared with the whole block, not with the door cell alone, and
                // it counts when its first corner lies in a kitchen.
                if (it->x2 < x0 || it->x1 > x1 || it->y2 < y0 || it->y1 > y1) continue;
                const int32_t room = f->get_room_at(it->x1, it->y1);
                if (const Room* r = f->get_room(room); r && r->kind == KITCHEN_KIND) return false;
            }
        }
    return true;
}

bool Unit::can_stand_at(int32_t x_cell, int32_t y_cell, int32_t floor) {
    if (floor == OWN_FLOOR) floor = floor_recno;
    if ((flags & FLAG_CELLS_RESERVED) && floor == floor_recno) {
        const int32_t ux = walk_x16 / CELL_SIZE, uy = walk_y16 / CELL_SIZE;
        // A move of one cell overlaps the unit's own reserved block, so just the newly covered
        // strips are tested. From (5,5), covering 5..6 both ways, a move to (6,5) tests column 7
        // in rows 5..6. A move to (6,6) tests column 7 in rows 6..7 and row 7 in columns 6..7,
        // leaving out cell (6,6), which the unit holds already.
        if (std::abs(x_cell - ux) <= 1 && std::abs(y_cell - uy) <= 1) {
            if (x_cell == ux && y_cell == uy) return true;
            if (x_cell < ux && !is_block_free(floor, x_cell, y_cell, x_cell, y_cell + 1)) return false;
            if (x_cell > ux && !is_block_free(floor, x_cell + 1, y_cell, x_cell + 1, y_cell + 1))
                return false;
            if (y_cell < uy && !is_block_free(floor, x_cell, y_cell, x_cell + 1, y_cell)) return false;
            if (y_cell > uy && !is_block_free(floor, x_cell, y_cell + 1, x_cell + 1, y_cell + 1))
                return false;
            return true;
        }
    }
    return is_block_free(floor, x_cell, y_cell, x_cell + 1, y_cell + 1);
}

void Unit::ask_blockers_to_step_aside(int32_t x_cell, int32_t y_cell) {
    const Floor* f = get_floor();
    if (!f) return;
    int32_t asked = 0;
    // Units are numbered from 1 and asked from the last to the first, until MAX_STEP_ASIDE of them
    // carry the request.
    for (size_t n = f->units.size(); n >= 1 && asked < MAX_STEP_ASIDE; --n) {
        Unit* other = f->get_unit(int32_t(n));
        if (!other || other == this || !(other->flags & FLAG_CELLS_RESERVED)) continue;
        // Two 2 x 2 blocks share a cell exactly when their corners differ by at most one on both
        // axes: corners 5 and 6 share cell 6, while 5 and 7 share none.
        if (std::abs(x_cell - other->walk_x16 / CELL_SIZE) <= 1 &&
            std::abs(y_cell - other->walk_y16 / CELL_SIZE) <= 1) {
            other->flags |= FLAG_STEP_ASIDE;
            ++asked;
        }
    }
}

void Unit::choose_block(float nx, float ny, int32_t tx, int32_t ty, int32_t& bx, int32_t& by) const {
    // Picks the cell to reserve on one axis, looking ahead in the direction of travel. Going up
    // from 80 to 96 with the next position at 83, held 80 gives cell 6; once 96 is held, it stays
    // at 6. Going down from 96 to 80 with the next position at 93, held 96 gives cell 5, and held
    // 80 keeps it.
    const auto pick = [](int32_t i, int32_t t, int32_t held) {
        if (i < t) return held <= i ? cell_of(i) + 1 : cell_of(held);
        if (i > t) return i < held ? cell_of(i) : cell_of(held);
        return cell_of(t);
    };
    bx = pick(int32_t(nx), tx, walk_x16);
    by = pick(int32_t(ny), ty, walk_y16);
}

// ---- waypoints and paths ----

bool Unit::push_waypoint(int32_t x_cell, int32_t y_cell) {
    // The list works as a stack: process_move() walks to the last entry first, so entry 0 is the
    // final destination.
    if (waypoint_count >= MAX_WAYPOINTS) return false;
    waypoints[waypoint_count][0] = int16_t(x_cell);
    waypoints[waypoint_count][1] = int16_t(y_cell);
    ++waypoint_count;
    return true;
}

void Unit::remove_waypoint(int32_t i) {
    // i counts from 1, so passing waypoint_count removes the waypoint being walked to.
    if (i < 1 || i > waypoint_count) return;
    for (int32_t n = i; n < waypoint_count; ++n) {
        waypoints[n - 1][0] = waypoints[n][0];
        waypoints[n - 1][1] = waypoints[n][1];
    }
    --waypoint_count;
}

void Unit::set_path_params() const {
    path_finder.set_unit_params(2, 2, unit_type == TYPE_CUSTOMER ? 0 : 1, unit_type == TYPE_PLAYER ? 0 : 1);
}

bool Unit::search_path(int32_t x_cell, int32_t y_cell, bool* found) {
    const ProfileScope scope(Unit::PROFILE_PATH_SEARCH);
    set_path_params();
    // The search starts from the reserved block if there is one, since that may already be a cell
    // ahead of the unit's position.
    const int32_t from_x = walk_x16 >= 0 ? walk_x16 / CELL_SIZE : cell_x();
    const int32_t from_y = walk_y16 >= 0 ? walk_y16 / CELL_SIZE : cell_y();
    const bool reached = path_finder.find_path(floor_recno, from_x, from_y, x_cell, y_cell, x_cell, y_cell,
                                               x_cell + 1, y_cell + 1, 1, 1, 0, 0);
    // Reaching the target and having a path are separate answers: a stored path may stop short.
    // process_wait() asks for both, while process_move() walks what it gets and compares the end
    // with the waypoint.
    if (found) *found = reached;
    int32_t count = 0, length = 0;
    if (!path_finder.get_path(count, length, path_points, path_capacity)) return false;
    // Path points are walked from the highest index down, and point 0 is the end.
    path_index = count;
    path_cost = length;
    return true;
}

// ---- the frame's step ----

int32_t Unit::process_move(float s) {
    // Returns 0 while the walk goes on, 1 when the last waypoint is reached and 2 when the action
    // has been changed to a wait or to none.
    const ProfileScope scope(Unit::PROFILE_PROCESS_MOVE);
    if (waypoint_count == 0) return 1; // nowhere to go: the walk is over
    const int32_t wx = waypoints[waypoint_count - 1][0], wy = waypoints[waypoint_count - 1][1];
    const auto give_up = [this] {
        clear_path();
        clear_waypoints();
        walk_retries = 0;
        set_action(UnitAction(), 0);
        return 2;
    };
    // A path_cost of 0 means there is no path yet, so the search happens on the first step towards
    // a waypoint.
    if (path_cost == 0 && !search_path(wx, wy)) return give_up();

    // Arrival at the path's end.
    const float p0x = float(path_x(0) * CELL_SIZE), p0y = float(path_y(0) * CELL_SIZE);
    if (path_index == 0 && std::fabs(p0x - x) < s && std::fabs(p0y - y) < s) {
        x = p0x, y = p0y;
        clear_path();
        // The path may have ended short of the waypoint. Point 0 is read again after clear_path(),
        // so it has to stay readable after that call.
        if (path_x(0) == wx && path_y(0) == wy) {
            remove_waypoint(waypoint_count);
            return waypoint_count == 0 ? 1 : 0;
        }
        // Short paths and blocked steps share this counter, so together they lead to giving up.
        if (++walk_retries > MAX_WALK_RETRIES) return give_up();
        set_wait(wait_time());
        return 2;
    }

    // Catch-up of a unit stepped only every few ticks.
    Firm* f = get_firm();
    // The test for zero protects the division below; with equal counts there is nothing to catch
    // up.
    if (is_stepping_in_turn(f) && f->units_per_tick != 0 && f->units_per_tick != f->get_unit_count()) {
        // The allowance gathers the distance due for the skipped ticks: 40 units at 10 per tick
        // and a step of 3 add 12.
        walk_allowance += int32_t(float(f->get_unit_count()) / float(f->units_per_tick) * s);
        float sum = 0, before = 0;
        int32_t target = -1;
        for (int32_t i = path_index; i >= 0; --i) {
            const int32_t ax = i == path_index ? walk_x16 : path_x(i + 1) * CELL_SIZE;
            const int32_t ay = i == path_index ? walk_y16 : path_y(i + 1) * CELL_SIZE;
            before = sum;
            sum += float(misc.distance(ax, ay, path_x(i) * CELL_SIZE, path_y(i) * CELL_SIZE));
            if (sum > float(walk_allowance)) {
                // The nearer end of the leg where the allowance runs out is chosen. With legs of
                // 16 and an allowance of 26, the second leg ends 6 beyond and begins 10 before, so
                // its end wins; with 20 its beginning does. If the first leg is already too long,
                // target stays -1 and the normal step follows.
                if (i != path_index)
                    target = (sum - float(walk_allowance)) < (float(walk_allowance) - before) ? i : i + 1;
                break;
            }
            if (i == 0) target = 0;
        }
        // The unit jumps to the point if its block is free there, and then heads for the next one
        // down.
        if (target >= 0 && can_stand_at(path_x(target), path_y(target), OWN_FLOOR)) {
            walk_allowance = 0;
            path_index = target > 0 ? target - 1 : 0;
            // release_cells() needs the old floor and position, so it runs before the unit is
            // relocated.
            release_cells();
            set_location(floor_recno, path_x(target), path_y(target));
            return 0;
        }
        // The ordinary step below covers s itself, so that part is taken off: of the 12 above, 9
        // remain for later.
        walk_allowance = int32_t(float(walk_allowance) - s);
    }

    // Towards the point being walked to.
    const float tx = float(path_x(path_index) * CELL_SIZE), ty = float(path_y(path_index) * CELL_SIZE);
    // Snapping to a point within one step keeps the unit from overshooting it and turning back.
    if (std::fabs(tx - x) <= s && std::fabs(ty - y) <= s) {
        x = tx, y = ty;
        if (path_index > 0) --path_index;
        return 0;
    }
    ByteAngle heading;
    // Heading 0 points towards smaller y, so the y difference is reversed here and the cosine is
    // subtracted below.
    heading.set_vector(y - ty, tx - x);
    if (is_stepping_in_turn(f)) dir = heading;
    dir.turn_to(heading, get_turn_step().get());
    if (dir != heading) {
        action_start_time += sys.game_step_ms; // the walk's animation waits for the turn
        return 0;
    }
    const float nx = x + heading.sin() * s, ny = y - heading.cos() * s;
    int32_t bx = 0, by = 0;
    choose_block(nx, ny, int32_t(tx), int32_t(ty), bx, by);
    // The position changes only if the block ahead is free, and the block is reserved along with
    // it. A blocked unit stays where it was.
    if (can_stand_at(bx, by, OWN_FLOOR)) {
        x = nx, y = ny;
        move_reservation(bx * CELL_SIZE, by * CELL_SIZE);
        return 0;
    }
    if (++walk_retries > MAX_WALK_RETRIES) return give_up();
    ask_blockers_to_step_aside(bx, by);
    set_wait(wait_time());
    return 2;
}

int32_t Unit::process_wait() {
    const ProfileScope scope(Unit::PROFILE_PROCESS_WAIT);
    // With a path in hand the blocked step is tried again on each call, so the unit can leave
    // before its wait is over. The block is reserved before the walk resumes.
    if (path_cost != 0) {
        const float s = get_walk_step();
        int32_t bx = 0, by = 0;
        choose_block(x + dir.sin() * s, y - dir.cos() * s, path_x(path_index) * CELL_SIZE,
                     path_y(path_index) * CELL_SIZE, bx, by);
        if (can_stand_at(bx, by, OWN_FLOOR)) {
            move_reservation(bx * CELL_SIZE, by * CELL_SIZE);
            set_action(UnitAction(UnitAction::WALK, 0, action.target_x, action.target_y), 0);
            return 2;
        }
    }
    // Game speed shortens the wait: 2000 at speed 4 lasts 500. At speed 0 the length is 0, which
    // avoids the division and ends the wait at once.
    const int32_t length = sys.game_speed > 0 ? wait_duration / sys.game_speed : 0;
    if (int32_t(sys.game_time_ms) - action_start_time < length) return 0;

    const Floor* f = get_floor();
    if (waypoint_count >= 1 && f) {
        // Entry 0 is the final destination. If its block is open and a path reaches it, the
        // waypoints in between are dropped.
        const int32_t vx = waypoints[0][0], vy = waypoints[0][1];
        if (vx >= 0 && vy >= 0 && vx + 1 < f->width && vy + 1 < f->height &&
            f->is_rect_open(vx, vy, vx + 1, vy + 1, false)) {
            const int32_t keep_index = path_index, keep_cost = path_cost;
            bool found = false;
            if (search_path(vx, vy, &found) && found) {
                clear_waypoints();
                set_action(UnitAction(UnitAction::WALK, 0, vx, vy), 1);
                return 2;
            }
            path_index = keep_index, path_cost = keep_cost;
        }
    }
    // With one waypoint or none left, the unit tries a spot behind it, and gives up the walk if
    // there is none.
    if (waypoint_count < 2) {
        int32_t bx = 0, by = 0;
        if (can_move_back(bx, by)) {
            clear_path();
            set_action(UnitAction(UnitAction::WALK, 0, bx, by), 1);
        } else {
            clear_path();
            clear_waypoints();
            walk_retries = 0;
            set_action(UnitAction(), 0);
        }
        return 2;
    }
    // Otherwise the nearest waypoint is dropped and the walk goes on to the one below it.
    remove_waypoint(waypoint_count);
    clear_path();
    set_action(UnitAction(UnitAction::WALK, 0, action.target_x, action.target_y), 0);
    return 2;
}

bool Unit::can_move_back(int32_t& out_x, int32_t& out_y) {
    const ProfileScope scope(Unit::PROFILE_CAN_MOVE_BACK);
    const Floor* f = get_floor();
    if (!f) return false;
    // Fewer spots are tried at low frame rates, since each try may test a block of the floor.
    const int32_t tries = sys.fps >= 40 ? 20 : sys.fps >= 20 ? 10 : 4;
    const int32_t ux = walk_x16 >= 0 ? walk_x16 / CELL_SIZE : cell_x();
    const int32_t uy = walk_y16 >= 0 ? walk_y16 / CELL_SIZE : cell_y();
    // Behind the unit, by its facing: the x and y signs of each 8-way direction.
    static constexpr int8_t BACK[8][2] = {{0, 1},  {-1, 1}, {-1, 0}, {-1, -1},
                                          {0, -1}, {1, -1}, {1, 0},  {1, 1}};
    const int32_t d = int32_t(dir.get_dir8());
    for (int32_t n = 0; n < tries; ++n) {
        // Starting at 3 cells keeps the new block clear of the 2 x 2 cells the unit stands on.
        // Facing 0 at (10,10), a dy of 5 gives (10,15).
        const int32_t dx = 3 + misc.random(8), dy = 3 + misc.random(8);
        const int32_t cx = ux + BACK[d][0] * dx, cy = uy + BACK[d][1] * dy;
        // The last row and column are left out because the block also needs cx + 1 and cy + 1.
        if (cx < 0 || cy < 0 || cx >= f->width - 1 || cy >= f->height - 1) continue;
        if (!f->is_rect_open(cx, cy, cx + 1, cy + 1, false)) continue;
        out_x = cx, out_y = cy;
        return true;
    }
    return false;
}
