#include "food/FoodLift.h"

#include "tables/TuningValue.h"

int32_t FoodLift::max_order = 0;

void FoodLift::read_class_settings() {
    max_order = tuning_whole("FOODLIFT", "maxOrder");
}
