// A unit's saved record: the world object, the unit block, the path points, the morph
// instances, the custom-animation counters and the inventory, then the role's own block.
#include "unit/Unit.h"

#include "core/DynArray.h"
#include "core/ErrorReport.h"
#include "core/File.h"
#include "interior/Occupier.h"
#include "item/InventoryArray.h"
#include "item/ItemArray.h"
#include "item/ModelRes.h"
#include "unit/UnitBlock.h"

#include <cstring>

namespace {
// Task ids name one of the 27 tasks, and the stack holds at most three.
bool tasks_valid(const UnitBlock& b) {
    const auto ok = [](const UnitTaskBlock& t) { return t.task_id >= 0 && t.task_id < UNIT_TASK_COUNT; };
    // A depth equal to TASK_STACK_DEPTH passes, since that is a full stack.
    if (!ok(b.task) || !ok(b.last_task) || b.task_stack_depth < 0 || b.task_stack_depth > Unit::TASK_STACK_DEPTH)
        return false;
    // Entries above the depth are checked too, because read_record copies the whole array whatever
    // the depth.
    for (const UnitTaskBlock& t : b.task_stack)
        if (!ok(t)) return false;
    return true;
}

// Held items are items of the item array, which the saved game reads before its units,
// hung on an attach code of 0 to 3.
bool held_items_valid(const UnitBlock& b) {
    // Item 0 is an empty slot and passes without a lookup, though its attach code must still be in
    // range.
    for (const UnitHeldBlock& h : b.held_items)
        if (h.item < 0 || (h.item && !item_array.get(h.item)) || h.attach < 0 || h.attach > 3) return false;
    return true;
}

// Both ends are included, and makes_unit then takes five types out of the range, which leaves 1,
// 2, 5, 7, 9 and 11 to 14.
constexpr int32_t FIRST_TYPE = 1, LAST_TYPE = 14;
constexpr int32_t INVENTORY_GROW_STEP = 10;
// The most a saved unit may hold: a path of 4,096 points and 64 running morphs.
constexpr int32_t MAX_SAVED_PATH_POINTS = 4096, MAX_SAVED_MORPHS = 64;

// The values go in by position, so their order must follow the members of UnitTaskBlock. Two
// members of the same type swapped in one struct alone would still compile and be saved in each
// other's place.
UnitTaskBlock to_block(const UnitTaskRecord& t) {
    return {t.task_id, t.task_state, t.task_start_time, t.task_step, t.task_prev_step, t.task_flag};
}
UnitTaskRecord from_block(const UnitTaskBlock& b) {
    return {b.task_id, b.task_state, b.task_start_time, b.task_step, b.task_prev_step, b.task_flag};
}
UnitOrderBlock to_block(const UnitOrder& o) {
    return {o.order_id, o.target, o.param, o.x, o.y};
}
// Assigns by name, so it does not depend on the member order of UnitOrder as the positional
// helpers do on theirs.
UnitOrder from_block(const UnitOrderBlock& b) {
    UnitOrder o;
    o.order_id = b.order_id, o.target = b.target, o.param = b.param, o.x = b.x, o.y = b.y;
    return o;
}

// The first record of the model class in a head or body table, 0 when none.
template <class Rec> int16_t first_of_class(const std::vector<Rec>& records, int32_t model_class) {
    // Record numbers start at 1, which keeps 0 free for "none": a match at records[2] returns 3.
    for (size_t n = 1; n <= records.size(); ++n)
        if (records[n - 1].model_class == model_class) return int16_t(n);
    return 0;
}

// Types 3, 4, 6, 8 and 10 are kinds of the table that no unit is made of.
bool makes_unit(int32_t type) {
    return type != 3 && type != 4 && type != 6 && type != 8 && type != 10;
}

// Tests the block's list flags, which write_record fills from a true or false value; any other
// number means a damaged record.
bool is_slot(uint32_t v) {
    return v == 0 || v == 1;
}
} // namespace

// Writes the parts in the order in which read_record takes them, so a change here needs the same
// change there. Returns 0 at the first write that fails, with the parts before it already in the
// file; otherwise the result is that of write_role.
int32_t Unit::write_record(File* file) {
    if (!WorldObject::write(file)) return 0;
    // Value-initialised, so that a member not assigned below still goes into the file with a fixed
    // value.
    UnitBlock b{};
    b.recno = int16_t(recno), b.unit_type = unit_type, b.character_id = character_id;
    b.floor_recno = floor_recno, b.room_recno = room_recno, b.init_state = init_state, b.flags = flags;
    b.appearance = appearance;
    // Only the presence of the set is saved; read_record gets the set itself through
    // fetch_anim_set.
    b.anim_set = anim_set != nullptr;
    // The views' actors, their refresh stamp and the actions whose clips the body actor last
    // started belong to this run: a load clears them, so the file holds them cleared and a
    // loaded game saves as the game it came from.
    b.actor_recno = 0, b.actor_aux = 0;
    std::memcpy(b.attach_points, attach_points, sizeof b.attach_points);
    b.attach_points_built = attach_points_built, b.action_frame_flag = action_frame_flag;
    b.task = to_block(task), b.last_task = to_block(last_task);
    for (int32_t i = 0; i < TASK_STACK_DEPTH; ++i)
        b.task_stack[i] = to_block(task_stack[i]);
    b.task_stack_depth = task_stack_depth, b.task_push_arg = task_push_arg;
    b.use_item = use_item, b.use_item_2 = use_item_2, b.use_item_3 = use_item_3, b.use_item_4 = use_item_4;
    b.use_item_5 = use_item_5;
    for (int32_t i = 0; i < HAND_SLOTS; ++i) {
        const HandAttach& a = hand_attach[i];
        // Filled by position: the kind of the HandAttach becomes the block's attach code, which
        // held_items_valid limits to 0 to 3 on loading. The two empty lists are the offset and the
        // angles, copied in just below.
        b.held_items[i] = {hand_items[i], a.fade, a.kind, a.keep, {}, {}};
        std::memcpy(b.held_items[i].offset, a.offset, sizeof a.offset);
        std::memcpy(b.held_items[i].angles, a.values, sizeof a.values);
    }
    b.carried_item_1 = carried_item_1, b.carried_item_2 = carried_item_2, b.partner_recno = partner_recno;
    b.saved_order = to_block(saved_order);
    b.x = x, b.y = y, b.z = z, b.walk_z = walk_z, b.walk_z_x = walk_z_x, b.walk_z_y = walk_z_y;
    // morphs is a plain byte list, so its size is divided by the instance size. The length written
    // later is rebuilt from this count, so the two agree as read_record demands.
    const int32_t morph_total = int32_t(morphs.size()) / MORPH_INSTANCE_SIZE;
    b.morphs = morph_total > 0, b.morph_count = int16_t(morph_total);
    // Only the flag is saved. The contents of the buffer are not written, and a load leaves it
    // empty.
    b.morph_buffer = !morph_buffer.empty();
    b.actor_refresh_time = 0;
    b.walk_x16 = walk_x16, b.walk_y16 = walk_y16, b.dir = dir.get();
    std::memcpy(b.head_angle, head_angle, sizeof head_angle);
    std::memcpy(b.head_target, head_target, sizeof head_target);
    b.action_id = action.action_id, b.action_param = action.param;
    b.action_target_x = action.target_x, b.action_target_y = action.target_y;
    b.anim_id = anim_id, b.anim_frame = anim_frame, b.anim_flag = anim_flag;
    b.pending_anim_id = pending_anim_id, b.pending_anim_frame = pending_anim_frame;
    b.pending_anim_flag = pending_anim_flag, b.action_start_time = action_start_time;
    b.order = to_block(order), b.pending_order = to_block(pending_order);
    b.skip_task_event = skip_task_event, b.order_facing = order_facing.get(), b.wait_count = wait_count;
    // All slots are saved, empty ones included, but not item_anim_count, which read_record counts
    // again.
    for (int32_t i = 0; i < MAX_ITEM_ANIMS; ++i)
        b.item_anims[i] = {item_anims[i].item, item_anims[i].anim_id, item_anims[i].start_time};
    b.order_timer = order_timer, b.idle_since = idle_since;
    b.cani_counters = !cani_counters.empty(), b.cani_counter_count = int16_t(cani_counters.size());
    b.cani_group = cani_group, b.cani_set = cani_set, b.cani_item = cani_item;
    b.seat_method = seat_method, b.walk_speed_key = walk_speed_key, b.look_variant = look_variant;
    b.anim_action = 0, b.prev_anim_action = 0;
    b.anim_action_variant = anim_action_variant;
    b.walk_retries = walk_retries, b.wait_duration = wait_duration;
    // The saved capacity is the size of path_points, not the path_capacity member, because
    // read_record uses it as the number of points that follow the block.
    b.path_points = !path_points.empty(), b.path_capacity = int16_t(path_points.size());
    b.path_index = path_index, b.path_cost = path_cost, b.walk_allowance = walk_allowance;
    std::memcpy(b.waypoints, waypoints, sizeof waypoints);
    b.waypoint_count = waypoint_count;
    // The block is written as raw memory, so the layout of UnitBlock is the file format: adding,
    // moving or resizing a member makes existing saves unreadable.
    if (!file->file_write(&b, sizeof b)) return 0;

    // An empty list writes nothing from here on; the flags and counts in the block tell
    // read_record which lists to expect.
    if (!path_points.empty() && !file->file_write(path_points.data(), uint32_t(path_points.size() * 4)))
        return 0;
    // Unlike the path and the counters, the morphs carry their own byte length in front, which
    // read_record compares with the count in the block.
    if (morph_total) {
        const int32_t length = morph_total * MORPH_INSTANCE_SIZE;
        if (!file->file_write(&length, 4) || !file->file_write(morphs.data(), uint32_t(length))) return 0;
    }
    if (!cani_counters.empty() &&
        !file->file_write(cani_counters.data(), uint32_t(cani_counters.size() * sizeof(int32_t))))
        return 0;
    // The inventory: the numbers of its entries in the inventory array, which keeps the
    // entries themselves in its own section.
    DynArray stock(2, INVENTORY_GROW_STEP, 0);
    for (int16_t n : inventory)
        stock.add(&n);
    // Written even when the inventory is empty, since read_record reads this part without a flag
    // to ask.
    if (!stock.write_file(file)) return 0;
    return write_role(file);
}

// Works in two phases: everything up to the inventory is read into locals and checked, and only
// then are the unit's members assigned. A damaged record is therefore reported and returns 0 with
// the unit as it was, though the file position has moved on.
int32_t Unit::read_record(File* file) {
    WorldObject base;
    UnitBlock b;
    std::vector<int32_t> path, counters;
    std::vector<uint8_t> morph_data;
    DynArray stock(2, INVENTORY_GROW_STEP, 0);
    // Holds the first fault found and doubles as the failure flag. Each later step tests it first,
    // so nothing is read after a fault and the first reason is the one reported.
    const char* why = nullptr;
    // The reads come first in the chain, so the checks below see b only once it is filled. A flag
    // and its count must agree: path_points 1 with path_capacity 0 is refused, and so is
    // path_points 0 with path_capacity 12.
    if (!file_holds_record(file, WorldObject::RECORD_SIZE) || !base.read(file) ||
        !file_holds_record(file, sizeof b) || !file->file_read(&b, sizeof b))
        why = "cut short";
    else if (b.unit_type < FIRST_TYPE || b.unit_type > LAST_TYPE || !makes_unit(b.unit_type))
        why = "a unit type that makes no unit";
    else if (!is_slot(b.anim_set) || !is_slot(b.morphs) || !is_slot(b.morph_buffer) ||
             !is_slot(b.cani_counters) || !is_slot(b.path_points))
        why = "a list slot is neither 0 nor 1";
    else if (b.path_capacity < 0 || b.path_capacity > MAX_SAVED_PATH_POINTS ||
             (b.path_points != 0) != (b.path_capacity > 0))
        why = "path capacity";
    else if (b.morph_count < 0 || b.morph_count > MAX_SAVED_MORPHS || (b.morphs != 0) != (b.morph_count > 0))
        why = "morph count";
    else if (b.cani_counter_count < 0 || (b.cani_counters != 0) != (b.cani_counter_count > 0))
        why = "custom-animation counter count";
    else if (!tasks_valid(b))
        why = "a task id or the task stack depth";
    else if (!held_items_valid(b))
        why = "a held item that names no item";
    if (!why) {
        // The capacity was checked above, so this asks for at most 4,096 points, or 16,384 bytes.
        // With 0 the list stays empty and nothing is read.
        path.resize(size_t(b.path_capacity));
        if (!path.empty() && (!file_holds_record(file, int64_t(path.size()) * 4) ||
                              !file->file_read(path.data(), uint32_t(path.size() * 4))))
            why = "path points cut short";
    }
    // Starts at 0 so that a unit without morphs, whose record has no length, passes the comparison
    // below as 0 against 0.
    int32_t morph_length = 0;
    if (!why && b.morphs && (!file_holds_record(file, 4) || !file->file_read(&morph_length, 4)))
        why = "morph length cut short";
    if (!why && morph_length != int32_t(b.morph_count) * MORPH_INSTANCE_SIZE) why = "morph length";
    if (!why && b.morph_count) {
        morph_data.resize(size_t(b.morph_count) * MORPH_INSTANCE_SIZE);
        if (!file_holds_record(file, int64_t(morph_data.size())) ||
            !file->file_read(morph_data.data(), uint32_t(morph_data.size())))
            why = "morph instances cut short";
    }
    if (!why && b.cani_counter_count) {
        counters.resize(size_t(b.cani_counter_count));
        if (!file_holds_record(file, int64_t(counters.size()) * 4) ||
            !file->file_read(counters.data(), uint32_t(counters.size() * 4)))
            why = "custom-animation counters cut short";
    }
    if (!why && !stock.read_file(file)) why = "inventory cut short";
    if (!why && stock.count > MAX_INVENTORY) why = "inventory count";
    // After a fault the list stays empty, so the copy and the lookups below have nothing to do.
    std::vector<int16_t> stock_ids(size_t(why ? 0 : stock.count));
    if (!stock_ids.empty()) std::memcpy(stock_ids.data(), stock.data, stock_ids.size() * 2);
    // The inventory array's section comes before the units': every entry is there already.
    for (int16_t n : stock_ids)
        if (!why && !inventory_array.get(n)) why = "an inventory entry that the stock does not hold";
    if (why) {
        error_report.show("%s: a unit's record is damaged (%s).", file->file_name, why);
        return 0;
    }

    // The checks are over, and nothing from here to read_role can turn the record down.
    type = base.type;
    // Unit has its own x, y and z, set further down from the block, so those of the base need the
    // qualified names.
    WorldObject::x = base.x, WorldObject::y = base.y, WorldObject::z = base.z;
    h_dir = base.h_dir, v_dir = base.v_dir, r_dir = base.r_dir, scale = base.scale;
    // The type was checked to lie within 1 to 14, so the narrowing loses nothing.
    recno = b.recno, unit_type = uint8_t(b.unit_type), character_id = b.character_id;
    floor_recno = b.floor_recno, room_recno = b.room_recno, init_state = b.init_state, flags = b.flags;
    appearance = b.appearance;
    // The views make their actors again.
    actor_recno = 0, actor_aux = 0, actor_refresh_time = 0;
    std::memcpy(attach_points, b.attach_points, sizeof attach_points);
    attach_points_built = b.attach_points_built, action_frame_flag = b.action_frame_flag;
    task = from_block(b.task), last_task = from_block(b.last_task);
    for (int32_t i = 0; i < TASK_STACK_DEPTH; ++i)
        task_stack[i] = from_block(b.task_stack[i]);
    task_stack_depth = b.task_stack_depth, task_push_arg = b.task_push_arg;
    use_item = b.use_item, use_item_2 = b.use_item_2, use_item_3 = b.use_item_3, use_item_4 = b.use_item_4;
    use_item_5 = b.use_item_5;
    for (int32_t i = 0; i < HAND_SLOTS; ++i) {
        const UnitHeldBlock& h = b.held_items[i];
        HandAttach& a = hand_attach[i];
        hand_items[i] = h.item;
        // Reset first, so that a member the record does not hold takes its default instead of the
        // value from before the load.
        a = HandAttach{};
        a.kind = uint8_t(h.attach), a.fade = h.fade, a.keep = h.keep;
        std::memcpy(a.offset, h.offset, sizeof a.offset);
        std::memcpy(a.values, h.angles, sizeof a.values);
    }
    carried_item_1 = b.carried_item_1, carried_item_2 = b.carried_item_2, partner_recno = b.partner_recno;
    saved_order = from_block(b.saved_order);
    x = b.x, y = b.y, z = b.z, walk_z = b.walk_z, walk_z_x = b.walk_z_x, walk_z_y = b.walk_z_y;
    morphs = std::move(morph_data);
    morph_buffer.clear();
    walk_x16 = b.walk_x16, walk_y16 = b.walk_y16, dir = ByteAngle(b.dir);
    std::memcpy(head_angle, b.head_angle, sizeof head_angle);
    std::memcpy(head_target, b.head_target, sizeof head_target);
    action = UnitAction{b.action_id, b.action_param, b.action_target_x, b.action_target_y};
    anim_id = b.anim_id, anim_frame = b.anim_frame, anim_flag = b.anim_flag;
    pending_anim_id = b.pending_anim_id, pending_anim_frame = b.pending_anim_frame;
    pending_anim_flag = b.pending_anim_flag, action_start_time = b.action_start_time;
    order = from_block(b.order), pending_order = from_block(b.pending_order);
    skip_task_event = b.skip_task_event, order_facing = ByteAngle(b.order_facing), wait_count = b.wait_count;
    item_anim_count = 0;
    for (int32_t i = 0; i < MAX_ITEM_ANIMS; ++i) {
        item_anims[i] = ItemAnim{b.item_anims[i].item, b.item_anims[i].anim_id, b.item_anims[i].start_time};
        // Counts only the unbroken run of used slots from the start: items 12, 0, 9 give 1, and
        // the third slot is restored but not counted.
        if (item_anims[i].item && item_anim_count == i) ++item_anim_count;
    }
    order_timer = b.order_timer, idle_since = b.idle_since;
    cani_counters = std::move(counters);
    cani_group = b.cani_group, cani_set = b.cani_set, cani_item = b.cani_item;
    seat_method = b.seat_method, walk_speed_key = b.walk_speed_key, look_variant = b.look_variant;
    // The actor these name is made again: its first clip starts anew.
    anim_action = 0, prev_anim_action = 0;
    anim_action_variant = b.anim_action_variant;
    walk_retries = b.walk_retries, wait_duration = b.wait_duration;
    path_points = std::move(path);
    // Matches the size of path_points, which was resized to this same number before its points
    // were read.
    path_capacity = b.path_capacity;
    path_index = b.path_index, path_cost = b.path_cost, walk_allowance = b.walk_allowance;
    std::memcpy(waypoints, b.waypoints, sizeof waypoints);
    waypoint_count = b.waypoint_count;
    inventory = std::move(stock_ids);
    // A head or body the tables no longer hold becomes the first of the model class, or 1
    // when the class has none.
    if (appearance.head && !model_res.get_head(appearance.head)) {
        // Reached only for a number other than 0, so a unit saved without a head keeps 0.
        const int16_t first = first_of_class(model_res.heads, appearance.model_class);
        appearance.head = first ? first : 1;
    }
    if (appearance.body && !model_res.get_body(appearance.body)) {
        const int16_t first = first_of_class(model_res.bodies, appearance.model_class);
        appearance.body = first ? first : 1;
    }
    // The set is fetched whatever the saved flag says, and only after the type and the corrected
    // appearance are in place.
    fetch_anim_set();
    // The role's block comes last in the file. The members above are already replaced by now, so a
    // 0 from here leaves the unit changed.
    return read_role(file);
}
