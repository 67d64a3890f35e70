// The occupiers' saved section. The city sites come first in their own numbering; the road
// tiles follow the last site, so the first kind-4 record marks where their numbering starts
// and a site after a road tile is damage. Nothing read is placed until the whole section has
// been read.
#include "city/Building.h"
#include "city/PlaceBuilding.h"
#include "core/File.h"
#include "firm/Firm.h"
#include "interior/EmptySpace.h"
#include "interior/OccupierArray.h"
#include "interior/RoadOccupier.h"
#include "save/SectionRules.h"

#include <memory>
#include <vector>

namespace {
// A new, empty occupier of that kind; null for a kind outside 1-5.
Occupier* make_occupier(uint8_t kind) {
    switch (kind) {
    case OCCUPIER_PLACE_BUILDING:
        return new PlaceBuilding;
    case OCCUPIER_BUILDING:
        return new Building;
    case OCCUPIER_FIRM:
        return new Firm;
    case OCCUPIER_ROAD:
        return new ObjectOccupier;
    case OCCUPIER_EMPTY_SPACE:
        return new EmptySpace;
    default:
        return nullptr;
    }
}

void release(Occupier* o) {
    if (!o) return;
    o->deinit();
    delete o;
}

int32_t last_filled(const OccupierArray& array) {
    int32_t n = array.size();
    while (n > 0 && !array.get(n))
        --n;
    return n;
}
} // namespace

int32_t OccupierArray::write_save(File* file) {
    // Empty slots after the last site carry nothing: a new site takes the first empty slot.
    const int32_t sites = last_filled(*this);
    const int32_t roads = this == &road_occupier_array ? 0 : road_occupier_array.size();
    const int32_t n = sites + roads;
    if (!file->file_write(&n, 4)) return 0;
    for (int32_t i = 1; i <= n; ++i) {
        Occupier* o = i <= sites ? get(i) : road_occupier_array.get(i - sites);
        const uint8_t empty = o ? 0 : 1;
        if (!file->file_write(&empty, 1)) return 0;
        if (!o) continue;
        const uint8_t kind = i <= sites ? o->occupier_type : uint8_t(OCCUPIER_ROAD);
        if (!file->file_write(&kind, 1)) return 0;
        // A road tile is numbered by its slot in the section while it is written.
        const int16_t own = o->recno;
        o->recno = int16_t(i);
        const int32_t ok = o->write(file);
        o->recno = own;
        if (!ok) return 0;
    }
    return save_io::write_free_queue(file, {}) ? 1 : 0;
}

int32_t OccupierArray::read_save(File* file) {
    if (size()) return save_io::refuse(file, "occupiers loaded twice");
    std::vector<Occupier*> read;
    auto fail = [&](const char* what) {
        for (Occupier* o : read)
            release(o);
        return what ? save_io::refuse(file, what) : 0;
    };
    int32_t n = 0;
    if (!save_io::read_slot_count(file, false, n)) return fail("the occupier count");
    read.reserve(size_t(n));
    int32_t sites = 0;      // the last site's slot
    int32_t first_road = 0; // the first road tile's slot, 0 before one is read
    for (int32_t i = 1; i <= n; ++i) {
        uint8_t empty = 0, kind = 0;
        if (!file->file_read(&empty, 1) || empty > 1) return fail("an occupier's slot flag");
        if (empty) {
            read.push_back(nullptr);
            continue;
        }
        if (!file->file_read(&kind, 1)) return fail("an occupier cut short");
        std::unique_ptr<Occupier> o(make_occupier(kind));
        if (!o) return fail("an occupier of an unknown kind");
        if (!o->read(file)) {
            release(o.release());
            return fail("an occupier's record");
        }
        const bool road = kind == OCCUPIER_ROAD;
        read.push_back(o.release());
        if (read.back()->recno != i) return fail("an occupier numbered for another slot");
        if (road && !first_road) first_road = i;
        if (!road && first_road) return fail("a city site after the road tiles");
        if (!road) sites = i;
        read.back()->occupier_type = kind;
    }
    if (!save_io::read_free_queue(file, n, [&](int32_t s) { return !read[size_t(s - 1)]; }))
        return fail("the occupiers' freed slots");
    slots.assign(read.begin(), read.begin() + sites);
    // The city's roads made their tiles again when they loaded: each saved tile takes the
    // place of the one in its slot.
    std::vector<Occupier*>& roads = road_occupier_array.slots;
    const size_t road_count = read.size() - size_t(sites);
    if (roads.size() < road_count) roads.resize(road_count, nullptr);
    for (size_t r = 0; r < road_count; ++r) {
        Occupier* saved = read[size_t(sites) + r];
        if (!saved) continue;
        release(roads[r]);
        roads[r] = saved;
        saved->recno = int16_t(r + 1);
    }
    return 1;
}
