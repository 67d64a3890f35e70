/*
 * Works out the rectangle of a placed set, checks its saved record and hands out the array's
 * numbers. `add` gets a zeroed record from `add_empty`, then fills it through `init`; `del` puts
 * the number on `freed` for reuse. The array owns its records, so a pointer from `get` is dead
 * after `del` or `clear`.
 */
#include "item/PlacedItemSet.h"

#include "core/ErrorReport.h"
#include "core/File.h"
#include "interior/Occupier.h"
#include "tables/ItemSetRes.h"

#include <algorithm>
#include <cstring>

namespace {
bool refuse(File* file, const char* what) {
    error_report.show("%s: the placed item sets are damaged (%s); the game is not loaded.", file->file_name,
                      what);
    return false;
}
} // namespace

void PlacedItemSet::init(int32_t id, int32_t dir, int32_t x, int32_t y) {
    // An id outside the table still gives a record, with class and type 0 and a single cell.
    const ItemSet* set = id >= 1 && id <= item_set_res.rec_count ? item_set_res[id] : nullptr;
    set_id = int16_t(id);
    set_class = set ? set->set_class : 0;
    set_type = set ? set->set_type : 0;
    direction = uint8_t(dir);
    const int32_t w = set ? set->get_width_for_dir(dir) : 1, h = set ? set->get_height_for_dir(dir) : 1;
    int32_t fx = 0, fy = 0; // the far corner; other directions leave it at 0
    // The direction decides which way the set extends from (x, y). Three cells by two at (10, 10)
    // reach (12, 11) for 0 but (8, 9) for 4, stored as 8 to 10 and 9 to 10.
    switch (dir) {
    case 0:
        fx = x + w - 1, fy = y + h - 1;
        break;
    case 2:
        fx = x - w + 1, fy = y + h - 1;
        break;
    case 4:
        fx = x - w + 1, fy = y - h + 1;
        break;
    case 6:
        fx = x + w - 1, fy = y - h + 1;
        break;
    }
    x1 = int16_t(std::min(x, fx)), x2 = int16_t(std::max(x, fx));
    y1 = int16_t(std::min(y, fy)), y2 = int16_t(std::max(y, fy));
}

bool PlacedItemSet::write(File* file) const {
    return file->file_write(this, sizeof *this) != 0;
}

bool PlacedItemSet::read(File* file) {
    // Read into a local copy, so that a refusal leaves this record untouched.
    PlacedItemSet r;
    if (!file_holds_record(file, sizeof r) || !file->file_read(&r, sizeof r))
        return refuse(file, "a record is cut short");
    if (r.direction != 0 && r.direction != 2 && r.direction != 4 && r.direction != 6)
        return refuse(file, "a set faces no direction");
    if (r.item_count < 0 || r.item_count > MAX_ITEMS) return refuse(file, "a set lists too many items");
    // Older records keep the corner and the far corner as placed; the sets keep them ordered.
    // (The record is packed: its fields are copied, never bound to references.)
    const int16_t x1 = r.x1, x2 = r.x2, y1 = r.y1, y2 = r.y2;
    r.x1 = std::min(x1, x2), r.x2 = std::max(x1, x2);
    r.y1 = std::min(y1, y2), r.y2 = std::max(y1, y2);
    *this = r;
    return true;
}

// ---- the array

int32_t PlacedItemSetArray::add_empty() {
    auto* set = new PlacedItemSet{};
    int32_t n;
    if (!freed.empty()) {
        n = freed.back();
        freed.pop_back();
        sets[size_t(n - 1)] = set;
    } else {
        sets.push_back(set);
        n = size();
    }
    // The number must match the slot; `read_save` refuses a record where it does not.
    set->recno = n;
    return n;
}

int32_t PlacedItemSetArray::add(int32_t set_id, int32_t direction, int32_t x, int32_t y) {
    const int32_t n = add_empty();
    get(n)->init(set_id, direction, x, y);
    return n;
}

void PlacedItemSetArray::del(int32_t n) {
    PlacedItemSet* set = get(n);
    // Also stops a second `del` of the same number from putting it on `freed` twice, which would
    // give one slot to two sets.
    if (!set) return;
    delete set;
    sets[size_t(n - 1)] = nullptr;
    freed.push_back(n);
}

void PlacedItemSetArray::clear() {
    for (int32_t n = size(); n >= 1; --n)
        del(n);
    sets.clear();
    // `del` has just queued every number it freed; left there, they would send `add_empty` to
    // slots that are gone.
    freed.clear();
}
