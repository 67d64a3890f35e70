// Reading texture-coordinate animation texts from the archive and from loose .TTI files.
#include "GameFolder.h"
#include "core/Mem.h"
#include "render/TexStageAnim.h"
#include "render/TextureTransformRes.h"
#include "render/UvCurve.h"

#include <gtest/gtest.h>

namespace {

// Writes .TTI texts into a scratch game folder, loads them into the global texture_transform_res
// and checks the models, curves and entries that come out. Texts must be in place before load(),
// which reads loose files and the archive in one go. A model owns a list of curves, and the stages
// of its entries point into that list by index. Since the store is global, TearDown unloads it so
// that no model reaches the next test. The death tests do without this fixture, because their
// load() ends the process.
class TextureTransformResTest : public ::testing::Test {
protected:
    void TearDown() override { texture_transform_res.unload(); }
    GameFolder game;
};

// Builds a complete text around the two sections that vary. The closing tags follow directly, so
// curves and animuv must bring their own line ends. The kind is fixed to Static, which the
// look-ups in these tests ask for as 0.
std::string model_text(const char* version, const char* name, const char* curves, const char* animuv) {
    return std::string("[HEADER]\r\nVersion = ") + version + "\r\n[MODEL]\r\nName = " + name +
           "\r\nKind = Static\r\n[CURVE]\r\n" + curves + "[/CURVE]\r\n[ANIMUV]\r\n" + animuv +
           "[/ANIMUV]\r\n";
}

} // namespace

TEST_F(TextureTransformResTest, SampleText) {
    game.write_text("RESOURCE/FOUNTAIN.TTI", GameFolder::sample("RESOURCE/FOUNTAIN.TTI"));
    texture_transform_res.load();
    ASSERT_EQ(texture_transform_res.model_count, 1);
    // The look-up ignores case, here and for the sub-names below.
    const TexTranModel* model = texture_transform_res.find_model("fountain", 0);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->version, 1.1f);
    EXPECT_EQ(model->kind, 0);
    EXPECT_EQ(model->number, 1);
    EXPECT_EQ(model->curve_count, 2);
    ASSERT_EQ(model->entry_count, 2);

    const TexTranEntry* water = texture_transform_res.find_entry("FOUNTAIN", 0, "water");
    ASSERT_NE(water, nullptr);
    // The store-wide look-up and the model's own one lead to the same object, not to a copy.
    EXPECT_EQ(water, model->find_entry(0, "WATER"));
    ASSERT_EQ(water->count, 1);
    EXPECT_EQ(water->materials[0], 1);
    EXPECT_EQ(water->stage_numbers[0], 0);
    const TexStageAnim* anim = water->stages[0];
    // Stages share the model's curve objects, so these pointers are only good until unload().
    EXPECT_EQ(anim->u_curve, model->curves[0]);
    EXPECT_EQ(anim->v_curve, nullptr); // curve -1: u only
    D3DMATRIX m;
    // The u offset lands in _31, the third row, where a two-component texture coordinate picks up
    // its translation.
    EXPECT_FLOAT_EQ(anim->get_matrix(m, 2500)._31, 0.25f);

    const TexTranEntry* sway = model->find_entry(1, "Sway");
    ASSERT_NE(sway, nullptr);
    EXPECT_EQ(sway->stages[0]->address_v, 2);      // MIRROR
    EXPECT_EQ(model->find_entry(2, "Sway"), sway); // kind only matters for single-entry models
    EXPECT_EQ(model->find_entry(0, "Rain"), nullptr);
}

TEST_F(TextureTransformResTest, StageBlockForms) {
    // Only version 1.1 reads the loop flags and addressing modes.
    const char* curves = "{ CONST 0.5 0.25 }\r\n{ CONST2 0 1 300 }\r\n{ LINEAR 0 0 1 1000 }\r\n"
                         "{ SIN 0 1 1 1000 0 }\r\n{ cos 0 1 1 1000 0 }\r\n{ COMPOSE 2 0 9 }\r\n";
    game.write_text(
        "RESOURCE/A.TTI",
        model_text(
            "1.1", "Eleven", curves,
            "( Name Loops )\r\n{ 2 3 2 4 0 1 clamp bogus }\r\n{ 5 1 5 -1 1 0 border MirrorOnce }\r\n"));
    // The lower-case extension is deliberate: the model count of 3 below holds only if .tti is
    // found as well. This block names curve 9, which the model does not have.
    game.write_text("RESOURCE/B.tti", model_text("1.2", "Twelve", curves, "{ 0 0 9 2 }\r\n"));
    game.write_text("RESOURCE/C.TTI", model_text("1.0", "Ten", curves, "( Name X )\r\n{ 0 1 2 3 }\r\n"));
    texture_transform_res.load();
    ASSERT_EQ(texture_transform_res.model_count, 3);

    const TexTranModel* eleven = texture_transform_res.find_model("ELEVEN", 0);
    ASSERT_NE(eleven, nullptr);
    EXPECT_EQ(eleven->curve_count, 6);
    // CONST adds its two numbers, 0.5 + 0.25, and gives the same value at whatever time is asked.
    EXPECT_EQ(eleven->curves[0]->evaluate(12345), 0.75f);
    EXPECT_EQ(eleven->curves[1]->duration, 300u);
    EXPECT_NEAR(eleven->curves[4]->evaluate(0), 1.0f, 1e-6f); // the cosine starts high
    // The compose took curves 2 and 0 (defined before it) and skipped 9.
    EXPECT_EQ(eleven->curves[5]->duration, 1000u);
    // Halfway through the 1000 the result is 0.5; the 0.75 of the constant curve does not show at
    // this time.
    EXPECT_FLOAT_EQ(eleven->curves[5]->evaluate(500), 0.5f);

    const TexTranEntry* loops = eleven->find_entry(0, "loops");
    ASSERT_NE(loops, nullptr);
    ASSERT_EQ(loops->count, 2);
    const TexStageAnim* a = loops->stages[0];
    // The block { 2 3 2 4 0 1 clamp bogus } reads as material 2, stage 3, u curve 2, v curve 4,
    // loop flags 0 and 1, then the two addressing words. Curve numbers count from 0.
    EXPECT_EQ(loops->materials[0], 2);
    EXPECT_EQ(loops->stage_numbers[0], 3);
    EXPECT_EQ(a->u_curve, eleven->curves[2]);
    EXPECT_EQ(a->v_curve, eleven->curves[4]);
    EXPECT_EQ(a->loop_u, 0);
    EXPECT_EQ(a->loop_v, 1);
    EXPECT_EQ(a->address_u, 3);
    EXPECT_EQ(a->address_v, 1); // unknown word: wrap
    // From the second block: border gives 4, MirrorOnce gives 5, and the v curve -1 means no
    // curve.
    EXPECT_EQ(loops->stages[1]->address_u, 4);
    EXPECT_EQ(loops->stages[1]->address_v, 5);
    EXPECT_EQ(loops->stages[1]->v_curve, nullptr);

    // Texts of other versions, older or newer, get the defaults: both directions loop and both
    // wrap (1). Their stage blocks hold just the first four numbers.
    for (const char* name : {"Twelve", "Ten"}) {
        const TexTranModel* m = texture_transform_res.find_model(name, 0);
        ASSERT_NE(m, nullptr) << name;
        ASSERT_EQ(m->entry_count, 1);
        const TexStageAnim* s = texture_transform_res.get_entry(m->entry_list[0])->stages[0];
        EXPECT_EQ(s->loop_u, 1);
        EXPECT_EQ(s->loop_v, 1);
        EXPECT_EQ(s->address_u, 1);
        EXPECT_EQ(s->address_v, 1);
    }
    const TexTranModel* twelve = texture_transform_res.find_model("twelve", 0);
    // A curve number outside the list leaves the pointer null and does not fail the load, so users
    // of a stage must expect a missing curve.
    EXPECT_EQ(texture_transform_res.get_entry(twelve->entry_list[0])->stages[0]->u_curve, nullptr); // 9: none
    // A single-entry model answers any sub-name for kinds 0 and 1 only.
    EXPECT_NE(twelve->find_entry(0, "anything"), nullptr);
    EXPECT_NE(twelve->find_entry(1, nullptr), nullptr);
    EXPECT_EQ(twelve->find_entry(2, nullptr), nullptr);
}

TEST_F(TextureTransformResTest, ArchiveFoldersCommentsAndDuplicates) {
    const std::string curves = "; the only curve\r\n{ LINEAR 0 0 1 1000 }\r\n";
    game.write_archive("RESOURCE/textran.res",
                       {{"SHIP.TTI", model_text("1.0", "Ship", curves.c_str(),
                                                "( n Deck )\r\n{ 0 0 0 0 }\r\n; between entries\r\n"
                                                "; and another\r\n( n Sail )\r\n{ 1 0 0 0 }\r\n")},
                        {"EMPTY.TTI", model_text("1.0", "Bare", curves.c_str(), "( n Nothing )\r\n")}});
    // Subfolders are searched at any depth used here, and only .TTI texts count: two from the
    // archive, this one and BLANK.TTI make the 4 models below, while NOTES.TXT is passed over.
    game.write_text("RESOURCE/sub/deeper/SHIP2.TTI",
                    model_text("1.0", "SHIP", curves.c_str(), "{ 2 0 0 0 }\r\n"));
    game.write_text("RESOURCE/sub/NOTES.TXT", "[MODEL]\r\nName = Ignored\r\n");
    // A text without sections gives an empty model, without error.
    game.write_text("RESOURCE/sub/BLANK.TTI", "nothing here\r\n");
    texture_transform_res.load();

    EXPECT_EQ(texture_transform_res.model_count, 4);
    EXPECT_EQ(texture_transform_res.find_model("Ignored", 0), nullptr);
    const TexTranModel* ship = texture_transform_res.get_model(1);
    // This comparison is case-sensitive and so tells the archive's "Ship" from the loose text's
    // "SHIP".
    EXPECT_STREQ(ship->name, "Ship");
    ASSERT_EQ(ship->entry_count, 2);
    // Sorted by sub-name: Deck, Sail.
    EXPECT_STREQ(texture_transform_res.get_entry(ship->entry_list[1])->sub_name, "Sail");
    // Sail comes from the archive's text and the unnamed entry below from the loose one. Both are
    // found under the same model name, so the entry look-up is not tied to whichever model
    // find_model returns.
    EXPECT_NE(texture_transform_res.find_entry("ship", 0, "SAIL"), nullptr);
    EXPECT_EQ(texture_transform_res.find_entry("ship", 0, "Mast"), nullptr);

    // Both texts of the model Ship load; a look-up gives one of them.
    const TexTranModel* found = texture_transform_res.find_model("ship", 0);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(strcasecmp(found->name, "ship"), 0);
    EXPECT_NE(texture_transform_res.find_entry("SHIP", 0, nullptr), nullptr); // the unnamed entry

    // An entry without stage blocks keeps an empty model name.
    const TexTranModel* bare = texture_transform_res.find_model("Bare", 0);
    ASSERT_NE(bare, nullptr);
    // The entry still belongs to its model's entry_list, though a look-up by the model's name
    // misses it. Code that needs such an entry has to go through the list.
    ASSERT_EQ(bare->entry_count, 1);
    const TexTranEntry* nothing = texture_transform_res.get_entry(bare->entry_list[0]);
    EXPECT_EQ(nothing->model_name[0], '\0');
    EXPECT_EQ(nothing->kind, -1);
    EXPECT_EQ(texture_transform_res.find_entry("Bare", 0, "Nothing"), nullptr);
    EXPECT_EQ(texture_transform_res.find_entry("", 0, "nothing"), nothing);
}

TEST_F(TextureTransformResTest, UnloadReleasesEverything) {
    // Taken before the first load, so the comparison after unload() covers all that loading
    // allocated.
    const int32_t blocks_before = mem.count;
    game.write_text("RESOURCE/FOUNTAIN.TTI", GameFolder::sample("RESOURCE/FOUNTAIN.TTI"));
    // COMPOSE names curve 0 twice and the stage uses it once more. The block count returns to its
    // old value only if such a shared curve is freed exactly once.
    game.write_text("RESOURCE/X.TTI", model_text("1.1", "X", "{ LINEAR 0 0 1 10 }\r\n{ COMPOSE 0 0 }\r\n",
                                                 "{ 0 0 0 1 1 1 wrap wrap }\r\n"));
    texture_transform_res.load();
    EXPECT_GT(mem.count, blocks_before);
    texture_transform_res.unload();
    EXPECT_EQ(mem.count, blocks_before);
    EXPECT_EQ(texture_transform_res.model_count, 0);
    EXPECT_EQ(texture_transform_res.find_model("X", 0), nullptr);
    // TearDown releases this second load.
    texture_transform_res.load(); // loads again after an unload
    EXPECT_NE(texture_transform_res.find_model("X", 0), nullptr);
}

TEST(TextureTransformResDeath, DamagedTextsAreFatal) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    {
        // The threadsafe style runs the test again in a new process, so each block sets up its own
        // folder there before load() exits with 254. The parent process never loads anything and
        // needs no unload.
        GameFolder game;
        game.write_text("RESOURCE/BAD.TTI", model_text("1.0", "Bad", "{ SPLINE 0 1 }\r\n", ""));
        EXPECT_EXIT(texture_transform_res.load(), ::testing::ExitedWithCode(254),
                    "unknown token in .*BAD.TTI");
    }
    {
        GameFolder game;
        // The curve itself is well formed; the error is that [ANIMUV] starts while [CURVE] is
        // still open.
        game.write_text("RESOURCE/CURVE.TTI", "[CURVE]\r\n{ CONST 0 1 }\r\n[ANIMUV]\r\n");
        EXPECT_EXIT(texture_transform_res.load(), ::testing::ExitedWithCode(254),
                    "syntax error in .*CURVE.TTI");
    }
    {
        GameFolder game;
        // A section closed by another section's tag is fatal too. For an archived text the message
        // has to name both the archive and the member, or the damaged text could not be found.
        game.write_archive("RESOURCE/textran.res", {{"M.TTI", "[ANIMUV]\r\n{ 0 0 0 0 }\r\n[/CURVE]\r\n"}});
        EXPECT_EXIT(texture_transform_res.load(), ::testing::ExitedWithCode(254),
                    "syntax error in .*textran.res.*M.TTI");
    }
}
