#pragma once
// The model table, global `model_res`. Only its per-tick housekeeping step and the find of a
// body model with its model class stand here, over bodies a caller may fill.
#include "core/CallLog.h"

#include <cstdint>
#include <string>
#include <strings.h>
#include <vector>

class ModelRes : public StandIn {
public:
    ModelRes() : StandIn("ModelRes") {}
    struct Body {
        std::string name;
        int32_t model_class;
    };
    std::vector<Body> bodies; // body n at n - 1

    void process() { call_log.add("ModelRes::process()"); }
    // The model class, head and whole model of those names; 0 when none.
    int32_t find_class(const char* name) const {
        call_log.add("ModelRes::find_class(%s)", name);
        return 0;
    }
    int32_t find_head(const char* name, int32_t model_class) const {
        call_log.add("ModelRes::find_head(%s, %d)", name, model_class);
        return 0;
    }
    int32_t find_model(const char* name, int32_t model_class) const {
        call_log.add("ModelRes::find_model(%s, %d)", name, model_class);
        return 0;
    }
    // The first body model of the name, case ignored, whose class is the given one (0 any);
    // 0 when none.
    int32_t find_body(const char* name, int32_t model_class) const {
        call_log.add("ModelRes::find_body(%s, %d)", name, model_class);
        for (size_t i = 0; i < bodies.size(); ++i)
            if (!strcasecmp(bodies[i].name.c_str(), name) &&
                (!model_class || bodies[i].model_class == model_class))
                return int32_t(i + 1);
        return 0;
    }
    // A unique model and a clothing of those names; 0 none.
    int32_t find_unique(const char* name) const {
        call_log.add("ModelRes::find_unique(%s)", name);
        return 0;
    }
    int32_t find_clothing(const char* name) const {
        call_log.add("ModelRes::find_clothing(%s)", name);
        return 0;
    }
    // The model class of body n.
    int32_t get_body_class(int32_t n) const { return bodies[size_t(n - 1)].model_class; }
};

extern ModelRes model_res;
