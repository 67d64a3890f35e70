// A city's land-value bitmap checked against a city size the selector gives, then read over
// sites inside, across and outside the grid.
#include "FuzzSupport.h"
#include "interior/LandValue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzInput in = fuzz_split(data, size);
    const int32_t width = 1 + (in.selector & 15) * 4, height = 1 + (in.selector >> 4) * 4;
    LandValueMap map;
    if (!map.parse(in.data, in.size, width, height)) return 0;
    volatile float sum = map.average(0, 0, width, height);
    sum = sum + map.average(-2, -2, 3, 3) + map.average(width - 1, height - 1, 4, 4);
    sum = sum + map.cell_value(width, height) + map.cell_value(-1, 0);
    return 0;
}
