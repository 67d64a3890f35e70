#include "traffic/VisitorArray.h"

#include "tables/TuningValue.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorTuning.h"

namespace {
VisitorTuning tuning;
}

const VisitorTuning& visitor_tuning() {
    if (!tuning.loaded) {
        tuning.will_go = tuning_whole("GVISITOR", "will/go");
        tuning.single_adult = tuning_whole("GVISITOR", "single/a");
        tuning.friends_adult = tuning_whole("GVISITOR", "2fri/a");
        tuning.friends_senior = tuning_whole("GVISITOR", "2fri/s");
        tuning.loaded = true;
    }
    return tuning;
}

void reset_visitor_tuning() {
    tuning = VisitorTuning{};
}

int32_t VisitorArray::add(int32_t city_id) {
    auto* v = new Visitor;
    entries.push_back(v);
    v->id = uint32_t(size());
    v->init(city_id);
    return int32_t(v->id);
}

void VisitorArray::del(int32_t id) {
    Visitor* v = get(id);
    if (!v) return;
    delete v; // a leader's destructor frees its group
    entries[size_t(id - 1)] = nullptr;
}

void VisitorArray::free_all() {
    for (int32_t i = size(); i >= 1; --i)
        del(i);
    entries.clear();
}

void VisitorArray::clear_targets() {
    for (Visitor* v : entries)
        if (v) v->target_occupier_id = 0;
}

const char* VisitorArray::get_name(int32_t id) const {
    const Visitor* v = get(id);
    return v ? v->name : nullptr;
}

void VisitorArray::set_script(int32_t id, const char* script) {
    if (Visitor* v = get(id)) v->set_script(script);
}

void VisitorArray::set_favorite_recipe(int32_t id, int32_t recipe_id) {
    if (Visitor* v = get(id)) v->favourite_recipe_id = int16_t(recipe_id);
}

int32_t VisitorArray::get_worth_factor(int32_t id) const {
    const Visitor* v = get(id);
    return v ? v->price_expectation : 0;
}
