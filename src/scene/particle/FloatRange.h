#pragma once
// A value of a particle script written as a number or as RANDOM(a, b); drawn values lie
// between min and max.
struct FloatRange {
    float min;
    float max;
};
