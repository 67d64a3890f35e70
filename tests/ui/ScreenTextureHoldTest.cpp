// The screens' texture hold: released only while hidden, once the delay has passed by the
// screen's own bound; the frame clock may wrap.
#include "ui/ScreenTextureHold.h"

#include "render/TextureManager.h"

#include <cstddef>

#include <gtest/gtest.h>

TEST(ScreenTextureHold, ReleasesAfterTheDelayByTheScreensBound) {
    struct Case {
        uint32_t closed, now;
        bool visible;
        ScreenTextureHold::Bound bound;
        bool released;
    };
    const Case cases[] = {
        {50000, 60000, false, ScreenTextureHold::AFTER, false}, // exactly 10 s: not after it
        {50000, 60001, false, ScreenTextureHold::AFTER, true},
        {50000, 60000, false, ScreenTextureHold::AT_LEAST, true}, // the load panel's bound
        {50000, 59999, false, ScreenTextureHold::AT_LEAST, false},
        {50000, 90000, true, ScreenTextureHold::AFTER, false},       // shown again: kept
        {0xFFFFF000u, 10000, false, ScreenTextureHold::AFTER, true}, // across the clock's wrap
        {0, 5000, false, ScreenTextureHold::AFTER, false},           // closed at 0 counts as 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        ScreenTextureHold hold;
        hold.closed(c.closed);
        EXPECT_NE(hold.close_time, 0u);
        EXPECT_EQ(hold.update(c.visible, c.now, ScreenTextureHold::DEFAULT_DELAY, c.bound), c.released);
        EXPECT_EQ(hold.close_time == 0, c.released);
    }
    ScreenTextureHold never_closed;
    EXPECT_FALSE(never_closed.update(false, 999999));
}

// A texture taken before the texture cache was torn down went with the cache: the screen only
// forgets it (it never hands the old pointer back to the new cache) and takes a fresh one.
TEST(ScreenTextureHold, TexturesTakenBeforeTheCachesTeardownAreForgotten) {
    ScreenTextureHold hold;
    Texture* const stale = reinterpret_cast<Texture*>(alignof(std::max_align_t)); // never touched
    hold.textures[0] = stale;
    hold.lifetime = texture_manager.lifetime;
    EXPECT_EQ(hold.get(0), stale);
    texture_manager.deinit(); // the engine shuts down
    EXPECT_EQ(hold.get(0), nullptr);
    hold.textures[1] = stale;
    hold.lifetime = texture_manager.lifetime - 1; // taken in the cache's previous life
    hold.release(1);                              // must not reach the cache with it
    EXPECT_EQ(hold.textures[1], nullptr);
}
