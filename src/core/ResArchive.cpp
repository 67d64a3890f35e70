#include "core/ResArchive.h"

#include "core/Mem.h"
#include "shell/Sys.h"

static_assert(RES_SHARED_BUFFER_SIZE == SysEn::SHARED_BUFFER_SIZE, "the archives' view of the shared buffer");

// Taken from `mem` on first use (or by the engine's start-up), never by a constructor.
uint8_t* res_shared_buffer() {
    if (!sys.shared_buffer) sys.shared_buffer = static_cast<uint8_t*>(mem_alloc(SysEn::SHARED_BUFFER_SIZE));
    return sys.shared_buffer;
}
