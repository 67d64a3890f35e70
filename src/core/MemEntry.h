#pragma once
// Global objects take no memory from the memory manager while they are constructed: which
// file's globals are constructed first is unspecified, so such a block may come from a
// manager not constructed yet. The manager counts the blocks taken before the program's
// entry says it has started, and a test asserts there are none.
#include <cstdint>

// Called first thing in each program's entry; sets up the C heap as the game uses it.
void mem_note_entry();
// The blocks taken through any memory manager before mem_note_entry.
uint32_t mem_blocks_taken_before_entry();
