// The compiler on damaged versions of the sample scripts: random bytes, cuts, repeats and
// over-long words. Every text must end in a message, never in a crash.
#include "scene/particle/ParticleEmitter.h"
#include "scene/particle/ParticleSequence.h"

#include "core/ErrorReport.h"
#include "render/GameFolder.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {
std::string mutate(std::string text, std::mt19937& rng) {
    auto pick = [&rng](size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(rng) : 0; };
    const int steps = 1 + int(pick(4));
    for (int i = 0; i < steps; ++i) {
        const size_t at = pick(text.size() + 1);
        switch (pick(7)) {
        case 0: // a random byte anywhere (a zero ends the text early)
            if (at < text.size()) text[at] = char(pick(256));
            break;
        case 1: // cut off
            text.resize(at);
            break;
        case 2: // a piece taken out
            text.erase(at, pick(40));
            break;
        case 3: // a piece repeated
            text.insert(at, text.substr(pick(text.size() + 1), pick(60)));
            break;
        case 4: // one of the script's own characters
            text.insert(at, 1, "{}()\",=-/ \n\r:"[pick(13)]);
            break;
        case 5: // a word past the tokenizer's buffer (rarely: each one shows its boxes)
            if (pick(20) == 0) text.insert(at, std::string(2049 + pick(3000), 'A'));
            break;
        default: { // a keyword where it does not belong
            static const char* const words[] = {"FADE",    "SO",   "AT",    "INITIAL",
                                                "RANDOM(", "XYZ(", "RGBA(", "EVENTSEQUENCE",
                                                "\" x \"", "1.00", "}",     "COLOR_X"};
            text.insert(at, std::string(" ") + words[pick(std::size(words))] + " ");
            break;
        }
        }
    }
    return text;
}
} // namespace

TEST(ParticleScriptFuzz, DamagedSampleScriptsEndInAMessage) {
    const std::vector<std::string> samples = {GameFolder::sample("RESOURCE/PSCRIPT.RES.lx/SMOKE.TXT"),
                                              GameFolder::sample("RESOURCE/PSCRIPT.RES.lx/CANDLE.TXT")};
    std::mt19937 rng(20261213);
    int compiled = 0, failed = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::string text = mutate(samples[size_t(round) % samples.size()], rng);
        ParticleEmitter e;
        e.init();
        const bool ok = e.compile(text.c_str());
        ASSERT_NE(particle_compile_message[0], '\0');
        if (ok) {
            ++compiled;
            EXPECT_STREQ(particle_compile_message, "0 error(s), you're good to go!");
            for (int32_t i = 1; i <= e.sequence_count(); ++i)
                EXPECT_LE(e.sequence(i)->event_count(), 64);
        } else {
            ++failed;
            EXPECT_EQ(e.sequence_count(), 0);
        }
    }
    // Both outcomes occur, so the mutations reach past the first tokens.
    EXPECT_GT(compiled, 100);
    EXPECT_GT(failed, 100);
}
