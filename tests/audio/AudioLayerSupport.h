#pragma once
// The older sound layer's tests on OpenAL Soft's loopback device: the test renders the mix
// itself, so a source keeps playing until the test has listened to it.
#include "AudioTestSupport.h"
#include "audio/Audio.h"

#include <cstdlib>

// The mixer dithers its output: silence comes out as samples of a few steps.
constexpr int QUIET = 100;

// A mono 16-bit wave of `frames` samples at `value`, with an optional chunk before "data".
inline std::vector<uint8_t> pcm_wave(int32_t frames, int16_t value, int32_t extra_chunk = 0) {
    const uint32_t data = uint32_t(frames) * 2;
    const size_t extra = extra_chunk ? size_t(extra_chunk) + 8 : 0;
    std::vector<uint8_t> w(44 + extra + data, 0);
    size_t at = 0;
    auto put = [&w, &at](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; i++)
            w[at++] = uint8_t(v >> (8 * i));
    };
    auto tag = [&w, &at](const char* t) {
        for (int i = 0; i < 4; i++)
            w[at++] = uint8_t(t[i]);
    };
    tag("RIFF");
    put(uint32_t(w.size() - 8), 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(LoopbackDevice::RATE, 4);
    put(LoopbackDevice::RATE * 2, 4);
    put(2, 2);
    put(16, 2);
    if (extra_chunk) {
        tag("LIST");
        put(uint32_t(extra_chunk), 4);
        at += size_t(extra_chunk);
    }
    tag("data");
    put(data, 4);
    for (int32_t i = 0; i < frames; i++)
        put(uint16_t(value), 2);
    return w;
}

class AudioLayerTest : public ::testing::Test {
protected:
    LoopbackDevice loopback;
    FileTestDir dir;
    std::string old_cwd;
    LPALCRENDERSAMPLESSOFT render = nullptr;

    void SetUp() override {
        old_cwd = std::filesystem::current_path().string();
        std::filesystem::current_path(dir.dir);
        loopback.open();
        render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        audio.init();
        ASSERT_TRUE(audio.sound_on);
    }
    void TearDown() override {
        audio.deinit();
        loopback.close();
        std::filesystem::current_path(old_cwd);
    }
    // The next `frames` stereo frames of the mix.
    std::vector<int16_t> listen(int32_t frames) {
        std::vector<int16_t> s(size_t(frames) * 2);
        render(loopback.device, s.data(), frames);
        return s;
    }
};
