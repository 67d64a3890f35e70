// The special customers' saved section: the script totals, the distribution and the two pick
// lists (each as a growable array: its 32-byte header, then the elements), then the events,
// each as its 37 packed bytes, its ingredient list and its batches. It is written and read in
// that one order, as a single record, so a short or damaged section is refused whole.
#include "core/File.h"
#include "food/FoodRecordIo.h"
#include "food/RandCust.h"

#include <cstring>

namespace {
constexpr const char* RAND_CUST_WHAT = "the special customers";
constexpr int32_t EVENT_BYTES = 37, BATCH_BYTES = 10;

template <class T> void put_list(RecordOut& out, const std::vector<T>& list, int32_t grow_step) {
    const int32_t count = int32_t(list.size());
    const int32_t header[8] = {count, grow_step, 0, count, int32_t(sizeof(T)), -1, 0, 0};
    out.put_bytes(header, sizeof header);
    if (count) out.put_bytes(list.data(), list.size() * sizeof(T));
}

template <class T> bool get_list(RecordIn& in, std::vector<T>& list) {
    int32_t header[8];
    in.get_bytes(header, sizeof header);
    const int32_t capacity = header[0], count = header[3], elem = header[4];
    if (!in.ok || elem != int32_t(sizeof(T)) || count < 0 || count > capacity || count > 0x7FFF) return false;
    list.resize(size_t(count));
    if (count) in.get_bytes(list.data(), list.size() * sizeof(T));
    return in.ok;
}

void write_event_record(RecordOut& out, const RandCustEvent& e) {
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
    put_list(out, e.ingredients, 5);
    out.put(int16_t(e.batches.size()));
    for (const RandCustIngredient& b : e.batches) {
        out.put(b.ingredient);
        out.put(b.quality);
        out.put(b.quantity);
        out.put(b.price);
    }
}

bool read_event_record(RecordIn& in, RandCustEvent& e) {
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
    if (!get_list(in, e.ingredients)) return false;
    const int16_t batches = in.get<int16_t>();
    if (!in.ok || batches < 0) return false;
    for (int16_t k = 0; k < batches && in.ok; ++k) {
        RandCustIngredient b;
        b.ingredient = in.get<int16_t>();
        b.quality = in.get<int16_t>();
        b.quantity = in.get<int16_t>();
        b.price = in.get<float>();
        e.batches.push_back(b);
    }
    return in.ok && e.kind >= 1 && e.kind <= RandCust::KIND_COUNT && e.state <= RandCustEvent::USED;
}

bool picks_name_events(const std::vector<int16_t>& picks, int32_t count) {
    for (const int16_t p : picks)
        if (p < 1 || p > count) return false;
    return true;
}
} // namespace

static_assert(EVENT_BYTES == 2 + 1 + 2 + 1 + 2 * 4 + 4 + 2 * 3 + 4 + 2 * 4 + 1);
static_assert(BATCH_BYTES == 2 * 3 + 4);

int32_t RandCust::write(File* file) const {
    RecordOut out;
    out.put_bytes(script_totals, sizeof script_totals);
    put_list(out, distribution, 10);
    put_list(out, current_picks, 5);
    put_list(out, older_picks, 5);
    out.put(int16_t(events.size()));
    for (int32_t n = 1; n <= events.size(); ++n)
        write_event_record(out, *events.get(n));
    return write_record(file, out);
}

int32_t RandCust::read(File* file) {
    std::vector<uint8_t> bytes;
    if (!read_record(file, bytes)) return refuse_food_record(file, RAND_CUST_WHAT, "the section is cut short");
    RecordIn in(bytes.data(), bytes.size());
    RandCust staged;
    in.get_bytes(staged.script_totals, sizeof staged.script_totals);
    if (!get_list(in, staged.distribution) || !get_list(in, staged.current_picks) ||
        !get_list(in, staged.older_picks))
        return refuse_food_record(file, RAND_CUST_WHAT, "a list runs past its bytes");
    const int16_t count = in.get<int16_t>();
    if (!in.ok || count < 0 || size_t(count) * EVENT_BYTES > bytes.size())
        return refuse_food_record(file, RAND_CUST_WHAT, "a bad event count");
    for (int32_t n = 1; n <= count; ++n) {
        RandCustEvent* e = staged.events.get(staged.events.add());
        if (!read_event_record(in, *e) || e->id != n) return refuse_food_record(file, RAND_CUST_WHAT, "an event record");
    }
    if (!in.done() || !picks_name_events(staged.current_picks, count) ||
        !picks_name_events(staged.older_picks, count))
        return refuse_food_record(file, RAND_CUST_WHAT, "the picks or the section's length");
    std::memcpy(script_totals, staged.script_totals, sizeof script_totals);
    distribution = std::move(staged.distribution);
    current_picks = std::move(staged.current_picks);
    older_picks = std::move(staged.older_picks);
    events.records = std::move(staged.events.records);
    return 1;
}
