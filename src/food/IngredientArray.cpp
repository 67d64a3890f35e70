#include "food/IngredientArray.h"

#include "food/FoodRecordIo.h"

int32_t IngredientArray::add(int32_t ingredient, int32_t quality, float amount, int32_t used,
                             int32_t supplier) {
    auto batch = std::make_unique<Ingredient>();
    batch->init(int16_t(ingredient), quality, amount, uint8_t(used), int16_t(supplier));
    Ingredient* added = batch.get();
    const int32_t n = slots.add(std::move(batch));
    added->recno = n;
    return n;
}

void IngredientArray::remove(int32_t n) {
    slots.remove(n);
}

int32_t IngredientArray::write(File* file) const {
    return write_slot_section(file, slots, [](const Ingredient& b, RecordOut& r) {
        r.put(b.ingredient_id);
        r.put(b.recno);
        r.put(b.quality);
        r.put(b.amount);
        r.put(b.supplier_id);
        r.put(b.flag);
    });
}

int32_t IngredientArray::read(File* file) {
    FoodSlots<Ingredient> staged;
    const bool ok = read_slot_section(file, staged, "the ingredient batches", [](RecordIn& in, int32_t n) {
        auto b = std::make_unique<Ingredient>();
        b->ingredient_id = in.get<int16_t>();
        b->recno = in.get<int32_t>();
        b->quality = in.get<int32_t>();
        b->amount = in.get<float>();
        b->supplier_id = in.get<int16_t>();
        b->flag = in.get<uint8_t>();
        if (b->recno != n) b.reset();
        return b;
    });
    if (!ok) return 0;
    slots = std::move(staged);
    return 1;
}
