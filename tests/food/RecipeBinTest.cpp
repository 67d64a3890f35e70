// RESOURCE\RECIPE.BIN: the byte image of the recipe resource, when it is used, when it is
// written, and the copies that are refused.
#include "RecipeFixture.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {
namespace fs = std::filesystem;

// Reads a whole file as bytes, which the tests use to see whether RECIPE.BIN on disk was
// rewritten. The tests turn the loaded recipe_res into an image with write_bin, read it back into
// a second resource and compare the two field by field. Damaged images are made by changing bytes
// or by editing a loaded resource and writing it again. The last two tests put an image on disk,
// set its time against that of STD.SET, and watch which source init takes.
std::vector<uint8_t> read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Every field of two resources, record by record.
void expect_same(const RecipeRes& a, const RecipeRes& b) {
    // A failed ASSERT leaves this helper only, and the calling test carries on. It is needed so
    // that the loop does not index past the end of the shorter list.
    ASSERT_EQ(a.classes.size(), b.classes.size());
    for (size_t i = 0; i < a.classes.size(); ++i) {
        EXPECT_EQ(a.classes[i].id, b.classes[i].id);
        EXPECT_STREQ(a.classes[i].code, b.classes[i].code);
        EXPECT_STREQ(a.classes[i].name, b.classes[i].name);
    }
    ASSERT_EQ(a.types.size(), b.types.size());
    // Types are compared as raw memory, so the unused bytes of a record have to agree too.
    for (size_t i = 0; i < a.types.size(); ++i)
        EXPECT_EQ(std::memcmp(&a.types[i], &b.types[i], sizeof a.types[i]), 0) << i;
    ASSERT_EQ(a.recipes.size(), b.recipes.size());
    for (size_t i = 0; i < a.recipes.size(); ++i) {
        const RecipeInfo &x = a.recipes[i], &y = b.recipes[i];
        SCOPED_TRACE(x.code);
        EXPECT_EQ(x.id, y.id);
        EXPECT_STREQ(x.code, y.code);
        EXPECT_STREQ(x.name, y.name);
        EXPECT_STREQ(x.display_name, y.display_name);
        EXPECT_EQ(x.base_rating, y.base_rating);
        EXPECT_EQ(x.price, y.price);
        EXPECT_EQ(x.sandbox_start, y.sandbox_start);
        EXPECT_EQ(x.on_plate, y.on_plate);
        EXPECT_EQ(x.main_step_count, y.main_step_count);
        // The whole array is compared, including the entries past main_step_count.
        EXPECT_EQ(std::memcmp(x.main_steps, y.main_steps, sizeof x.main_steps), 0);
        EXPECT_EQ(x.step_count, y.step_count);
        EXPECT_EQ(std::memcmp(x.steps, y.steps, sizeof x.steps), 0);
        EXPECT_EQ(x.eating_action, y.eating_action);
        EXPECT_EQ(x.eating_time, y.eating_time);
        EXPECT_EQ(x.grade, y.grade);
        EXPECT_EQ(x.graded, y.graded);
        EXPECT_EQ(x.class_list, y.class_list);
        EXPECT_EQ(x.type_list, y.type_list);
        ASSERT_EQ(x.ingredients.size(), y.ingredients.size());
        for (size_t k = 0; k < x.ingredients.size(); ++k) {
            const RecipeIngredient &e = x.ingredients[k], &f = y.ingredients[k];
            EXPECT_EQ(e.position, f.position);
            EXPECT_EQ(e.recipe, f.recipe);
            EXPECT_EQ(e.ingredient, f.ingredient);
            EXPECT_EQ(e.amount, f.amount);
            EXPECT_EQ(e.table_weight, f.table_weight);
            // Weights are compared exactly, without a tolerance: a round trip has to give back the
            // same value, not a close one.
            EXPECT_EQ(e.weight, f.weight);
            EXPECT_EQ(e.optional, f.optional);
        }
    }
}

class RecipeCache : public Kitchen {
protected:
    void SetUp() override {
        Kitchen::SetUp();
        load_kitchen();
    }
    void TearDown() override {
        copy.deinit();
        Kitchen::TearDown();
    }
    // Kept apart from the global recipe_res, so that an image can be loaded here and compared with
    // the resource it came from.
    RecipeRes copy;
};
} // namespace

// The copy's length is what its counts say: a recipe without lists is its 267-byte block.
TEST_F(RecipeCache, ARoundTripReproducesTheResource) {
    const std::vector<uint8_t> image = recipe_res.write_bin();
    // The image has 20 bytes of header, then 26 for a class and 38 for a type.
    size_t expected = 20 + 26 * recipe_res.classes.size() + 38 * recipe_res.types.size();
    // A recipe with two ingredients, one class and one type takes 267 + 40 + 4 = 311 bytes.
    for (const RecipeInfo& r : recipe_res.recipes)
        expected += 267 + 20 * r.ingredients.size() + 2 * (r.class_list.size() + r.type_list.size());
    EXPECT_EQ(image.size(), expected);
    // One block: a recipe without lists is its 267 bytes; SPLIT's lists follow its block.
    for (const char* code : {"EMPTY", "SPLIT"}) {
        const RecipeInfo& r = recipe(code);
        std::vector<uint8_t> block;
        r.write_bin(block);
        const size_t lists = 20 * r.ingredients.size() + 2 * (r.class_list.size() + r.type_list.size());
        EXPECT_EQ(block.size(), 267 + lists) << code;
        // The code starts at offset 2 of the block and ends with a zero byte.
        EXPECT_EQ(std::strcmp(reinterpret_cast<const char*>(block.data() + 2), code), 0);
        block.push_back(0xAB); // what follows the block is not its own
        RecipeInfo back;
        // The result is the number of bytes used, without the extra one, so a reader can step from
        // one block to the next.
        EXPECT_EQ(back.read_bin(block.data(), int32_t(block.size())), int32_t(267 + lists)) << code;
        EXPECT_EQ(back.ingredients.size(), r.ingredients.size());
        // One byte less than the block needs gives -1, not a smaller count.
        EXPECT_EQ(back.read_bin(block.data(), int32_t(266 + lists)), -1) << code;
    }

    ASSERT_TRUE(copy.read_bin(image.data(), int32_t(image.size())));
    expect_same(recipe_res, copy);
    EXPECT_EQ(copy.write_bin(), image);
    // Weights the grading computed travel with it; the graded recipe's stay uncomputed.
    const RecipeInfo& g2 = *copy.get_recipe(copy.find_recipe("G2"));
    EXPECT_NEAR(g2.get_ingredient(1)->weight, 0.6666667f, 1e-6);
    // A weight of -1 means that none was computed, and this has to survive the trip as well.
    EXPECT_EQ(copy.get_recipe(copy.find_recipe("GRADED"))->get_ingredient(1)->weight, -1.0f);
    EXPECT_STREQ(g2.model_name(), "G2");
}

// A copy of another length or version is refused and leaves the resource empty.
TEST_F(RecipeCache, DamagedCopiesAreRefused) {
    const std::vector<uint8_t> image = recipe_res.write_bin();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The 20 bytes of the header still carry the counts, so they promise records that do not
    // follow.
    std::vector<Case> cases = {{"empty", {}}, {"header only", {image.begin(), image.begin() + 20}}};
    cases.push_back({"one byte short", {image.begin(), image.end() - 1}});
    cases.push_back({"one byte more", image});
    // The length has to fit exactly: a byte too many is refused just like one too few.
    cases.back().bytes.push_back(0);
    cases.push_back({"other version", image});
    // This flips the lowest bit of the first byte, where the version starts.
    cases.back().bytes[0] ^= 1;
    cases.push_back({"negative count", image});
    // 0xFF in the high byte of the count sets its sign bit.
    cases.back().bytes[13] = 0xFF; // recipe count
    cases.push_back({"class number beyond the classes", image});
    // TIES's first class link: the last recipe block's lists come last, so patch through a copy.
    {
        // The place of a list in the image depends on the lists before it, so the number is
        // changed in a loaded resource and written again. The length stays right, which leaves the
        // bad number as the one reason to refuse.
        RecipeRes bad;
        ASSERT_TRUE(bad.read_bin(image.data(), int32_t(image.size())));
        bad.get_recipe(bad.find_recipe("TIES"))->class_list[0] = 7;
        cases.back().bytes = bad.write_bin();
    }
    cases.push_back({"unknown ingredient", image});
    {
        RecipeRes bad;
        ASSERT_TRUE(bad.read_bin(image.data(), int32_t(image.size())));
        bad.get_recipe(bad.find_recipe("G2"))->ingredients[0].ingredient = 99;
        cases.back().bytes = bad.write_bin();
    }
    for (const Case& c : cases) {
        // Filled anew in each pass, so that the empty result below is the work of the refusal.
        ASSERT_TRUE(copy.read_bin(image.data(), int32_t(image.size())));
        EXPECT_FALSE(copy.read_bin(c.bytes.data(), int32_t(c.bytes.size()))) << c.what;
        EXPECT_EQ(copy.get_count(), 0) << c.what;
        EXPECT_TRUE(copy.classes.empty()) << c.what;
    }
}

// Which source init takes, by the copy's time against the data set's and the two markers, and
// whether it writes a fresh copy. The copy on disk is marked so that its use shows.
TEST_F(RecipeCache, FreshnessAndMarkersChooseTheSource) {
    RecipeRes marked;
    const std::vector<uint8_t> image = recipe_res.write_bin();
    ASSERT_TRUE(marked.read_bin(image.data(), int32_t(image.size())));
    // The name is changed in the copy alone, while the tables still give the old one, so the name
    // found after init tells which source was used.
    std::strcpy(marked.get_recipe(1)->display_name, "FROM THE COPY");
    const std::vector<uint8_t> marked_image = marked.write_bin();
    const fs::file_time_type set_time = fs::last_write_time("RESOURCE/STD.SET");

    enum Age { OLDER, EQUAL, NEWER };
    struct Case {
        Age age;
        bool regen, gen;
        bool from_copy, rewritten;
    };
    // The copy is used when it is not older than STD.SET and REGENBIN.SYS is absent; equal times
    // count as current. GENBIN.SYS matters when the copy is not used: what the tables gave is then
    // written out. In the last case REGENBIN.SYS rules out a newer copy and GENBIN.SYS has it
    // replaced.
    for (const Case& c : {Case{OLDER, false, false, false, false}, Case{EQUAL, false, false, true, false},
                          Case{NEWER, false, false, true, false}, Case{OLDER, true, false, false, false},
                          Case{EQUAL, true, false, false, false}, Case{NEWER, true, false, false, false},
                          Case{OLDER, false, true, false, true}, Case{EQUAL, false, true, true, false},
                          Case{NEWER, false, true, true, false}, Case{NEWER, true, true, false, true}}) {
        SCOPED_TRACE(testing::Message() << "age " << c.age << " regen " << c.regen << " gen " << c.gen);
        tmp.write("RESOURCE/RECIPE.BIN", marked_image);
        // The time is set after the write, which would otherwise leave the present time on the
        // file.
        fs::last_write_time("RESOURCE/RECIPE.BIN", set_time + std::chrono::seconds(c.age == OLDER   ? -10
                                                                                   : c.age == NEWER ? 10
                                                                                                    : 0));
        // Markers from the pass before would still count. Removing a file that is not there is no
        // error.
        fs::remove("REGENBIN.SYS");
        fs::remove("GENBIN.SYS");
        // The markers are empty files, as their presence is what counts.
        if (c.regen) tmp.write("REGENBIN.SYS", std::vector<uint8_t>{});
        if (c.gen) tmp.write("GENBIN.SYS", std::vector<uint8_t>{});
        EXPECT_EQ(RecipeRes::is_bin_current(), c.age != OLDER && !c.regen);

        recipe_res.init();
        EXPECT_EQ(std::string(recipe_res.get_recipe(1)->display_name) == "FROM THE COPY", c.from_copy);
        EXPECT_EQ(recipe_res.get_count(), 12);
        // A rewritten file equals the image without the marked name, because it was made from the
        // tables.
        EXPECT_EQ(read_file("RESOURCE/RECIPE.BIN"), c.rewritten ? image : marked_image);
    }
}

// A current copy that is damaged is passed over for the tables, and left as it is.
TEST_F(RecipeCache, ADamagedCurrentCopyFallsBackToTheTables) {
    std::vector<uint8_t> image = recipe_res.write_bin();
    // Three bytes less break the match between the length and the counts.
    image.erase(image.end() - 3, image.end());
    tmp.write("RESOURCE/RECIPE.BIN", image);
    fs::last_write_time("RESOURCE/RECIPE.BIN",
                        fs::last_write_time("RESOURCE/STD.SET") + std::chrono::seconds(5));
    // Makes sure that init turns to the tables because of the damage and not because of the file's
    // age.
    ASSERT_TRUE(RecipeRes::is_bin_current());
    RecipeRes tables;
    // Loaded straight from the tables, this is what the fallback has to produce.
    tables.load_tables();
    recipe_res.init();
    expect_same(tables, recipe_res);
    // No GENBIN.SYS is written in this test, and the damaged file has to keep its bytes.
    EXPECT_EQ(read_file("RESOURCE/RECIPE.BIN"), image);
}
