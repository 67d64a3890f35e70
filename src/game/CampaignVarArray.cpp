/*
 * Stores each variable as a heap record whose pointer sits in a slot of the base array, with
 * numbers turned into text on the way in and parsed again on the way out. Lookups by name all go
 * through `find_var`, whose 0 leads `get_var` to null and so to a harmless default. Removed slots
 * stay behind as blanks, which is why loops test for null and the save keeps a flag for each slot.
 */
#include "game/CampaignVarArray.h"

#include "core/File.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace {
// Copies at most `len` characters and always terminates: the record's fields have fixed
// sizes and go to disk whole.
void copy_cut(char* dst, const char* src, int len) {
    // The size includes the terminator: a name limit of 15 fills at most 16 bytes. A null source
    // becomes an empty text.
    std::snprintf(dst, size_t(len) + 1, "%s", src ? src : "");
}
} // namespace

CampaignVar* CampaignVarArray::get_var(int32_t slot) const {
    auto* p = static_cast<CampaignVar**>(get(slot));
    return p ? *p : nullptr;
}

int32_t CampaignVarArray::add(const char* name) {
    // Zeroed whole: the unused bytes are saved with the record.
    auto* var = new CampaignVar{};
    copy_cut(var->name, name, CampaignVar::NAME_LEN);
    DynArrayB::add(&var);
    // The slot is the base's current element, not `count`, since a new entry may land in a freed
    // slot.
    return current;
}

int32_t CampaignVarArray::add_value(const char* name, int type, const char* text) {
    const int32_t slot = add(name);
    CampaignVar* var = get_var(slot);
    var->type = uint8_t(type);
    copy_cut(var->value, text, CampaignVar::VALUE_LEN);
    return slot;
}

int32_t CampaignVarArray::add_int(const char* name, int32_t value) {
    char text[CampaignVar::VALUE_LEN + 1];
    std::snprintf(text, sizeof text, "%d", value);
    return add_value(name, CampaignVar::INTEGER, text);
}

int32_t CampaignVarArray::add_float(const char* name, float value) {
    char text[CampaignVar::VALUE_LEN + 1];
    std::snprintf(text, sizeof text, "%f", double(value));
    return add_value(name, CampaignVar::REAL, text);
}

int32_t CampaignVarArray::find_var(const char* name) const {
    for (int32_t slot = count; slot >= 1; --slot) {
        const CampaignVar* var = get_var(slot);
        // Comparing 16 characters takes in the terminator, so a stored name matches only as a
        // whole, not as the beginning of a longer one.
        if (var && strncasecmp(var->name, name ? name : "", CampaignVar::NAME_LEN + 1) == 0) return slot;
    }
    return 0;
}

void CampaignVarArray::set_text(const char* name, int /*type*/, const char* text) {
    if (CampaignVar* var = get_var(find_var(name))) copy_cut(var->value, text, CampaignVar::VALUE_LEN);
}

const char* CampaignVarArray::get_text(const char* name) const {
    const CampaignVar* var = get_var(find_var(name));
    return var ? var->value : "";
}

int32_t CampaignVarArray::get_int(const char* name) const {
    // Parsing stops at the first character that does not fit: "2.75" gives 2, and a missing name,
    // read as an empty text, gives 0.
    return int32_t(std::strtol(get_text(name), nullptr, 10));
}

float CampaignVarArray::get_float(const char* name) const {
    return std::strtof(get_text(name), nullptr);
}

void CampaignVarArray::remove(const char* name) {
    const int32_t slot = find_var(name);
    if (!slot) return;
    // The record is freed before its slot is given up, because the base array knows only the
    // pointer.
    delete get_var(slot);
    DynArrayB::remove_at(slot);
}

void CampaignVarArray::clear(int shrink) {
    for (int32_t slot = count; slot >= 1; --slot)
        if (CampaignVar* var = get_var(slot)) {
            delete var;
            DynArrayB::remove_at(slot);
        }
    DynArrayB::clear(shrink);
}

// The section: an int16 slot count, each slot's 1-byte empty flag and 49-byte record, then
// the freed-slot queue.
int CampaignVarArray::write_file(File* file) {
    const int16_t n = int16_t(count);
    if (!file->file_write(&n, 2)) return 0;
    for (int32_t slot = 1; slot <= count; ++slot) {
        const CampaignVar* var = get_var(slot);
        const uint8_t empty = var ? 0 : 1;
        if (!file->file_write(&empty, 1) || (var && !file->file_write(var, sizeof(CampaignVar)))) return 0;
    }
    return write_queue(file);
}

// Replaces the present variables; any short read or bad flag empties the array and returns 0.
int CampaignVarArray::read_file(File* file) {
    clear();
    int16_t n = 0;
    bool ok = file->file_read(&n, 2) && n >= 0;
    for (int32_t slot = 1; ok && slot <= n; ++slot) {
        uint8_t empty = 0;
        ok = file->file_read(&empty, 1) && empty <= 1;
        if (!ok || empty) {
            // An empty slot is recreated in place, so later variables keep their slot numbers and
            // the freed-slot queue read at the end still fits.
            if (ok) add_blank(1);
            continue;
        }
        auto* var = new CampaignVar{};
        // The record joins the array before its bytes are read, so that `clear` frees it if the
        // read fails.
        DynArrayB::add(&var);
        ok = file->file_read(var, sizeof(CampaignVar));
        // The loaded texts must end inside their fields whatever the file held.
        var->name[CampaignVar::NAME_LEN] = 0;
        var->value[CampaignVar::VALUE_LEN] = 0;
    }
    ok = ok && read_queue(file);
    if (!ok) clear();
    return ok ? 1 : 0;
}
