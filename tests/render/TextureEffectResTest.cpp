// Reading texture-effect scripts and texture controls from their archives.
#include "support/TestPaths.h"
#include "GameFolder.h"
#include "core/DamagedFixture.h"
#include "core/Mem.h"
#include "render/TextureControlRes.h"
#include "render/TextureEffectRes.h"
#include "render/TextureTransformRes.h"

#include <gtest/gtest.h>

namespace {

// A version-1 stage with only the required elements, labels spelled at will.
const char* const PLAIN_STAGE[] = {
    "a1 texture", "a2 diffuse", "aop modulate2", "c1 texture", "c2 current", "cop addsigned", "spare disable",
    "dur 50",     "frames 3",   "tex smoke",     "urate 0.5",  "uwrap true", "vrate 0",       "vwrap false",
    "bump false", "refl true",  "proj false",    "uo 0.1",     "vo 0.2",     "us 2",          "vs 3",
};

// Builds a script from header lines, the first n body lines and an optional tail, ending each with
// CR LF. Since n may be less than the body's length, a caller can cut a stage short: passing 8 of
// PLAIN_STAGE stops after "dur 50", so the tail can supply its own frames line.
std::string join(std::initializer_list<const char*> head, const char* const* body, size_t n,
                 std::initializer_list<const char*> tail = {}) {
    std::string s;
    for (const char* l : head)
        s += std::string(l) + "\r\n";
    for (size_t i = 0; i < n; i++)
        s += std::string(body[i]) + "\r\n";
    for (const char* l : tail)
        s += std::string(l) + "\r\n";
    return s;
}

// One layer with one stage, so a test that cares about names or neighbouring records needs no
// script of its own. The head string must stay a named local, because join receives a bare pointer
// into it.
std::string plain_effect(const char* name) {
    std::string head = std::string("Name ") + name;
    return join({"Version 1.0", "Layers 1", head.c_str(), "Id 7", "Stages 1", "Alpha 128", "Value 0.5"},
                PLAIN_STAGE, std::size(PLAIN_STAGE));
}

// The readers are globals that outlive a test, so each test that uses this fixture must hand them
// back unloaded. TearDown runs before the game member is destroyed, and also after a failed ASSERT
// has left the test body early.
class TextureEffectResTest : public ::testing::Test {
protected:
    void TearDown() override {
        texture_effect_res.deinit();
        texture_control_res.deinit();
    }
    GameFolder game;
};

} // namespace

TEST_F(TextureEffectResTest, SampleScripts) {
    // The numbers expected below come from the two sample scripts, so an edit to those files has
    // to be matched here.
    game.write_archive("RESOURCE/texteff.res",
                       {{"SCROLL", GameFolder::sample("RESOURCE/texteff.res.lx/SCROLL.TXT")},
                        {"FLAME", GameFolder::sample("RESOURCE/texteff.res.lx/FLAME.TXT")}});
    texture_effect_res.init();
    ASSERT_EQ(texture_effect_res.count, 2);
    EXPECT_EQ(texture_effect_res.loaded, 1);

    // find turns a name into a record number counted from 1, and get turns that number into a
    // pointer. Zero is the answer for no match, which is why index is 1 for the first member and 2
    // for the second.
    const TextureEffect* scroll = texture_effect_res.get(texture_effect_res.find("scroll"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->index, 1);
    EXPECT_EQ(scroll->layer_count, 1);
    EXPECT_EQ(scroll->base_alpha[0], 255);
    EXPECT_EQ(scroll->color_op[0], 4);
    EXPECT_EQ(scroll->result_arg[0], 1);
    EXPECT_FLOAT_EQ(scroll->u_shift_value(1000, 0, 0), 0.25f);
    EXPECT_EQ(scroll->v_shift_kind[0], TextureEffect::WAVE_SIN);
    EXPECT_NEAR(scroll->v_shift_value(500, 0, 0), 0.05f, 1e-6f);
    EXPECT_EQ(scroll->u_address[0], 1);
    EXPECT_EQ(scroll->u_scale[0], 1.0f);

    const TextureEffect* flame = texture_effect_res.get(texture_effect_res.find("FLAME"));
    ASSERT_NE(flame, nullptr);
    EXPECT_EQ(flame->index, 2);
    EXPECT_EQ(flame->frame_count[0], 3);
    EXPECT_STREQ(flame->frame_texture[0], "flame");
    // Asserted rather than expected because the next lines read through the pointer.
    ASSERT_NE(flame->frame_durations[0], nullptr);
    EXPECT_EQ(flame->frame_durations[0][0], 100.0f);
    EXPECT_EQ(flame->frame_durations[0][2], 140.0f);
    EXPECT_EQ(flame->alpha_change_value(250, 0, 0), 40);
    EXPECT_EQ(flame->alpha_arg2[0], 3); // tfactor
    EXPECT_EQ(flame->u_shift_value(700, 0, 0), 0.0f);
}

// Short labels such as "a1" and "aop" show that required elements are taken by their position,
// while optional ones such as AlphaArg3 or ResultArg must be recognised by their key. Leaving out
// or misplacing a required line would shift the values after it.
TEST_F(TextureEffectResTest, VersionOneElements) {
    // Third arguments and the result argument given; custom frame durations; two layers.
    const std::string full = GameFolder::lines({
        "Version 1",
        "Layers 2",
        "Name Water",
        "Id 3",
        "Stages 1",
        "Alpha 90",
        "Value 1",
        "a1 texture",
        "a2 diffuse",
        "AlphaArg3 tfactor",
        "aop lerp",
        "c1 TEXTURE",
        "c2 specular",
        "ColorArg3 complement",
        "cop BumpEnvMap",
        "ResultArg temp",
        "spare selectmask",
        "dur 40",
        "frames 3",
        "tex wave",
        "LayerSecondsPerFrameCustomBegin 10 20 30 end",
        "AlphaChangeType Cos^2",
        "AlphaChangePara1 4",
        "AlphaChangePara2 2",
        "AlphaChangePara3 9",
        "UShiftType 1/x^2",
        "UShiftPara1 0.5",
        "UShiftPara2 1",
        "urate 0",
        "uwrap TRUE",
        "VShiftType Bogus",
        "VShiftPara1 3",
        "vrate 0.25",
        "vwrap true",
        "bump true",
        "m00 1",
        "m01 2",
        "m10 3",
        "m11 4",
        "lscale 5",
        "loffset 6",
        "refl false",
        "proj true",
        "uo 0",
        "vo 0",
        "us 1",
        "vs 1",
        "Id 4",
        "Stages 0",
        "Alpha 10",
        "Value 0",
    });
    // Records are numbered in the order of the archive members, so the full script is record 1 and
    // the plain one is record 2.
    game.write_archive("RESOURCE/texteff.res", {{"W", full}, {"P", plain_effect("Plain")}});
    texture_effect_res.init();

    const TextureEffect* w = texture_effect_res.get(1);
    EXPECT_STREQ(w->name, "Water");
    EXPECT_EQ(w->layer_count, 2);
    EXPECT_EQ(w->layer_id[1], 4);
    EXPECT_EQ(w->base_alpha[1], 10);
    EXPECT_EQ(w->layer_value[0], 1.0f);
    EXPECT_EQ(w->alpha_arg0[0], 3);
    EXPECT_EQ(w->alpha_op[0], 26);
    // Keywords match in any letter case, so "TEXTURE" gives the same 2 as "texture" would. The
    // wrap flags below are stricter.
    EXPECT_EQ(w->color_arg1[0], 2);
    EXPECT_EQ(w->color_arg0[0], 18);
    EXPECT_EQ(w->color_op[0], 22);
    // The optional ResultArg replaces the default: "temp" gives 5 here, while the plain effect,
    // which has no such line, ends up with 1.
    EXPECT_EQ(w->result_arg[0], 5);
    EXPECT_EQ(w->spare_keyword[0], 15);
    // The custom list wins over the "dur 40" line that came before it: frame 1 lasts 20, not 40.
    EXPECT_EQ(w->frame_durations[0][1], 20.0f);
    EXPECT_EQ(w->alpha_change_kind[0], TextureEffect::WAVE_COS2);
    EXPECT_EQ(w->alpha_change_para[0][2], 9.0f);
    EXPECT_EQ(w->u_shift_kind[0], TextureEffect::WAVE_PARABOLA);
    EXPECT_EQ(w->u_address[0], 3); // "TRUE" is not "true"
    // A wave word that is not known falls back to Linear, and the parameters that follow it are
    // still stored.
    EXPECT_EQ(w->v_shift_kind[0], TextureEffect::WAVE_LINEAR);
    EXPECT_EQ(w->v_shift_para[0][0], 3.0f);
    EXPECT_EQ(w->v_shift_rate[0], 0.25f);
    EXPECT_EQ(w->bump_env[0], 1);
    // The six bump values are stored in script order, m00, m01, m10, m11, lscale and loffset, so
    // index 5 holds the 6 of loffset.
    EXPECT_EQ(w->bump_value[0][5], 6.0f);
    EXPECT_EQ(w->projected[0], 1);

    // Without the optional keys the following labels still land right.
    const TextureEffect* p = texture_effect_res.get(2);
    EXPECT_EQ(p->layer_id[0], 7);
    EXPECT_EQ(p->base_alpha[0], 128);
    EXPECT_EQ(p->alpha_arg0[0], 0);
    EXPECT_EQ(p->alpha_op[0], 5);
    EXPECT_EQ(p->color_arg2[0], 1);
    EXPECT_EQ(p->color_op[0], 8);
    EXPECT_EQ(p->result_arg[0], 1);
    EXPECT_EQ(p->spare_keyword[0], 1);
    ASSERT_NE(p->frame_durations[0], nullptr);
    // Without a custom list the single "dur 50" is copied to each of the three frames, so the
    // duration array exists in both cases.
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(p->frame_durations[0][i], 50.0f);
    EXPECT_EQ(p->u_shift_rate[0], 0.5f);
    // "vwrap false" gives the same 3 that "TRUE" gave Water.
    EXPECT_EQ(p->v_address[0], 3);
    EXPECT_EQ(p->bump_env[0], 0);
    EXPECT_EQ(p->reflection[0], 1);
    EXPECT_EQ(p->v_offset[0], 0.2f);
    EXPECT_EQ(p->v_scale[0], 3.0f);
}

TEST_F(TextureEffectResTest, VersionTwoAndDamagedScripts) {
    // Version 2 names the stage it is about to describe, so stages may come in any order. The
    // number counts from 1 and the record from 0: "Stage 2" comes first in the text but fills
    // index 1, and "Stage 1" fills index 0.
    const std::string v2 = GameFolder::lines({
        "Version 2.0", "Layers 1",       "Name Sky",      "Id 9",          "Stages 2", "Stage 2",
        "tex clouds",  "UShiftType Sin", "UShiftPara1 1", "UShiftPara2 2", "urate 0",  "uwrap true",
        "vrate 0.1",   "vwrap false",    "uo 0",          "vo 0.5",        "us 1",     "vs 1",
        "Stage 1",     "tex stars",      "urate 0.2",     "uwrap true",    "vrate 0",  "vwrap true",
        "uo 0",        "vo 0",           "us 4",          "vs 4",
    });
    // Five layers of five stages fill the record; the last is read in step.
    std::string full = "Version 1\r\nLayers 5\r\nName Full\r\n";
    // Five by five makes 25 stages. A reader that lost its place by one line anywhere would show
    // it in the last stage, which is the one checked below.
    for (int layer = 0; layer < 5; layer++) {
        full += "Id " + std::to_string(layer + 1) + "\r\nStages 5\r\nAlpha 1\r\nValue 0\r\n";
        for (int stage = 0; stage < 5; stage++)
            full += join({}, PLAIN_STAGE, std::size(PLAIN_STAGE));
    }
    game.write_archive("RESOURCE/texteff.res", {{"V2", v2},
                                                {"V3", "Version 3.0\r\nLayers 1\r\nName Future\r\n"},
                                                {"CUT", "Version 1.0\r\nLayers 1\r\nName Cut\r\nId 1\r\n"},
                                                {"FULL", full}});
    // Taken before init, so that the same count after deinit proves that nothing from loading is
    // left allocated.
    const int32_t blocks_before = mem.count;
    texture_effect_res.init();
    // The unreadable version still takes up a number. Later members therefore keep their place in
    // the archive, and the cut script is found as 3.
    ASSERT_EQ(texture_effect_res.count, 4);

    const TextureEffect* sky = texture_effect_res.get(1);
    EXPECT_EQ(sky->stage_count[0], 2);
    EXPECT_STREQ(sky->frame_texture[0], "stars");
    EXPECT_STREQ(sky->frame_texture[1], "clouds");
    EXPECT_NEAR(sky->u_shift_value(125, 0, 1), 1.0f, 1e-5f); // phase 0.25 of 2 cycles a second
    EXPECT_EQ(sky->v_shift_rate[1], 0.1f);
    EXPECT_EQ(sky->v_address[1], 3);
    EXPECT_EQ(sky->v_offset[1], 0.5f);
    EXPECT_EQ(sky->u_scale[0], 4.0f);
    EXPECT_EQ(sky->color_op[0], 0); // version 2 sets no operations
    EXPECT_EQ(sky->base_alpha[0], 0);

    // An unknown version leaves the record empty and out of reach by name.
    EXPECT_EQ(texture_effect_res.get(2)->name[0], '\0');
    EXPECT_EQ(texture_effect_res.get(2)->layer_count, 0);
    EXPECT_EQ(texture_effect_res.find("Future"), 0);
    // A cut-off script keeps what it had.
    EXPECT_EQ(texture_effect_res.find("cut"), 3);

    const TextureEffect* full_rec = texture_effect_res.get(4);
    EXPECT_EQ(full_rec->layer_count, 5);
    EXPECT_EQ(full_rec->stage_count[4], 5);
    EXPECT_EQ(full_rec->layer_id[4], 5);
    // The last layer and stage, both counted from 0, must hold the plain stage's three frames and
    // its "vs 3".
    EXPECT_EQ(full_rec->frame_count[TextureEffect::slot(4, 4)], 3);
    EXPECT_EQ(full_rec->v_scale[TextureEffect::slot(4, 4)], 3.0f);

    EXPECT_EQ(texture_effect_res.find("nothing"), 0);
    texture_effect_res.deinit();
    EXPECT_EQ(mem.count, blocks_before); // records, durations and index all released
    EXPECT_EQ(texture_effect_res.loaded, 0);
}

// Effects are looked up by the Name line inside the script, not by the archive member: "Water" is
// found although its member is called "A".
TEST_F(TextureEffectResTest, FindIgnoresLetterCase) {
    game.write_archive(
        "RESOURCE/texteff.res",
        {{"A", plain_effect("Water")}, {"B", plain_effect("Lava")}, {"C", plain_effect("Glass")}});
    texture_effect_res.init();
    EXPECT_EQ(texture_effect_res.find("Water"), 1);
    EXPECT_EQ(texture_effect_res.find("WATER"), 1);
    EXPECT_EQ(texture_effect_res.find("glass"), 3);
    // The whole name has to match; the beginning of "Lava" is not enough.
    EXPECT_EQ(texture_effect_res.find("Lav"), 0);
}

// Operations and arguments share one lookup, so values repeat: "Disable" and "current" both give
// 1. An unknown or empty word gives 0, which is also the value of "Diffuse", so a caller cannot
// tell the two apart by the result.
TEST(TextureEffectRes, Keywords) {
    const struct {
        const char* word;
        int32_t value;
    } cases[] = {{"Disable", 1},
                 {"MODULATE4", 6},
                 {"multiplyadd", 25},
                 {"force_dword", 0x7FFFFFFF},
                 {"current", 1},
                 {"Diffuse", 0},
                 {"texture", 2},
                 {"tfactor", 3},
                 {"specular", 4},
                 {"temp", 5},
                 {"selectmask", 15},
                 {"alphareplicate", 32},
                 {"complement", 18},
                 {"modulate3", 0},
                 {"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(TextureEffectRes::keyword_value(c.word), c.value) << c.word;
    // Wave words go through their own lookup. Unlike the keywords above, "sin" in lower case is
    // not taken for the sine wave.
    EXPECT_EQ(TextureEffectRes::wave_kind("Sin^2"), 4);
    EXPECT_EQ(TextureEffectRes::wave_kind("sin"), 0); // wave words are exact
}

TEST_F(TextureEffectResTest, TextureControls) {
    game.write_archive("RESOURCE/textctrl.res",
                       {{"BLINK", GameFolder::sample("RESOURCE/textctrl.res.lx/BLINK.TXT")},
                        {"ODD", "Name Odd\r\nPeriod soon\r\nOffset 250\r\n"}});
    texture_control_res.init();
    ASSERT_EQ(texture_control_res.count, 2);
    const TextureControl* blink = texture_control_res.get(1);
    EXPECT_EQ(blink->index, 1);
    EXPECT_STREQ(blink->name, "Blink");
    EXPECT_EQ(blink->period, 5000);
    EXPECT_EQ(blink->offset, 0);
    EXPECT_EQ(texture_control_res.get(2)->period, 0); // not a number
    // The bad period does not stop the reading: the offset on the next line is still taken.
    EXPECT_EQ(texture_control_res.get(2)->offset, 250);
    EXPECT_EQ(texture_control_res.find("BLINK"), 1);
    EXPECT_EQ(texture_control_res.find("odd"), 2);
    EXPECT_EQ(texture_control_res.find("even"), 0);
    // Numbers run from 1 to count, so one past the end gives null instead of a neighbouring
    // record.
    EXPECT_EQ(texture_control_res.get(3), nullptr);
}

TEST(TextureEffectResDeath, MissingArchiveIsFatal) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // No archive is written into this folder. EXPECT_EXIT runs init in a child process, so the
    // exit with 254 does not end the test run and the globals here stay unloaded.
    GameFolder game;
    EXPECT_EXIT(texture_effect_res.init(), ::testing::ExitedWithCode(254), "texteff.res");
    EXPECT_EXIT(texture_control_res.init(), ::testing::ExitedWithCode(254), "textctrl.res");
}

// Counts that the record cannot hold stop the engine start at once, naming the member; a
// script that ends early stops being read.
TEST(TextureEffectResDeath, CountsBeyondTheRecordAreDamage) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    GameFolder game;
    const std::vector<uint8_t> archive = damaged_fixture("texteff/texteff.res-stage-count-hang");
    // An empty fixture would mean testing something other than the damage it stands for, so the
    // test stops here.
    ASSERT_FALSE(archive.empty());
    game.write("RESOURCE/texteff.res", archive);
    // The message is matched as a regular expression. Each dot fits any character, so the pattern
    // holds whatever separator the path is printed with, and the last dot asks for one more
    // character after the member's name.
    EXPECT_EXIT(texture_effect_res.init(), ::testing::ExitedWithCode(254),
                "Damaged texture effect RESOURCE.texteff.res.X.TXT.");

    auto text = [](const std::string& name) {
        const std::vector<uint8_t> b = damaged_fixture(name);
        return std::string(b.begin(), b.end());
    };
    // Starts as a valid script, so that the frame count is the only thing wrong with it.
    std::string frames = join({"Version 1.0", "Layers 1", "Name F", "Id 1", "Stages 1", "Alpha 1", "Value 0"},
                              PLAIN_STAGE, std::size(PLAIN_STAGE));
    // The 8 is the length of "frames 3". If that line of PLAIN_STAGE changes, find returns npos
    // and replace throws. Two billion still fits a signed 32-bit integer, so the case tests a
    // count that is too large, not one that fails to parse.
    frames.replace(frames.find("frames 3"), 8, "frames 2000000000");
    // Six layers is one more than the five that the full script above loads, so that case sits
    // right at the limit.
    const struct {
        std::string member, script;
    } cases[] = {
        {"STAGES.TXT", text("texteff/stage-count-hang.txt")},
        {"LAYERS.TXT", text("texteff/layer-count-hang.txt")},
        {"SIX.TXT", "Version 2.0\r\nLayers 6\r\nName Six\r\n"},
        {"FRAMES.TXT", frames},
    };
    for (const auto& c : cases) {
        // A good effect comes first, so the error has to name the member that is damaged and not
        // merely the first one in the archive.
        game.write_archive("RESOURCE/texteff.res", {{"OK", plain_effect("Fine")}, {c.member, c.script}});
        EXPECT_EXIT(texture_effect_res.init(), ::testing::ExitedWithCode(254),
                    "Damaged texture effect RESOURCE.texteff.res." + c.member)
            << c.member;
    }
}

TEST_F(TextureEffectResTest, ReadingStopsWhereTheScriptEnds) {
    // Counts the record holds, but the text ends first: what was read is kept.
    std::string custom =
        join({"Version 1.0", "Layers 2", "Name Short", "Id 4", "Stages 5", "Alpha 9", "Value 0"}, PLAIN_STAGE,
             8, {"frames 1000", "tex t", "LayerSecondsPerFrameCustomBegin", "5", "6"});
    game.write_archive("RESOURCE/texteff.res", {{"SHORT", custom}});
    texture_effect_res.init();
    const TextureEffect* e = texture_effect_res.get(1);
    EXPECT_EQ(e->layer_id[0], 4);
    EXPECT_EQ(e->base_alpha[0], 9);
    // The counts are those the script announces, not what was read: five stages are reported
    // although the text ends within the first.
    EXPECT_EQ(e->stage_count[0], 5);
    EXPECT_EQ(e->color_op[0], 8);
    EXPECT_EQ(e->frame_count[0], 1000);
    EXPECT_EQ(e->frame_durations[0][1], 6.0f);
    // Durations the text never reached are zero, not the 50 of the "dur" line. Reading index 999
    // is valid because the array is sized by the announced 1000 frames.
    EXPECT_EQ(e->frame_durations[0][999], 0.0f);
    EXPECT_EQ(e->layer_id[1], 0); // never reached
}

TEST(TextureResources, SampleGameFolderLoads) {
    // The built sample data set holds what the engine start reads.
    char buf[4096];
    const std::string old_dir = getcwd(buf, sizeof buf) ? buf : ".";
    // The readers look for RESOURCE below the current directory, and a missing archive ends the
    // process. A failed change of directory must therefore stop the test before init.
    ASSERT_EQ(chdir(MV_GAME_DIR), 0);
    texture_effect_res.init();
    texture_control_res.init();
    texture_transform_res.load();
    EXPECT_NE(texture_effect_res.find("Scroll"), 0);
    EXPECT_NE(texture_effect_res.find("Flame"), 0);
    EXPECT_EQ(texture_control_res.find("Blink"), 1);
    EXPECT_NE(texture_transform_res.find_entry("FOUNTAIN", 0, "Water"), nullptr);
    // This test has no fixture to clean up after it, so it releases the three global readers
    // itself.
    texture_transform_res.unload();
    texture_control_res.deinit();
    texture_effect_res.deinit();
    // Going back keeps later tests in the same process from running inside the sample folder. The
    // checks above are EXPECTs, so a failed one still reaches this line.
    EXPECT_EQ(chdir(old_dir.c_str()), 0);
}
