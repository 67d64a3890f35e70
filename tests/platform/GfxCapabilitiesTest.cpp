// The driver's memory answers: asked of the current GL context, none without one.
#include "platform/gfx/GfxCapabilities.h"

#include "platform/GfxTestWindow.h"

#include <gtest/gtest.h>

TEST(GfxCapabilities, WithoutAContextOnlyTheSystemAnswers) {
    ASSERT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    const GfxMemoryAnswers a = gfx_query_memory();
    EXPECT_EQ(a.nvx_dedicated_kib, -1);
    EXPECT_EQ(a.ati_free_kib, -1);
    EXPECT_EQ(a.mesa_video_mib, -1);
    EXPECT_EQ(a.mesa_unified, -1);
    EXPECT_GT(a.system_mib, 0);
    EXPECT_EQ(gfx_video_memory_mib(a), int32_t(a.system_mib / 2));
}

TEST(GfxCapabilities, TheDevicesContextIsAsked) {
    GfxTestWindow w;
    ASSERT_TRUE(w.open(16, 16));
    const GfxMemoryAnswers a = gfx_query_memory();
    EXPECT_GT(a.system_mib, 0);
    // Whatever the driver answers, some memory is counted.
    EXPECT_GT(gfx_video_memory_mib(a), 0);
    w.close();
}
