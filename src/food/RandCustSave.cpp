// The special customers' saved section. Each value or block is one chunk of the save stream:
// the script totals, the distribution and the two pick lists (each a growable array's 32-byte
// header and its elements), the event count, then every event's record. The whole section is
// read into a staged object first, so a damaged one changes nothing of the running game.
#include "core/File.h"
#include "food/FoodRecordIo.h"
#include "food/RandCust.h"
#include "save/SectionRules.h"

#include <cstring>

namespace {
constexpr const char* RAND_CUST_WHAT = "the special customers";
constexpr int32_t EVENT_BYTES = 37, BATCH_BYTES = 10;
constexpr int32_t DISTRIBUTION_GROW_STEP = 10, PICK_GROW_STEP = 5, EVENT_INGREDIENT_GROW_STEP = 5;
constexpr int32_t MAX_RAND_CUST_LIST = 0x7FFF;
// The least an event's record takes: its block, the list header and the batch count.
constexpr int32_t EVENT_LEAST_BYTES = EVENT_BYTES + DynArray::FILE_HEADER_SIZE + 2;

void pack_event(RecordOut& out, const RandCustEvent& e) {
    out.put(e.id);
    out.put(e.kind);
    out.put(e.script);
    out.put(e.significance);
    out.put(e.recipe);
    out.put(e.recipe_class);
    out.put(e.recipe_type);
    out.put(e.recipe_grade);
    out.put(e.price);
    out.put(e.supplier);
    out.put(e.chef_first_name);
    out.put(e.chef_last_name);
    out.put(e.salary);
    out.put(e.ingredient_count);
    out.put(e.skill);
    out.put(e.perform_group);
    out.put(e.furni_supplier);
    out.put(e.state);
}

void unpack_event(RecordIn& in, RandCustEvent& e) {
    e.id = in.get<int16_t>();
    e.kind = in.get<uint8_t>();
    e.script = in.get<int16_t>();
    e.significance = in.get<uint8_t>();
    e.recipe = in.get<int16_t>();
    e.recipe_class = in.get<int16_t>();
    e.recipe_type = in.get<int16_t>();
    e.recipe_grade = in.get<int16_t>();
    e.price = in.get<float>();
    e.supplier = in.get<int16_t>();
    e.chef_first_name = in.get<int16_t>();
    e.chef_last_name = in.get<int16_t>();
    e.salary = in.get<int32_t>();
    e.ingredient_count = in.get<int16_t>();
    e.skill = in.get<int16_t>();
    e.perform_group = in.get<int16_t>();
    e.furni_supplier = in.get<int16_t>();
    e.state = in.get<uint8_t>();
}

// Whether the rest of the file can hold n chunks of `each` bytes (with their length words on a
// framed file): a count past the bytes left fails before anything is allocated.
bool holds_chunks(File* file, int64_t n, int64_t each) {
    return n * (each + (file->framed ? 2 : 0)) <= save_io::bytes_left(file);
}

bool picks_name_events(const std::vector<int16_t>& picks, int32_t count) {
    for (const int16_t p : picks)
        if (p < 1 || p > count) return false;
    return true;
}
} // namespace

static_assert(EVENT_BYTES == 2 + 1 + 2 + 1 + 2 * 4 + 4 + 2 * 3 + 4 + 2 * 4 + 1);
static_assert(BATCH_BYTES == 2 * 3 + 4);

int32_t RandCustEvent::write(File* file) const {
    RecordOut block;
    pack_event(block, *this);
    const int16_t count = int16_t(batches.size());
    if (!file->file_write(block.bytes.data(), EVENT_BYTES) ||
        !save_io::write_list_form(file, ingredients, EVENT_INGREDIENT_GROW_STEP) || !file->file_write(&count, 2))
        return 0;
    for (size_t k = batches.size(); k-- > 0;) {
        const RandCustIngredient& b = batches[k];
        RecordOut batch;
        batch.put(b.ingredient);
        batch.put(b.quality);
        batch.put(b.quantity);
        batch.put(b.price);
        if (!file->file_write(batch.bytes.data(), BATCH_BYTES)) return 0;
    }
    return 1;
}

int32_t RandCustEvent::read(File* file) {
    uint8_t block[EVENT_BYTES] = {};
    if (!file->file_read(block, EVENT_BYTES)) return 0;
    RecordIn in(block, EVENT_BYTES);
    unpack_event(in, *this);
    int16_t count = 0;
    if (!save_io::read_list_form(file, ingredients, MAX_RAND_CUST_LIST) || !file->file_read(&count, 2) || count < 0 ||
        !holds_chunks(file, count, BATCH_BYTES))
        return 0;
    // Stored from the last batch to the first: each goes back to its own place.
    batches.assign(size_t(count), RandCustIngredient{});
    for (int32_t k = count - 1; k >= 0; --k) {
        uint8_t bytes[BATCH_BYTES] = {};
        if (!file->file_read(bytes, BATCH_BYTES)) return 0;
        RecordIn batch(bytes, BATCH_BYTES);
        RandCustIngredient& b = batches[size_t(k)];
        b.ingredient = batch.get<int16_t>();
        b.quality = batch.get<int16_t>();
        b.quantity = batch.get<int16_t>();
        b.price = batch.get<float>();
    }
    return kind >= 1 && kind <= RandCust::KIND_COUNT && state <= RandCustEvent::USED;
}

int32_t RandCust::write_save(File* file) const {
    const int16_t count = int16_t(events.size());
    if (!file->file_write(script_totals, sizeof script_totals) ||
        !save_io::write_list_form(file, distribution, DISTRIBUTION_GROW_STEP) ||
        !save_io::write_list_form(file, current_picks, PICK_GROW_STEP) ||
        !save_io::write_list_form(file, older_picks, PICK_GROW_STEP) || !file->file_write(&count, 2))
        return 0;
    for (int32_t n = 1; n <= events.size(); ++n)
        if (!events.get(n)->write(file)) return 0;
    return 1;
}

int32_t RandCust::read_save(File* file) {
    RandCust staged;
    if (!file->file_read(staged.script_totals, sizeof staged.script_totals))
        return refuse_food_record(file, RAND_CUST_WHAT, "the script totals are cut short");
    if (!save_io::read_list_form(file, staged.distribution, MAX_RAND_CUST_LIST) ||
        !save_io::read_list_form(file, staged.current_picks, MAX_RAND_CUST_LIST) ||
        !save_io::read_list_form(file, staged.older_picks, MAX_RAND_CUST_LIST))
        return refuse_food_record(file, RAND_CUST_WHAT, "a list is damaged");
    int16_t count = 0;
    if (!file->file_read(&count, 2) || count < 0 || !holds_chunks(file, count, EVENT_LEAST_BYTES))
        return refuse_food_record(file, RAND_CUST_WHAT, "a bad event count");
    for (int32_t n = 1; n <= count; ++n) {
        RandCustEvent* e = staged.events.get(staged.events.add());
        if (!e->read(file) || e->id != n) return refuse_food_record(file, RAND_CUST_WHAT, "an event record");
    }
    if (!picks_name_events(staged.current_picks, count) || !picks_name_events(staged.older_picks, count))
        return refuse_food_record(file, RAND_CUST_WHAT, "a pick names no event");
    std::memcpy(script_totals, staged.script_totals, sizeof script_totals);
    distribution = std::move(staged.distribution);
    current_picks = std::move(staged.current_picks);
    older_picks = std::move(staged.older_picks);
    events.records = std::move(staged.events.records);
    return 1;
}
