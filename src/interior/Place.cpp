#include "interior/Place.h"

#include "tables/TuningValue.h"

int32_t Place::max_area = 0;

void Place::read_class_settings() {
    max_area = tuning_whole("PLACE", "maxArea");
}
