// The recipe research: its 30 lines, points from money, targets drawn in order, carried-over
// points, learning with its messages and report entries, and what it spends.
#include "city/City.h"
#include "city/CityArray.h"
#include "core/DateInfo.h"
#include "core/Misc.h"
#include "food/RecipeResearch.h"
#include "game/GameTime.h"
#include "game/Message.h"
#include "game/MessageArray.h"
#include "game/MessageRes.h"
#include "screens/menu/RecipRep.h"
#include "shell/GameOption.h"

#include "../save/SectionKit.h"
#include "MenuKitchen.h"

#include <utility>
#include <vector>

using namespace menu_kitchen;

namespace {
// The kitchen's recipes plus graded ones for the research; its three restaurants stand in one
// city; thresholds 10, 20, 30, 40 and 50.
class Research : public World {
protected:
    City city;
    GameOption saved_option = game_option;

    void SetUp() override {
        World::SetUp();
        const std::string text = "{RESEARCH}\r\n[PROGRES1]10\r\n[PROGRES2]20\r\n[PROGRES3]30\r\n[PROGRES4]40\r\n"
                                 "[PROGRES5]50\r\n~\r\n";
        game_play_res.read_member(reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()));
        for (int i = 0; i < 3; ++i)
            id_list_add(city.firm_ids, firms[i].recno);
        City* c = &city;
        city_array.cities.add(&c);
        message_res.rec_count = 29;
        message_res.rec_array = static_cast<MessageInfo*>(mem_alloc_zero(29 * sizeof(MessageInfo)));
        for (int16_t n = 1; n <= 29; ++n) {
            message_res.rec_array[n - 1].type = n;
            message_res.rec_array[n - 1].scope = MessageRes::SCOPE_FIRM;
        }
        message_res.rec_array[27].text_template = "Learned %1s";
        message_res.rec_array[28].text_template = "Mastered %1s";
        message_res.loaded = 1;
        game_option.calendar_step = 2; // one day a step unless a test says otherwise
        recipe_research.init();
    }
    void TearDown() override {
        recipe_research.clear();
        recipe_research_report.clear_entries();
        message_array.clear();
        message_res.deinit();
        city_array.cities.clear(1);
        game_option = saved_option;
        World::TearDown();
    }

    // A graded recipe of one class and type; its number.
    static int16_t graded(const char* code, int16_t grade, int16_t cuisine_class = 1, int16_t type = 1) {
        RecipeInfo& r = food::add_recipe(code, {type});
        std::snprintf(r.display_name, sizeof r.display_name, "%s dish", code);
        r.class_list = {cuisine_class};
        r.graded = 1;
        r.grade = grade;
        food::set_ingredients(r, {TOMATO, BASIL}, {100, 5}, {0, 1});
        return r.id;
    }
    // The line of that class and type.
    static ResearchLine& line_of(int16_t cuisine_class, int16_t type) {
        for (int32_t n = 1; n <= recipe_research.line_count(); ++n)
            if (ResearchLine* l = recipe_research.get_line(n); l->cuisine_class == cuisine_class && l->cuisine_type == type)
                return *l;
        ADD_FAILURE() << "no line " << cuisine_class << "/" << type;
        return *recipe_research.get_line(1);
    }
    static int16_t target_recipe(const ResearchLine& l) {
        const ResearchTarget* t = recipe_research.get_target(l.target);
        return t ? t->recipe : 0;
    }
    static float target_points(const ResearchLine& l) {
        const ResearchTarget* t = recipe_research.get_target(l.target);
        return t ? t->points : -1;
    }
};
} // namespace

TEST_F(Research, ThirtyLinesOfSameDivisionPairsAtLevelOne) {
    ASSERT_EQ(recipe_research.line_count(), 30);
    std::vector<std::pair<int, int>> pairs;
    for (int32_t n = 1; n <= 30; ++n) {
        const ResearchLine* l = recipe_research.get_line(n);
        EXPECT_EQ(l->index, n);
        EXPECT_EQ(l->level, 1);
        EXPECT_EQ(l->target, 0);
        EXPECT_FLOAT_EQ(l->budget, 0);
        pairs.emplace_back(l->cuisine_class, l->cuisine_type);
    }
    EXPECT_EQ(pairs.front(), std::make_pair(1, 1));
    EXPECT_EQ(pairs[19], std::make_pair(4, 5)) << "4 x 5 lines in division 1";
    EXPECT_EQ(pairs[20], std::make_pair(5, 6));
    EXPECT_EQ(pairs[25], std::make_pair(6, 11));
    EXPECT_EQ(pairs.back(), std::make_pair(6, 15));
    // The points: 400 on one funded line gives 1 x (4/4 + 1) + 20.
    recipe_research.active_count = 1;
    EXPECT_FLOAT_EQ(recipe_research.points_from_money(400), 22);
    EXPECT_FLOAT_EQ(recipe_research.money_from_points(22), 400);
    EXPECT_FLOAT_EQ(recipe_research.money_from_points(15), 0) << "below the daily share";
    recipe_research.active_count = 0;
    EXPECT_FLOAT_EQ(recipe_research.points_from_money(400), 0);
    EXPECT_FLOAT_EQ(recipe_research.get_threshold(5), 50);
    EXPECT_FLOAT_EQ(recipe_research.get_threshold(6), 0);
}

TEST_F(Research, ALineWithoutCandidatesFinishesAtOnce) {
    graded("R3", 3); // class 1, type 1: levels 1 and 2 are skipped
    line_of(1, 2).budget = 100;
    recipe_research.process();
    EXPECT_EQ(line_of(1, 2).level, RecipeResearch::LEVEL_FINISHED);
    EXPECT_FLOAT_EQ(line_of(1, 2).budget, 0);
    EXPECT_EQ(line_of(1, 1).level, 3);
    EXPECT_EQ(target_recipe(line_of(1, 1)), recipe_res.get_count());
    EXPECT_EQ(recipe_research.active_count, 0);
    EXPECT_FLOAT_EQ(recipe_research.spent, 0);
}

TEST_F(Research, OneFundedLineTurnsFourHundredIntoTwentyTwoPoints) {
    graded("R5A", 5);
    line_of(1, 1).budget = 400;
    EXPECT_FLOAT_EQ(recipe_research.get_total_budget(), 400);
    EXPECT_FLOAT_EQ(recipe_research.process(), 400);
    EXPECT_EQ(recipe_research.active_count, 1);
    EXPECT_FLOAT_EQ(target_points(line_of(1, 1)), 22);
    recipe_research.process();
    EXPECT_FLOAT_EQ(target_points(line_of(1, 1)), 44);
}

// 22 points a day against a threshold of 10: the first recipe is learned, the 12 left go to
// the next target of the line at once.
TEST_F(Research, PointsLeftAfterLearningGoToTheNextTarget) {
    const int16_t first = graded("R1", 1);
    const int16_t second = graded("R2", 2);
    line_of(1, 1).budget = 400;
    recipe_research_report.add_entry(99, 5); // news of an earlier processing
    recipe_research.process();
    EXPECT_NE(recipe_array.find_recipe(first), 0);
    EXPECT_EQ(line_of(1, 1).level, 2);
    EXPECT_EQ(target_recipe(line_of(1, 1)), second);
    EXPECT_FLOAT_EQ(target_points(line_of(1, 1)), 12);
    EXPECT_FLOAT_EQ(recipe_research.spent, 400);
    ASSERT_EQ(recipe_research_report.entries.size(), 1u) << "the queue holds only this processing's news";
    EXPECT_EQ(recipe_research_report.entries[0].recipe, first);
    EXPECT_EQ(recipe_research_report.entries[0].grade, 1);
}

// 4000 on one line buys 40 points; the only recipe needs 10, so the line finishes with 30 left,
// whose money (30 - 20) x 400 / 2 = 2000 is not spent.
TEST_F(Research, TheMoneyOfPointsLeftWhenALineFinishesIsNotSpent) {
    graded("ONLY", 1);
    line_of(1, 1).budget = 4000;
    EXPECT_FLOAT_EQ(recipe_research.process(), 2000);
    EXPECT_EQ(line_of(1, 1).level, RecipeResearch::LEVEL_FINISHED);
    EXPECT_FLOAT_EQ(line_of(1, 1).budget, 0);
    EXPECT_FLOAT_EQ(recipe_research.get_total_budget(), 0);
}

TEST_F(Research, ARecipeLearnedElsewhereFreesItsTargetAndCarriesItsPoints) {
    const int16_t a = graded("A1", 1);
    const int16_t b = graded("B1", 1);
    recipe_research.process();
    ResearchLine& line = line_of(1, 1);
    const int16_t picked = target_recipe(line);
    ASSERT_TRUE(picked == a || picked == b);
    const int32_t old_slot = line.target;
    recipe_research.get_target(old_slot)->points = 7;
    recipe_array.add_recipe(picked, false, 0); // a special customer teaches it
    recipe_research.process();
    EXPECT_EQ(target_recipe(line), picked == a ? b : a);
    EXPECT_FLOAT_EQ(target_points(line), 7);
    EXPECT_EQ(recipe_research.find_target(picked), nullptr) << "the old target is gone";
}

// A recipe of classes 1 and 2: both lines of type 1 target it, and the second to pick hands its
// carried points (none) to the shared target.
TEST_F(Research, LinesThatPickTheSameRecipeShareItsTarget) {
    RecipeInfo& r = recipe_res.recipes[size_t(graded("BOTH", 1) - 1)];
    r.class_list = {1, 2};
    recipe_research.process();
    EXPECT_EQ(line_of(1, 1).target, line_of(2, 1).target);
    ASSERT_NE(line_of(1, 1).target, 0);
    line_of(1, 1).budget = 400;
    line_of(2, 1).budget = 400;
    recipe_research.get_target(line_of(1, 1).target)->points = 0;
    recipe_research.process();
    // Line 2/1 (later in the list) goes first: 400 at two active lines buys 400/400 x (4/5 + 1)
    // + 10 = 11.8 points, which learns the recipe; the other line then has nothing left.
    EXPECT_NE(recipe_array.find_recipe(r.id), 0);
    EXPECT_EQ(line_of(1, 1).level, RecipeResearch::LEVEL_FINISHED);
    EXPECT_EQ(line_of(2, 1).level, RecipeResearch::LEVEL_FINISHED);
}

TEST_F(Research, LearningTeachesTheRecipeAndTellsEveryRestaurant) {
    struct Case {
        int16_t grade;
        int16_t message;
        const char* text;
    };
    for (const Case c : {Case{1, 28, "Learned G1 dish"}, Case{5, 29, "Mastered G5 dish"}}) {
        SCOPED_TRACE(c.grade);
        recipe_res.recipes.resize(5);
        recipe_array.deinit();
        message_array.clear();
        for (Firm& f : firms)
            f.messages.clear();
        recipe_research.init();
        const int16_t id = graded(c.grade == 1 ? "G1" : "G5", c.grade);
        for (int16_t level = 1; level < c.grade; ++level)
            graded(("L" + std::to_string(level)).c_str(), level);
        // Day 20 of January: the calendar step to the next 1st covers 12 days.
        game_option.calendar_step = 0;
        game_time.day_no = date_info.date_to_day(2002, 1, 20);
        game_time.day = 20;
        const int32_t days = game_time.get_step_days();
        ASSERT_EQ(days, 12);
        line_of(1, 1).budget = 40000;
        recipe_research.process();
        const int16_t known = recipe_array.find_recipe(id);
        ASSERT_NE(known, 0);
        const Recipe* r = recipe_array.get(known);
        ASSERT_EQ(r->get_batch_count(), 1) << "the essential tomato only";
        EXPECT_EQ(r->get_batch(1)->ingredient_id, TOMATO);
        EXPECT_EQ(int(r->get_batch(1)->quality), 60);
        for (Firm& f : firms) {
            int32_t found = 0;
            for (int32_t n = 1; n <= f.get_message_count(); ++n) {
                const Message* m = message_array[f.get_message(n)];
                if (m->type != c.message) continue;
                ++found;
                EXPECT_STREQ(m->text, c.text);
                EXPECT_EQ(m->day, game_time.day_no + days) << "dated to the step's end";
            }
            EXPECT_EQ(found, 1) << f.recno;
        }
    }
}

// The draws come from the one generator in a fixed order: the lines from the last to the first,
// each drawing among its candidates from the last recipe to the first.
TEST_F(Research, SeededDrawsFixTheTargets) {
    for (int16_t t = 1; t <= 3; ++t)
        for (const char* code : {"P", "Q", "R", "S"})
            graded((code + std::to_string(t)).c_str(), 1, 1, t);
    const auto picks = [&] {
        recipe_research.init();
        misc.set_random_seed(12345);
        recipe_research.process();
        std::vector<std::string> codes;
        for (int16_t t = 1; t <= 3; ++t)
            codes.push_back(recipe_res.get_recipe(target_recipe(line_of(1, t)))->code);
        return codes;
    };
    const std::vector<std::string> first = picks();
    // From seed 12345: line 1/3 draws 2 of [S3, R3, Q3, P3], line 1/2 draws 3, line 1/1 draws 1.
    EXPECT_EQ(first, (std::vector<std::string>{"R1", "P2", "R3"}));
    EXPECT_EQ(picks(), first) << "the same seed, the same targets";
}

TEST_F(Research, TheSectionRoundTripsAndRefusesWhatNoGameWrites) {
    graded("R1", 1);
    graded("R2", 2);
    line_of(1, 1).budget = 400;
    recipe_research.process();
    line_of(2, 3).budget = 25;
    section_kit::Stream stream;
    const std::vector<uint8_t> saved = stream.write([](File* f) { return recipe_research.write_save(f); });
    section_kit::corpus("research", 0, "played", saved);
    const int16_t target = line_of(1, 1).target;
    ASSERT_EQ(stream.read(saved, [](File* f) { return recipe_research.read_save(f); }), 1);
    EXPECT_EQ(line_of(1, 1).target, target);
    EXPECT_FLOAT_EQ(target_points(line_of(1, 1)), 12);
    EXPECT_FLOAT_EQ(line_of(2, 3).budget, 25);
    EXPECT_EQ(stream.write([](File* f) { return recipe_research.write_save(f); }), saved);

    // A game saved before its research was set up holds no lines, and loads so.
    recipe_research.clear();
    const std::vector<uint8_t> none = stream.write([](File* f) { return recipe_research.write_save(f); });
    EXPECT_EQ(stream.read(none, [](File* f) { return recipe_research.read_save(f); }), 1);
    EXPECT_EQ(recipe_research.line_count(), 0);

    // Offsets: the lines' header chunk (2 + 32), their elements' chunk length (2), then line n's
    // 14 bytes at 36 + 14 (n - 1).
    const size_t line1 = 36;
    const size_t targets_header = 36 + 30 * 14 + 4;
    struct Bad {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Bad> bad = {
        {"cut short", std::vector<uint8_t>(saved.begin(), saved.begin() + 100)},
        {"a line out of place", section_kit::with_byte(saved, line1 + 4, 3)},
        {"an unknown level", section_kit::with_byte(saved, line1 + 8, 9)},
        {"a target slot that holds nothing", section_kit::with_byte(saved, line1 + 2, 7)},
        {"a target of no recipe", section_kit::with_byte(saved, targets_header + 2 + 32 + 2 + 2, 99)},
        {"the line count past its bytes", section_kit::with_byte(saved, 2 + 12, 31)},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        EXPECT_EQ(stream.read(b.bytes, [](File* f) { return recipe_research.read_save(f); }), 0);
        EXPECT_EQ(recipe_research.line_count(), 0);
        EXPECT_EQ(recipe_research.targets.count, 0);
    }
}
