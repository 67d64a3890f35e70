// The unit model table over the sample data and over small tables: what is read, how user
// combinations become bodies and heads, the idle actions, the detail variants, and a missing
// shipped model.
#include "../game/SampleSetTest.h"
#include "../tables/TableFixture.h"
#include "HeadBodyBytes.h"
#include "SampleItemSet.h"
#include "core/ErrorReport.h"
#include "item/MHBRes.h"
#include "item/ModelRes.h"
#include "mesh/ActorDef.h"
#include "mesh/BoneNameRes.h"
#include "mesh/Model.h"
#include "mesh/ModelDir.h"
#include "mesh/Plane.h"
#include "platform/MessageBox.h"
#include "platform/PathResolve.h"
#include "render/GameFolderDevice.h"
#include "shell/GameOption.h"
#include "tables/AnimationRes.h"
#include "tables/UniformRes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

// Declared by hand, so the type must match the definition. LooksOnDevice sets it before it loads
// any model.
extern float model_load_cap;

namespace {
void open_model_dir() {
    open_item_model_dir();
}

// Opens the sample set, the model directory and the animations, but leaves model_res.init() to
// each test, because one test must fill the user combinations first. TearDown closes the uniform
// and combination tables even for tests that never opened them, so their deinit has to accept an
// empty table.
class SampleLooks : public SampleSetTest {
protected:
    void SetUp() override {
        SampleSetTest::SetUp();
        open_model_dir();
        animation_res.init();
    }
    void TearDown() override {
        model_res.deinit();
        model_head_body_res.deinit();
        uniform_res.deinit();
        animation_res.deinit();
        model_dir.deinit();
        SampleSetTest::TearDown();
    }
};
} // namespace

TEST_F(SampleLooks, EveryRowNamesAModelOfTheGameFolder) {
    model_res.init(); // a row whose model is missing would have stopped the program
    EXPECT_TRUE(model_res.loaded);
    EXPECT_EQ(model_res.class_count(), 11);
    EXPECT_EQ(model_res.unique_count(), 12); // up to the chef look 12 a finished campaign offers
    EXPECT_EQ(model_res.body_count(), 6) << "no extra file, no user file";
    EXPECT_EQ(model_res.head_count(), 12);
    const int32_t person = animation_res.find_set("PERSON");
    ASSERT_NE(person, 0);
    // Class rows name their animation set by text; each must have resolved to the number of the
    // one set PERSON.
    for (const ModelClass& c : model_res.classes)
        EXPECT_EQ(c.anim_set, person) << c.name;
    EXPECT_EQ(model_res.get_class(6)->gender, 'F');
    for (const char* name : {"NORAH", "CHEF-003", "CHEF-004", "CHEF-006", "CHEF-007", "PERSON"})
        EXPECT_NE(model_res.find(name, 0), 0) << name;
    // Names match in either case, and class 0 searches all classes, so both calls reach the same
    // record. The next check shows that a class other than 0 narrows the search.
    EXPECT_EQ(model_res.find("norah", model_res.find_class("female_staff")), model_res.find("NORAH", 0));
    EXPECT_EQ(model_res.find("NORAH", model_res.find_class("MAN")), 0) << "another class";
    const UnitBody* chef = model_res.get_body(model_res.find_body("CHEF_M", 0));
    ASSERT_NE(chef, nullptr);
    EXPECT_EQ(chef->quality, 2);
    EXPECT_EQ(chef->has_textures, 1);
    EXPECT_STREQ(chef->texture_1, "CLOTH.TGA");
    EXPECT_STREQ(chef->folder, "MODEL\\INTERIOR\\UNIT\\");
    EXPECT_EQ(model_res.get_head(model_res.find_head("HEAD_C", 0))->quality, 1);
    const ModelTexture* coat = model_res.get_texture(model_res.find_texture("coat.tga"));
    ASSERT_NE(coat, nullptr);
    EXPECT_EQ(coat->texture_kind, ModelTexture::U_BODY);
    EXPECT_STREQ(coat->code, "CO1");
    EXPECT_EQ(model_res.get_unique(model_res.find("PERSON", 0))->idle_action, 6);
}

TEST_F(SampleLooks, TheUniformsBodyModelsResolve) {
    model_res.init();
    uniform_res.init();
    ASSERT_GT(uniform_res.rec_count, 0);
    // Record numbers run from 1 to rec_count inclusive. A uniform with a count of 0 would have no
    // body model to wear.
    for (int32_t u = 1; u <= uniform_res.rec_count; ++u) {
        const UniformInfo* info = uniform_res.get(u);
        EXPECT_GT(info->models.count, 0) << info->name;
    }
    for (const char* name : {"CHEF_M", "CHEF_F", "SERVER_M", "SERVER_F"})
        EXPECT_NE(model_res.find_body(name, 0), 0) << name;
}

// Rows a and b differ in the case of the body name and in the head, so they share a body and get
// two heads. Row c repeats the names of a with gender F, which puts it in another class and gives
// it a body and a head of its own.
TEST_F(SampleLooks, UserCombinationsShareBodiesByNameClassAndUnitType) {
    const HeadBodyRow a{"MYBODY", "MYHEAD", "CHEF", "A", 'M'};
    const HeadBodyRow b{"mybody", "OTHERHEAD", "CHEF", "B", 'M'};
    const HeadBodyRow c{"MYBODY", "MYHEAD", "CHEF", "C", 'F'};
    const HeadBodyRow none{"MYBODY", "MYHEAD", "X", "D", 'M'};
    const std::vector<uint8_t> file = head_body_file({a, b, c, none, none});
    // The combinations must be in place before model_res.init(), which appends their bodies and
    // heads to those of the tables and writes the indexes back into each combination.
    model_head_body_res.read(file.data(), file.size(), "test");
    // The unit table is not there yet: give the unit types by hand.
    const uint8_t types[] = {2, 2, 2, 0, 14};
    // Unit type 2 gives class 1 to the men and class 6 to the woman. Types 0 and 14 lie just
    // outside the range that has a class, so the last two rows add nothing to the counts below.
    for (int32_t i = 1; i <= 5; ++i)
        model_head_body_res.get(i)->unit_type = types[i - 1];
    model_res.init();
    ASSERT_EQ(model_res.body_count(), 6 + 2) << "the two men share one body";
    ASSERT_EQ(model_res.head_count(), 12 + 3);
    const HeadBodyCombo* ca = model_head_body_res.get(1);
    const HeadBodyCombo* cb = model_head_body_res.get(2);
    const HeadBodyCombo* cc = model_head_body_res.get(3);
    // The table's six bodies keep numbers 1 to 6, so the first user body is 7; heads likewise go
    // on from 13.
    EXPECT_EQ(ca->body_index, 7);
    EXPECT_EQ(cb->body_index, 7);
    EXPECT_EQ(cc->body_index, 8);
    EXPECT_EQ(ca->head_index, 13);
    EXPECT_EQ(cb->head_index, 14);
    // MYHEAD again, but for class 6, so head 13 of class 1 is not reused.
    EXPECT_EQ(cc->head_index, 15);
    for (int32_t i : {4, 5})
        EXPECT_EQ(model_head_body_res.get(i)->body_index, 0) << "unit type 0 and 14 get nothing";
    const UnitBody* body = model_res.get_body(7);
    EXPECT_EQ(body->recno, 7);
    EXPECT_EQ(body->model_class, 1);
    EXPECT_EQ(body->source, UnitBody::FROM_USER);
    EXPECT_EQ(body->quality, 1);
    EXPECT_STREQ(body->folder, "USERDATA\\HEADBODY\\");
    EXPECT_STREQ(body->model_name, "MYBODY");
    EXPECT_EQ(model_res.get_body(8)->model_class, 6);
    EXPECT_EQ(model_res.get_head(15)->model_class, 6);
}

// In each row with a class, the female class is the male one plus 5: type 1 gives 2 and 7, type 4
// gives 5 and 10. Types 0 and 14 are the neighbours of the valid range and give 0.
TEST(ModelRules, UserClassByUnitTypeAndGender) {
    struct Case {
        int32_t unit_type;
        int16_t male, female;
    };
    const Case cases[] = {{0, 0, 0},  {1, 2, 7},  {2, 1, 6},   {3, 1, 6},
                          {4, 5, 10}, {9, 5, 10}, {13, 5, 10}, {14, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(ModelRes::user_class_of(c.unit_type, 'M'), c.male) << c.unit_type;
        EXPECT_EQ(ModelRes::user_class_of(c.unit_type, 'F'), c.female) << c.unit_type;
        EXPECT_EQ(ModelRes::user_class_of(c.unit_type, 'm'), c.female) << "only 'M' is male";
    }
}

// The story number matters for P, where 1 to 13 each have their own action and the numbers just
// outside, 0 and 14, give 0. An unknown letter gives -1, and so does a lower-case one, as the
// letter is compared exactly.
TEST(ModelRules, IdleActionsByLetterAndStoryModel) {
    struct Case {
        char letter;
        int32_t story;
        int16_t idle;
    };
    const Case cases[] = {{'A', 0, 6},    {'B', 3, 7},    {'F', 0, 8},    {'X', 0, -1},   {'a', 0, -1},
                          {'P', 0, 0},    {'P', 1, 9},    {'P', 2, 254},  {'P', 3, 260},  {'P', 4, 264},
                          {'P', 5, 271},  {'P', 6, 275},  {'P', 7, 279},  {'P', 8, 283},  {'P', 9, 288},
                          {'P', 10, 297}, {'P', 11, 302}, {'P', 12, 306}, {'P', 13, 311}, {'P', 14, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ModelRes::idle_action_of(c.letter, c.story), c.idle) << c.letter << " " << c.story;
}

// Detail 2 tries "#3", then "#2", then the plain name; detail 1 starts at "#2"; detail 0 takes the
// plain name at once. TWO at detail 2 has no "#3" file with the wanted extension, so it ends at
// TWO#2. The plain name is returned even when no such file exists, as for NONE.
TEST(ModelRules, DetailVariantsFallBackToThePlainName) {
    FileTestDir tmp;
    const std::filesystem::path here = std::filesystem::current_path();
    // Relative game paths are looked up from the current folder, so each change of folder, here
    // and at the end, is followed by a flush of the path resolver.
    std::filesystem::current_path(tmp.dir);
    resolve_game_path_flush();
    tmp.write("U/BOTH#3.AM1", {1});
    tmp.write("U/BOTH#2.AM1", {1});
    tmp.write("U/TWO#2.AM1", {1});
    tmp.write("U/TWO#3.SMO", {1}); // another extension does not count
    struct Case {
        const char* name;
        int32_t detail;
        const char* chosen;
    };
    const Case cases[] = {{"BOTH", 2, "BOTH#3"}, {"BOTH", 1, "BOTH#2"}, {"BOTH", 0, "BOTH"},
                          {"TWO", 2, "TWO#2"},   {"TWO", 1, "TWO#2"},   {"TWO", 0, "TWO"},
                          {"NONE", 2, "NONE"},   {"NONE", 1, "NONE"}};
    // Room for 20 characters and the terminating zero.
    char out[21];
    for (const Case& c : cases) {
        ModelRes::detail_name(out, "U\\", c.name, ".AM1", c.detail);
        EXPECT_STREQ(out, c.chosen) << c.name << " at " << c.detail;
    }
    ModelRes::detail_name(out, "U\\", "ABCDEFGHIJKLMNOPQRSTUV", ".AM1", 0);
    EXPECT_STREQ(out, "ABCDEFGHIJKLMNOPQRST") << "cut to 20 characters";
    std::filesystem::current_path(here);
    resolve_game_path_flush();
}

namespace {
// Each header gives its columns as name, type and width. The rows handed to tables() are plain
// comma-separated text in this column order, so a moved column shifts the meaning of each row
// below.
const char* const M_CLASS = "NAME:C:20,GENDER:C:1,LETTERB:C:1,LETTERC:C:1,ANIMSET:C:20,USERANIM:C:20\n";
const char* const M_TEX = "NAME:C:20,KIND:C:8,FILE:C:20,CODE:C:3\n";
const char* const M_UNIQ =
    "CLASS:C:20,UNIT:C:8,MODEL:C:20,IDLE:C:1,FLAG:C:1,ACTION1:C:20,ACTION2:C:20,ACT2TIME:N:4,ACTION3:C:20\n";
const char* const M_BODY =
    "CLASS:C:20,UNIT:C:8,MODEL:C:20,QUALITY:C:8,TEXTURED:C:1,TEXTURE1:C:20,TEXTURE2:C:20,TEXTURE3:C:20\n";
const char* const M_HEAD = "CLASS:C:20,UNIT:C:8,MODEL:C:20,QUALITY:C:20,TEXTURED:C:1,TEXTURE:C:20\n";

// Runs the model table over rows written by the test itself. The fixture supplies the folder and
// the model files the rows may name; a test calls tables() first and model_res.init() after it,
// with any extra file written in between.
class SmallLooks : public TableFolder {
protected:
    void SetUp() override {
        TableFolder::SetUp();
        platform_message_box_reset_log();
        resolve_game_path_flush();
        // One byte each is enough, because init only needs the files to exist; the models
        // themselves are read on first use.
        for (const char* f :
             {"MODEL/INTERIOR/UNIT/B.AM1", "MODEL/INTERIOR/UNIT/H.SMO", "MODEL/INTERIOR/UNIT/U.AM1"})
            tmp.write(f, {1});
    }
    void TearDown() override {
        model_res.deinit();
        TableFolder::TearDown();
    }
    // Classes and textures are the same for each test: MAN is class 1, WOMAN class 2, CLOTH.TGA
    // texture 1 and FACE.TGA texture 2. An empty argument leaves a table with a header and no
    // rows.
    void tables(const std::string& uniq, const std::string& body, const std::string& head) {
        write_set(
            {{"M_CLASS", table_of(std::string(M_CLASS) + "MAN,M,M,M,,\nWOMAN,F,F,F,,\n")},
             {"M_TEX", table_of(std::string(M_TEX) + "CLOTH,U_BODY,cloth.tga,c1\nFACE,odd,FACE.TGA,F\n")},
             {"M_UNIQ", table_of(std::string(M_UNIQ) + uniq)},
             {"M_BODY", table_of(std::string(M_BODY) + body)},
             {"M_HEAD", table_of(std::string(M_HEAD) + head)}});
        // The set is opened only once its files are written.
        open_set();
    }
};
} // namespace

TEST_F(SmallLooks, RowsNamingAnUnknownClassOrTextureAreSkippedWithAWarning) {
    tables("MAN,X,U,F,y,,,2,\nELF,X,U,A,N,,,0,\n",
           "WOMAN,X,B,high,Y,CLOTH.TGA,,\nMAN,X,B,LOW,Y,SILK.TGA,,\nMAN,X,B,low,n,SILK.TGA,,\n",
           "ELF,X,H,MEDIUM,N,\nWOMAN,X,H,MEDIUM,Y,FACE.TGA\n");
    model_res.init();
    EXPECT_EQ(platform_message_box_shown_count(), 3);
    // The last warning comes from M_HEAD, so the heads are read after the unique models and the
    // bodies.
    EXPECT_NE(platform_message_box_last_text().find("M_HEAD"), std::string::npos);
    ASSERT_EQ(model_res.unique_count(), 1);
    const UniqueModel* u = model_res.get_unique(1);
    // Letter F gives idle action 8.
    EXPECT_EQ(u->idle_action, 8);
    EXPECT_EQ(u->flag_y, 1);
    // The table's 2 is stored multiplied by 1000.
    EXPECT_EQ(u->action_2_time, 2000);
    ASSERT_EQ(model_res.body_count(), 2);
    // Written "high" in the row: quality words are read in either case.
    EXPECT_EQ(model_res.get_body(1)->quality, 3);
    // The dropped row leaves no gap: the third row of the table becomes record 2.
    EXPECT_EQ(model_res.get_body(2)->recno, 2);
    EXPECT_EQ(model_res.get_body(2)->has_textures, 0);
    EXPECT_STREQ(model_res.get_body(2)->texture_1, "") << "textures are read only when marked";
    ASSERT_EQ(model_res.head_count(), 1);
    EXPECT_EQ(model_res.get_head(1)->model_class, 2);
    // The kind "odd" is unknown, which makes the texture OTHER and raises no warning.
    EXPECT_EQ(model_res.get_texture(2)->texture_kind, ModelTexture::OTHER);
    // File name and code are stored in capitals, though the row has "cloth.tga" and "c1".
    EXPECT_STREQ(model_res.get_texture(1)->file_name, "CLOTH.TGA");
    EXPECT_STREQ(model_res.get_texture(1)->code, "C1");
}

TEST_F(SmallLooks, AnExtraBodyFileFollowsTheTable) {
    tables("", "MAN,X,B,LOW,N,,,\n", "MAN,X,H,LOW,N,\n");
    tmp.write("TEXTURE/M_BODYx.DBF", table_of(std::string(M_BODY) + "WOMAN,X,B,MEDIUM,N,,,\n"));
    // The extra file was written after the set was opened, so the resolver is flushed before init
    // looks for it.
    resolve_game_path_flush();
    model_res.init();
    ASSERT_EQ(model_res.body_count(), 2);
    EXPECT_EQ(model_res.get_body(1)->source, UnitBody::FROM_TABLE);
    EXPECT_EQ(model_res.get_body(2)->source, UnitBody::FROM_EXTRA);
    EXPECT_EQ(model_res.get_body(2)->model_class, 2);
    EXPECT_EQ(model_res.head_count(), 1);
}

// The first body row names a file that exists, so the message must come from the second.
// EXPECT_EXIT runs the block in a child process and matches the text against its error output;
// should init return, exit(0) gives the wrong code and the test fails. The expected code is cut to
// 8 bits, as much as an exit status carries.
TEST_F(SmallLooks, AMissingShippedModelStopsTheProgramNamingIt) {
    tables("", "MAN,X,B,LOW,N,,,\nMAN,X,GONE,LOW,N,,,\n", "");
    EXPECT_EXIT(
        {
            model_res.init();
            std::exit(0);
        },
        testing::ExitedWithCode(uint8_t(ErrorReport::FATAL_EXIT_CODE)), "Cannot find Item : GONE");
}

namespace {
// Loads real models on a device. The bone names, the load cap and the open set come before the
// model tables, and TearDown closes the tables in the opposite order while the device still
// exists.
class LooksOnDevice : public GameFolderDevice {
protected:
    void SetUp() override {
        GameFolderDevice::SetUp();
        bone_name_res.init(bone_name_builtin, BONE_NAME_BUILTIN_COUNT);
        model_load_cap = 500.0f;
        game_set.init();
        game_set.open_set(game_set.find_set("STD"));
        open_model_dir();
        animation_res.init();
        model_res.init();
    }
    void TearDown() override {
        model_res.deinit();
        animation_res.deinit();
        model_dir.deinit();
        game_set.deinit();
        // The detail option is global and the test leaves it at 0, so it is put back for the tests
        // that follow.
        game_option.field_17 = 2;
        GameFolderDevice::TearDown();
    }
};
} // namespace

TEST_F(LooksOnDevice, ModelsLoadOnFirstUseByDetailAndAreFreed) {
    struct Case {
        uint8_t detail;
        // The "#2" variant's legs are one triangle; figures are slabs: a front and a back, and
        // four corners of side for each edge round the body's five and the legs' three or four.
        int32_t vertices;
    };
    // With triangle legs a figure has 5 + 3 = 8 edges: 16 vertices for front and back and 32 for
    // the sides, 48 in all. With four-edged legs it has 9 edges, so 18 + 36 = 54.
    for (const Case& c : {Case{2, 16 + 4 * 8}, Case{1, 16 + 4 * 8}, Case{0, 18 + 4 * 9}}) {
        // Set before get_model(), because the variant is chosen at loading. Without free_model()
        // at the end of each round, the next round would get the model already loaded.
        game_option.field_17 = c.detail;
        UnitBody* chef = model_res.get_body(model_res.find_body("CHEF_M", 0));
        ActorDef* def = chef->get_model();
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(chef->get_model(), def) << "loaded once";
        EXPECT_EQ(def->model->kind, Model::ANIMATED);
        EXPECT_EQ(def->model->mesh->vertex_count, c.vertices) << int(c.detail);
        chef->free_model();
        EXPECT_EQ(chef->model, nullptr);
    }
    UnitHead* head = model_res.get_head(model_res.find_head("HEAD_F", 0));
    ASSERT_NE(head->get_model(), nullptr);
    // The first model is the head's ActorDef, the second the Model inside it. Heads load as static
    // models, unlike the animated bodies.
    EXPECT_EQ(head->model->model->kind, Model::STATIC);
    UniqueModel* norah = model_res.get_unique(model_res.find("NORAH", 0));
    ASSERT_NE(norah->get_model(), nullptr);
    EXPECT_NE(norah->model->model->bone_tree, nullptr);
    ModelTexture* cloth = model_res.get_texture(model_res.find_texture("CLOTH.TGA"));
    EXPECT_NE(cloth->get_texture(), nullptr);
    // Called while the head, NORAH and the cloth texture are still loaded, so deinit has to
    // release them itself. TearDown calls it a second time, on a table already empty.
    model_res.deinit();
    EXPECT_EQ(model_res.body_count(), 0);
}
