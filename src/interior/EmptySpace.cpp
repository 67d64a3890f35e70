/*
 * Prices a vacant city site and the building planned on it, and saves and restores the site's
 * record. init places the site and sets land_value, which only the land price uses; building cost
 * and maintenance take the planned size from their caller. The three price methods share one set
 * of tuning values. write and read handle the occupier's part first and then a fixed block, so
 * their order and byte offsets must stay alike.
 */
#include "interior/EmptySpace.h"

#include "city/CityArray.h"
#include "city/City.h"
#include "city/CityRes.h"
#include "core/File.h"
#include "tables/FirmRes.h"
#include "tables/TuningValue.h"

#include <algorithm>
#include <cstring>

const SiteCostTuning& SiteCostTuning::get() {
    // Filled once, on the first call, in the order of the struct's fields. The tuning tables must
    // be loaded by then, and later changes to them are not picked up.
    static const SiteCostTuning t = {tuning_real("LANDCOST", "perUnit"), tuning_real("BUILCOST", "VIEWMULT"),
                                     tuning_real("BUILCOST", "perUnit1"), tuning_real("BUILCOST", "perUnit2"),
                                     tuning_real("MAINTAIN", "MAINCON1")};
    return t;
}

namespace {
// The cost factor of a firm kind, 1 for a kind the table lacks.
float kind_factor(int32_t firm_kind) {
    return firm_kind >= 0 && firm_kind < firm_res.rec_count ? firm_res.get_firm_info(firm_kind)->price_factor
                                                            : 1.0f;
}
} // namespace

void EmptySpace::init(int32_t city, float px, float py, float pz, float heading, int32_t width,
                      int32_t height, int32_t view) {
    space_width = int8_t(width);
    space_height = int8_t(height);
    cleared = 0;
    // A view of 0 means none was given and becomes 50.
    view_rating = int16_t(view ? view : 50);
    place(city, px, py, pz, heading);
    land_value = calc_land_value();
}

float EmptySpace::get_land_price() const {
    const SiteCostTuning& t = SiteCostTuning::get();
    const City* city = city_array.get_city(city_recno);
    const float factor = city_res.get_land_price_factor(city ? city->city_res_id : 0);
    // The city's factor scales the view term too. For 10 by 8 cells, land value 2, 5 per unit,
    // view 50, multiplier 4 and factor 1.5: (800 + 200) * 1.5 = 1500.
    return (float(cell_width) * land_value * float(cell_height) * t.land_per_unit +
            float(view_rating) * t.view_mult) *
           factor;
}

float EmptySpace::get_building_cost(int32_t floors, int32_t width, int32_t height, int32_t firm_kind) const {
    const SiteCostTuning& t = SiteCostTuning::get();
    // The first floor has its own rate and each further one another: at 100 and 60, three floors
    // cost 220 a cell. The maximum keeps 0 floors from subtracting, and the view term stays
    // outside the kind's factor.
    return kind_factor(firm_kind) * (t.build_first + t.build_further * float(std::max(floors - 1, 0))) *
               float(width) * float(height) +
           float(view_rating) * t.view_mult;
}

float EmptySpace::get_maintenance(int32_t floors, int32_t width, int32_t height, int32_t firm_kind) const {
    return float(width) * float(height) * float(floors) * SiteCostTuning::get().maintain *
           kind_factor(firm_kind);
}

int32_t EmptySpace::write(File* file) {
    if (!write_occupier(file)) return 0;
    uint8_t b[sizeof model_matrix + OWN_SIZE];
    std::memcpy(b, &model_matrix, sizeof model_matrix);
    uint8_t* own = b + sizeof model_matrix;
    own[0] = road_name_id;
    own[1] = uint8_t(space_width);
    own[2] = uint8_t(space_height);
    own[3] = sale_type;
    // Copied bytewise because the fields are packed without padding: the rating takes bytes 4 and
    // 5, the land value 6 to 9.
    std::memcpy(own + 4, &view_rating, 2);
    std::memcpy(own + 6, &land_value, 4);
    own[10] = cleared;
    own[11] = spare;
    return file->file_write(b, sizeof b) ? 1 : 0;
}

int32_t EmptySpace::read(File* file) {
    if (!read_occupier(file)) return 0;
    uint8_t b[sizeof model_matrix + OWN_SIZE];
    // The whole block is read before a field is set, so a failure here leaves the site's own
    // values as they were, though the occupier's part has already been read.
    if (!file_holds_record(file, int64_t(sizeof b)) || !file->file_read(b, sizeof b)) return 0;
    std::memcpy(&model_matrix, b, sizeof model_matrix);
    const uint8_t* own = b + sizeof model_matrix;
    road_name_id = own[0];
    space_width = int8_t(own[1]);
    space_height = int8_t(own[2]);
    sale_type = own[3];
    std::memcpy(&view_rating, own + 4, 2);
    std::memcpy(&land_value, own + 6, 4);
    cleared = own[10];
    spare = own[11];
    return 1;
}
