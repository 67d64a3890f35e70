// Height bitmaps as the city editor's terrain command reads them: the bytes of a file the player
// picked, read into heights and laid on a small city's corner grid. A bitmap the reader takes
// must fit its bytes; one it refuses changes nothing.
#include "FuzzSupport.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityEditCommands.h"
#include "tables/GamePlayRes.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    static City* city = [] {
        game_play_res.load("RESOURCE\\GAMEPLAY.RES", false); // a city reads its tuning
        return city_array.get_city(city_array.create_blank_city(4, 3));
    }();
    if (!city) return 0;
    // A copy of the input's exact size, so that a read past its end is caught.
    const std::vector<uint8_t> bytes(data, data + size);
    HeightBitmap image;
    std::string error;
    if (!read_height_bitmap(bytes.data(), bytes.size(), image, error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    if (image.first_bytes.size() != size_t(image.width) * size_t(image.height)) __builtin_trap();
    const float before = city->get_corner(0, 0)->height;
    const bool fits = image.width >= city->width + 1 && image.height >= city->height + 1;
    if (apply_height_bitmap(*city, image, -100.0f, 100.0f) != fits) __builtin_trap();
    if (!fits && city->get_corner(0, 0)->height != before) __builtin_trap();
    return 0;
}
