/*
 * Fills a scattering parameter block with its default values by copying one constant table over
 * all 24 floats.
 */
#include "scene/ScatterParams.h"

#include <cstring>

void ScatterParams::set_defaults() {
    static const float defaults[24] = {0.0138f, 0.0113f, 0.008f,  6.95e-6f, 1.18e-5f, 2.44e-5f,
                                       2.0e-5f, 3.0e-5f, 4.0e-5f, 3.7e-5f,  4.4e-5f,  6.5e-5f,
                                       0.0f,    0.0628f, -0.998f, 0.8764f,  0.8328f,  0.7375f,
                                       100.0f,  0.2f,    0.01f,   0.3f,     0.8f,     1.0f};
    // The table's order must follow the field order.
    std::memcpy(static_cast<void*>(this), defaults, sizeof defaults);
}
