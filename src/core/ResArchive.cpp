#include "core/ResArchive.h"

#include "shell/Sys.h"

static_assert(RES_SHARED_BUFFER_SIZE == SysEn::SHARED_BUFFER_SIZE, "the archives' view of the shared buffer");

uint8_t* res_shared_buffer() {
    return sys.shared_buffer;
}
