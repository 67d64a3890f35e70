/*
 * Saves and loads a road piece as its model part followed by two 32-bit numbers, which both sides
 * must keep in the same order and size.
 */
#include "interior/RoadOccupier.h"

#include "core/File.h"

#include <cstring>

int32_t RoadOccupier::write(File* file) {
    if (!write_model(file)) return 0;
    const int32_t own[2] = {city_recno_copy, road_value};
    return file->file_write(own, sizeof own) ? 1 : 0;
}

int32_t RoadOccupier::read(File* file) {
    if (!read_model(file)) return 0;
    int32_t own[2];
    if (!file_holds_record(file, int64_t(sizeof own)) || !file->file_read(own, sizeof own)) return 0;
    city_recno_copy = own[0];
    road_value = own[1];
    return 1;
}
