#pragma once
// The city's visitors, global `visitor_array`. Only its monthly step and the creating of a
// visitor stand here.
#include "core/CallLog.h"
#include "core/IdTable.h"

#include <cstdint>
#include <string>
#include <vector>

class City;
struct Visitor;

// Visitor records are looked up by id through the table.
class VisitorArray : public IdTable<Visitor>, public StandIn {
public:
    VisitorArray() : StandIn("VisitorArray") {}
    void next_month() { call_log.add("VisitorArray::next_month()"); }
    // One tick: visitor generation for the restaurants, then residents leaving their emitters.
    void process() { call_log.add("VisitorArray::process()"); }
    // A visitor of the city whose home and current emitter is `emitter`, listed by the emitter
    // and the city; its number, 0 when none was made.
    int32_t create_visitor(City*, int32_t emitter) {
        call_log.add("VisitorArray::create_visitor(%d)", emitter);
        return 0;
    }
    std::vector<std::string> names; // the visitors' names a caller put in, visitor n at n - 1

    // The name of visitor n; null when there is no such visitor.
    const char* get_name(int32_t n) const {
        return n >= 1 && n <= int32_t(names.size()) ? names[size_t(n - 1)].c_str() : nullptr;
    }
    void set_script(int32_t visitor, const char* script) {
        call_log.add("VisitorArray::set_script(%d, %s)", visitor, script);
    }
    void set_favorite_recipe(int32_t visitor, int32_t recipe_id) {
        call_log.add("VisitorArray::set_favorite_recipe(%d, %d)", visitor, recipe_id);
    }
    // The visitor's worth factor (16 bits): how much it is ready to spend.
    int32_t get_worth_factor(int32_t visitor) const {
        call_log.add("VisitorArray::get_worth_factor(%d)", visitor);
        return 0;
    }
    // One scripted visitor of the city sent to the occupier's restaurant; its number, 0 when
    // none was made.
    int32_t create_scripted(int32_t city, int32_t origin, int32_t social_class, int32_t age, int32_t sex,
                            const char* name, const char* script, int32_t occupier, int32_t model_kind,
                            int32_t model_a, int32_t model_b, int32_t model_c) {
        call_log.add("VisitorArray::create_scripted(%d, %d, %d, %d, %d, %s, %s, %d, %d, %d, %d, %d)", city,
                     origin, social_class, age, sex, name, script, occupier, model_kind, model_a, model_b,
                     model_c);
        return 0;
    }
};

extern VisitorArray visitor_array;
