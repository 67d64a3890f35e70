// A city's saved record: the bytes are read into a fresh city, which is then asked what the
// game asks of a restored city (the ground, its lists, its food statistics) and written again.
#include "FuzzSupport.h"
#include "city/City.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    fuzz_guard([&] {
        City city;
        size_t used = 0;
        if (!city.read_record(data, size, used)) return;
        float h = 0, a = 0, b = 0;
        for (float at : {-300.0f, 0.0f, 130.0f, 256.0f * float(city.width) + 10.0f})
            city.get_ground_height_and_tilt(at, at * 0.5f, h, 0.3f, a, b);
        city.get_min_height(0, 0, 1, 1);
        for (int32_t i = city.get_food_stat_count(); i >= 1; --i)
            city.rate_food(*city.get_food_stat(i), 50, 2.0f, 10);
        city.find_food_stat(1);
        city.get_mouse_limit_plane(1);
        std::vector<uint8_t> again;
        city.write_record(again);
        if (again.size() != used) __builtin_trap();
    });
    return 0;
}
