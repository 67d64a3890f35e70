// City map files: the first byte chooses the version the header is made to carry (so every
// version's reader sees every input) and whether decor objects are asked for; the rest is the
// file, read through the header and the body into a small city as the city array reads it.
#include "FuzzSupport.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityBoxArray.h"
#include "city/CityFile.h"
#include "city/CityFileArray.h"
#include "core/File.h"
#include "platform/FileDialog.h"
#include "traffic/StreetLightArray.h"
#include "traffic/WalkerEmitterArray.h"

#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    const FuzzInput in = fuzz_split(data, size);
    std::vector<uint8_t> bytes(in.data, in.data + in.size);
    if (bytes.size() >= 4 && (in.selector & 0x3f) != 0) {
        const int16_t version = int16_t((in.selector & 0x3f) % 35); // 0 and 34 stay outside
        std::memcpy(&bytes[2], &version, 2);
    }
    fuzz_write("CITY\\FUZZ.MAP", bytes);
    // Nobody answers the decor dialogs: each missing model is a cancel.
    platform_file_dialog_script(std::vector<std::string>(64, ""));
    fuzz_guard([&] {
        CityFileInfo info{};
        std::strcpy(info.path, "CITY\\FUZZ.MAP");
        City* city = city_array.get_city(city_array.create_blank_city(8, 8));
        if (in.selector & 0x80) {
            File file;
            file.file_open(info.path, 1, 0);
            CityFile::read_header(&file, info);
            CityFile::read_body(info, &file, city, CityFile::ALL_SECTIONS);
            if (file.file_pos() > file.file_size()) __builtin_trap();
        } else {
            CityFile::read(info, city, CityFile::ALL_SECTIONS);
        }
    });
    platform_file_dialog_reset_log();
    walker_emitter_array.free_all();
    street_light_array.clear();
    city_box_array.deinit();
    city_array.deinit();
    return 0;
}
