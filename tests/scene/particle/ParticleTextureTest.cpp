// The sample scripts' sequences take their quad textures from the game folder through the
// texture cache, and give them back when the templates go.
#include "support/TestPaths.h"
#include "render/TextureTestDevice.h"

#include "render/Texture.h"
#include "scene/particle/ParticleEmitter.h"
#include "scene/particle/ParticleEmitterRes.h"
#include "scene/particle/ParticleSequence.h"

#include <unistd.h>

#include <cstring>

namespace {
class ParticleTextures : public TextureTestDevice {};
} // namespace

TEST_F(ParticleTextures, SampleScriptsHoldTheirQuadTextures) {
    char old_dir[4096];
    ASSERT_NE(getcwd(old_dir, sizeof old_dir), nullptr);
    ASSERT_EQ(chdir(MV_GAME_DIR), 0);
    texture_dir.init();
    texture_manager.init();
    ParticleEmitterRes res;
    res.init();
    Texture* smoke = nullptr;
    for (int32_t i = 1; i <= res.count; ++i) {
        ASSERT_EQ(res.compile(i), 1) << res.entry(i)->name;
        const ParticleEmitter* t = res.entry(i)->emitter_template;
        for (int32_t k = 1; k <= t->sequence_count(); ++k) {
            Texture* tex = t->sequence(k)->texture;
            ASSERT_NE(tex, nullptr) << t->sequence(k)->texture_name;
            EXPECT_TRUE(tex->is_ready());
            EXPECT_EQ(tex->get_alpha_kind(), 1); // soft edges
            if (!std::strcmp(t->sequence(k)->texture_name, "PSMOKE")) smoke = tex;
        }
    }
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(texture_manager.find("PSMOKE"), smoke);
    res.free();
    texture_manager.purge_delayed(0); // parked textures of no user go
    EXPECT_EQ(texture_manager.find("PSMOKE"), nullptr);
    ASSERT_EQ(chdir(old_dir), 0);
}
