#pragma once
// The fixed part of a restaurant's record, in its saved order. It is written and read as one
// 14919-byte block through the offset table of FirmRecord.cpp; the script slot at block
// offset 14910 is the firm's own pointer and lives in `Firm`.
#include "firm/FinanceAccount.h"

#include <cstdint>

struct FirmData {
    static constexpr int HISTORY_MONTHS = 120; // oldest first, this month last
    static constexpr int LINE_COUNT = 13;      // statement lines
    static constexpr int ASSET_COUNT = 5;
    static constexpr int NAME_SIZE = 65;
    static constexpr int UNIFORM_COUNT = 4;

    uint8_t has_new_message = 0;
    int16_t group_recno = 0;
    int16_t franchise_recno = 0;
    int16_t first_storey = 0;
    int32_t entrance_door_recno = 0;
    uint32_t road_node_a = 0, road_node_b = 0;
    char name[NAME_SIZE] = {};
    int16_t name_id = 0; // `restaurant_name_res` record the name came from, 0 free text
    uint8_t cuisine_class = 0;
    uint8_t market_group = 0;
    uint8_t alcohol_licence = 0;
    uint8_t firm_kind = 0; // from 0
    float opening_time = 0, closing_time = 0, closed_at_time = 0, last_order_time = 0;
    float next_opening_time = 0, next_closing_time = 0, next_last_order_time = 0;
    int32_t founding_date = 0;
    int16_t goal_customer_count = 0;
    uint8_t firm_rating = 0;
    int32_t arrivals_today = 0;
    int32_t demand_a = 0, demand_b = 0;
    int8_t food_rating_count = 0;
    float food_rating = 0;
    float service_rating = 0;
    uint8_t comfort_rating = 0, decoration_rating = 0, entertainment_rating = 0, view_rating_value = 0;
    uint8_t performance_rating = 0, environment_rating = 0;
    int16_t price_rating = 0;
    float complaint_level = 0;
    int8_t satisfaction_count = 0;
    float satisfaction = 0;
    int16_t reputation_points = 0;
    int16_t reputation_level = 0;
    float level_attraction_bonus = 0, level_demand_bonus = 0;
    uint8_t exclusivity_rating = 0;
    int16_t tableware_count = 0;
    uint8_t tables_shared = 0;
    uint8_t is_selected = 0;
    float deselected_at = 0;
    uint8_t detail_level = 0; // 1 every unit steps each tick, 2 in turn
    int16_t next_unit_index = 0;
    int16_t units_per_tick = 0;
    float month_spending = 0;
    int32_t month_open_minutes = 0;
    float last_sample_minute = 0;
    int16_t month_course_count = 0;
    // (the report histories lie here in the saved block; `Firm` holds them as its `ReportHistory`)
    float demand_share_history[HISTORY_MONTHS] = {};
    int8_t open_for_business = 0; // -1 after creation, 1 opened, 0 closed
    uint8_t lights_dirty = 0;
    float ambient_brightness = 0, ambient_open = 0, ambient_closed = 0;
    // The finance account; its parts lie apart in the saved block.
    FinanceAccount account;
    int16_t food_menu_recno = 0;
    float attraction_update_time = 0, demand_update_time = 0;
    uint8_t attraction = 0;
    float advert_attraction = 0, chef_attraction = 0, top_chef_attraction = 0;
    float satisfaction_attraction = 0, satisfaction_target = 0;
    float daily_advert_budget = 0;
    uint8_t chain_flag_a = 0;
    float chef_attraction_step = 0;
    float daily_training_budget = 0;
    uint8_t chain_flag_b = 0;
    struct Uniform {
        int16_t unit_type, uniform;
    } uniforms[UNIFORM_COUNT] = {};
    float spawn_x = 0, spawn_y = 0, spawn_z = 0; // the site centre given at creation
    uint8_t site_width = 0, site_height = 0;
    int32_t opening_state = 0; // 0 open, 2 closed, 3 closing
    int16_t outdoor_floor_recno = 0;
    uint8_t ai_stats_loaded = 0;
    int32_t nearest_perform_group = 0;
};

// The saved block: its size and where the script slot lies in it.
constexpr int32_t FIRM_BLOCK_SIZE = 14919;
constexpr int32_t FIRM_SCRIPT_SLOT = 14910;
