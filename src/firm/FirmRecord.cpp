// The restaurant's saved record: the building's record, then the fixed block written field by
// field at the offsets of one table, the nine id lists and the statistics script's name.
#include "core/ErrorReport.h"
#include "core/File.h"
#include "firm/Firm.h"
#include "tables/AiFirmScript.h"

#include <array>
#include <bit>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <string>

// Fields are moved to and from the block by plain memcpy with no byte swapping, so the host's byte
// order is the file's byte order.
static_assert(std::endian::native == std::endian::little, "the block is copied as stored");

namespace {
// One field of the block: its size and where it lives in `FirmData`, or in the firm's
// `ReportHistory` when `history` (NONE: reserved bytes, written 0; SCRIPT: the script slot, 1 or 0).
struct BlockField {
    // The macros cast sizeof to 16 bits. A field over 65535 bytes would be cut there, and the
    // total asserted below the table would no longer match.
    uint16_t size;
    // Counted from the start of `FirmData` or of `ReportHistory`, never from the start of `Firm`;
    // the copy loops pick the matching base pointer.
    size_t member;
    bool history = false;
};
// The two largest size_t values serve as markers because no real member offset reaches them, so
// one field can hold either an offset or a marker.
constexpr size_t NONE = size_t(-1);
constexpr size_t SCRIPT = size_t(-2);

// Size and offset both come from the member's declaration. Changing a member's type therefore
// changes the saved layout from that entry on, which the asserts below are there to catch.
#define F(field)                                                                                             \
    BlockField {                                                                                             \
        uint16_t(sizeof(FirmData::field)), offsetof(FirmData, field)                                         \
    }
// The account is itself a member of `FirmData`, so the two offsets add up and the entry is copied
// through the same base pointer as an F entry.
#define A(field)                                                                                             \
    BlockField {                                                                                             \
        uint16_t(sizeof(FinanceAccount::field)),                                                             \
            offsetof(FirmData, account) + offsetof(FinanceAccount, field)                                    \
    }
// The trailing true makes the copy loops count the offset from `ReportHistory` instead of
// `FirmData`.
#define H(field)                                                                                             \
    BlockField {                                                                                             \
        uint16_t(sizeof(ReportHistory::field)), offsetof(ReportHistory, field), true                         \
    }
// Takes up room without a member behind it: write leaves the bytes at 0 and read steps over them.
#define R(bytes)                                                                                             \
    BlockField {                                                                                             \
        bytes, NONE                                                                                          \
    }

// The order of the entries is the file layout. No entry states its own offset, so inserting,
// removing or resizing one moves everything after it and breaks existing saves. The order of
// members inside the structs is free, since each entry looks its member up.
constexpr BlockField BLOCK[] = {
    F(has_new_message),
    F(group_recno),
    F(franchise_recno),
    F(first_storey),
    F(entrance_door_recno),
    R(8),
    F(road_node_a),
    F(road_node_b),
    F(name),
    F(name_id),
    F(cuisine_class),
    F(market_group),
    F(alcohol_licence),
    F(firm_kind),
    F(opening_time),
    F(closing_time),
    F(closed_at_time),
    F(last_order_time),
    F(next_opening_time),
    F(next_closing_time),
    F(next_last_order_time),
    F(founding_date),
    R(1),
    F(goal_customer_count),
    F(firm_rating),
    F(arrivals_today),
    F(demand_a),
    F(demand_b),
    R(4),
    F(food_rating_count),
    F(food_rating),
    R(1),
    F(service_rating),
    F(comfort_rating),
    F(decoration_rating),
    F(entertainment_rating),
    F(view_rating_value),
    F(performance_rating),
    F(environment_rating),
    F(price_rating),
    F(complaint_level),
    F(satisfaction_count),
    F(satisfaction),
    F(reputation_points),
    F(reputation_level),
    F(level_attraction_bonus),
    F(level_demand_bonus),
    F(exclusivity_rating),
    F(tableware_count),
    F(tables_shared),
    F(is_selected),
    F(deselected_at),
    F(detail_level),
    F(next_unit_index),
    R(12),
    F(units_per_tick),
    R(2),
    F(month_spending),
    F(month_open_minutes),
    F(last_sample_minute),
    F(month_course_count),
    H(firm_rating_history),
    H(food_rating_history),
    H(service_rating_history),
    H(environment_rating_history),
    H(price_rating_history),
    H(complaint_history),
    H(satisfaction_history),
    H(attraction_history),
    H(customer_count_history),
    H(seat_count_history),
    H(dish_order_history),
    H(beverage_order_history),
    H(average_spend_history),
    H(seat_use_history),
    H(customers_per_seat_history),
    H(courses_ratio_history),
    H(staff_count_history),
    A(total_assets_history),
    A(operating_margin_history),
    H(profit_rate_history),
    F(demand_share_history),
    A(line_history),
    F(open_for_business),
    F(lights_dirty),
    F(ambient_brightness),
    F(ambient_open),
    F(ambient_closed),
    A(income_history),
    A(expense_history),
    A(this_month),
    A(this_year),
    A(last_month),
    A(last_year),
    A(assets),
    A(today),
    A(today_assets),
    R(4),
    F(food_menu_recno),
    F(attraction_update_time),
    F(demand_update_time),
    F(attraction),
    F(advert_attraction),
    F(chef_attraction),
    F(top_chef_attraction),
    F(satisfaction_attraction),
    F(satisfaction_target),
    F(daily_advert_budget),
    F(chain_flag_a),
    F(chef_attraction_step),
    F(daily_training_budget),
    F(chain_flag_b),
    F(uniforms),
    F(spawn_x),
    F(spawn_y),
    F(spawn_z),
    F(site_width),
    F(site_height),
    F(opening_state),
    F(outdoor_floor_recno),
    BlockField{4, SCRIPT},
    F(ai_stats_loaded),
    F(nearest_perform_group),
};
#undef F
#undef A
#undef H
#undef R

// The block offset of the field at that position of the table.
constexpr int32_t offset_of(size_t index) {
    // Adds the sizes of the entries before the index, so index 0 gives 0 and an index equal to the
    // table's length gives the size of the whole block.
    int32_t at = 0;
    for (size_t i = 0; i < index; ++i)
        at += BLOCK[i].size;
    return at;
}
// The flag has to match as well as the offset, because the same number can be a valid offset in
// both structs.
constexpr size_t index_of(size_t member, bool history = false) {
    for (size_t i = 0; i < std::size(BLOCK); ++i)
        if (BLOCK[i].member == member && BLOCK[i].history == history) return i;
    // A member that is not in the table yields the table's length, which offset_of turns into the
    // full block size. The landmark asserts below expect smaller offsets, so a lost entry stops
    // the build.
    return std::size(BLOCK);
}

// Total and landmarks together narrow down a wrong entry. At the end of the block, for example,
// the slot at 14910 takes 4 bytes, ai_stats_loaded the one byte at 14914, and the group the 4
// bytes from 14915 up to 14919.
static_assert(offset_of(std::size(BLOCK)) == FIRM_BLOCK_SIZE, "the saved block is 14919 bytes");
static_assert(offset_of(index_of(SCRIPT)) == FIRM_SCRIPT_SLOT, "the script slot lies at 14910");
static_assert(offset_of(index_of(offsetof(FirmData, name))) == 27, "the name lies at 27");
static_assert(offset_of(index_of(offsetof(ReportHistory, firm_rating_history), true)) == 231, "histories start at 231");
static_assert(offset_of(index_of(offsetof(FirmData, open_for_business))) == 13551,
              "the open switch at 13551");
static_assert(offset_of(index_of(offsetof(FirmData, nearest_perform_group))) == 14915, "the group at 14915");

// The longest script name a record may carry, with its end.
constexpr int32_t SCRIPT_NAME_SIZE = 17;

// A script is a member of the firm-script pack named by letters, digits, '_' and '-' only: a
// saved name never names a path.
bool is_script_name(const char* name) {
    // An empty name is refused here because the loop below would accept it without looking at
    // anything. The cast to unsigned char is needed since isalnum is undefined for negative
    // values, which bytes above 127 can be in a plain char.
    if (!*name) return false;
    for (const char* c = name; *c; ++c)
        if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '_' && *c != '-') return false;
    return true;
}

// Returns false so that a caller can report and fail in one statement; in Firm::read that becomes
// the 0 that signals failure.
bool refuse(File* file, const char* what) {
    error_report.show("%s: a restaurant's record is damaged (%s); the game is not loaded.", file->file_name,
                      what);
    return false;
}
} // namespace

// The order is building, block, nine lists, then the script name if there is one, and Firm::read
// must follow it exactly. The first failing step returns 0, and what was written before it stays
// in the file.
int32_t Firm::write(File* file) {
    if (!Building::write(file)) return 0;
    // Starting from zeros is what gives the reserved bytes their 0, since the loop skips them.
    uint8_t block[FIRM_BLOCK_SIZE] = {};
    // The inner cast finds the `FirmData` part inside the firm before it is viewed as bytes. The
    // table's offsets count from there, and casting `this` directly to bytes would ignore where
    // that base lies.
    const auto* data = reinterpret_cast<const uint8_t*>(static_cast<const FirmData*>(this));
    const auto* histories = reinterpret_cast<const uint8_t*>(static_cast<const ReportHistory*>(this));
    int32_t at = 0;
    for (const BlockField& f : BLOCK) {
        // Sets just the lowest of the slot's four bytes. The others are still 0 from the
        // initializer, so read gets the whole number 1 or 0 back.
        if (f.member == SCRIPT)
            block[at] = script ? 1 : 0;
        else if (f.member != NONE)
            std::memcpy(block + at, (f.history ? histories : data) + f.member, f.size);
        at += f.size;
    }
    if (!file->file_write(block, FIRM_BLOCK_SIZE)) return 0;
    // The lists carry no label of their own here, so this order must stay the same as in the array
    // that read uses.
    for (DynArray* list : {&floors, &units, &rooms, &food_orders, &completed_orders, &opinions, &food_lifts,
                           &messages, &performers})
        if (!list->write_file(file)) return 0;
    if (script) {
        const std::string& base = script->base_name;
        // The length counts the closing zero, which c_str supplies: a name of 5 letters is stored
        // as length 6. Read accepts at most 17, that is 16 characters and the end.
        const int32_t length = int32_t(base.size()) + 1;
        if (!file->file_put_long(length) || !file->file_write(base.c_str(), uint32_t(length))) return 0;
    }
    return 1;
}

// The block goes into local copies first, and the firm's own fields are replaced after the last
// check has passed. The lists are read straight into the firm, so each later failure has to empty
// them again.
int32_t Firm::read(File* file) {
    if (!Building::read(file)) return refuse(file, "its building");
    uint8_t block[FIRM_BLOCK_SIZE];
    if (!file_holds_record(file, FIRM_BLOCK_SIZE) || !file->file_read(block, FIRM_BLOCK_SIZE))
        return refuse(file, "its block is cut short");
    // Members without an entry in the table keep what a newly declared `FirmData` holds, and the
    // copy at the end carries that over to the firm.
    FirmData loaded;
    ReportHistory loaded_histories;
    auto* data = reinterpret_cast<uint8_t*>(&loaded);
    auto* histories = reinterpret_cast<uint8_t*>(&loaded_histories);
    int32_t at = 0, slot = 0;
    for (const BlockField& f : BLOCK) {
        // The slot is kept in a local because it is no member: it tells whether a script name
        // follows the lists.
        if (f.member == SCRIPT)
            std::memcpy(&slot, block + at, 4);
        else if (f.member != NONE)
            std::memcpy((f.history ? histories : data) + f.member, block + at, f.size);
        at += f.size;
    }
    // Write produces nothing but 0 or 1, so another value means the block is damaged or out of
    // step.
    if (slot != 0 && slot != 1) return refuse(file, "its script slot");
    // Ends the name even if the saved bytes hold no zero, so later string reads stop inside the
    // array.
    loaded.name[FirmData::NAME_SIZE - 1] = 0;

    DynArray* lists[] = {&floors,   &units,      &rooms,    &food_orders, &completed_orders,
                         &opinions, &food_lifts, &messages, &performers};
    for (DynArray* list : lists)
        if (!list->read_file(file)) {
            // Empties all nine, including those already read in full, so that a refused record
            // leaves no ids behind.
            for (DynArray* l : lists)
                l->clear();
            return refuse(file, "an id list");
        }
    char script_name[SCRIPT_NAME_SIZE] = {};
    if (slot) {
        // The name's length is written bare, before the name's own chunk.
        int32_t length = 0;
        int64_t done = 0;
        // The order of the tests matters: the length is known to be 1 to 17 before it is used to
        // fill the 17-byte buffer. Length 17 needs its zero at index 16, and 18 is refused unread.
        // Length 1 can hold nothing but the end, and the name check turns that empty name down.
        if (!file_holds_record(file, 4) || !file->raw_read(&length, 4, &done) || done != 4 || length < 1 ||
            length > SCRIPT_NAME_SIZE || !file_holds_record(file, length) ||
            !file->file_read(script_name, uint32_t(length)) || script_name[length - 1] != 0 ||
            !is_script_name(script_name)) {
            for (DynArray* l : lists)
                l->clear();
            return refuse(file, "its script name");
        }
    }

    // From here on nothing returns a failure, so the firm takes over both copies together.
    static_cast<FirmData&>(*this) = loaded;
    static_cast<ReportHistory&>(*this) = loaded_histories;
    // Has no entry in the table, so it is set here after the copy.
    live = 1;
    if (slot) attach_script(script_name, 0);
    link_to_road();
    // The value loaded from the block is dropped, and a loaded restaurant starts with 0 here.
    nearest_perform_group = 0;
    return 1;
}
