// The place's saved record: the floor's record, then its own block, its three lists, its
// areas and its contest object. A damaged record is refused naming the saved game.
#include "interior/Place.h"

#include "contest/CookCont.h"
#include "core/DynArray.h"
#include "core/ErrorReport.h"
#include "core/File.h"
#include "interior/Occupier.h"

#include <cstring>

namespace place_record {
#pragma pack(push, 1)
// The block goes to the file as raw bytes, so the order, sizes and packing of its fields are the
// saved format.
struct PlaceBlock {
    uint32_t has_scene;
    char script_name[Place::SCRIPT_NAME_MAX + 1];
    uint32_t has_runner, has_dialogue, has_areas, has_contest; // saved pointers: 1 set, 0 none
    int16_t name_id, place_building_recno, parent_floor_recno, entry_unit_recno;
    uint8_t reserved_b, script_reload;
};
#pragma pack(pop)
// The sum is 4 + 261 + 4 * 4 + 4 * 2 + 2 = 291 bytes.
static_assert(sizeof(PlaceBlock) == 291);

// The values pass through a temporary `DynArray`, so that a vector is saved in the same form as
// `decor_ids`. They are copied as raw bytes, so T has to be a plain type, and `grow` should match
// the list that `read()` prepares.
template <class T> int write_values(File* file, const std::vector<T>& list, int32_t grow) {
    DynArray array{int32_t(sizeof(T)), grow, 0};
    for (const T& v : list)
        array.add(&v);
    return array.write_file(file);
}

// `DynArray` positions count from 1, and the element is copied out as bytes into a proper T.
template <class T> std::vector<T> values_of(const DynArray& array) {
    std::vector<T> out;
    for (int32_t n = 1; n <= array.count; ++n) {
        T v;
        std::memcpy(&v, array.get(n), sizeof v);
        out.push_back(v);
    }
    return out;
}

// Gives the reason for a refusal, which `read()` puts in its message, or null when the block can
// be used.
const char* check_block(const PlaceBlock& b) {
    for (uint32_t p : {b.has_scene, b.has_runner, b.has_dialogue, b.has_areas, b.has_contest})
        if (p > 1) return "a pointer slot that is neither set nor empty";
    // The name is later used as a C string, so a zero byte has to lie within its 261 bytes.
    if (!std::memchr(b.script_name, 0, sizeof b.script_name)) return "a script name without its end";
    if (b.name_id < 0 || b.place_building_recno < 0 || b.parent_floor_recno < 0 || b.entry_unit_recno < 0)
        return "a negative number";
    return nullptr;
}
} // namespace place_record
using namespace place_record;

// The order is fixed by `read()`: floor, block, curves, decor, sub-places, areas, contest.
// Pointers are saved only as set or empty, since an address means nothing in a later run.
int32_t Place::write(File* file) {
    if (!Floor::write(file)) return 0;
    PlaceBlock b{};
    b.has_scene = scene ? 1 : 0;
    std::memcpy(b.script_name, script_name, sizeof b.script_name);
    b.has_runner = script_runner ? 1 : 0;
    b.has_dialogue = dialogue_texts ? 1 : 0;
    b.has_areas = areas.empty() ? 0 : 1;
    b.has_contest = 1;
    b.name_id = name_id, b.place_building_recno = place_building_recno;
    b.parent_floor_recno = parent_floor_recno, b.entry_unit_recno = entry_unit_recno;
    b.reserved_b = reserved_b, b.script_reload = script_reload;
    if (!file->file_write(&b, sizeof b) || !write_values(file, curves, 5) || !decor_ids.write_file(file) ||
        !write_values(file, sub_places, 5))
        return 0;
    // The number of areas is not saved. `read()` expects `max_area` lists whenever `has_areas` is
    // set, so a non-empty `areas` has to hold exactly that many.
    for (const PlaceArea& area : areas)
        if (!write_values(file, area, 5)) return 0;
    return cook_contest->write(file) ? 1 : 0;
}

// The block, lists and areas are read into locals first, so damage found in them leaves this
// class's own fields as they were. The floor's part and the contest are read straight into their
// objects.
int32_t Place::read(File* file) {
    if (!Floor::read(file)) return 0;
    PlaceBlock b;
    const char* why = nullptr;
    // Element sizes and growth steps repeat those used for writing: 2 bytes for curve and
    // sub-place numbers, 4 for decor.
    DynArray curve_list{2, 5, 0}, decor_list{4, 20, 0}, sub_list{2, 5, 0};
    std::vector<PlaceArea> new_areas;
    if (!file_holds_record(file, sizeof b) || !file->file_read(&b, sizeof b))
        why = "cut short";
    else
        why = check_block(b);
    // The `&&` chain reads the lists in the order they were written and stops at the first
    // failure.
    if (!why && !(curve_list.read_file(file) && decor_list.read_file(file) && sub_list.read_file(file)))
        why = "a list damaged or cut short";
    if (!why && b.has_areas) {
        for (int32_t n = 0; n < max_area && !why; ++n) {
            DynArray rects{int32_t(sizeof(PlaceAreaRect)), 5, 0};
            if (!rects.read_file(file))
                why = "an area damaged or cut short";
            else
                new_areas.push_back(values_of<PlaceAreaRect>(rects));
        }
    }
    if (!why && !cook_contest->read(file)) return 0; // the contest reported its own damage
    if (why) {
        error_report.show("%s: a place's record is damaged (%s).", file->file_name, why);
        return 0;
    }
    free_script();
    std::memcpy(script_name, b.script_name, sizeof script_name);
    name_id = b.name_id, place_building_recno = b.place_building_recno;
    parent_floor_recno = b.parent_floor_recno, entry_unit_recno = b.entry_unit_recno;
    // The saved `script_reload`, `has_runner` and `has_dialogue` are not restored, because the
    // script is loaded afresh anyway.
    reserved_b = b.reserved_b;
    // The script is compiled again at its next step, in a new scene.
    script_reload = 1;
    if (b.has_scene) create_scene();
    curves = values_of<int16_t>(curve_list);
    // The list comes back with the room the file gave it, so that it is written again as it was.
    decor_ids.clear(0);
    // The capacity is set before the adds, since growth by `add()` could leave a different one.
    decor_ids.resize_capacity(decor_list.capacity);
    for (int32_t n = 1; n <= decor_list.count; ++n)
        decor_ids.add(decor_list.get(n));
    sub_places = values_of<int16_t>(sub_list);
    // A record without areas still gives `max_area` empty ones, so area numbers stay usable. The
    // test keeps a negative count from becoming a huge size.
    areas = b.has_areas ? std::move(new_areas) : std::vector<PlaceArea>(size_t(max_area > 0 ? max_area : 0));
    return 1;
}
