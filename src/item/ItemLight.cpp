#include "item/ItemLight.h"

#include "tables/TuningValue.h"

void ItemLight::on_create() {
    // The big lamps reach twice as far as the others.
    const float share = item_type == 69 || item_type == 71 ? 0.5f : 0.25f;
    radius = tuning_real("LIGHT", "MAXRADIU") * share;
    intensity = 1;
}
