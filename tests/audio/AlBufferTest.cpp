// WAV images before they reach the sound library: only whole ones are handed over, a damaged
// one leaves the buffer silent and is reported under the name it came from.
#include "AudioTestSupport.h"

#include <cstring>

namespace {
// A whole mono 16-bit image of 20 samples: 44 bytes of header, 40 of samples.
std::vector<uint8_t> whole_wave() {
    return wave("format 16 8000\ntone 500 2.5 0.5\n");
}

void put32_at(std::vector<uint8_t>& image, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        image[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// The image with a chunk inserted before its "data" chunk (at byte 36).
std::vector<uint8_t> with_chunk_before_data(const std::vector<uint8_t>& image, const char* tag,
                                            const std::vector<uint8_t>& body) {
    std::vector<uint8_t> out(image.begin(), image.begin() + 36);
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(tag[i]));
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(body.size() >> (8 * i)));
    out.insert(out.end(), body.begin(), body.end());
    out.insert(out.end(), image.begin() + 36, image.end());
    return out;
}
} // namespace

TEST(AlBufferImage, OnlyWholeRiffWavesPass) {
    const std::vector<uint8_t> whole = whole_wave();
    ASSERT_EQ(whole.size(), 84u);
    EXPECT_TRUE(AlBuffer::wave_image_ok(whole.data(), int32_t(whole.size())));
    // Every cut short of the samples' end is refused.
    for (size_t cut = 0; cut < whole.size(); ++cut)
        EXPECT_FALSE(AlBuffer::wave_image_ok(whole.data(), int32_t(cut))) << cut;
    EXPECT_FALSE(AlBuffer::wave_image_ok(nullptr, 84));

    struct Case {
        const char* what;
        std::vector<uint8_t> image;
        bool ok;
    };
    std::vector<Case> cases;
    auto changed = [&](const char* what, size_t at, uint32_t v, bool ok) {
        std::vector<uint8_t> image = whole;
        put32_at(image, at, v);
        cases.push_back({what, image, ok});
    };
    changed("RIFX", 0, 0x58464952, false);
    changed("not WAVE", 8, 0x45564157 ^ 0x20, false);
    changed("format chunk of 14 bytes", 16, 14, false);
    changed("format chunk past the end", 16, 0xFFFFFFF0u, false);
    changed("data chunk one byte longer than the image", 40, 41, false);
    changed("data chunk of 4 GB", 40, 0xFFFFFFFFu, false);
    changed("data chunk shorter than the samples", 40, 20, true);
    cases.push_back(
        {"a list chunk before the data", with_chunk_before_data(whole, "LIST", {'I', 'N', 'F', 'O'}), true});
    cases.push_back({"an empty list chunk", with_chunk_before_data(whole, "LIST", {}), true});
    {
        // A chunk of an odd size is followed by a pad byte: with it the data chunk is found
        // where the loader looks; without it the loader reads a chunk of the check's "data"
        // shifted by one byte and trusts its size.
        std::vector<uint8_t> padded = with_chunk_before_data(whole, "LIST", {'I', 'N', 'F', 'O', 'x', 0});
        put32_at(padded, 40, 5);
        cases.push_back({"an odd chunk with its pad byte", padded, true});
        std::vector<uint8_t> unpadded = with_chunk_before_data(whole, "LIST", {'I', 'N', 'F', 'O', 'x'});
        cases.push_back({"an odd chunk without its pad byte", unpadded, false});
    }
    {
        std::vector<uint8_t> image = with_chunk_before_data(whole, "junk", {});
        put32_at(image, 40, 1000); // its size runs past the end
        cases.push_back({"an unknown chunk past the end", image, false});
    }
    {
        // The "data" chunk first, the format behind it.
        std::vector<uint8_t> image(whole.begin(), whole.begin() + 12);
        image.insert(image.end(), whole.begin() + 36, whole.end());
        image.insert(image.end(), whole.begin() + 12, whole.begin() + 36);
        cases.push_back({"data before the format", image, false});
    }
    for (const Case& c : cases)
        EXPECT_EQ(AlBuffer::wave_image_ok(c.image.data(), int32_t(c.image.size())), c.ok) << c.what;
}

class AlBufferLoad : public AudioTest {};

TEST_F(AlBufferLoad, AWholeImageFillsTheBufferAndADamagedOneIsNamedAndLeftSilent) {
    const std::vector<uint8_t> whole = whole_wave();
    AlBuffer* b = sound3d.new_buffer();
    ASSERT_NE(b, nullptr);
    b->load_memory(whole.data(), int32_t(whole.size()));
    EXPECT_EQ(b->loaded, 1);
    EXPECT_EQ(b->size, 40);
    EXPECT_EQ(b->frequency, 8000);
    EXPECT_EQ(b->format, AL_FORMAT_MONO16);

    // Cut inside the samples: the data chunk claims bytes the image does not hold.
    AlBuffer* cut = sound3d.new_buffer();
    ASSERT_NE(cut, nullptr);
    testing::internal::CaptureStderr();
    cut->load_memory(whole.data(), 59, "RESOURCE\\WAVE.RES: CUT.WAV");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(cut->loaded, 1);
    EXPECT_EQ(cut->size, 0);
    EXPECT_NE(said.find("RESOURCE\\WAVE.RES: CUT.WAV: not a whole WAV file"), std::string::npos) << said;
}

// The sample rate is a 32-bit field of the format chunk (byte 24): a rate the library cannot
// take leaves the sound silent, reported under the member's name.
TEST_F(AlBufferLoad, ASampleRateOutsideTheLibrarysRangeIsRefusedByName) {
    for (const uint32_t rate : {3000000000u, 0xFFFFFFFFu, 0u}) {
        std::vector<uint8_t> image = whole_wave();
        put32_at(image, 24, rate);
        AlBuffer* b = sound3d.new_buffer();
        ASSERT_NE(b, nullptr);
        testing::internal::CaptureStderr();
        b->load_memory(image.data(), int32_t(image.size()), "RESOURCE\\WAVE.RES: FAST.WAV");
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(b->loaded, 1) << rate;
        EXPECT_EQ(b->size, 0) << rate;
        EXPECT_EQ(b->frequency, 0) << rate;
        EXPECT_NE(said.find("RESOURCE\\WAVE.RES: FAST.WAV: the sample rate"), std::string::npos) << rate << said;
    }
}
