// The stair step: a unit going up or down a staircase walks a fixed line of six points laid
// over it (turning on the landing), then walks off onto the storey above or below, or back
// onto its own storey's raised level.
#include "unit/Unit.h"

#include "core/Misc.h"
#include "firm/Firm.h"
#include "interior/Floor.h"
#include "item/ItemRef.h"
#include "item/ItemStair.h"
#include "render/Math3D.h"
#include "tables/TuningValue.h"
#include "unit/UnitStairs.h"

#include <cmath>
#include <cstdlib>

namespace {
// Each range holds six walking actions, one for each point of the line, followed by the exit
// action: 42 to 47 walk and 48 leaves the staircase.
constexpr int32_t FIRST_UP = 42, EXIT_UP = 48, FIRST_UP_SPECIAL = 56, EXIT_UP_SPECIAL = 62;
constexpr int32_t FIRST_DOWN = 49, EXIT_DOWN = 55, FIRST_DOWN_SPECIAL = 63, EXIT_DOWN_SPECIAL = 69;
constexpr int32_t EXIT_SPOT_UP = 1, EXIT_SPOT_DOWN = 3;

// Points are x, y, height and an eighth-turn facing, for a staircase in direction 0. Table 0
// serves both ways up, table 1 the way to the storey below, table 2 the way down from the raised
// level. Heights count from the floor of the unit's own storey, so table 2 is table 1 with U added
// to each height: -U becomes 0.
StairTables build_tables() {
    constexpr float S = ItemStair::RUN, T = ItemStair::LANDING_HEIGHT, U = ItemStair::STOREY_HEIGHT;
    return StairTables{{
        {{{80, -8, 0, 4}, {80, S - 8, T, 4}, {80, S + 16, T, 4}, {48, S + 16, T, 6}, {48, S + 8, T, 0},
          {48, 8, U, 0}}},
        {{{16, 8, 0, 4}, {16, S + 8, T - U, 4}, {16, S + 48, T - U, 4}, {112, S + 48, T - U, 2},
          {112, S - 8, T - U, 0}, {112, -8, -U, 0}}},
        {{{16, 8, U, 4}, {16, S + 8, T, 4}, {16, S + 48, T, 4}, {112, S + 48, T, 2}, {112, S - 8, T, 0},
          {112, -8, 0, 0}}},
    }};
}

// The tuning value is read at the first call and kept, so a later change to it has no effect; the
// same holds for the factor down.
float up_factor() {
    static const float value = tuning_real("UNIT", "UPSTAIR");
    return value;
}
float down_factor() {
    static const float value = tuning_real("UNIT", "DOWNSTAI");
    return value;
}

// A unit without a firm counts as not stepping in turn and walks the line normally.
bool steps_in_turn(const Unit& u) {
    const Firm* f = u.get_firm();
    return f && f->detail_level == 2;
}

// Where the action's point lies: the table and point, and which point the move starts from
// (-1 the unit's centre). False for the exit actions.
bool point_of(int32_t action, int32_t& table, int32_t& point, int32_t& from) {
    int32_t base = 0;
    if (action >= FIRST_UP && action < EXIT_UP)
        table = 0, base = FIRST_UP;
    else if (action >= FIRST_UP_SPECIAL && action < EXIT_UP_SPECIAL)
        table = 0, base = FIRST_UP_SPECIAL;
    else if (action >= FIRST_DOWN && action < EXIT_DOWN)
        table = 1, base = FIRST_DOWN;
    else if (action >= FIRST_DOWN_SPECIAL && action < EXIT_DOWN_SPECIAL)
        table = 2, base = FIRST_DOWN_SPECIAL;
    else
        return false;
    // Action 59, for example, lies in the range from 56: table 0, point 3, coming from point 2.
    // For the first action of a range, from is -1.
    point = action - base;
    from = point - 1;
    return true;
}

// A unit's x and y are 16 short of its centre on both axes, so positions taken from the tables
// need 16 subtracted before they are stored.
StairPoint centre_of(const Unit& u) {
    return StairPoint{u.x + 16, u.y + 16, u.z, 0};
}
} // namespace

const StairTables& stair_tables() {
    static const StairTables tables = build_tables();
    return tables;
}

// Turns a point about the footprint's centre in quarter turns; the height is kept. The result is
// relative to the staircase's corner, so callers add its cell position. An odd direction turns the
// position by the quarter below it but adds in full to the facing. Facing 4 on a staircase of
// direction 6 gives 10, which wraps to 2.
void stair_point_to_world(const StairPoint& local, StairPoint& out, int32_t direction) {
    out = local;
    direction &= 7;
    if (direction == 0) return;
    D3DMATRIX r;
    matrix_rotation_z(r, float(direction / 2) * float(M_PI) / 2.0f);
    const D3DVECTOR c{ItemStair::FOOTPRINT_CENTRE_X, ItemStair::FOOTPRINT_CENTRE_Y, 0};
    D3DVECTOR p{local.x - c.x, local.y - c.y, 0}, rc = c;
    vector_transform(p, r);
    // A quarter turn swaps the centre's two coordinates and may make them negative; the absolute
    // values give the centre of the turned footprint.
    vector_transform(rc, r);
    // The turned footprint is moved back onto the cells the staircase covers.
    out.x = p.x + std::fabs(rc.x);
    out.y = p.y + std::fabs(rc.y);
    out.dir = uint8_t((local.dir + direction) % 8);
}

D3DVECTOR stair_step_vector(const StairPoint& from, const StairPoint& to, float length) {
    D3DVECTOR v{to.x - from.x, to.y - from.y, to.z - from.z};
    vector_normalize(v);
    return D3DVECTOR{v.x * length, v.y * length, v.z * length};
}

float stair_distance(const StairPoint& a, const StairPoint& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return float(misc.sqrt(int32_t(dx * dx + dy * dy + dz * dz)));
}

// The listed actions are points 1 and 5 of their ranges, such as 43 and 47 in the range from 42.
// Those are the two stretches on which the height changes; the level ones keep the normal walking
// step.
float stair_step_factor(int32_t action) {
    switch (action) {
    case 43:
    case 47:
    case 57:
    case 61:
        return up_factor();
    case 50:
    case 54:
    case 64:
    case 68:
        return down_factor();
    default:
        return 1;
    }
}

// Fails without a firm, for storeys below 1, for a storey the firm lacks and for the floor the
// unit is already on; process_stairs relies on that to detect a staircase that leads nowhere.
bool Unit::move_to_firm_floor(int32_t storey, int32_t cell_x, int32_t cell_y) {
    const Firm* f = get_firm();
    const Floor* target = f && storey >= 1 ? f->get_floor(storey) : nullptr;
    return target && target->recno != floor_recno && move_to_floor(target->recno, cell_x, cell_y);
}

// Moves the unit by one step for the current action. It returns 0 while the unit is under way and
// 1 when the point or exit is reached; process_stair picks the following phase.
int32_t Unit::process_stairs() {
    ItemRef stair;
    if (!get_order_item_ref(stair)) return 1;
    const bool at_once = steps_in_turn(*this);
    // A restaurant stepping its units in turn takes the unit between storeys in one frame.
    if (at_once && action.action_id == FIRST_UP && order.order_id == UnitOrder::USE_STAIR_UP)
        action.action_id = EXIT_UP;
    // As on the way up, the six points are skipped and the exit below runs in this same call. The
    // two special orders are not shortened: they still visit their points, jumping to one per
    // call.
    if (at_once && action.action_id == FIRST_DOWN && order.order_id == UnitOrder::USE_STAIR_DOWN)
        action.action_id = EXIT_DOWN;
    const int32_t id = action.action_id;
    const float step = get_walk_step() * stair_step_factor(id);

    int32_t table = 0, point = 0, from = 0;
    if (point_of(id, table, point, from)) {
        StairPoint target;
        stair_point_to_world(stair_tables()[size_t(table)][size_t(point)], target, stair.direction);
        target.x += float(stair.x1 * CELL_SIZE), target.y += float(stair.y1 * CELL_SIZE);
        // The facing changes at these two points in all three tables. The unit turns on the spot
        // until it faces the right way, then starts to move.
        const bool turns = point == 3 || point == 4;
        if (turns) {
            const ByteAngle facing(int32_t(target.dir) * 32);
            if (at_once)
                dir = facing;
            else if (!dir.turn_to(facing, get_turn_step().get()))
                return 0;
        }
        const StairPoint centre = centre_of(*this);
        // With less than one step left the unit is put exactly on the point, so it cannot
        // overshoot and the next stretch starts on the line.
        if (at_once || stair_distance(centre, target) < step) {
            x = target.x - 16, y = target.y - 16, z = target.z;
            dir.set_dir8(target.dir);
            return 1;
        }
        // The step runs parallel to the line between the two points, not from the unit straight to
        // the target. Only the first point, which has none before it, is approached from the
        // unit's own centre.
        StairPoint start = centre;
        if (from >= 0) {
            stair_point_to_world(stair_tables()[size_t(table)][size_t(from)], start, stair.direction);
            start.x += float(stair.x1 * CELL_SIZE), start.y += float(stair.y1 * CELL_SIZE);
        }
        const D3DVECTOR v = stair_step_vector(start, target, step);
        x += v.x, y += v.y, z += v.z;
        return 0;
    }

    // The exits: the staircase's use spot on the storey it leads to.
    const bool up = id == EXIT_UP || id == EXIT_UP_SPECIAL;
    if (!up && id != EXIT_DOWN && id != EXIT_DOWN_SPECIAL) return 1;
    int32_t ex = 0, ey = 0, edir = 0;
    if (!stair.get_use_location_default(1, 2, 2, ex, ey, edir, up ? EXIT_SPOT_UP : EXIT_SPOT_DOWN)) return 1;
    // The height still counts from the storey being left: one storey up, one storey down, or 0 for
    // the way down from the raised level.
    const float height = up ? ItemStair::STOREY_HEIGHT : id == EXIT_DOWN ? -ItemStair::STOREY_HEIGHT : 0;
    const StairPoint target{float(ex * CELL_SIZE + 16), float(ey * CELL_SIZE + 16), height, 0};
    if (!at_once) {
        const StairPoint centre = centre_of(*this);
        if (stair_distance(centre, target) >= step) {
            const D3DVECTOR v = stair_step_vector(centre, target, step);
            x += v.x, y += v.y, z += v.z;
            return 0;
        }
    }
    dir.set_dir8(edir);
    // The raised level belongs to the same storey, so the floor stays the same and only the
    // position and height change.
    if (id == EXIT_UP_SPECIAL) {
        x = target.x - 16, y = target.y - 16, z = target.z;
        return 1;
    }
    // Back on its own floor, the unit is placed on the exit cell by set_location instead of by
    // coordinates.
    if (id == EXIT_DOWN_SPECIAL) {
        set_location(floor_recno, ex, ey);
        return 1;
    }
    const Floor* own = get_floor();
    const int32_t storey = own ? own->storey : 0;
    // From storey 1 the way down asks for storey 0, which move_to_firm_floor refuses, so the
    // fallback below runs.
    if (move_to_firm_floor(storey + (up ? 1 : -1), ex, ey)) return 1;
    // The staircase leads nowhere this restaurant has: the unit steps off where it stands and
    // the stair order fails.
    const int32_t own_floor = floor_recno;
    // The flight has left z up to a storey away from the floor; if the unit's own floor does not
    // take it back either, the height is at least reset to floor level.
    if (!move_to_floor(own_floor, ex, ey)) z = 0;
    set_action(UnitAction(), 0);
    return 0;
}
