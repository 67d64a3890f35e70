#pragma once
// What the device can do, as one plain record: the device layer fills it when the device is
// made, and the option setters and the video-card check read it. Nothing in it needs a
// device, so a run without one (a test, a harness) fills it with the answers it wants.
#include <cstdint>
#include <string>

// The driver's answers about its video memory; -1 where a query gave no answer.
struct GfxMemoryAnswers {
    int64_t nvx_dedicated_kib = -1; // GL_NVX_gpu_memory_info: dedicated video memory
    int64_t ati_free_kib = -1;      // GL_ATI_meminfo: free memory of the texture pool
    int64_t mesa_video_mib = -1;    // GLX_MESA_query_renderer: video memory
    int32_t mesa_unified = -1;      // GLX_MESA_query_renderer: 1 when it is system memory
    int64_t system_mib = 0;         // the machine's memory, as the system reports it
};

// The video memory in MiB that the game counts for the answers (see the .cpp for the rule).
int32_t gfx_video_memory_mib(const GfxMemoryAnswers& answers);

// Asks the driver behind the current GL context, in the order GL_NVX_gpu_memory_info,
// GL_ATI_meminfo, the Mesa renderer query. Without a current context only the system
// memory is answered.
GfxMemoryAnswers gfx_query_memory();

struct GfxCapabilities {
    uint32_t max_anisotropy = 0;
    uint32_t texture_filter_caps = 0; // GFX_PTFILTERCAPS_* bits
    uint32_t max_simultaneous_textures = 0;
    uint32_t multisample_levels = 0;
    int32_t pixel_shader = 0;  // version: ten times major plus minor
    int32_t vertex_shader = 0; // likewise
    uint8_t hdr = 0;           // the HDR effect can run
    std::string adapter;       // the adapter's description and driver, as scored by name
    GfxMemoryAnswers memory;
};

extern GfxCapabilities device_capabilities;
