// Contest descriptions and the contest and competitor name tables, over the sample data set.
#include "../game/SampleSetTest.h"
#include "contest/CCCoNRes.h"
#include "contest/CCNamRes.h"
#include "contest/CookContDesc.h"
#include "core/DateInfo.h"
#include "food/IngreRes.h"
#include "food/RecipeRes.h"
#include "game/Game.h"
#include "item/MHBRes.h"
#include "item/ModelRes.h"
#include "item/UnitNameRes.h"
#include "platform/MessageBox.h"
#include "script/ScriptRes.h"
#include "tables/StaffRes.h"
#include "unit/UnitRes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {
// Checks how a contest description is read from text and how the contest and competitor name
// tables answer lookups. The fixture loads the sample tables, because the parser turns codes such
// as HARBOUR or STUFFEDP into record numbers through them, and a code that is not found becomes 0.
// Tests feed short texts to read(), or load whole sample contests, and then look at the fields and
// lists of the resulting description. Campaign and difficulty are global state that the reading
// and the final tests depend on, so they must be set before a text is parsed. Warnings go to a
// message box log, which several tests count.
class ContestDesc : public SampleSetTest {
protected:
    void SetUp() override {
        SampleSetTest::SetUp();
        // The log is shared by the whole program, so it is emptied here; otherwise the tests that
        // expect 0 or 1 boxes would count those of an earlier test.
        platform_message_box_reset_log();
        cur_game.load_tuning();
        // Campaign 1 with difficulty 0 leaves competitor scores unscaled, which is why a line with
        // 50,40 is read as exactly 40 to 50 in ParserCases.
        cur_game.campaign_id = 1;
        cur_game.difficulty = 0;
        unit_res.init();
        model_head_body_res.init();
        model_res.init();
        ingred_res.init();
        recipe_res.init();
        cook_cont_name_res.init();
        cook_cont_comp_name_res.init();
        script_res.init();
    }
    // Releases the tables in the reverse order of SetUp and puts the two globals back to 0, since
    // some tests leave another campaign or easing behind. A test may already have released a table
    // itself, as the name table test does, so deinit has to accept a second call.
    void TearDown() override {
        script_res.deinit();
        cook_cont_comp_name_res.deinit();
        cook_cont_name_res.deinit();
        recipe_res.deinit();
        ingred_res.deinit();
        model_res.deinit();
        model_head_body_res.deinit();
        unit_res.deinit();
        cur_game.free_tuning();
        cur_game.difficulty = 0;
        cur_game.campaign_id = 0;
        SampleSetTest::TearDown();
    }
    // A description read from a text; its last line counts only when more follows its line end.
    static CookContDesc read(const std::string& text, const char* member = "TEST.TXT") {
        CookContDesc d;
        // The length is passed along with the pointer, so the end of the data is the text's size
        // and not a terminating zero. The member name identifies the text in a warning, which the
        // BIG.TXT test relies on.
        d.parse(text.data(), int32_t(text.size()), member);
        return d;
    }
};
} // namespace

// Record numbers start at 1, so 0 is free to mean "not found" in every find. The expected counts
// and names belong to the sample tables and must change together with them.
TEST_F(ContestDesc, NameTablesGiveCodesNamesAwardsAndModels) {
    ASSERT_EQ(cook_cont_name_res.rec_count, 3);
    const CookContNameInfo* harbour = cook_cont_name_res.get(1);
    EXPECT_EQ(harbour->recno, 1);
    EXPECT_STREQ(harbour->code, "HARBOUR");
    EXPECT_STREQ(harbour->name, "Harbour Cooking Contest");
    EXPECT_EQ(harbour->award_kind, CookContNameInfo::AWARD_MEDAL);
    EXPECT_EQ(cook_cont_name_res.get(2)->award_kind, CookContNameInfo::AWARD_TROPHY);
    EXPECT_EQ(cook_cont_name_res.get(3)->award_kind, CookContNameInfo::AWARD_PLAQUE);
    // One past the last record gives null, unlike the finds, which answer 0 for a miss.
    EXPECT_EQ(cook_cont_name_res.get(4), nullptr);
    EXPECT_EQ(cook_cont_name_res.find("FINAL"), 2);
    EXPECT_EQ(cook_cont_name_res.find("MV2HF1"), 3);
    EXPECT_EQ(cook_cont_name_res.find("final"), 0); // case counts
    // A code has to match over its whole length: the first four letters of FINAL are not enough.
    EXPECT_EQ(cook_cont_name_res.find("FINA"), 0);
    EXPECT_EQ(cook_cont_name_res.find_by_name("Harbour Cooking Contest"), 1);
    EXPECT_EQ(cook_cont_name_res.find_by_name("harbour cooking contest"), 0);

    // M, P and T give 1, 2 and 3 in either letter case; X and the blank stand for all other
    // letters and give 0.
    for (auto [letter, kind] :
         {std::pair{'M', 1}, {'m', 1}, {'P', 2}, {'p', 2}, {'T', 3}, {'t', 3}, {'X', 0}, {' ', 0}})
        EXPECT_EQ(CCNamRes::award_kind_of(uint8_t(letter)), kind) << letter;

    ASSERT_EQ(cook_cont_comp_name_res.rec_count, 4);
    // Listed in record order, so record n is compared with models[n - 1].
    const char* models[] = {"CHEF-003", "CHEF-004", "CHEF-006", "CHEF-007"};
    for (int32_t n = 1; n <= 4; ++n) {
        const CookContCompInfo* c = cook_cont_comp_name_res.get(n);
        EXPECT_EQ(c->recno, n);
        // Tested apart from the next check, because two failed lookups would both be 0 and compare
        // equal.
        EXPECT_NE(c->model, 0) << models[n - 1];
        EXPECT_EQ(c->model, model_res.find(models[n - 1], 0));
    }
    EXPECT_EQ(cook_cont_comp_name_res.find("TANAKA"), 4);
    EXPECT_STREQ(cook_cont_comp_name_res.get(4)->name, "Yumi Tanaka");
    EXPECT_EQ(cook_cont_comp_name_res.find("Tanaka"), 0);

    // A released table must answer a search with 0 instead of reaching into records that are gone.
    cook_cont_name_res.deinit();
    EXPECT_EQ(cook_cont_name_res.loaded, 0);
    EXPECT_EQ(cook_cont_name_res.find("FINAL"), 0);
}

// Each case is a text with a check of the description it gives. Every text after the first three
// ends in two line ends, so that its last key is read; CR LF does the same job, because the LF
// still follows the CR.
TEST_F(ContestDesc, ParserCases) {
    // Looked up by code instead of written as numbers, so the cases survive a reordering of the
    // sample recipes. The cast matches the 16-bit fields they are compared with.
    const int16_t stuffedp = int16_t(recipe_res.find_recipe("STUFFEDP"));
    const int16_t pizza = int16_t(recipe_res.find_recipe("PIZZAMAR"));
    const int16_t italian = int16_t(recipe_res.find_class("IT"));
    // If the code were missing it would be 0, and a parser that found nothing would then pass the
    // comparisons.
    ASSERT_GT(stuffedp, 0);
    struct Case {
        const char* what;
        std::string text;
        // A std::function is needed because some of the checks capture the record numbers above,
        // which a plain function pointer could not hold.
        std::function<void(const CookContDesc&)> check;
    };
    const Case cases[] = {
        {"a last line that ends the data is dropped", "<reg_fee>10\n<max_team_size>2",
         [](const CookContDesc& d) {
             EXPECT_EQ(d.reg_fee, 10.0f);
             // The text stops right after the 2, so the line is not taken and the field keeps its
             // initial 0, while the fee on the line before is read.
             EXPECT_EQ(d.max_team_size, 0);
         }},
        {"a last line with a single line end is dropped too", "<reg_fee>10\n<max_team_size>2\n",
         [](const CookContDesc& d) { EXPECT_EQ(d.max_team_size, 0); }},
        {"a last line with CR LF is read", "<reg_fee>10\r\n<max_team_size>2\r\n",
         [](const CookContDesc& d) { EXPECT_EQ(d.max_team_size, 2); }},
        {"comments and the blanks before them go", "  <award_name>Gold Spoon   // the prize\n\n",
         [](const CookContDesc& d) { EXPECT_STREQ(d.award_name, "Gold Spoon"); }},
        {"other lines are ignored", "award_name>X\n# <award_name>Y\n\n",
         [](const CookContDesc& d) { EXPECT_STREQ(d.award_name, ""); }},
        {"a block line with trailing text is still the block; blocks change nothing",
         "{GENERAL} the contest\n<contest_grade>national cuisine\n\n",
         [](const CookContDesc& d) { EXPECT_EQ(d.grade, CookContDesc::GRADE_NATIONAL); }},
        {"grade words", "<contest_grade>International\n<contest_grade>Masters\n\n",
         [](const CookContDesc& d) { EXPECT_EQ(d.grade, CookContDesc::GRADE_MASTER); }},
        {"an unknown grade leaves it", "<contest_grade>Galactic\n\n",
         [](const CookContDesc& d) { EXPECT_EQ(d.grade, 0); }},
        {"Round3 on an empty list gives three zero rounds; Round1 keeps them",
         "[Round3]\n[Round1]\n<min_ingred_to_use>2\n\n",
         [](const CookContDesc& d) {
             // [Round3] grows the list from 0 to 3 rounds. [Round1] then only selects the first
             // one, so the minimum of 2 lands in rounds[0] and the list does not shrink.
             ASSERT_EQ(d.round_count(), 3);
             EXPECT_EQ(d.rounds[0].min_ingredients, 2);
             EXPECT_EQ(d.rounds[2].recipe, 0);
         }},
        {"a round's recipe brings its class; ingredients append",
         "[Round1]\n<recipe_info>STUFFEDP\n<ingred>TOMATO\n<ingred>CHEESE\n<ingred>NOSUCH\n[Round2]\n"
         "<recipe_class>IT\n\n",
         [&](const CookContDesc& d) {
             ASSERT_EQ(d.round_count(), 2);
             EXPECT_EQ(d.rounds[0].recipe, stuffedp);
             // The text gives no class for this round; it is filled in from the first class of the
             // recipe.
             EXPECT_EQ(d.rounds[0].recipe_class, recipe_res.get_recipe(stuffedp)->get_first_class());
             ASSERT_EQ(d.rounds[0].ingredients.size(), 3u);
             EXPECT_EQ(d.rounds[0].ingredients[0], ingred_res.find_code("TOMATO"));
             // An unknown code still takes its place in the list as 0, which is why the size is 3
             // and not 2.
             EXPECT_EQ(d.rounds[0].ingredients[2], 0);
             EXPECT_EQ(d.rounds[1].recipe_class, italian);
         }},
        {"a sub-block index that is no digit adds nothing", "[Roundx]\n[Place]\n<cash>5\n\n",
         [](const CookContDesc& d) {
             // Neither name ends in a digit, so no element is created, and the cash line after
             // them has no place to go to.
             EXPECT_EQ(d.round_count(), 0);
             EXPECT_EQ(d.place_count(), 0);
         }},
        {"skills: requirements by class and type or by recipe, and a place's gain",
         "[CookingSkills]\n<skill>IT,MAIN,20\n<skill>STUFFEDP,30\n[Place2]\n<skill>PIZZAMAR,4\n<skill>Round,"
         "1\n\n",
         [&](const CookContDesc& d) {
             // The number of fields decides the meaning: IT,MAIN,20 is class, type and level,
             // while STUFFEDP,30 is recipe and level.
             ASSERT_EQ(d.skill_reqs.size(), 2u);
             EXPECT_EQ(d.skill_reqs[0].skill_class, italian);
             EXPECT_EQ(d.skill_reqs[0].type, recipe_res.find_type("MAIN"));
             EXPECT_EQ(d.skill_reqs[0].level, 20);
             EXPECT_EQ(d.skill_reqs[1].recipe, stuffedp);
             EXPECT_EQ(d.skill_reqs[1].level, 30);
             ASSERT_EQ(d.place_count(), 2);
             EXPECT_EQ(d.places[1].skill_recipe, 0); // the last line names no recipe
             // A place holds one skill gain and a later line overwrites it: PIZZAMAR,4 is replaced
             // by an unknown recipe with amount 1.
             EXPECT_EQ(d.places[1].skill_amount, 1);
         }},
        {"places grow to their index and take their prizes",
         "[Place3]\n<cash>12.5\n<reputation>4\n<morale>-2\n<recipe_info>PIZZAMAR\n<ingred>CAPER\n\n",
         [&](const CookContDesc& d) {
             // [Place3] creates places 1 to 3 at once. The keys after it go to index 2, and the
             // two places before it stay zero.
             ASSERT_EQ(d.place_count(), 3);
             EXPECT_EQ(d.places[0].cash, 0.0f);
             EXPECT_EQ(d.places[2].cash, 12.5f);
             EXPECT_EQ(d.places[2].reputation, 4);
             EXPECT_EQ(d.places[2].morale, -2);
             ASSERT_EQ(d.places[2].recipes.size(), 1u);
             EXPECT_EQ(d.places[2].recipes[0], pizza);
             EXPECT_EQ(d.places[2].ingredients.size(), 1u);
         }},
        {"one popularity value appends; a list is sized to the rounds",
         "[Round2]\n[Place1]\n<recipe_popularity>5\n<recipe_popularity>6\n[Place2]\n<recipe_popularity>7,8,"
         "9\n\n",
         [](const CookContDesc& d) {
             ASSERT_EQ(d.place_count(), 2);
             // Single values are added one after the other, so two lines give 5 and 6.
             EXPECT_EQ(d.places[0].popularity, (std::vector<int16_t>{5, 6}));
             // A comma list is cut to the number of rounds known so far. [Round2] made two, so of
             // 7,8,9 the 9 is dropped; the rounds must therefore stand before the places in a
             // text.
             EXPECT_EQ(d.places[1].popularity, (std::vector<int16_t>{7, 8}));
         }},
        {"facings ne 1 ... w 6, north is n, an unknown one unchanged",
         "[PlayerPos]\n<player_pos>1,2,ne,3,4,se\n<finish_pos>0,0,sw,0,0,NW\n<player_pos>1,1,north,1,1,e\n"
         "<finish_pos>0,0,s,0,0,W\n<player_pos>0,0,up,0,0,x\n\n",
         [](const CookContDesc& d) {
             // Each player_pos line opens a new slot, and a finish_pos line fills the slot opened
             // last. Three player_pos lines give three slots, the third without finishing
             // positions.
             ASSERT_EQ(d.player_slot_count(), 3);
             EXPECT_EQ(d.player_slots[0].entry.x, 1);
             EXPECT_EQ(d.player_slots[0].entry.y, 2);
             // Facings count clockwise in eighths from north: n 0, ne 1, e 2, se 3, s 4, sw 5, w
             // 6, nw 7. Capital letters are accepted too, as NW and W show below.
             EXPECT_EQ(d.player_slots[0].entry.facing, 1);
             EXPECT_EQ(d.player_slots[0].cook.x, 3);
             EXPECT_EQ(d.player_slots[0].cook.facing, 3);
             EXPECT_EQ(d.player_slots[0].finish1.facing, 5);
             EXPECT_EQ(d.player_slots[0].finish2.facing, 7);
             EXPECT_EQ(d.player_slots[1].entry.facing, 0);
             EXPECT_EQ(d.player_slots[1].cook.facing, 2);
             EXPECT_EQ(d.player_slots[1].finish1.facing, 4);
             EXPECT_EQ(d.player_slots[1].finish2.facing, 6);
             // Neither "up" nor "x" is a facing, so the field keeps the 0 it started with, which
             // reads the same as north.
             EXPECT_EQ(d.player_slots[2].entry.facing, 0);
             EXPECT_EQ(d.player_slots[2].cook.facing, 0);
         }},
        {"keys of a slot, team or competitor not there yet are ignored",
         "<finish_pos>1,1,n,1,1,n\n<competitor>1,ROSSI,1,2\n<round_admit>1,STUFFEDP\n<team_name>ROSSI\n\n",
         [](const CookContDesc& d) {
             // These keys need a slot or team opened earlier. Without one they create nothing, and
             // reading goes on with the next line.
             EXPECT_EQ(d.player_slot_count(), 0);
             EXPECT_EQ(d.team_count(), 0);
         }},
        {"a team with its competitors, positions and round admits",
         "[Team]\n<team_name>ROSSI\n<comp_active_area>2,2,5,4\n<comp_recipe_pos>3,5\n<competitor>9,LAMBERT,"
         "50,40,6\n"
         "<comp_pos>1,1,s,3,3,w\n<round_admit>1,STUFFEDP,2,PIZZAMAR,3,STUFFEDP,4,STUFFEDP,5,STUFFEDP,6,"
         "PIZZAMAR,7\n"
         "<competitor>1,NOBODY,10,20\n\n",
         [&](const CookContDesc& d) {
             ASSERT_EQ(d.team_count(), 1);
             const ContestTeam& t = d.teams[0];
             EXPECT_EQ(t.team_name, 1);
             // The area keeps the order of the text, 2,2,5,4, so index 2 is the right-hand x.
             EXPECT_EQ(t.area[2], 5);
             EXPECT_EQ(t.dish_y, 5);
             ASSERT_EQ(t.competitors.size(), 2u);
             const ContestCompetitor& c = t.competitors[0];
             EXPECT_EQ(c.name, 2);
             // The model is taken from record 2 of the competitor table, the one LAMBERT resolves
             // to, and not from the competitor line.
             EXPECT_EQ(c.model, cook_cont_comp_name_res.get(2)->model);
             // The text gives the scores as 50,40; they are put in order, so the lower one is
             // always the minimum. The third number, 6, is the margin.
             EXPECT_EQ(c.min_score, 40);
             EXPECT_EQ(c.max_score, 50);
             EXPECT_EQ(c.margin, 6);
             EXPECT_EQ(c.cook.facing, 6);
             // The line holds six full pairs and a lone 7. The first five pairs are kept and the
             // rest is dropped without a warning, as the box count at the end of this test shows.
             ASSERT_EQ(c.round_admits.size(), 5u);
             EXPECT_EQ(c.round_admits[1].round, 2);
             EXPECT_EQ(c.round_admits[1].recipe, pizza);
             // An unknown name still adds a competitor, with name and model 0, so later position
             // and admit lines have something to attach to.
             EXPECT_EQ(t.competitors[1].name, 0);
             EXPECT_EQ(t.competitors[1].model, 0);
             // The line stops after the two scores, so the margin stays 0.
             EXPECT_EQ(t.competitors[1].margin, 0);
         }},
        {"win and lose append to both texts; award_name replaces",
         "<award_name>First\n<award_name>Second\n<win>NEXT.TXT\n<win>,WINSCRIPT\n<lose>AGAIN.TXT,SAD,LY\n\n",
         [](const CookContDesc& d) {
             EXPECT_STREQ(d.award_name, "Second");
             // The text is split at the first comma: what stands before it goes to the next
             // contest, what follows goes to the script. ",WINSCRIPT" has nothing before the comma
             // and so adds nothing to NEXT.TXT.
             EXPECT_STREQ(d.win_next, "NEXT.TXT");
             EXPECT_STREQ(d.win_script, "WINSCRIPT");
             EXPECT_STREQ(d.lose_next, "AGAIN.TXT");
             // Only the first comma separates; the second one stays part of the script text.
             EXPECT_STREQ(d.lose_script, "SAD,LY");
         }},
        {"codes are exact: another letter case finds nothing", "<contest_name>harbour\n<no_such_key>1\n\n",
         [](const CookContDesc& d) { EXPECT_EQ(d.contest_name, 0); }},
        {"contest name, date, no-cheat flag, fee and the player's cells",
         "<contest_name>HARBOUR\n<contest_date>2,3,2002\n<contest_no_cheat>\n<reg_fee>99.5\n"
         "<active_area>5,7,8,9\n<player_recipe_pos>6,7\n<contest_date>31,2,2002\n\n",
         [](const CookContDesc& d) {
             EXPECT_EQ(d.contest_name, 1);
             // The text has day, month, year, while date_to_day takes year, month, day, so
             // 2,3,2002 is 2 March 2002.
             EXPECT_EQ(d.date, date_info.date_to_day(2002, 3, 2)); // the impossible date is ignored
             // The flag has no value; the presence of the key is enough to set it.
             EXPECT_EQ(d.no_cheat, 1);
             EXPECT_EQ(d.reg_fee, 99.5f);
             EXPECT_EQ(d.player_area[3], 9);
             EXPECT_EQ(d.player_dish_x, 6);
         }},
        {"an overlong line keeps its start", "<award_name>" + std::string(2000, 'A') + "\n\n",
         [](const CookContDesc& d) { EXPECT_EQ(std::string(d.award_name), std::string(64, 'A')); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case parses into a new description, so nothing carries over from one case to the
        // next.
        c.check(read(c.text));
    }
    // Unknown codes and keys, the overlong line and the surplus round admits are all passed over
    // without a message.
    EXPECT_EQ(platform_message_box_shown_count(), 0);
}

// The easing lowers a rival's scores: 40 to 50 becomes 36 to 45 at easing 1 and 32 to 40 at easing
// 2. FINAL keeps its full scores in campaign 1, but is scaled like any other contest in campaign
// 2, and so is MV2HF1.
TEST_F(ContestDesc, CompetitorScoresScaleWithTheEasingExceptInTheFirstFinal) {
    // The expected pairs in the table hold for this factor, so they have to be worked out again if
    // it changes.
    Game::difficulty_reduction = 0.9f; // the sample tuning's value
    struct Case {
        int16_t campaign;
        int16_t easing;
        const char* contest;
        // The pair expected after scaling; the text always gives 50,40.
        int16_t min, max;
    } cases[] = {
        {1, 0, "HARBOUR", 40, 50}, {1, 1, "HARBOUR", 36, 45}, {1, 2, "HARBOUR", 32, 40},
        {1, 2, "FINAL", 40, 50},   {2, 2, "FINAL", 32, 40},   {2, 2, "MV2HF1", 32, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.contest) + " easing " + std::to_string(c.easing));
        cur_game.campaign_id = c.campaign;
        cur_game.difficulty = c.easing;
        // The contest name comes first because the scaling is decided while a competitor line is
        // read. The second competitor, with a negative score, checks that such a line is still
        // accepted as a competitor.
        const CookContDesc d = read(std::string("<contest_name>") + c.contest +
                                    "\n[Team]\n<competitor>1,ROSSI,50,40\n<competitor>1,ROSSI,-7,1\n\n");
        ASSERT_EQ(d.teams[0].competitors.size(), 2u);
        EXPECT_EQ(d.teams[0].competitors[0].min_score, c.min);
        EXPECT_EQ(d.teams[0].competitors[0].max_score, c.max);
    }
    // The final is recognised only once its name stands before the competitor.
    cur_game.campaign_id = 1;
    cur_game.difficulty = 1;
    // When ROSSI's line is read no contest name is known yet, so 50 x 0.9 = 45 is stored, and the
    // FINAL that follows does not undo it.
    const CookContDesc late = read("[Team]\n<competitor>1,ROSSI,50,40\n<contest_name>FINAL\n\n");
    EXPECT_EQ(late.teams[0].competitors[0].max_score, 45);
}

// Both tests need the right code and the right campaign together: FINAL counts in campaign 1 and
// MV2HF1 in campaign 2. NONE is in no table, so its contest name is 0 and it is neither.
TEST_F(ContestDesc, FinalTests) {
    struct Case {
        int16_t campaign;
        const char* contest;
        bool final1, final2;
    } cases[] = {{1, "FINAL", true, false},   {2, "FINAL", false, false},   {2, "MV2HF1", false, true},
                 {1, "MV2HF1", false, false}, {1, "HARBOUR", false, false}, {1, "NONE", false, false}};
    for (const Case& c : cases) {
        // The campaign is compared when the question is asked as well as during reading, so it
        // must stay set until the expectations below have run.
        cur_game.campaign_id = c.campaign;
        const CookContDesc d = read(std::string("<contest_name>") + c.contest + "\n\n");
        EXPECT_EQ(d.is_final_contest(), c.final1) << c.contest << " " << c.campaign;
        EXPECT_EQ(d.is_campaign2_final(), c.final2) << c.contest << " " << c.campaign;
    }
}

// A contest holds at most 5 rounds, 4 teams and 3 competitors a team, and a team size of at most
// 3. The text goes past each of these limits, and what is too much is left out while the rest is
// kept.
TEST_F(ContestDesc, BeyondWhatTheContestHoldsIsCutWithAWarning) {
    std::string text = "[Round6]\n<min_ingred_to_use>3\n[Round5]\n<max_team_size>7\n";
    // Six teams are two too many. Each has a fourth competitor, LAMBERT, followed by a position
    // that must not slip onto the third one.
    for (int t = 0; t < 6; ++t)
        text += "[Team]\n<team_name>ROSSI\n<competitor>1,ROSSI,1,2\n<competitor>1,ROSSI,1,2\n"
                "<competitor>1,ROSSI,1,2\n<competitor>1,LAMBERT,1,2\n<comp_pos>9,9,n,9,9,n\n";
    text += "\n";
    const CookContDesc d = read(text, "BIG.TXT");
    EXPECT_EQ(d.round_count(), 5);
    EXPECT_EQ(d.max_team_size, 3);
    ASSERT_EQ(d.team_count(), 4);
    for (const ContestTeam& t : d.teams) {
        ASSERT_EQ(t.competitors.size(), 3u);
        // ROSSI is record 1 and LAMBERT record 2, so a 1 here shows that the surplus competitor
        // did not overwrite the last one kept.
        EXPECT_EQ(t.competitors[2].name, 1);
        EXPECT_EQ(t.competitors[2].entry.x, 0); // the dropped chef's position is dropped with it
    }
    // The text goes over the limits many times, yet one box covers the whole reading.
    EXPECT_EQ(platform_message_box_shown_count(), 1);
    EXPECT_NE(platform_message_box_last_text().find("BIG.TXT"), std::string::npos);
}

TEST_F(ContestDesc, TheSampleContestsReadWithoutAWarning) {
    CookContDesc harbour;
    // Here the text comes from a member of the script resource, which the fixture has opened, and
    // not from a string in the test.
    harbour.load("HARBOUR.TXT");
    EXPECT_EQ(harbour.contest_name, cook_cont_name_res.find("HARBOUR"));
    EXPECT_STREQ(harbour.award_name, "Cooking Competition");
    EXPECT_EQ(harbour.grade, CookContDesc::GRADE_LOCAL);
    ASSERT_EQ(harbour.round_count(), 2);
    // An Italian main course (the contest tutorial's mixed casserole among them), then an
    // Italian dish.
    EXPECT_EQ(harbour.rounds[0].recipe, 0);
    // With recipe 0 the round is open to a whole class and type of dishes instead of a single one.
    EXPECT_EQ(harbour.rounds[0].recipe_class, recipe_res.find_class("IT"));
    EXPECT_NE(harbour.rounds[0].type, 0);
    EXPECT_EQ(harbour.rounds[1].recipe, 0);
    EXPECT_EQ(harbour.rounds[1].recipe_class, recipe_res.find_class("IT"));
    ASSERT_EQ(harbour.team_count(), 2);
    EXPECT_EQ(harbour.teams[0].competitors.size(), 1u);
    EXPECT_EQ(harbour.teams[1].competitors.size(), 2u);
    for (const ContestTeam& t : harbour.teams)
        for (const ContestCompetitor& c : t.competitors) {
            // Not being 0 is the proof that the code in the sample text was found in its table.
            EXPECT_NE(c.model, 0);
            EXPECT_EQ(c.round_admits.size(), 2u);
            // The second round admit names a known recipe; a misspelt code would leave 0 here.
            EXPECT_NE(c.round_admits[1].recipe, 0);
        }
    ASSERT_EQ(harbour.place_count(), 3);
    EXPECT_GT(harbour.places[0].cash, 0.0f);
    EXPECT_EQ(harbour.places[0].recipes.size(), 1u);
    EXPECT_EQ(harbour.places[0].ingredients.size(), 1u);
    EXPECT_NE(harbour.places[0].ingredients[0], 0);
    EXPECT_EQ(harbour.player_slot_count(), 2);
    EXPECT_NE(harbour.player_slots[1].finish2.x, 0);
    EXPECT_NE(harbour.player_area[2], 0);
    EXPECT_STREQ(harbour.win_next, "FINAL.TXT");
    EXPECT_STREQ(harbour.lose_next, "HARBOUR.TXT");
    // The sample text does not set the flag, so it stays 0, in contrast to the final below.
    EXPECT_EQ(harbour.no_cheat, 0);

    CookContDesc final_contest;
    final_contest.load("FINAL.TXT");
    EXPECT_TRUE(final_contest.is_final_contest());
    EXPECT_EQ(final_contest.round_count(), 3);
    EXPECT_EQ(final_contest.no_cheat, 1);
    EXPECT_EQ(final_contest.max_team_size, 3);
    EXPECT_EQ(final_contest.player_slot_count(), 3);
    EXPECT_STREQ(final_contest.lose_next, "FINAL.TXT"); // the very last line is read
    // Covers both loads, so neither sample contest goes over a limit or refers to a missing
    // member.
    EXPECT_EQ(platform_message_box_shown_count(), 0);

    // Empties the lists but leaves single values such as the contest name alone, so a freed
    // description still tells which contest it was.
    final_contest.free();
    EXPECT_EQ(final_contest.round_count(), 0);
    EXPECT_EQ(final_contest.team_count(), 0);
    EXPECT_EQ(final_contest.place_count(), 0);
    EXPECT_EQ(final_contest.player_slot_count(), 0);
    EXPECT_TRUE(final_contest.skill_reqs.empty());
    EXPECT_EQ(final_contest.contest_name, cook_cont_name_res.find("FINAL")); // kept
}

TEST_F(ContestDesc, AMissingMemberIsReportedAndLeavesTheRecord) {
    CookContDesc d;
    d.load("NOWHERE.TXT");
    // The whole message is compared, including the blank at its end.
    EXPECT_EQ(platform_message_box_last_text(), "Script file not found - CCSCRIPT.RES : NOWHERE.TXT ");
    // Nothing was parsed, so the description is still as it was constructed.
    EXPECT_EQ(d.contest_name, 0);
    EXPECT_EQ(d.round_count(), 0);
    EXPECT_EQ(d.team_count(), 0);
}
