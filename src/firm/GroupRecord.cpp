// The company's saved record: the 17612-byte block written field by field, the four id lists,
// the supplier contracts and, for the player's company, its own fields and flag arrays. A
// record is read whole before anything of it is taken, so a damaged one leaves the company as
// it was.
#include "core/DynArray.h"
#include "core/ErrorReport.h"
#include "core/File.h"
#include "firm/Group.h"
#include "interior/Occupier.h"
#include "food/IngreRes.h"
#include "tables/StaffRes.h"

#include <algorithm>

#include <bit>
#include <cstring>
#include <utility>

// Numbers go in and out of the block by memcpy in the machine's own byte order, so a big-endian
// build would swap their bytes; it is stopped at compile time instead.
static_assert(std::endian::native == std::endian::little, "the block is copied as stored");

namespace {
// Every field of the block in its saved order.
#define GROUP_BLOCK(X)                                                                                       \
    X(recno)                                                                                                 \
    X(group_type)                                                                                            \
    X(name)                                                                                                  \
    X(code)                                                                                                  \
    X(display_name)                                                                                          \
    X(founded)                                                                                               \
    X(colour)                                                                                                \
    X(firm_rating_history)                                                                                   \
    X(food_rating_history)                                                                                   \
    X(service_rating_history)                                                                                \
    X(environment_rating_history)                                                                            \
    X(price_rating_history)                                                                                  \
    X(complaint_history)                                                                                     \
    X(satisfaction_history)                                                                                  \
    X(attraction_history)                                                                                    \
    X(customer_count_history)                                                                                \
    X(seat_count_history)                                                                                    \
    X(dish_order_history)                                                                                    \
    X(beverage_order_history)                                                                                \
    X(average_spend_history)                                                                                 \
    X(seat_use_history)                                                                                      \
    X(customers_per_seat_history)                                                                            \
    X(courses_ratio_history)                                                                                 \
    X(staff_count_history)                                                                                   \
    X(account.total_assets_history)                                                                          \
    X(account.operating_margin_history)                                                                      \
    X(profit_rate_history)                                                                                   \
    X(chain_count_history)                                                                                   \
    X(firm_count_history)                                                                                    \
    X(demand_share_history)                                                                                  \
    X(loan_history)                                                                                          \
    X(account.line_history)                                                                                  \
    X(scenario_credit)                                                                                       \
    X(interest_rate)                                                                                         \
    X(cash)                                                                                                  \
    X(booked_total)                                                                                          \
    X(cash_flow_history)                                                                                     \
    X(profit_history)                                                                                        \
    X(account.income_history)                                                                                \
    X(account.expense_history)                                                                               \
    X(spare_history_a)                                                                                       \
    X(spare_history_b)                                                                                       \
    X(account.this_month)                                                                                    \
    X(account.this_year)                                                                                     \
    X(account.last_month)                                                                                    \
    X(account.last_year)                                                                                     \
    X(account.assets)                                                                                        \
    X(account.today)                                                                                         \
    X(account.today_assets)

// Each use expands to a plus sign and a size, so a list of them after a leading 0 becomes one
// constant sum. `declval` gives a Group to measure without one being built.
#define FIELD_SIZE(field) +int32_t(sizeof(std::declval<Group&>().field))
// The sum catches a field that is added, dropped or resized, but not two fields that trade places,
// since the total stays the same. The order of the list has to be kept by hand.
constexpr int32_t BLOCK_BYTES = 0 GROUP_BLOCK(FIELD_SIZE);
static_assert(BLOCK_BYTES == Group::BLOCK_SIZE, "the saved block is 17612 bytes");
// recno takes 2 bytes and the type 1, so the name starts at 3; its 31 bytes and the code's 17 then
// put the display name at 3 + 31 + 17 = 51.
static_assert(0 FIELD_SIZE(recno) FIELD_SIZE(group_type) == 3, "the name lies at 3");
static_assert(0 FIELD_SIZE(recno) FIELD_SIZE(group_type) FIELD_SIZE(name) FIELD_SIZE(code) == 51,
              "the display name lies at 51");
static_assert(0 FIELD_SIZE(display_name) == 65 && 0 FIELD_SIZE(colour) == 4, "name and colour widths");
#undef FIELD_SIZE

// Three 16-bit numbers: supplier entry, ingredient, state. Writer and reader both use a local
// array of that shape, so the layout of SupplierContract in memory does not matter to the file.
constexpr int32_t CONTRACT_BYTES = 6;
// What the player's company adds: two flag-array slots, the factor and the flag.
constexpr int32_t PLAYER_BYTES = 13;

// Returns false so that a reader can report and fail in one statement; in the `read` methods that
// false becomes the 0 of a failed load.
bool refuse(File* file, const char* what) {
    error_report.show("%s: a company's record is damaged (%s); the game is not loaded.", file->file_name,
                      what);
    return false;
}

// The ids are copied into a temporary DynArray of 2-byte elements because the file holds each list
// in that class's own format; `read_list` loads it through the same class.
int32_t write_list(File* file, const std::vector<int16_t>& list, int32_t grow_step) {
    DynArray array(2, grow_step, 0);
    for (int16_t value : list)
        array.add(&value);
    return array.write_file(file);
}

// Replaces whatever the list held. An empty saved list gives an empty vector and skips the copy,
// so the array's data pointer is not used then.
bool read_list(File* file, std::vector<int16_t>& list) {
    DynArray array(2, 1, 0);
    if (!array.read_file(file)) return false;
    list.resize(size_t(array.count));
    if (array.count) std::memcpy(list.data(), array.data, size_t(array.count) * 2);
    return true;
}

// A raw 16-bit length and its chunk of flag bytes. The flags are indexed by the current
// tables, so an array saved under smaller tables is lengthened with zeros to `table_size`.
bool read_flags(File* file, std::vector<uint8_t>& flags, size_t table_size) {
    int16_t length = 0;
    int64_t done = 0;
    // The order matters: the length may be read only when two bytes are left, and must be positive
    // before it is used as the size of the chunk that follows. Zero is refused too, because the
    // writer leaves an empty array out altogether.
    if (!file_holds_record(file, 2) || !file->raw_read(&length, 2, &done) || done != 2 || length <= 0 ||
        !file_holds_record(file, length))
        return false;
    // With 40 saved flags and a table of 50, the array gets 50 bytes and the last 10 stay 0,
    // meaning not known. With 60 saved flags and a table of 50, all 60 are kept.
    flags.assign(std::max(size_t(length), table_size), 0);
    // Only the saved length is read, not the size of the array, which may be larger.
    return file->file_read(flags.data(), uint32_t(length)) != 0;
}

// The length goes out raw and the flags as a chunk, the pairing `read_flags` expects. Callers skip
// empty arrays, and the 16-bit length limits an array to 32767 flags.
int32_t write_flags(File* file, const std::vector<uint8_t>& flags) {
    const int16_t length = int16_t(flags.size());
    return file->raw_write(&length, 2) && file->file_write(flags.data(), uint32_t(length));
}
} // namespace

// Packs the fields back to back without the padding the class has in memory: recno at 0, the type
// at 2, the name at 3 and so on. The caller's buffer must hold BLOCK_SIZE bytes.
void Group::write_block(uint8_t* block) const {
    int32_t at = 0;
#define PUT(field)                                                                                           \
    std::memcpy(block + at, &field, sizeof field);                                                           \
    at += int32_t(sizeof field);
    GROUP_BLOCK(PUT)
#undef PUT
}

// The reverse of `write_block`, walking the same list, so the two cannot differ in order. It
// overwrites recno and the type as well. The last byte of each of the three texts is then set to
// 0, so a saved text that fills its array still ends inside it.
void Group::read_block(const uint8_t* block) {
    int32_t at = 0;
#define GET(field)                                                                                           \
    std::memcpy(&field, block + at, sizeof field);                                                           \
    at += int32_t(sizeof field);
    GROUP_BLOCK(GET)
#undef GET
    name[NAME_LEN] = 0;
    code[CODE_LEN] = 0;
    display_name[DISPLAY_NAME_LEN] = 0;
}

// The order is block, restaurants, suppliers, performance-group types, furniture suppliers,
// contract count, contracts, and `read_stage` must follow it exactly. A failed write returns 0 at
// once and leaves what was already written in the file.
int32_t Group::write(File* file) {
    uint8_t block[BLOCK_SIZE];
    write_block(block);
    if (!file->file_write(block, BLOCK_SIZE)) return 0;
    if (!write_list(file, firms, 5) || !write_list(file, known_suppliers, 10) ||
        !write_list(file, known_perform_group_types, 10) || !write_list(file, known_furni_suppliers, 10))
        return 0;
    // The count is a chunk of its own, ahead of the contracts, so the reader can test it against
    // the rest of the file first.
    const int16_t count = int16_t(supplier_contracts.size());
    if (!file->file_write(&count, 2)) return 0;
    for (const SupplierContract& c : supplier_contracts) {
        const int16_t record[3] = {c.supplier_entry, c.ingredient, c.state};
        if (!file->file_write(record, CONTRACT_BYTES)) return 0;
    }
    return 1;
}

namespace {
// A group record read but not yet taken.
struct GroupStage {
    // Kept as raw bytes until the whole record has passed; only the type byte is looked at before
    // that.
    uint8_t block[Group::BLOCK_SIZE];
    // In saved order: 0 restaurants, 1 suppliers, 2 performance-group types, 3 furniture
    // suppliers. `take` relies on these positions.
    std::vector<int16_t> lists[4];
    std::vector<SupplierContract> contracts;
};

// Reads the part common to both kinds of company into `stage`. The group is const and is used only
// for its type, so a refusal at any point leaves it untouched; the message has been shown by the
// time false comes back.
bool read_stage(File* file, const Group& group, GroupStage& stage) {
    if (!file_holds_record(file, Group::BLOCK_SIZE) || !file->file_read(stage.block, Group::BLOCK_SIZE))
        return refuse(file, "its block is cut short");
    // Byte 2 is the type, right after the 2-byte recno. The object was built for one type before
    // reading, so a computer-run record (3) read into the player's company (1) is refused.
    if (stage.block[2] != group.group_type) return refuse(file, "its company type");
    for (std::vector<int16_t>& list : stage.lists)
        if (!read_list(file, list)) return refuse(file, "an id list");
    int16_t count = 0;
    if (!file_holds_record(file, 2) || !file->file_read(&count, 2) || count < 0)
        return refuse(file, "its contract count");
    // Each contract is a chunk of its own: a count the rest of the file cannot hold is damage,
    // refused before anything is kept.
    const int64_t each = CONTRACT_BYTES + (file->framed ? 2 : 0);
    // A framed chunk takes 2 bytes more than its content. The first frame is left out of the sum,
    // as the other calls also pass a size without its frame: 3 framed contracts need 3 * 8 - 2 =
    // 22, unframed ones 3 * 6 = 18. With no contracts the test is skipped, since the framed sum
    // would be -2.
    if (count && !file_holds_record(file, int64_t(count) * each - (file->framed ? 2 : 0)))
        return refuse(file, "its contract count");
    for (int16_t n = 0; n < count; ++n) {
        int16_t record[3];
        // The total above only shows that enough bytes remain; each contract must still be read
        // successfully as its own chunk.
        if (!file_holds_record(file, CONTRACT_BYTES) || !file->file_read(record, CONTRACT_BYTES))
            return refuse(file, "its contracts are cut short");
        stage.contracts.push_back({record[0], record[1], record[2]});
    }
    return true;
}

// Runs only after every check has passed, as it has no way to refuse. The lists are moved, so the
// stage is spent afterwards, and the company's earlier lists are replaced rather than added to.
void take(Group& group, GroupStage& stage) {
    group.read_block(stage.block);
    group.firms = std::move(stage.lists[0]);
    group.known_suppliers = std::move(stage.lists[1]);
    group.known_perform_group_types = std::move(stage.lists[2]);
    group.known_furni_suppliers = std::move(stage.lists[3]);
    group.supplier_contracts = std::move(stage.contracts);
}
} // namespace

// Serves as the whole read of a plain company and as the first part of the computer-run one's. The
// player's company stages its record itself.
int32_t Group::read(File* file) {
    GroupStage stage;
    if (!read_stage(file, *this, stage)) return 0;
    take(*this, stage);
    return 1;
}

int32_t GroupPlayer::write(File* file) {
    if (!Group::write(file)) return 0;
    // Layout of the 13 bytes: 0 to 3 whether ingredient flags follow, 4 to 7 whether staff flags
    // follow, 8 to 11 the training factor, 12 the upgrade flag.
    uint8_t extra[PLAYER_BYTES] = {};
    const int32_t has_ingredients = known_ingredients.empty() ? 0 : 1,
                  has_staff = known_staff.empty() ? 0 : 1;
    std::memcpy(extra, &has_ingredients, 4);
    std::memcpy(extra + 4, &has_staff, 4);
    std::memcpy(extra + 8, &training_multiplier, 4);
    extra[12] = enable_all_upgrade_items;
    if (!file->file_write(extra, PLAYER_BYTES)) return 0;
    // An array follows only where its slot holds 1, ingredients before staff. The reader decides
    // from the slots what to expect next, so slots and arrays must agree.
    if (has_ingredients && !write_flags(file, known_ingredients)) return 0;
    if (has_staff && !write_flags(file, known_staff)) return 0;
    return 1;
}

// Does not call `Group::read`, because that would take the common part before the player's own
// fields had been checked. A new field should likewise be read into a local and assigned only
// after `take`.
int32_t GroupPlayer::read(File* file) {
    GroupStage stage;
    if (!read_stage(file, *this, stage)) return 0;
    uint8_t extra[PLAYER_BYTES];
    if (!file_holds_record(file, PLAYER_BYTES) || !file->file_read(extra, PLAYER_BYTES))
        return refuse(file, "the player's fields are cut short");
    int32_t has_ingredients = 0, has_staff = 0;
    // A bad factor does not refuse the record; it is replaced by 1 when the fields are taken.
    float factor = 0;
    std::memcpy(&has_ingredients, extra, 4);
    std::memcpy(&has_staff, extra + 4, 4);
    std::memcpy(&factor, extra + 8, 4);
    // The writer stores only 0 or 1 here, so any other value means the bytes are damaged or out of
    // step.
    if ((has_ingredients != 0 && has_ingredients != 1) || (has_staff != 0 && has_staff != 1))
        return refuse(file, "a flag-array slot");
    // An array whose slot is 0 stays empty, which stands for nothing known, and moving it in below
    // clears what the company knew before.
    std::vector<uint8_t> ingredients, staff;
    // One more than the ingredient count because byte 0 is unused: 40 ingredients need 41 bytes.
    // The ingredient and staff tables must be loaded before this runs, since their sizes set the
    // least length.
    if (has_ingredients && !read_flags(file, ingredients, size_t(ingred_res.get_count() + 1)))
        return refuse(file, "the known ingredients");
    // Staff record n sits at n - 1, so the table's size is enough without an extra byte.
    if (has_staff && !read_flags(file, staff, staff_res.records.size())) return refuse(file, "the known staff");

    // Take it all.
    take(*this, stage);
    known_ingredients = std::move(ingredients);
    known_staff = std::move(staff);
    // A factor below 1 (or not a number) would cut the training spend.
    training_multiplier = factor >= 1.0f ? factor : 1.0f;
    enable_all_upgrade_items = extra[12];
    return 1;
}

// A computer-run company adds no fields of its own, only a chunk of zero length after the common
// part.
int32_t GroupAI::write(File* file) {
    return Group::write(file) && file->file_write("", 0);
}

// Reads the zero-length chunk its writer puts at the end, so that the file stands at the start of
// whatever follows. `none` only supplies an address; no byte is asked for.
int32_t GroupAI::read(File* file) {
    char none = 0;
    return Group::read(file) && file->file_read(&none, 0) ? 1 : 0;
}
