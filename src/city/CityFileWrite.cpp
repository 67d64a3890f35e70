/*
 * Writes a city to its file: a header of four short values, then the sections one after another
 * with nothing between them to mark where they start. The write method fills the header from the
 * city, writes to a temporary file and renames that over the target. The body is first gathered in
 * memory by write_sections and goes out in one call. Values this game does not hold are written as
 * zeros or empty texts of full width, because a reader finds a field by its position alone.
 */
#include "city/City.h"
#include "city/CityBoxArray.h"
#include "city/CityFile.h"
#include "city/CityFileArray.h"
#include "city/CityFileDecor.h"
#include "city/Decor.h"
#include "city/DecorRes.h"
#include "city/PlaceBuilding.h"
#include "core/ByteAngle.h"
#include "core/ErrorReport.h"
#include "core/File.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "interior/OccupierArray.h"
#include "interior/Place.h"
#include "platform/PathResolve.h"
#include "tables/RestaurantNameRes.h"
#include "tables/ShadowRes.h"
#include "traffic/StreetLight.h"
#include "traffic/WalkerEmitter.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Grows a byte buffer field by field, in the machine's own byte order and without padding between
// fields.
class Out {
public:
    std::vector<uint8_t> bytes;
    // The argument's C++ type sets the field's width, which is why the callers cast: uint16_t(0)
    // adds two bytes where a plain 0 would add four.
    template <class T> void put(T value) { raw(&value, sizeof value); }
    void raw(const void* data, size_t n) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + n);
    }
    // A fixed-length text field: the text, cut to the field, then zero bytes.
    void text(const char* s, size_t field) {
        // A null text counts as empty. "LAMP" in a field of 9 gives four letters and five zeros,
        // while a text that fills the field gets no NUL.
        const size_t n = s ? strnlen(s, field) : 0;
        raw(s, n);
        bytes.resize(bytes.size() + field - n, 0);
    }
};

// The file has one byte for a heading, so the radians are reduced to what get_dir8 returns and the
// finer angle is not stored.
uint8_t direction_of(float radians) {
    ByteAngle angle;
    angle.set_radian(radians);
    return angle.get_dir8();
}

// Occupiers of the city of that type (2 building, 3 firm, 5 empty space), highest number first.
std::vector<Occupier*> occupiers_of(int32_t city_id, int type) {
    std::vector<Occupier*> list;
    // Occupier numbers start at 1, and the array covers more than this city, so empty slots and
    // other cities' occupiers are passed over below.
    for (int32_t n = occupier_array.size(); n >= 1; --n) {
        Occupier* o = occupier_array.get(n);
        if (!o || o->city_recno != city_id) continue;
        // The order of the tests decides: an occupier gets one kind, the first that fits, and so
        // cannot appear in two of the file's sections.
        const int kind = o->as_firm() ? 3 : o->as_empty_space() ? 5 : o->as_building() ? 2 : 0;
        if (kind == type) list.push_back(o);
    }
    return list;
}

void write_sections(Out& out, City* city) {
    const int32_t w = city->width, h = city->height;
    // Corners are one more than cells in both directions, so the loops start at w and h
    // themselves. A city of 2 x 1 cells has 3 x 2 = 6 corners, written as (2,1), (2,0), (1,1),
    // (1,0), (0,1), (0,0).
    for (int32_t x = w; x >= 0; --x)
        for (int32_t y = h; y >= 0; --y)
            out.put(city->get_corner(x, y)->height);
    // The land-texture table is not loaded in this game; the corners keep their bytes.
    out.put(uint8_t(0));
    // Same corner order as the heights, three bytes for each corner.
    for (int32_t x = w; x >= 0; --x)
        for (int32_t y = h; y >= 0; --y)
            out.raw(city->get_corner(x, y)->land_tex, 3);
    out.put(int16_t(0)); // roads come from the map

    // The decor records follow the layout DecorSection reads as variant 31; a field changed here
    // has to change in its table and in read_placement too.
    out.put(int32_t(city->decor_ids.count));
    for (int32_t i = city->decor_ids.count; i >= 1; --i) {
        const Decor* decor = city->get_decor(i);
        // The count is already written, so a missing decor or model still gets a complete record,
        // with empty texts and default numbers.
        const DecorInfo* info = decor ? decor->model : nullptr;
        out.text(info ? info->folder : nullptr, 261);
        out.text(info ? info->name : nullptr, 41);
        // Shadow ids run from 1 to rec_count. An id outside that is stored as an empty code
        // instead of indexing the table.
        const bool shadow = info && info->shadow_id >= 1 && info->shadow_id <= shadow_res.rec_count;
        out.text(shadow ? shadow_res[info->shadow_id]->code : nullptr, 9);
        out.put(info ? info->shadow_width : 100.0f);
        out.put(info ? info->shadow_depth : 100.0f);
        for (int k = 0; k < 3; ++k)
            out.put(decor ? decor->placed_position[k] : 0.0f);
        out.put(decor ? decor->placed_direction : 0.0f);
        out.put(decor ? decor->placed_scale : 1.0f);
        const int32_t overrides = decor ? decor->get_texture_override_count() : 0;
        // Sixteen bits, as the reader takes it, and written even when it is 0.
        out.put(int16_t(overrides));
        for (int32_t k = overrides; k >= 1; --k) {
            // Both start as null, so a name that is not filled in goes out as an empty field.
            const char *texture = nullptr, *replacement = nullptr;
            decor->get_texture_override(k, texture, replacement);
            out.text(texture, 33);
            out.text(replacement, 33);
        }
    }
    out.put(int32_t(0)); // water

    out.put(int32_t(city->street_light_ids.count));
    for (int32_t i = city->street_light_ids.count; i >= 1; --i) {
        const StreetLight* light = city->get_street_light(i);
        for (int k = 0; k < 3; ++k)
            out.put(light ? light->position[k] : 0.0f);
        out.put(light ? light->angle : 0.0f);
        out.text(nullptr, 33); // the kind's name: street light kinds are not loaded here
    }

    out.put(int32_t(city->city_box_ids.count));
    for (int32_t i = city->city_box_ids.count; i >= 1; --i) {
        // A missing box is stored as a default BoundBox to keep the number of records equal to the
        // count.
        const CityBox* box = city->get_city_box(i);
        const BoundBox b = box ? box->box : BoundBox{};
        // Copied into six floats, minimum corner first, so the 24 bytes do not depend on how
        // BoundBox is laid out.
        const float v[6] = {b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z};
        out.raw(v, sizeof v);
    }

    // Collected into a list before writing, because the number of buildings has to stand in front
    // of their records.
    const auto buildings = occupiers_of(city->city_id, 2);
    out.put(int32_t(buildings.size()));
    for (Occupier* o : buildings) {
        // A building's record is 57 bytes: 5 for cell and direction, 33 for the kind, 10 for the
        // four values and 9 for the last text.
        out.put(uint16_t(o->cell_x));
        out.put(uint16_t(o->cell_y));
        out.put(direction_of(o->h_dir));
        out.text(nullptr, 33); // building kinds are not loaded here
        out.put(uint16_t(0));  // top storey
        out.put(0.0f);         // site value
        out.put(uint16_t(0));  // sale mode
        out.put(uint16_t(0));  // view rating
        out.text(nullptr, 9);
    }
    const auto firms = occupiers_of(city->city_id, 3);
    out.put(int32_t(firms.size()));
    for (Occupier* o : firms) {
        const Firm* firm = o->as_firm();
        // A firm's record is 359 bytes, of which 344 are the four text fields (33 + 33 + 261 +
        // 17).
        out.put(uint16_t(o->cell_x));
        out.put(uint16_t(o->cell_y));
        out.put(direction_of(o->h_dir));
        out.text(nullptr, 33);
        out.put(uint16_t(0)); // first storey
        out.put(uint16_t(firm->group_recno));
        out.put(uint16_t(0)); // view rating
        out.put(uint8_t(firm->firm_kind));
        out.put(uint8_t(firm->cuisine_class));
        out.put(uint8_t(firm->market_group));
        out.put(uint8_t(0));
        const int32_t name_id = firm->name_id;
        // Name ids start at 1 as well; an id outside the table leaves the name empty.
        const bool named = name_id >= 1 && name_id <= int32_t(restaurant_name_res.rec_count);
        out.text(named ? restaurant_name_res[name_id]->name : nullptr, 33);
        out.text(nullptr, 261); // layout
        // The computer players' scripts are not kept by this game's firms: no name to store.
        out.text(nullptr, 17);
    }
    const auto spaces = occupiers_of(city->city_id, 5);
    out.put(int32_t(spaces.size()));
    for (Occupier* o : spaces) {
        out.put(uint16_t(o->cell_x));
        out.put(uint16_t(o->cell_y));
        out.put(uint8_t(1)); // sale mode: not available
        // Width and height get one byte each, which makes the record 10 bytes long.
        out.put(uint8_t(o->get_width()));
        out.put(uint8_t(o->get_height()));
        out.put(direction_of(o->h_dir));
        out.put(uint16_t(0));
    }

    // From here on the counts are 16 bits wide, while those of decors, lights, boxes and occupiers
    // above have 32.
    out.put(int16_t(city->walker_emitter_ids.count));
    for (int32_t i = city->walker_emitter_ids.count; i >= 1; --i) {
        const WalkerEmitter* e = city->get_walker_emitter(i);
        out.put(e ? e->x : 0.0f);
        out.put(e ? e->y : 0.0f);
        // Both branches share one type and 100 is an int, so an integer weight no wider than int
        // is stored in four bytes.
        out.put(e ? e->capacity_weight : 100);
        out.put(city_file::emitter_letter(e ? e->kind : 4));
    }

    out.put(int16_t(city->place_building_ids.count));
    for (int32_t i = city->place_building_ids.count; i >= 1; --i) {
        const PlaceBuilding* building = city->get_place_building(i);
        const Place* place = building ? building->get_place() : nullptr;
        out.put(uint16_t(0));
        out.put(uint16_t(0));
        out.put(uint8_t(0));
        out.put(uint8_t(0));   // build type: scenario
        out.text(nullptr, 33); // place kinds are not loaded here
        // This flag decides the record's length: without a place it ends here after 40 bytes, and
        // the fields below must not follow.
        out.put(uint8_t(place ? 1 : 0));
        if (!place) continue;
        out.text(nullptr, 261); // script file
        out.put(uint8_t(0));    // no name record
        // The flag and the text after it go together: a contest adds 261 bytes, and a 0 here means
        // that none follow.
        out.put(uint8_t(place->is_contest_active() ? 1 : 0));
        if (place->is_contest_active()) out.text(nullptr, 261);
    }

    out.put(int16_t(city->mouse_limit_planes.count));
    // A plane is copied as 16 raw bytes, straight from the city's memory.
    for (int32_t i = city->mouse_limit_planes.count; i >= 1; --i)
        out.raw(city->get_mouse_limit_plane(i), 16);
}

} // namespace

void CityFile::set_header(CityFileInfo& info, const City* city) {
    info.kind = KIND;
    info.version = VERSION;
    info.width = city->width;
    info.height = city->height;
}

// The order is fixed, and the body starts directly behind these four values.
void CityFile::write_header(const CityFileInfo& info, File* file) {
    file->file_put_short(info.kind);
    file->file_put_short(info.version);
    file->file_put_short(info.width);
    file->file_put_short(info.height);
}

void CityFile::write_body(File* file, City* city) {
    Out out;
    write_sections(out, city);
    // One write for the whole body, after write_sections has finished with the city.
    file->file_write(out.bytes.data(), uint32_t(out.bytes.size()));
}

void CityFile::write(CityFileInfo& info, City* city) {
    set_header(info, city);
    // The folder of the file ("CITY\\" for the game's own) is made when missing.
    const std::string target = resolve_game_path(info.path);
    // Empty for a path without a folder, in which case there is nothing to make. The error code
    // keeps create_directories from throwing.
    const std::filesystem::path folder = std::filesystem::path(target).parent_path();
    if (!folder.empty() && !misc.is_dir_exist(folder.string().c_str())) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
    }
    // Written beside the old file and renamed over it once complete, so a failure keeps it.
    const std::string temporary = std::string(info.path) + ".new";
    File file;
    file.file_create(temporary.c_str(), 1, 0);
    write_header(info, &file);
    write_body(&file, city);
    // Closed before the rename, so the file is complete when it takes the old one's name.
    file.file_close();
    // The File class is given game paths, but std::rename needs the path as the system knows it.
    const std::string from = resolve_game_path(temporary.c_str());
    // When the rename fails the target has not been touched; the temporary file is removed and the
    // error names the path that was asked for.
    if (std::rename(from.c_str(), target.c_str()) != 0) {
        File::file_delete(temporary.c_str());
        error_report.fatal("Error writing file %s", info.path);
    }
}
