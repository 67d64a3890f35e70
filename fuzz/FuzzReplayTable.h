// The harnesses linked into the replay program, by name. The build writes the table: each
// harness's entry is compiled under its own name, so they can share one program.
#pragma once

#include <cstddef>
#include <cstdint>

using ReplayEntryFn = int (*)(const uint8_t* data, size_t size);

struct ReplayEntry {
    const char* name;
    ReplayEntryFn run;
};

extern const ReplayEntry mv_replay_entries[];
extern const size_t mv_replay_entry_count;
