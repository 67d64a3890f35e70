/*
 * Values an amount of one ingredient, using the supplier's offer when there is one and otherwise
 * the ingredient table and the stored quality. The total builds on the unit value, which builds on
 * the base value.
 */
#include "food/Ingredient.h"

#include "core/Misc.h"
#include "food/IngreRes.h"
#include "tables/SupplierRes.h"

#include <cstring>

Ingredient::Ingredient() {
    std::memset(static_cast<void*>(this), 0, sizeof *this);
}

void Ingredient::init(int16_t ingredient, int32_t quality_value, float amount_value, uint8_t flag_value,
                      int16_t supplier) {
    ingredient_id = ingredient;
    quality = quality_value;
    amount = amount_value;
    flag = flag_value;
    supplier_id = supplier;
}

const SupplierOffer* Ingredient::get_offer() const {
    if (supplier_id < 1 || supplier_id > supplier_res.rec_count) return nullptr;
    const SupplierInfo* s = supplier_res[supplier_id];
    return s->get_offer(s->find_ingredient(ingredient_id));
}

int32_t Ingredient::get_quality() const {
    const SupplierOffer* offer = get_offer();
    return offer ? offer->quality : quality;
}

float Ingredient::get_base_value(int32_t kind) const {
    if (kind != 1 && kind != 2) return 0.0f;
    if (ingredient_id < 1 || ingredient_id > ingred_res.get_count()) return 0.0f;
    const IngredientInfo* info = ingred_res.get_ingredient(ingredient_id);
    if (const SupplierOffer* offer = get_offer()) {
        if (kind == 1) return offer->price;
        // Scales the offer from purchase unit to recipe unit by the table's price ratio: an offer
        // of 6.0 with table prices 5.0 and 0.005 gives 0.006. A zero purchase price gives 0
        // instead of a division.
        return info->purchase_price != 0.0f ? offer->price * (info->recipe_price / info->purchase_price)
                                            : 0.0f;
    }
    return kind == 1 ? info->purchase_price : info->recipe_price;
}

float Ingredient::get_unit_value(int32_t kind) const {
    const float base = get_base_value(kind);
    if (get_offer()) return base;
    // Only table prices are scaled by quality: 60 gives 60 * 5 / 300 = 1, the plain base price,
    // and 30 gives half.
    return float(double(base) * double(quality) * 5.0 / 300.0);
}

float Ingredient::get_total_value(int32_t kind) const {
    return misc.round_float(get_unit_value(kind) * amount, 2, 0);
}
