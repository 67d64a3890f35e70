#pragma once
// The saved section of `room_array`: per slot the room's record, then the freed slots in the
// order they are taken again. A damaged section leaves the rooms as they were. Each answers 1
// or 0.
#include <cstdint>

class File;

int32_t write_room_array_save(File* file);
int32_t read_room_array_save(File* file);
