/*
 * Fixes the byte layout of a unit record at compile time. The small blocks for tasks, orders, held
 * items and item animations are embedded by value in the large one, most of them several times, so
 * a change to a small block moves whatever follows each copy. One-byte packing keeps padding out,
 * and the assertions at the end stop the build when a size or a checked offset shifts.
 */
#pragma once
// The saved form of a unit: the block from `recno` to `waypoint_count`, byte for byte as the
// saved game stores it. Pointer fields are 32-bit slots holding 1 when the list exists and 0
// when not; the lists themselves follow the block in the unit's record.
#include "unit/UnitAppearance.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// Packed, the fields take 4 + 2 + 4 + 4 + 4 + 1 = 19 bytes; with usual alignment, padding after
// task_state and task_flag would make it 24.
struct UnitTaskBlock {
    int32_t task_id;
    int16_t task_state;
    int32_t task_start_time;
    int32_t task_step;
    int32_t task_prev_step;
    uint8_t task_flag;
};

// Used three times in UnitBlock, so two more bytes here would lengthen the whole record by six.
struct UnitOrderBlock {
    int32_t order_id;
    int32_t target;
    int16_t param;
    int16_t x, y;
};

struct UnitHeldBlock {
    int32_t item;
    int8_t fade;
    int32_t attach;
    uint8_t keep;
    float offset[3];
    float angles[3];
};

struct UnitItemAnimBlock {
    int32_t item;
    int16_t anim_id;
    int32_t start_time;
};

struct UnitBlock {
    // Two bytes are enough because UnitArray::MAX_LIVE is 32767, the highest value this field can
    // hold.
    int16_t recno;
    int16_t unit_type;
    int16_t character_id;
    int16_t floor_recno;
    int16_t room_recno;
    uint8_t init_state;
    uint8_t flags;
    UnitAppearance appearance;
    uint32_t anim_set;
    int32_t actor_recno;
    int32_t actor_aux;
    int16_t attach_points[11][2];
    uint8_t attach_points_built;
    uint8_t action_frame_flag;
    UnitTaskBlock task;
    UnitTaskBlock last_task;
    // With the two blocks above, five task blocks lie in a row: 5 * 19 = 95 bytes, from offset 89
    // to 184.
    UnitTaskBlock task_stack[3];
    int8_t task_stack_depth;
    uint8_t task_push_arg;
    uint8_t reserved_1;
    int32_t use_item, use_item_2, use_item_3, use_item_4, use_item_5;
    UnitHeldBlock held_items[8];
    int32_t carried_item_1, carried_item_2;
    int16_t partner_recno;
    UnitOrderBlock saved_order;
    float x, y, z;
    float walk_z, walk_z_x, walk_z_y;
    // Holds the later fields in place: the six floats before it end at 503 + 24 = 527, and 527 +
    // 289 = 816, the offset asserted for morphs. A field carved out of this space must shorten it
    // by the same size.
    uint8_t reserved_2[289];
    uint32_t morphs;
    int16_t morph_count;
    uint32_t morph_buffer;
    int32_t actor_refresh_time;
    int16_t walk_x16, walk_y16;
    uint8_t dir;
    float head_angle[3];
    float head_target[3];
    int32_t action_id;
    int16_t action_param, action_target_x, action_target_y;
    int16_t anim_id, anim_frame;
    uint8_t anim_flag;
    int16_t pending_anim_id, pending_anim_frame;
    uint8_t pending_anim_flag;
    int32_t action_start_time;
    UnitOrderBlock order;
    UnitOrderBlock pending_order;
    uint8_t skip_task_event;
    uint8_t order_facing;
    uint8_t wait_count;
    UnitItemAnimBlock item_anims[4];
    float order_timer;
    int32_t idle_since;
    uint32_t cani_counters;
    int16_t cani_counter_count;
    int16_t cani_group, cani_set, cani_item;
    uint8_t seat_method, walk_speed_key, look_variant;
    int32_t anim_action, prev_anim_action;
    uint8_t reserved_3[4];
    int16_t anim_action_variant;
    int8_t walk_retries;
    int32_t wait_duration;
    uint32_t path_points;
    int16_t path_capacity;
    int32_t path_index, path_cost, walk_allowance;
    int16_t waypoints[3][2];
    int8_t waypoint_count;
};

#pragma pack(pop)

static_assert(sizeof(UnitTaskBlock) == 19 && sizeof(UnitOrderBlock) == 14 && sizeof(UnitHeldBlock) == 34 &&
                  sizeof(UnitItemAnimBlock) == 10,
              "unit record parts");
static_assert(sizeof(UnitBlock) == 1027, "the saved unit block");
// The total size alone would miss two changes that cancel out, such as a field moved elsewhere;
// these offsets narrow down where the layout shifted.
static_assert(offsetof(UnitBlock, appearance) == 12 && offsetof(UnitBlock, anim_set) == 31 &&
                  offsetof(UnitBlock, task) == 89 && offsetof(UnitBlock, held_items) == 207 &&
                  offsetof(UnitBlock, x) == 503 && offsetof(UnitBlock, morphs) == 816 &&
                  offsetof(UnitBlock, morph_count) == 820 && offsetof(UnitBlock, actor_refresh_time) == 826 &&
                  offsetof(UnitBlock, action_id) == 859 && offsetof(UnitBlock, item_anims) == 914 &&
                  offsetof(UnitBlock, cani_counters) == 962 &&
                  offsetof(UnitBlock, cani_counter_count) == 966 && offsetof(UnitBlock, anim_action) == 977 &&
                  offsetof(UnitBlock, path_points) == 996 && offsetof(UnitBlock, path_capacity) == 1000 &&
                  offsetof(UnitBlock, waypoint_count) == 1026,
              "the saved unit block's offsets");
