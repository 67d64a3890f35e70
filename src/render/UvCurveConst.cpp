/*
 * Gives the same sum at any time, whatever the duration.
 */
#include "render/UvCurveConst.h"

float UvCurveConst::evaluate(uint32_t) const {
    return offset + value;
}
