/*
 * Exercises the catalogue of particle scripts read from RESOURCE/PSCRIPT.RES: listing, lookup,
 * compiling on request, ageing out unused templates and release. The fixture writes a small
 * archive and loads it with init(); entries are then addressed from 1, and an answer of 0 means no
 * such member or a script that did not compile. A second argument of 1 to find() leaves a template
 * in the entry, as compile() does, while the outcome of the last compile stays in the global
 * particle_compile_message. Later tests hand templates to the global particle_emitter_manager,
 * whose effects borrow them and are counted in users.
 */
#include "support/TestPaths.h"
#include "scene/particle/ParticleEmitterRes.h"

#include "core/ResLx.h"
#include "render/GameFolder.h"
#include "scene/particle/ParticleEmitter.h"
#include "scene/particle/ParticleEmitterInstance.h"
#include "scene/particle/ParticleEmitterManager.h"
#include "scene/particle/ParticleSequence.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {
// Holds exactly one sequence, which the tests count on. The quotes and the blanks inside them end
// up in the stored name.
const char* good_script = "PARTICLESYSTEM \" Puff \" 1.00 { EVENTSEQUENCE \" P \" { LIFETIME = 1 } }";

class ParticleRes : public ::testing::Test {
protected:
    GameFolder game;
    ParticleEmitterRes res;

    void SetUp() override {
        // The order here fixes the indices used below: 1 compiles, 2 is refused for its version
        // and 3 is too small to be a script.
        game.write_archive("RESOURCE/PSCRIPT.RES", {{"PUFF.TXT", good_script},
                                                    {"BROKEN.TXT", "PARTICLESYSTEM \" B \" 2.00 { }"},
                                                    {"EMPTY.TXT", ""}});
        res.init();
    }
};
} // namespace

TEST_F(ParticleRes, ListsMembersWithoutCompiling) {
    ASSERT_EQ(res.count, 3);
    EXPECT_STREQ(res.entry(2)->name, "BROKEN.TXT");
    EXPECT_EQ(res.entry(2)->index, 2);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(res.entry(i)->emitter_template, nullptr);
}

TEST_F(ParticleRes, FindIgnoresCaseAndLeavesTheCallersText) {
    // A writable array, so that folding the case in place would show up in the comparison after
    // the lookup.
    char name[] = "puff.txt";
    EXPECT_EQ(res.find(name, 0), 1);
    EXPECT_STREQ(name, "puff.txt");
    EXPECT_EQ(res.entry(1)->emitter_template, nullptr);
    EXPECT_EQ(res.find("Broken.Txt", 0), 2);
    // The extension is part of the name, so PUFF alone matches nothing.
    EXPECT_EQ(res.find("PUFF", 0), 0);
    // A name of 200 characters must simply not be found, even when compiling is asked for.
    EXPECT_EQ(res.find(std::string(200, 'P').c_str(), 1), 0);
}

TEST_F(ParticleRes, CompilesOnceOnFirstRequest) {
    EXPECT_EQ(res.find("PUFF.TXT", 1), 1);
    ParticleEmitter* t = res.entry(1)->emitter_template;
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(particle_compile_message, "0 error(s), you're good to go!");
    EXPECT_EQ(t->script_id, 1);
    EXPECT_STREQ(t->name, "\" Puff \"");
    ASSERT_EQ(t->sequence_count(), 1);
    ParticleSequence* s = t->sequence(1);

    // A second compile would write its outcome over this marker, so the text surviving to the end
    // proves that both requests were answered from the stored template.
    std::strcpy(particle_compile_message, "untouched");
    EXPECT_EQ(res.compile(1), 1);
    EXPECT_EQ(res.find("puff.txt", 1), 1);
    EXPECT_EQ(res.entry(1)->emitter_template, t);
    EXPECT_EQ(t->sequence(1), s);
    EXPECT_STREQ(particle_compile_message, "untouched"); // not compiled again
}

TEST_F(ParticleRes, FailedScriptAnswersZeroEveryTime) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(res.compile(2), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "RESOURCE\\PSCRIPT.RES: BROKEN.TXT: Version number mismatched.  The program currently supports "
              "version 1.00.\n");
    EXPECT_STREQ(particle_compile_message,
                 "Version number mismatched.  The program currently supports version 1.00.");
    ParticleEmitter* t = res.entry(2)->emitter_template;
    ASSERT_NE(t, nullptr); // kept, showing nothing
    EXPECT_EQ(t->sequence_count(), 0);
    // The entry now holds a template, yet the answer is still 0: a template that is not null does
    // not mean that the script compiled.
    EXPECT_EQ(res.compile(2), 0);
    EXPECT_EQ(res.find("BROKEN.TXT", 1), 2); // the member is there all the same
    EXPECT_EQ(res.compile(2), 0);
    EXPECT_EQ(res.entry(2)->emitter_template, t);

    EXPECT_EQ(res.compile(3), 0);
    EXPECT_STREQ(particle_compile_message, "This script is too small to be valid.");
    // 0 and 4 lie just outside the valid indices 1 to 3.
    EXPECT_EQ(res.compile(0), 0);
    EXPECT_EQ(res.compile(4), 0);
}

TEST_F(ParticleRes, PurgeCountsDownThenDropsUnusedTemplates) {
    ASSERT_EQ(res.compile(1), 1);
    ParticleEmitter* t = res.entry(1)->emitter_template;
    EXPECT_EQ(t->idle, ParticleEmitter::IDLE_COUNTDOWN);
    // Skips most of the countdown. From 1, a purge with a user changes nothing, the next without
    // users brings it to 0, and the one after that drops the template.
    t->idle = 1;
    t->users = 1;
    res.purge();
    EXPECT_EQ(t->idle, 1); // in use
    t->users = 0;
    res.purge();
    EXPECT_EQ(t->idle, 0);
    res.purge();
    // Ask the entry, not t, from here on: t points at the template that was just dropped.
    EXPECT_EQ(res.entry(1)->emitter_template, nullptr);
    EXPECT_EQ(res.compile(1), 1); // compiled anew on the next request
    EXPECT_NE(res.entry(1)->emitter_template, nullptr);
}

TEST_F(ParticleRes, FreeForgetsEverything) {
    ASSERT_EQ(res.compile(1), 1);
    res.free();
    EXPECT_EQ(res.count, 0);
    EXPECT_EQ(res.entries, nullptr);
    EXPECT_EQ(res.loaded, 0);
    EXPECT_EQ(res.find("PUFF.TXT", 1), 0);
    // Freeing twice, or freeing a catalogue that was never loaded as below, has to be harmless,
    // and lookups must then answer 0.
    res.free();

    ParticleEmitterRes never;
    never.free();
    EXPECT_EQ(never.find("PUFF.TXT", 1), 0);
    EXPECT_EQ(never.compile(1), 0);
}

TEST(ParticleResDeath, DamagedArchiveStopsNamingTheFile) {
    GameFolder game;
    game.write("RESOURCE/PSCRIPT.RES", {5, 0, 0, 0, 1, 2});
    ParticleEmitterRes res;
    // The exit happens in a child process, so it does not end the test run; the pattern is matched
    // against what that process wrote to stderr.
    EXPECT_EXIT(res.init(), ::testing::ExitedWithCode(254), "PSCRIPT.RES");
}

// The sample scripts compile, and the textures they name are in the sample data.
TEST(ParticleResSample, EveryMemberCompiles) {
    char old_dir[4096];
    ASSERT_NE(getcwd(old_dir, sizeof old_dir), nullptr);
    // The archive and the texture paths below are relative to the working directory, which belongs
    // to the whole process and is therefore put back at the end.
    ASSERT_EQ(chdir(MV_GAME_DIR), 0);
    ParticleEmitterRes res;
    res.init();
    EXPECT_GE(res.count, 2);
    EXPECT_NE(res.find("smoke.txt", 0), 0);
    EXPECT_NE(res.find("candle.txt", 0), 0);
    for (int32_t i = 1; i <= res.count; ++i) {
        EXPECT_EQ(res.compile(i), 1) << res.entry(i)->name << ": " << particle_compile_message;
        EXPECT_STREQ(particle_compile_message, "0 error(s), you're good to go!") << res.entry(i)->name;
        const ParticleEmitter* t = res.entry(i)->emitter_template;
        ASSERT_GE(t->sequence_count(), 1) << res.entry(i)->name;
        for (int32_t k = 1; k <= t->sequence_count(); ++k) {
            const ParticleSequence* s = t->sequence(k);
            EXPECT_GE(s->event_count(), 1);
            const std::string texture = std::string("TEXTURE/PARTICLE/") + s->texture_name + ".TGA";
            EXPECT_TRUE(std::filesystem::exists(texture)) << texture;
        }
    }
    res.free();
    ASSERT_EQ(chdir(old_dir), 0);
}

TEST_F(ParticleRes, FreeingTheCatalogueEndsTheEffectsThatBorrowItsScripts) {
    ASSERT_EQ(res.find("PUFF.TXT", 1), 1);
    ParticleEmitter* t = res.entry(1)->emitter_template;
    const int16_t id = particle_emitter_manager.create(nullptr, t, {}, {}, 1, 0, 0, 0, nullptr);
    EXPECT_EQ(t->users, 1);
    particle_emitter_manager.recycle(id);
    // Recycled effects have to go as well as live ones, since each would keep a pointer to a
    // template that is released here.
    res.free();
    EXPECT_EQ(particle_emitter_manager.count(), 0);
    EXPECT_EQ(particle_emitter_manager.recycled_count, 0);
}

// The damaged scripts (an endless emission rate; two billion particles at six million a
// second) are refused when first requested, naming the member, the script and the line, and an
// effect started from them shows nothing.
TEST(ParticleResDamaged, UnboundedScriptsAreRefusedAndTheirEffectsStayEmpty) {
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"emit-rate-1e30.txt",
         "EMIT.TXT: Script \" T \", line 1: EMITRATE = 1e+30 is beyond 1000000 particles "
         "per second.\n"},
        {"numparticles-2e9-rate-6e6.txt",
         "EMIT.TXT: Script \" T \", line 1: NUMPARTICLES = 2e+09 is more than 50000.\n"},
    };
    for (const auto& c : cases) {
        // Opened as binary so that the script reaches the archive byte for byte.
        std::ifstream in(std::string(MV_TEST_FIXTURES) + "/damaged/particle/" + c.file, std::ios::binary);
        ASSERT_TRUE(in.good()) << c.file;
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        GameFolder game;
        game.write_archive("RESOURCE/PSCRIPT.RES", {{"EMIT.TXT", text}});
        ParticleEmitterRes res;
        res.init();
        testing::internal::CaptureStderr();
        // The lookup still answers 1, because the member exists; only the missing sequences show
        // that its script was refused.
        EXPECT_EQ(res.find("EMIT.TXT", 1), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("RESOURCE\\PSCRIPT.RES: ") + c.message);
        ParticleEmitter* t = res.entry(1)->emitter_template;
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->sequence_count(), 0);
        const int16_t id = particle_emitter_manager.create(nullptr, t, {}, {}, 1, 0, 0, 0, nullptr);
        particle_emitter_manager.process(nullptr);
        const ParticleEmitterInstance* effect = particle_emitter_manager.get(id);
        // The manager may already have dropped the empty effect, in which case get() gives null;
        // both outcomes count as showing nothing.
        EXPECT_EQ(effect ? effect->emitter.count_particles() : 0, 0);
        res.free();
    }
}
