#include "platform/gfx/GfxCapabilities.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <epoxy/gl.h>
#include <epoxy/glx.h>

#include <algorithm>

// The first answer in the order of the queries counts. A renderer that says it works in
// system memory (an integrated GPU) reports that memory as its own, and where no query
// answers at all the GPU is taken to be such a one: either way only a share of the
// memory is counted, half, as much as the usual drivers let an integrated GPU take for
// its textures.
int32_t gfx_video_memory_mib(const GfxMemoryAnswers& a) {
    int64_t mib = 0;
    if (a.nvx_dedicated_kib > 0)
        mib = a.nvx_dedicated_kib / 1024;
    else if (a.ati_free_kib > 0)
        mib = a.ati_free_kib / 1024;
    else if (a.mesa_video_mib > 0)
        mib = a.mesa_unified == 1 ? a.mesa_video_mib / 2 : a.mesa_video_mib;
    else
        mib = std::max<int64_t>(a.system_mib, 0) / 2;
    return int32_t(std::min<int64_t>(mib, INT32_MAX));
}

namespace {
// The renderer query of Mesa is a GLX one, asked on the X display of SDL's window: through
// the current GLX context when there is one, else of the screen's first renderer (a context
// made through EGL on the same display). Mesa's EGL has no memory query of its own.
void query_mesa(GfxMemoryAnswers& a) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    if (!display || !epoxy_has_glx(display)) return;
    const int screen = DefaultScreen(display);
    if (!epoxy_has_glx_extension(display, screen, "GLX_MESA_query_renderer")) return;
    unsigned int memory = 0, unified = 0;
    const bool current = glXGetCurrentContext() != nullptr;
    const bool asked =
        current
            ? glXQueryCurrentRendererIntegerMESA(GLX_RENDERER_VIDEO_MEMORY_MESA, &memory) &&
                  glXQueryCurrentRendererIntegerMESA(GLX_RENDERER_UNIFIED_MEMORY_ARCHITECTURE_MESA, &unified)
            : glXQueryRendererIntegerMESA(display, screen, 0, GLX_RENDERER_VIDEO_MEMORY_MESA, &memory) &&
                  glXQueryRendererIntegerMESA(display, screen, 0,
                                              GLX_RENDERER_UNIFIED_MEMORY_ARCHITECTURE_MESA, &unified);
    if (!asked) return;
    a.mesa_video_mib = memory;
    a.mesa_unified = unified ? 1 : 0;
}
} // namespace

GfxMemoryAnswers gfx_query_memory() {
    GfxMemoryAnswers a;
    a.system_mib = SDL_GetSystemRAM();
    if (!SDL_GL_GetCurrentContext()) return a;
    // Errors left by earlier calls must not count against the queries.
    for (int stale = 0; stale < 16 && glGetError() != GL_NO_ERROR; ++stale)
        continue;
    if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info")) {
        GLint kib = 0;
        glGetIntegerv(GL_GPU_MEMORY_INFO_DEDICATED_VIDMEM_NVX, &kib);
        if (glGetError() == GL_NO_ERROR && kib > 0) {
            a.nvx_dedicated_kib = kib;
            return a;
        }
    }
    if (epoxy_has_gl_extension("GL_ATI_meminfo")) {
        GLint pool[4] = {}; // free, largest free block, free auxiliary, largest auxiliary block
        glGetIntegerv(GL_TEXTURE_FREE_MEMORY_ATI, pool);
        if (glGetError() == GL_NO_ERROR && pool[0] > 0) {
            a.ati_free_kib = pool[0];
            return a;
        }
    }
    query_mesa(a);
    return a;
}
