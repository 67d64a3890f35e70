// Particle scripts: RESOURCE\PSCRIPT.RES, as a whole archive or as one script that is its only
// member. Each member is compiled as the effect catalogue does on an effect's first request,
// then a running copy of it is stepped for 16 frames of a thirtieth of a second, its quads
// written for a view, as the effect manager does.
#include "FuzzSupport.h"
#include "render/VgaBuf.h"
#include "scene/View3D.h"
#include "scene/particle/ParticleEmitter.h"
#include "scene/particle/ParticleEmitterRes.h"
#include "shell/Sys.h"

#include <algorithm>
#include <vector>

namespace {
constexpr int32_t MEMBERS_RUN = 4;
constexpr int FRAMES = 16;

View3D& view() {
    static VgaBuf target;
    static View3D v;
    static const bool ready = [] {
        v.init();
        target.width = 640;
        target.height = 480;
        v.set_viewport(&target, &target, 0, 0, 639, 479);
        return true;
    }();
    (void)ready;
    return v;
}

void run_copy(ParticleEmitter* script) {
    ParticleEmitter effect;
    effect.init();
    effect.share_script(script);
    effect.source_blend = script->source_blend;
    effect.dest_blend = script->dest_blend;
    effect.start(nullptr);
    for (int frame = 0; frame < FRAMES; ++frame) {
        sys.game_time_ms += 33;
        effect.position.x += 0.5f; // a moving emitter, so the particles trail it
        effect.update(1.0f / 30, &view());
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    const FuzzInput in = fuzz_split(data, size);
    const bool whole = in.selector % 2 == 1;
    if (whole)
        fuzz_write(ParticleEmitterRes::ARCHIVE_NAME, in.data, in.size);
    else
        fuzz_write(ParticleEmitterRes::ARCHIVE_NAME,
                   fuzz_long_archive({{"FUZZ.TXT", std::vector<uint8_t>(in.data, in.data + in.size)}}));
    ParticleEmitterRes res;
    fuzz_guard([&] {
        res.init();
        for (int32_t i = 1; i <= std::min(res.count, MEMBERS_RUN); ++i)
            if (res.compile(i)) run_copy(res.entry(i)->emitter_template);
    });
    res.loaded = 1; // a load that a fatal end cut short is freed too
    res.free();
    fuzz_restore(ParticleEmitterRes::ARCHIVE_NAME);
    return 0;
}
