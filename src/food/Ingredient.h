#pragma once
// One ingredient as a restaurant's recipe uses it: which ingredient, its quality, its amount
// and the supplier it is bought from. Stored raw in the saved game, so its 17 bytes are fixed.
#include <cstddef>
#include <cstdint>

struct SupplierOffer;

#pragma pack(push, 1)
class Ingredient {
public:
    int16_t ingredient_id; // in `ingred_res`
    int32_t recno;         // its own index in the ingredient array
    int32_t quality;       // 0 to 100, when no supplier is set
    float amount;
    int16_t supplier_id; // in `supplier_res`; 0 none
    uint8_t flag;

    Ingredient();
    void init(int16_t ingredient_id, int32_t quality, float amount, uint8_t flag, int16_t supplier_id);

    // The supplier's quality for this ingredient, else its own.
    int32_t get_quality() const;
    // Kind 1 the price value, kind 2 the second value; other kinds 0.
    float get_base_value(int32_t kind) const;
    // Without a supplier the base value scaled by quality: 60 keeps it, 100 gives 5/3 of it.
    float get_unit_value(int32_t kind) const;
    // The unit value times the amount, in whole cents (a half cent goes toward zero).
    float get_total_value(int32_t kind) const;

private:
    // The supplier's offer for this ingredient; null without a supplier or when it does not
    // sell the ingredient, which then counts as bought without one.
    const SupplierOffer* get_offer() const;
};
#pragma pack(pop)

static_assert(sizeof(Ingredient) == 17, "ingredient record layout");
static_assert(offsetof(Ingredient, recno) == 2 && offsetof(Ingredient, quality) == 6 &&
                  offsetof(Ingredient, amount) == 10 && offsetof(Ingredient, supplier_id) == 14 &&
                  offsetof(Ingredient, flag) == 16,
              "ingredient record layout");
