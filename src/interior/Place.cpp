#include "interior/Place.h"

#include "contest/CookCont.h"

#include "tables/TuningValue.h"

int32_t Place::max_area = 0;

Place::Place() : cook_contest(new CookCont) {
    floor_kind = 2;
    cook_contest->init(int16_t(recno));
}

Place::~Place() {
    delete cook_contest;
}

bool Place::is_contest_active() const {
    return cook_contest->is_active();
}

void Place::set_contest_name(const char* name) {
    // The floor number is known once the place is in the floor array.
    cook_contest->place = int16_t(recno);
    cook_contest->set_contest(name);
}

void Place::read_class_settings() {
    max_area = tuning_whole("PLACE", "maxArea");
}
