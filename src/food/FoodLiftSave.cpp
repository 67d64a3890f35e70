// A food lift's saved record and the food-lift section. A lift is its number and restaurant in
// one 4-byte chunk, then the item numbers of its parts as a growable array of int32 (grow step
// 2, one part per storey). The section is the array form with an int16 slot count.
#include "core/File.h"
#include "food/FoodLift.h"
#include "food/FoodLiftArray.h"
#include "food/FoodRecordIo.h"
#include "save/SectionRules.h"

namespace {
constexpr int32_t LIFT_PART_GROW_STEP = 2;
// More parts than any building has storeys is damage, not a lift.
constexpr int32_t MAX_LIFT_PARTS = 1000;
} // namespace

int32_t FoodLift::write(File* file) const {
    const int16_t head[2] = {id, firm};
    return file->file_write(head, sizeof head) && save_io::write_list_form(file, items, LIFT_PART_GROW_STEP);
}

int32_t FoodLift::read(File* file) {
    int16_t head[2] = {};
    std::vector<int32_t> parts;
    if (!file->file_read(head, sizeof head) || !save_io::read_list_form(file, parts, MAX_LIFT_PARTS)) return 0;
    id = head[0];
    firm = head[1];
    items = std::move(parts);
    return 1;
}

int32_t FoodLiftArray::write_save(File* file) const {
    return write_array_slots(file, slots, true, [](File* f, const FoodLift& l) { return l.write(f); });
}

int32_t FoodLiftArray::read_save(File* file) {
    FoodSlots<FoodLift> staged;
    const bool ok = read_array_slots(file, staged, true, "the food lifts", [](File* f, int32_t n) {
        auto lift = std::make_unique<FoodLift>();
        if (!lift->read(f) || lift->id != n) lift.reset();
        return lift;
    });
    if (!ok) return 0;
    slots = std::move(staged);
    return 1;
}
