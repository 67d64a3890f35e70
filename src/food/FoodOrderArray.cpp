#include "food/FoodOrderArray.h"

#include "food/FoodRecordIo.h"

int16_t FoodOrderArray::add(const FoodOrder& order) {
    auto copy = std::make_unique<FoodOrder>(order);
    FoodOrder* added = copy.get();
    const int32_t n = slots.add(std::move(copy));
    added->id = int16_t(n);
    return int16_t(n);
}

void FoodOrderArray::remove(int32_t n) {
    slots.remove(n);
}

int32_t FoodOrderArray::write(File* file) const {
    return write_slot_section(file, slots, [](const FoodOrder& o, RecordOut& out) { out.put(o); });
}

int32_t FoodOrderArray::read(File* file) {
    FoodSlots<FoodOrder> staged;
    const bool ok = read_slot_section(file, staged, "the food orders", [](RecordIn& in, int32_t n) {
        auto o = std::make_unique<FoodOrder>(in.get<FoodOrder>());
        // A saved order is filled, names its own slot and is in one of the seven states.
        if (o->in_use != 1 || o->id != n || o->state < FoodOrder::STATE_WAITING ||
            o->state > FoodOrder::STATE_CANCELLED)
            o.reset();
        return o;
    });
    if (!ok) return 0;
    slots = std::move(staged);
    return 1;
}
