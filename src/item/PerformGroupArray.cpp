#include "item/PerformGroupArray.h"

#include "city/Building.h"
#include "core/File.h"
#include "food/FoodRecordIo.h"
#include "interior/OccupierArray.h"

#include <memory>

int32_t PerformGroupArray::add(int32_t type, int32_t occupier_recno) {
    Occupier* occupier = occupier_array.get(occupier_recno);
    if (!occupier || !occupier->as_building()) return 0;
    size_t slot = 0;
    while (slot < groups.size() && groups[slot])
        ++slot;
    if (slot == groups.size()) groups.push_back(nullptr);
    auto* g = new PerformGroup;
    g->init(type, occupier_recno);
    g->recno = int16_t(slot + 1);
    groups[slot] = g;
    return g->recno;
}

void PerformGroupArray::del(int32_t n) {
    PerformGroup* g = get(n);
    if (!g) return;
    g->release();
    delete g;
    groups[size_t(n - 1)] = nullptr;
}

void PerformGroupArray::clear() {
    for (int32_t n = size(); n >= 1; --n)
        del(n);
    groups.clear();
}

int32_t PerformGroupArray::write(File* file) const {
    RecordOut head;
    head.bytes.reserve(sizeof(int32_t));
    head.put(int32_t(groups.size()));
    if (!write_record(file, head)) return 0;
    for (const PerformGroup* g : groups) {
        RecordOut record;
        if (g) g->write_save(record);
        if (!write_record(file, record)) return 0;
    }
    return 1;
}

int32_t PerformGroupArray::read(File* file) {
    constexpr const char* WHAT = "the performance groups";
    std::vector<uint8_t> bytes;
    if (!read_record(file, bytes)) return refuse_food_record(file, WHAT, "the section is cut short");
    RecordIn head(bytes.data(), bytes.size());
    const int32_t count = head.get<int32_t>();
    if (!head.done() || count < 0 || count > 0x7FFF) return refuse_food_record(file, WHAT, "a bad group count");
    std::vector<std::unique_ptr<PerformGroup>> staged(static_cast<size_t>(count));
    for (int32_t n = 1; n <= count; ++n) {
        if (!read_record(file, bytes)) return refuse_food_record(file, WHAT, "the section is cut short");
        if (bytes.empty()) continue;
        auto g = std::make_unique<PerformGroup>();
        RecordIn in(bytes.data(), bytes.size());
        if (!g->read_save(in) || g->recno != n) return refuse_food_record(file, WHAT, "a group record");
        staged[size_t(n - 1)] = std::move(g);
    }
    // The groups being replaced leave quietly: their performers are saved with the units.
    for (PerformGroup* g : groups)
        delete g;
    groups.clear();
    for (auto& g : staged)
        groups.push_back(g.release());
    return 1;
}
