/*
 * Keeps ingredient batches in numbered slots and moves them to and from the saved game. The slot
 * number is also held in each batch as recno, written when the batch is added and compared when it
 * is loaded, so the two agree.
 */
#include "food/IngredientArray.h"

#include "food/FoodRecordIo.h"

int32_t IngredientArray::add(int32_t ingredient, int32_t quality, float amount, int32_t used,
                             int32_t supplier) {
    auto batch = std::make_unique<Ingredient>();
    batch->init(int16_t(ingredient), quality, amount, uint8_t(used), int16_t(supplier));
    Ingredient* added = batch.get();
    const int32_t n = slots.add(std::move(batch));
    // The number exists only once the slot is taken, and by then batch has been moved from, so the
    // raw pointer kept above is used to set it.
    added->recno = n;
    return n;
}

void IngredientArray::remove(int32_t n) {
    slots.remove(n);
}

namespace {
#pragma pack(push, 1)
struct IngredientRecord {
    int16_t ingredient_id;
    int32_t recno;
    int32_t quality;
    float amount;
    int16_t supplier_id;
    uint8_t flag;
};
#pragma pack(pop)
static_assert(sizeof(IngredientRecord) == 17, "a batch is stored as 17 bytes");
} // namespace

int32_t IngredientArray::write(File* file) const {
    return write_array_slots(file, slots, false, [](File* f, const Ingredient& b) {
        const IngredientRecord r{b.ingredient_id, b.recno, b.quality, b.amount, b.supplier_id, b.flag};
        return f->file_write(&r, sizeof r);
    });
}

int32_t IngredientArray::read(File* file) {
    FoodSlots<Ingredient> staged;
    const bool ok = read_array_slots(file, staged, false, "the ingredient batches", [](File* f, int32_t n) {
        IngredientRecord r{};
        std::unique_ptr<Ingredient> b;
        // A record that carries another slot's number gives null, just as a failed read does.
        if (!f->file_read(&r, sizeof r) || r.recno != n) return b;
        b = std::make_unique<Ingredient>();
        b->ingredient_id = r.ingredient_id;
        b->recno = r.recno;
        b->quality = r.quality;
        b->amount = r.amount;
        b->supplier_id = r.supplier_id;
        b->flag = r.flag;
        return b;
    });
    if (!ok) return 0;
    slots = std::move(staged);
    return 1;
}
