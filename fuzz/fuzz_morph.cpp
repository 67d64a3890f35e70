// Morph targets: a morph data image (.MDA) read from memory, or a morph animation (.MA) read
// from memory for a small sound morph; what was read is then driven and written into a plane.
#include "FuzzSupport.h"
#include "core/FileMem.h"
#include "mesh/MorphAnim.h"
#include "mesh/MorphData.h"
#include "mesh/Plane.h"
#include "shell/Sys.h"

#include <cstring>
#include <vector>

namespace {
// Appends v lowest byte first, so 258 goes in as 02 01 00 00; the cast to unsigned keeps the
// shifts of a negative value well defined.
void put(std::vector<uint8_t>& b, int32_t v) {
    for (int k = 0; k < 4; ++k)
        b.push_back(uint8_t(uint32_t(v) >> (8 * k)));
}
void put(std::vector<uint8_t>& b, float f) {
    int32_t v;
    // Copies the bit pattern instead of converting the value: 1.0f goes in as 00 00 80 3F.
    std::memcpy(&v, &f, 4);
    put(b, v);
}
// The field is always 50 bytes, zero padded, so a name may have at most 49 characters.
void put_name(std::vector<uint8_t>& b, const char* name) {
    char n[50] = {};
    std::memcpy(n, name, std::strlen(name) + 1);
    b.insert(b.end(), n, n + 50);
}

// One group of 8 mesh vertices with morph vertices 1 and 5; targets "a" and "b".
std::vector<uint8_t> sound_morph() {
    // The image comes to 284 bytes: three counts (12), two vertices of 28, the target count (4)
    // and two targets of 106.
    std::vector<uint8_t> b;
    put(b, 1);
    put(b, 8);
    put(b, 2);
    for (int32_t index : {1, 5}) {
        put(b, index);
        for (float f : {float(index), 0.0f, 0.0f, 0.0f, 0.0f, 1.0f})
            put(b, f);
    }
    put(b, 2);
    for (const char* name : {"a", "b"}) {
        put_name(b, name);
        put(b, 1);
        put(b, 5);
        for (float f : {5.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, -1.0f})
            put(b, f);
    }
    return b;
}

void drive(MorphData& m, MorphAnim* anim) {
    Plane plane;
    plane.create(6, 0, 1, 1);
    // One weight per target.
    std::vector<float> weights(size_t(m.target_count));
    for (size_t j = 0; j < weights.size(); ++j)
        weights[j] = j % 2 ? 1.0f : 0.5f;
    sys.game_time_ms = 1000;
    m.apply(&plane, nullptr);
    m.blend_to("b", 100);
    // The clock moves on 50, half of the 100 given to the blend, so this apply lands midway.
    sys.game_time_ms = 1050;
    m.apply(&plane, nullptr);
    m.blend_to_weights_at(weights.data(), 1000, 200);
    // 1300 lies past 1000 + 200, the two times just passed.
    sys.game_time_ms = 1300;
    m.apply(&plane, nullptr);
    if (anim)
        for (float t : {-5.0f, 0.0f, 33.0f, 1000.0f, 1e30f})
            for (int32_t loop : {0, 1}) {
                // Reset before each call, so no evaluation starts from the time the previous one
                // left.
                m.last_update = 0;
                anim->evaluate(m, t, loop);
            }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    const FuzzInput in = fuzz_split(data, size);
    const int mode = in.selector % 2;
    fuzz_guard([&] {
        FileMem file;
        file.file_open_mem(in.data, int32_t(in.size), 0, 0);
        MorphData m;
        if (mode == 0) {
            if (!m.read(file, nullptr)) return;
            m.loaded = 1;
            m.set_target(m.targets[0].name);
            drive(m, nullptr);
            return;
        }
        // Here the input is only the animation; the morph it drives is the fixed one, whose
        // targets are known.
        const std::vector<uint8_t> sound = sound_morph();
        FileMem morph_file;
        morph_file.file_open_mem(sound.data(), int32_t(sound.size()), 0, 0);
        if (!m.read(morph_file, nullptr)) return;
        m.loaded = 1;
        MorphAnim anim;
        if (anim.read(file, m)) drive(m, &anim);
    });
    return 0;
}
