// The place building's saved record.
#include "city/PlaceBuilding.h"

#include "core/ErrorReport.h"
#include "core/File.h"

#include <cstring>
#include <vector>

namespace {
#pragma pack(push, 1)
struct PlaceBuildingBlock {
    int16_t place_kind, place_floor_recno;
    int32_t actor_id;
    uint8_t reserved;
    uint32_t has_variants; // the list's pointer: 1 present, 0 none
    int16_t variant_count;
};
#pragma pack(pop)
static_assert(sizeof(PlaceBuildingBlock) == 15, "place building record");

// A variant list longer than this names no model of the game.
constexpr int16_t MAX_VARIANTS = 1024;
constexpr int16_t VARIANT_PICTURES = 15;
} // namespace

int32_t PlaceBuilding::write(File* file) {
    if (!write_model(file)) return 0;
    PlaceBuildingBlock b{};
    // The actor is the view's handle of this run: a load attaches the model again under a
    // new one, so the record keeps the field empty and a second save writes what the first did.
    b.place_kind = place_kind, b.place_floor_recno = place_floor_recno, b.actor_id = 0;
    b.reserved = reserved;
    b.has_variants = variants && variant_count > 0 ? 1 : 0;
    b.variant_count = variant_count;
    if (!file->file_write(&b, sizeof b)) return 0;
    return !b.has_variants || file->file_write(variants, uint32_t(variant_count) * 2) ? 1 : 0;
}

int32_t PlaceBuilding::read(File* file) {
    PlaceBuildingBlock b;
    const char* why = nullptr;
    std::vector<int16_t> list;
    if (!read_model(file) || !file_holds_record(file, sizeof b) || !file->file_read(&b, sizeof b))
        why = "cut short";
    else if (b.has_variants > 1 || (b.has_variants && (b.variant_count < 1 || b.variant_count > MAX_VARIANTS)) ||
             b.place_kind < 0 || b.place_floor_recno < 0)
        why = "a variant list or number out of range";
    if (!why && b.has_variants) {
        list.resize(size_t(b.variant_count));
        if (!file_holds_record(file, int64_t(list.size()) * 2) ||
            !file->file_read(list.data(), uint32_t(list.size() * 2)))
            why = "variants cut short";
        for (int16_t v : list)
            if (!why && (v < 0 || v >= VARIANT_PICTURES)) why = "a variant out of range";
    }
    if (why) {
        error_report.show("%s: a place building's record is damaged (%s).", file->file_name, why);
        return 0;
    }
    place_kind = b.place_kind, place_floor_recno = b.place_floor_recno;
    actor_id = 0; // the views attach the model again
    reserved = b.reserved;
    delete[] variants;
    variants = nullptr;
    variant_count = b.variant_count;
    if (!list.empty()) {
        variants = new int16_t[list.size()];
        std::memcpy(variants, list.data(), list.size() * 2);
    }
    return 1;
}
