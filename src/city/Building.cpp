#include "city/Building.h"

#include "core/File.h"
#include "tables/BuildingRes.h"

#include <cstring>

namespace {
const BuildingKind* kind_of(int32_t kind) {
    return kind >= 1 && kind <= building_res.rec_count ? building_res[kind] : nullptr;
}
} // namespace

int16_t Building::get_width() const {
    const BuildingKind* k = kind_of(building_kind);
    return k ? k->width : 0;
}

int16_t Building::get_height() const {
    const BuildingKind* k = kind_of(building_kind);
    return k ? k->height : 0;
}

void Building::init(int32_t city, float px, float py, float pz, float heading, int32_t kind, int32_t storeys,
                    int32_t view) {
    building_kind = int16_t(kind);
    storey_count = int16_t(storeys);
    view_rating = int16_t(view ? view : 50);
    if (!state) state = 1;
    place(city, px, py, pz, heading);
    land_value = calc_land_value();
}

void Building::deinit() {
    upgrade_list.clear();
}

// The own block: 0 storeys, 2 street, 4 kind, 6 status, 8 state, 10 view rating, 28 land
// value; the pointer slots at 12 and 16 stay 0.
int32_t Building::write(File* file) {
    if (!write_model(file)) return 0;
    uint8_t b[OWN_SIZE] = {};
    const int16_t words[6] = {storey_count, road_name_id, building_kind, status, state, view_rating};
    std::memcpy(b, words, sizeof words);
    std::memcpy(b + 28, &land_value, 4);
    return file->file_write(b, OWN_SIZE) && upgrade_list.write_file(file) ? 1 : 0;
}

int32_t Building::read(File* file) {
    if (!read_model(file)) return 0;
    uint8_t b[OWN_SIZE];
    if (!file_holds_record(file, OWN_SIZE) || !file->file_read(b, OWN_SIZE)) return 0;
    int16_t words[6];
    std::memcpy(words, b, sizeof words);
    storey_count = words[0], road_name_id = words[1], building_kind = words[2];
    status = words[3], state = words[4], view_rating = words[5];
    std::memcpy(&land_value, b + 28, 4);
    return upgrade_list.read_file(file);
}
