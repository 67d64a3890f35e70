#pragma once
// The city's visitors, global `visitor_array`, numbered from 1. Deleting a visitor empties
// its slot, so the ids of the others never change.
#include "core/CallLog.h"
#include "core/IdTable.h"

#include <cstdint>

struct Visitor;

class VisitorArray : public IdTable<Visitor> {
public:
    VisitorArray() = default;
    VisitorArray(const VisitorArray&) = delete;
    VisitorArray& operator=(const VisitorArray&) = delete;
    ~VisitorArray() { free_all(); }

    // Empties the array for a new game.
    void init() { free_all(); }
    void deinit() { free_all(); }
    // A new visitor of the city, its rolls made; its id.
    int32_t add(int32_t city_id);
    void del(int32_t id);
    void free_all();

    // The month start's step: every visitor loses its target restaurant.
    void clear_targets();
    // One tick: visitor generation for the restaurants, then residents leaving their emitters.
    void process() { call_log.add("VisitorArray::process()"); }

    // What the event scripts ask of a visitor by id (null / nothing / 0 for no visitor).
    const char* get_name(int32_t id) const;
    void set_script(int32_t id, const char* script);
    void set_favorite_recipe(int32_t id, int32_t recipe_id);
    // How much the visitor is ready to spend: its price expectation.
    int32_t get_worth_factor(int32_t id) const;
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
