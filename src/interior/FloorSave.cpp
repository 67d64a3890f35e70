// The floors' saved section: restaurant storeys and places in one numbering, told apart by
// their kind byte. Items are read before floors, so a floor's item references find their
// items.
#include "core/File.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/Place.h"
#include "save/SectionRules.h"

#include <memory>

int32_t FloorArray::write_save(File* file) const {
    const uint16_t n = uint16_t(size());
    if (size() > 0xFFFF || !file->file_write(&n, 2)) return 0;
    for (int32_t i = 1; i <= n; ++i) {
        Floor* floor = get_floor(i);
        const uint8_t empty = floor ? 0 : 1;
        if (!file->file_write(&empty, 1)) return 0;
        if (!floor) continue;
        const uint8_t kind = floor->floor_kind;
        if (!file->file_write(&kind, 1) || !floor->write(file)) return 0;
    }
    return save_io::write_free_queue(file, {}) ? 1 : 0;
}

int32_t FloorArray::read_save(File* file) {
    if (size()) return save_io::refuse(file, "floors loaded twice");
    auto fail = [&](const char* what) {
        free_all();
        return what ? save_io::refuse(file, what) : 0;
    };
    uint16_t n = 0;
    if (!file->file_read(&n, 2) || !save_io::holds_slots(file, n)) return fail("the floor count");
    floors.reserve(n);
    for (int32_t i = 1; i <= n; ++i) {
        uint8_t empty = 0, kind = 0;
        if (!file->file_read(&empty, 1) || empty > 1) return fail("a floor's slot flag");
        if (empty) {
            floors.push_back(nullptr);
            continue;
        }
        if (!file->file_read(&kind, 1)) return fail("a floor cut short");
        // A restaurant storey is written with kind 0 or 1.
        std::unique_ptr<Floor> floor;
        if (kind <= 1)
            floor.reset(new Floor);
        else if (kind == 2)
            floor.reset(new Place);
        else
            return fail("a floor of an unknown kind");
        if (!floor->read(file)) return fail(nullptr); // the floor named its damage
        floors.push_back(floor.release());
        if (floors.back()->recno != i) return fail("a floor numbered for another slot");
    }
    if (!save_io::read_free_queue(file, n, [&](int32_t s) { return !get_floor(s); }))
        return fail("the floors' freed slots");
    return 1;
}
