#pragma once
// The chef's tuning values that are read on first use: learning by cooking ("CHEFSKIL") and
// the cooking methods' time factors ("COOKMETH"). Tests may change the values in place.
struct ChefTuning {
    float food_consume = 0;     // FOODCONS: skill gained per dish cooked
    float food_divisor = 0;     // FOODDIVI: must exist, not used
    float course_divisor = 0;   // COURDIVI: divisor of learning from a colleague
    float category_divisor = 0; // CATEDIVI: must exist, not used
    bool loaded = false;

    // The values, read from the tuning resource unless already there.
    static ChefTuning& get();
    // The values as they stand, read or not.
    static ChefTuning& values();
};

struct CookMethodTuning {
    float chop = 1, fry = 1, boil = 1, grill = 1, micro = 1, mix = 1, bake = 1; // CMCHOP .. CMBAKE
    bool loaded = false;

    static CookMethodTuning& get();
    static CookMethodTuning& values();
};
