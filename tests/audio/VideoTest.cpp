// The movie player on the builder's generated movie and on small files its writer makes,
// with a hidden window's device for the picture and the loopback device for the sound.
#include "support/TestPaths.h"
#include "../../tools/mvdata/Movie.h"
#include "AudioTestSupport.h"
#include "audio/Video.h"
#include "core/Misc.h"
#include "platform/GfxTestWindow.h"
#include "platform/gfx/GfxTexture.h"
#include "render/Sys3D.h"
#include "render/TextureManager.h"
#include "shell/Sys.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

namespace {
class VideoTest : public AudioTest {
protected:
    GfxTestWindow window;
    AlSource* source = nullptr;
    int loudest = 0; // of the mix while a movie played

    void SetUp() override {
        AudioTest::SetUp();
        ASSERT_TRUE(window.open(32, 32));
        sys3d.device = window.device;
        sys3d.caps.texture_caps = 0;
        texture_manager.deinit();
        sys.movie_switch = 1;
        source = sound3d.new_source();
    }
    void TearDown() override {
        video_player.close();
        sys.movie_switch = 0;
        sys3d.caps.texture_caps = 0;
        texture_manager.deinit();
        sys3d.device = nullptr;
        window.close();
        AudioTest::TearDown();
    }
    // The builder's generated movie: 320 x 240, two seconds, colour bars and a tone.
    static std::string built_movie() { return std::string(MV_BUILT_FIXTURES) + "/BARS.OGV"; }
    std::string write_movie(const std::string& name, const mvdata::MovieSettings& movie) {
        dir.write("MOVIE/" + name, mvdata::movie_image(movie));
        return dir.path("MOVIE/" + name);
    }
    // Plays at the real pace, rendering the mix, until the movie ends; the states seen.
    std::set<int32_t> play_to_end(uint32_t* most_buffers = nullptr) {
        std::set<int32_t> states;
        const uint32_t start = Misc::get_time();
        uint32_t mixed = start;
        for (int i = 0; i < 400; ++i) {
            const int32_t state = video_player.update(Misc::get_time() - start);
            states.insert(state);
            if (most_buffers) *most_buffers = std::max<uint32_t>(*most_buffers, sound3d.buffer_count);
            if (state >= VIDEO_STATE_ENDED) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // The mix is rendered for the time that really passed, as a sound card plays it: a
            // slow loop on a busy machine must not leave the sound behind the movie's clock.
            const uint32_t now = Misc::get_time();
            const uint32_t ms = std::max<uint32_t>(now - mixed, 1);
            mixed = now;
            loudest = std::max(loudest, loopback.peak(int32_t(uint64_t(LoopbackDevice::RATE) * ms / 1000)));
        }
        return states;
    }
    // The texture's pixels, row 0 at the top.
    std::vector<uint16_t> texture_pixels() {
        Texture2D* t = video_player.texture;
        std::vector<uint16_t> pixels(size_t(t->width) * size_t(t->height));
        GfxTexture* g = static_cast<GfxTexture*>(t->base_texture);
        GfxLockedRect locked;
        EXPECT_EQ(g->lock_rect(0, &locked, nullptr, GFX_LOCK_READONLY), GFX_OK);
        for (int y = 0; y < t->height; ++y)
            std::memcpy(&pixels[size_t(y) * size_t(t->width)],
                        static_cast<uint8_t*>(locked.bits) + y * locked.pitch, size_t(t->width) * 2);
        g->unlock_rect(0);
        return pixels;
    }
    static int brightness(uint16_t p) { return ((p >> 11) << 3) + (((p >> 5) & 63) << 2) + ((p & 31) << 3); }
};

TEST_F(VideoTest, OpenNeedsTheMovieSwitch) {
    const std::string path = built_movie();
    sys.movie_switch = 0;
    video_player.open(path.c_str(), &source);
    EXPECT_FALSE(video_player.is_open());
    EXPECT_EQ(video_player.texture, nullptr);
    EXPECT_EQ(video_player.update(0), VIDEO_STATE_NONE);
    EXPECT_EQ(source->get_queued(), 0);
}

TEST_F(VideoTest, PictureAndSoundPlayToTheEndAndReleaseTheirBuffers) {
    const std::string path = built_movie();
    video_player.open(path.c_str(), &source);
    ASSERT_TRUE(video_player.is_open());
    EXPECT_TRUE(video_player.has_video_stream());
    EXPECT_TRUE(video_player.has_audio_target());
    EXPECT_EQ(video_player.width, 320);
    EXPECT_EQ(video_player.height, 240);
    EXPECT_EQ(video_player.texture->width, 320);
    EXPECT_EQ(video_player.channels, 1);
    EXPECT_EQ(video_player.sample_rate, 22050u);

    // The priming buffer is the one buffer so far; once played and unqueued it is gone: every
    // buffer left is on the source's queue.
    ASSERT_EQ(sound3d.buffer_count, 1);
    loopback.peak(LoopbackDevice::RATE / 20);
    video_player.update(0);
    for (uint16_t i = 0; i < sound3d.buffer_count; ++i)
        EXPECT_EQ(sound3d.buffers[i]->ref_count, 1) << i;
    EXPECT_EQ(sound3d.buffer_count, source->get_queued());
    uint32_t most = 0;
    const std::set<int32_t> states = play_to_end(&most);
    EXPECT_TRUE(states.count(VIDEO_STATE_PLAYING)) << "no frame without a new picture";
    EXPECT_TRUE(states.count(VIDEO_STATE_PICTURE));
    EXPECT_TRUE(states.count(VIDEO_STATE_STOPPED));
    EXPECT_FALSE(states.count(VIDEO_STATE_ENDED));
    // Played buffers go as they are unqueued: far fewer than two seconds of sound stay.
    EXPECT_LT(most, 30u);
    EXPECT_GT(loudest, 1000); // the tone was heard
    video_player.close();
    EXPECT_EQ(source->get_queued(), 0);
    EXPECT_EQ(sound3d.buffer_count, 0);
    EXPECT_EQ(video_player.texture, nullptr);
}

TEST_F(VideoTest, SoundOnlyMovieStaysPlayingThenEnds) {
    mvdata::MovieSettings movie;
    movie.width = movie.height = 0;
    movie.length_ms = 600;
    const std::string path = write_movie("TONE.OGG", movie);
    video_player.open(path.c_str(), &source);
    ASSERT_TRUE(video_player.is_open());
    EXPECT_FALSE(video_player.has_video_stream());
    EXPECT_EQ(video_player.texture, nullptr);
    const std::set<int32_t> states = play_to_end();
    EXPECT_EQ(states, (std::set<int32_t>{VIDEO_STATE_PLAYING, VIDEO_STATE_ENDED}));
    EXPECT_GT(loudest, 1000);

    // Without a source to play it on, a sound-only movie has nothing to show.
    video_player.open(path.c_str(), nullptr);
    EXPECT_FALSE(video_player.is_open());
}

TEST_F(VideoTest, PictureIsUprightInTheCornerOfAPowerOfTwoSquareTexture) {
    sys3d.caps.texture_caps = GFX_PTEXTURECAPS_POW2 | GFX_PTEXTURECAPS_SQUAREONLY;
    const std::string path = built_movie();
    video_player.open(path.c_str(), nullptr); // the picture only
    ASSERT_TRUE(video_player.is_open());
    EXPECT_FALSE(video_player.has_audio_stream());
    ASSERT_EQ(video_player.texture->width, 512);
    ASSERT_EQ(video_player.texture->height, 512);

    // Mark the whole texture, then let the first picture in.
    {
        GfxTexture* g = static_cast<GfxTexture*>(video_player.texture->base_texture);
        GfxLockedRect locked;
        ASSERT_EQ(g->lock_rect(0, &locked, nullptr, 0), GFX_OK);
        for (int y = 0; y < 512; ++y)
            std::fill_n(reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch),
                        512, uint16_t(0x1234));
        g->unlock_rect(0);
    }
    EXPECT_EQ(video_player.update(0), VIDEO_STATE_PICTURE);
    const std::vector<uint16_t> px = texture_pixels();
    auto at = [&](int x, int y) { return px[size_t(y) * 512 + size_t(x)]; };
    EXPECT_GT(brightness(at(10, 5)), 600);   // the white band at the top
    EXPECT_LT(brightness(at(10, 234)), 100); // the black band at the bottom
    EXPECT_EQ(at(330, 100), 0x1234);
    EXPECT_EQ(at(100, 250), 0x1234);
    EXPECT_NE(at(319, 239), 0x1234);

    // With the clock given by the caller (no sound), the movie ends after two seconds.
    int32_t state = 0;
    for (uint32_t t = 40; t <= 2200 && state < VIDEO_STATE_ENDED; t += 40)
        state = video_player.update(t);
    EXPECT_EQ(state, VIDEO_STATE_STOPPED);
}

TEST_F(VideoTest, BadFilesCloseAtOnce) {
    std::ifstream in(built_movie(), std::ios::binary);
    const std::vector<uint8_t> movie((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(movie.size(), 1000u);
    dir.write("MOVIE/JUNK.OGV", std::vector<uint8_t>(5000, 'x'));
    dir.write("MOVIE/HEAD.OGV", std::vector<uint8_t>(movie.begin(), movie.begin() + 200));
    dir.write("MOVIE/HALF.OGV", std::vector<uint8_t>(movie.begin(), movie.begin() + long(movie.size() / 2)));
    for (const char* name : {"MISSING.OGV", "JUNK.OGV", "HEAD.OGV"}) {
        video_player.open(dir.path(std::string("MOVIE/") + name).c_str(), &source);
        EXPECT_FALSE(video_player.is_open()) << name;
        EXPECT_EQ(video_player.texture, nullptr) << name;
    }
    // A movie cut off in the middle plays what it has and ends.
    video_player.open(dir.path("MOVIE/HALF.OGV").c_str(), nullptr);
    ASSERT_TRUE(video_player.is_open());
    int32_t state = 0;
    for (uint32_t t = 0; t <= 3000 && state < VIDEO_STATE_ENDED; t += 40)
        state = video_player.update(t);
    EXPECT_EQ(state, VIDEO_STATE_STOPPED);
}
} // namespace
