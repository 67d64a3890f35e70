#pragma once
// A curve that maps elapsed milliseconds to one texture-coordinate value. The kinds derive
// from it; the texture-transform resource creates them and owns them (compose curves only
// refer to other curves of the same model). Curves live in `mem` like every record.
#include <cstddef>
#include <cstdint>

class UvCurve {
public:
    float offset;
    uint32_t duration; // milliseconds; 0 for the plain constant

    UvCurve(float offset, uint32_t duration) : offset(offset), duration(duration) {}
    virtual ~UvCurve() = default;
    virtual float evaluate(uint32_t t) const = 0;

    static void* operator new(size_t size);
    static void operator delete(void* p);
};

// 2 pi as the curves use it.
inline constexpr float UV_CURVE_TWO_PI = 6.2831855f;
