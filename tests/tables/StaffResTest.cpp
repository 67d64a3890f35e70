// The staff table and its job market on the sample data: the table's people, generation in the
// game generator's order, the market's upkeep, the player's chef, dressing, and the saved state.
#include "support/TestPaths.h"
#include "city/CityRes.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "core/File.h"
#include "core/FileTestDir.h"
#include "core/GameSet.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "interior/OccupierArray.h"
#include "food/IngreRes.h"
#include "food/RecipeRes.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "item/MHBRes.h"
#include "item/ModelRes.h"
#include "item/UnitNameRes.h"
#include "platform/MessageBox.h"
#include "tables/CountryRes.h"
#include "tables/StaffConstants.h"
#include "screens/staff/ChefIn.h"
#include "tables/StaffRes.h"
#include "view/CityView.h"
#include "tables/GamePlayRes.h"
#include "tables/TuningValue.h"
#include "tables/UniformRes.h"
#include "unit/Unit.h"
#include "unit/UnitRes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {
// What seed 4321 draws on the sample data for a chef, then a server, of city 1 and class 2.
// The salaries follow the sample's pay per year of age (AGESALAM), a quarter of the first
// tables' so that a played day's takings can carry a month's wages.
constexpr const char* GOLDEN_CHEF_NAME = "Ruth Quill";
constexpr int GOLDEN_CHEF_AGE = 58, GOLDEN_CHEF_SKILL = 72, GOLDEN_CHEF_INSTINCT = 49,
              GOLDEN_CHEF_SALARY = 809, GOLDEN_CHEF_RECIPE = 10;
constexpr float GOLDEN_CHEF_MINUTE = 415;
constexpr const char* GOLDEN_SERVER_NAME = "Norah Brook";
constexpr int GOLDEN_SERVER_AGE = 24, GOLDEN_SERVER_SKILL = 26, GOLDEN_SERVER_SALARY = 201,
              GOLDEN_SERVER_MODEL = 4, GOLDEN_SERVER_HEAD = 6;
constexpr float GOLDEN_SERVER_MINUTE = 366;
constexpr int32_t GOLDEN_SEED_AFTER = 2099544127;

class SampleStaff : public ::testing::Test {
protected:
    std::filesystem::path here = std::filesystem::current_path();

    void SetUp() override {
        std::filesystem::current_path(MV_GAME_DIR);
        platform_message_box_reset_log();
        game_set.init();
        game_set.open_set(game_set.find_set("STD"));
        cur_game.load_tuning();
        cur_game.campaign_id = 2; // every class and type in play
        cur_game.scenario_id = 0;
        country_res.init();
        city_res.init();
        unit_res.init();
        model_head_body_res.init();
        model_res.init();
        uniform_res.init();
        unit_name_res.init();
        ingred_res.init();
        recipe_res.init();
        staff_res.init();
        game_time.minutes = 600;
    }
    void TearDown() override {
        staff_res.deinit();
        recipe_res.deinit();
        ingred_res.deinit();
        unit_name_res.deinit();
        uniform_res.deinit();
        model_res.deinit();
        model_head_body_res.deinit();
        unit_res.deinit();
        city_res.deinit();
        country_res.deinit();
        cur_game.free_tuning();
        cur_game.campaign_id = 0;
        cur_game.scenario_id = 0;
        game_set.deinit();
        std::filesystem::current_path(here);
    }
    static int32_t id_of(const char* first, const char* last) {
        return staff_res.find_by_name_ids(unit_name_res.find(first), unit_name_res.find(last));
    }
    // The generated records of a market.
    static int count(int32_t kind, int32_t city, int32_t cuisine, bool listed) {
        int n = 0;
        for (int32_t id = staff_res.row_count + 1; id <= staff_res.get_count(); ++id) {
            const StaffInfo& s = *staff_res.get_staff(id);
            n += s.unit_id == kind && s.city == city && s.cuisine_class == cuisine &&
                 (s.listed != 0) == listed;
        }
        return n;
    }
};
} // namespace

TEST_F(SampleStaff, TheTableHoldsTheNamedPeopleAndOneOfEachStaffKind) {
    for (const char* name : {"Norah Castlemoor", "Sam Porter", "Corvin Dufrene"}) {
        const std::string s = name;
        const int32_t id = id_of(s.substr(0, s.find(' ')).c_str(), s.substr(s.find(' ') + 1).c_str());
        ASSERT_GE(id, 1) << name;
        const StaffInfo& info = *staff_res.get_staff(id);
        EXPECT_STREQ(info.full_name, name);
        EXPECT_EQ(info.staff_id, id);
        EXPECT_EQ(info.unit_id, StaffRes::CHEF);
        EXPECT_EQ(info.head_model, 0);
        EXPECT_GE(info.model, 1) << name;
        EXPECT_EQ(info.listed, 1);
        EXPECT_GE(int16_t(info.recipes[0].recipe_id), 1);
        EXPECT_FALSE(staff_res.is_name_free(info.first_name_id, info.last_name_id));
    }
    const StaffInfo& norah = *staff_res.get_staff(id_of("Norah", "Castlemoor"));
    EXPECT_EQ(int16_t(norah.recipes[0].recipe_id), recipe_res.find_recipe("STUFFEDP"));
    EXPECT_FLOAT_EQ(norah.recipes[0].skill, 80);
    EXPECT_EQ(norah.sex, 'F');
    EXPECT_EQ(norah.active, 'Y');
    EXPECT_EQ(norah.age, 34);
    EXPECT_EQ(int(norah.salary), 600); // a month's pay, sized against one played day's takings
    EXPECT_EQ(int16_t(norah.special_mark), 2);
    EXPECT_EQ(staff_res.reserved_names.size(), 4u); // the chef rows drawn with a whole model
    EXPECT_EQ(staff_res.get_staff(staff_res.find_unit_id(2))->unit_id, 2);
    for (const char* code : {"CAPTAIN", "SERVER", "PORTER", "RECEPT"}) {
        const int32_t kind = unit_res.find_code(code);
        StaffInfo* s = staff_res.get_staff_info_from_unit_id(kind);
        ASSERT_NE(s, nullptr) << code;
        EXPECT_GE(s->head_model, 1) << code;
        EXPECT_GE(s->model, 1) << code;
    }
    EXPECT_EQ(staff_res.find_unit_id(999), 0);
    EXPECT_EQ(staff_res.row_count, staff_res.get_count());
}

// Every tuning value the generation reads is in the built tuning resource.
TEST_F(SampleStaff, TheTuningResourceHoldsEveryKeyTheGenerationReads) {
    for (const char* key :
         {"MINAGE", "MAXAGE", "AGESKILM", "SKILRAND", "AGEINSTM", "INSTRAND", "MCOURNUM", "1COURPRO",
          "2COURPRO", "MCOURPRO", "MINCOURS", "RECLASMU", "DISPSKIL", "AGESALAM", "AGEREPUM", "REPURAND"})
        EXPECT_STRNE(tuning_value("CHEF", key), "") << key;
    for (const char* section : {"CAPTAIN", "SERVER", "PORTER", "RECEPT"})
        for (const char* key : {"MINAGE", "MAXAGE", "AGESALAM", "SALARAND", "AGESKILM", "SKILRAND"})
            EXPECT_STRNE(tuning_value(section, key), "") << section << " " << key;
    for (const char* key : {"DECHEF", "DECAPT", "DESERV", "DEKITP", "DERECE", "STAFRAIN", "SCENAEFF"})
        EXPECT_STRNE(tuning_value("STAFFRES", key), "") << key;
}

// The draws come in a fixed order from the one game generator: a seed gives the same people.
TEST_F(SampleStaff, ASeedGivesTheSameChefAndServer) {
    misc.set_random_seed(4321);
    const int32_t chef = staff_res.add_candidate(2, 1, 2);
    const int32_t server = staff_res.add_candidate(7, 1, 2);
    const StaffInfo c = *staff_res.get_staff(chef), s = *staff_res.get_staff(server);
    const int32_t after = misc.get_random_seed();

    // Golden values of this data set and seed: a change in the order of draws moves them.
    EXPECT_EQ(c.staff_id, staff_res.row_count + 1);
    EXPECT_EQ(c.unit_id, 2);
    EXPECT_EQ(c.city, 1);
    EXPECT_EQ(c.cuisine_class, 2);
    EXPECT_EQ(c.head_model, 0);
    EXPECT_STREQ(c.full_name, GOLDEN_CHEF_NAME);
    EXPECT_EQ(c.age, GOLDEN_CHEF_AGE);
    EXPECT_EQ(int16_t(c.skill), GOLDEN_CHEF_SKILL);
    EXPECT_EQ(int16_t(c.instinct), GOLDEN_CHEF_INSTINCT);
    EXPECT_EQ(int(c.salary), GOLDEN_CHEF_SALARY);
    EXPECT_EQ(int16_t(c.recipes[0].recipe_id), GOLDEN_CHEF_RECIPE);
    EXPECT_FLOAT_EQ(c.listing_minute, GOLDEN_CHEF_MINUTE);
    EXPECT_STREQ(s.full_name, GOLDEN_SERVER_NAME);
    EXPECT_EQ(s.age, GOLDEN_SERVER_AGE);
    EXPECT_EQ(int16_t(s.skill), GOLDEN_SERVER_SKILL);
    EXPECT_EQ(int(s.salary), GOLDEN_SERVER_SALARY);
    EXPECT_EQ(s.model, GOLDEN_SERVER_MODEL);
    EXPECT_EQ(s.head_model, GOLDEN_SERVER_HEAD);
    EXPECT_FLOAT_EQ(s.listing_minute, GOLDEN_SERVER_MINUTE);
    EXPECT_EQ(after, GOLDEN_SEED_AFTER);

    // The same seed again gives the same bytes.
    misc.set_random_seed(4321);
    StaffInfo again;
    again.generate(2, 1, 2, chef);
    EXPECT_EQ(std::memcmp(&again, &c, sizeof c), 0);
    EXPECT_EQ(s.unit_id, 7);
    EXPECT_NE(s.head_model, 0);
    EXPECT_EQ(int16_t(s.instinct), 0);
    EXPECT_EQ(int16_t(s.reputation), 0);
    EXPECT_EQ(int16_t(s.recipes[0].recipe_id), 0);
}

TEST_F(SampleStaff, ChefsKnowWhatRecipesExistAndNeverATableChefsName) {
    misc.set_random_seed(7);
    for (int n = 0; n < 40; ++n) {
        const StaffInfo& c = *staff_res.get_staff(staff_res.add_candidate(2, 1, 1));
        EXPECT_TRUE(staff_res.is_name_free(c.first_name_id, c.last_name_id)) << c.full_name;
        EXPECT_TRUE(c.skill >= 0 && c.skill <= 100);
        // A chef knows only recipes that exist, each once; with enough of them the list fills.
        int filled = 0;
        for (const StaffRecipeSkill& r : c.recipes) {
            if (!r.recipe_id) continue;
            ++filled;
            EXPECT_TRUE(r.skill >= 0 && r.skill <= 100);
            for (const StaffRecipeSkill& o : c.recipes)
                if (&o != &r) {
                    EXPECT_NE(int16_t(o.recipe_id), int16_t(r.recipe_id));
                }
        }
        EXPECT_LE(filled, recipe_res.get_count());
    }
}

TEST_F(SampleStaff, AMarketShortOfPeopleRelistsBeforeMakingNewOnes) {
    misc.set_random_seed(11);
    staff_res.adjust_market(7, 1, 3, 3, true);
    EXPECT_EQ(count(7, 1, 3, true), 3);
    staff_res.adjust_market(7, 1, 3, 2, false);
    EXPECT_EQ(count(7, 1, 3, true), 1);
    EXPECT_EQ(count(7, 1, 3, false), 2);
    const int32_t records = staff_res.get_count();
    staff_res.adjust_market(7, 1, 3, 3, true); // two come back, one is new
    EXPECT_EQ(staff_res.get_count(), records + 1);
    EXPECT_EQ(count(7, 1, 3, true), 4);
    EXPECT_EQ(count(7, 2, 3, true), 0);
}

TEST_F(SampleStaff, OldCandidatesAreRenewedInPlaceAndHiredOnesNever) {
    misc.set_random_seed(3);
    const int32_t old_one = staff_res.add_candidate(9, 1, 1);
    const int32_t hired = staff_res.add_candidate(9, 1, 1);
    const int32_t fresh = staff_res.add_candidate(9, 1, 1);
    staff_res.get_staff(old_one)->listing_minute = 700; // 1440 - 700 + 600 minutes ago: wrapped
    staff_res.get_staff(hired)->listing_minute = 700;
    staff_res.get_staff(hired)->hired_unit = 5;
    staff_res.get_staff(fresh)->listing_minute = 100; // 500 minutes ago
    staff_constants.seeker_replace_minutes = 1000;
    const StaffInfo before_old = *staff_res.get_staff(old_one), before_hired = *staff_res.get_staff(hired),
                    before_fresh = *staff_res.get_staff(fresh);
    staff_res.renew_candidates();
    const StaffInfo& renewed = *staff_res.get_staff(old_one);
    EXPECT_NE(std::memcmp(&renewed, &before_old, sizeof renewed), 0);
    EXPECT_EQ(renewed.staff_id, old_one);
    EXPECT_EQ(renewed.unit_id, 9);
    EXPECT_EQ(renewed.city, 1);
    EXPECT_EQ(renewed.cuisine_class, 1);
    EXPECT_EQ(std::memcmp(staff_res.get_staff(hired), &before_hired, sizeof renewed), 0);
    EXPECT_EQ(std::memcmp(staff_res.get_staff(fresh), &before_fresh, sizeof renewed), 0);
}

TEST_F(SampleStaff, ACampaignListsNoGeneratedChefs) {
    for (int32_t kind : StaffRes::MARKET_KINDS)
        staff_res.add_candidate(kind, 1, 1);
    cur_game.campaign_id = 1;
    staff_res.refresh_market(); // no city holds a market here; the campaign rule still applies
    for (int32_t kind : StaffRes::MARKET_KINDS)
        EXPECT_EQ(count(kind, 1, 1, true), kind == 2 ? 0 : 1) << kind;
    EXPECT_EQ(staff_res.get_staff(id_of("Sam", "Porter"))->listed, 1); // table rows stay
}

TEST_F(SampleStaff, ThePlayersChefHasNoSalaryMarkOneAndAnAgeFromTheTableOrTheStoryList) {
    misc.set_random_seed(5);
    const int32_t sam_model = staff_res.get_staff(id_of("Sam", "Porter"))->model;
    const int32_t id = staff_res.add_player_chef(sam_model, 2, "Pat Doe");
    const StaffInfo& chef = *staff_res.get_staff(id);
    EXPECT_EQ(id, staff_res.get_count());
    EXPECT_EQ(chef.staff_id, id);
    EXPECT_EQ(int(chef.salary), -1);
    EXPECT_EQ(int16_t(chef.special_mark), 1);
    EXPECT_EQ(chef.age, 40); // Sam Porter's row wears that model
    EXPECT_STREQ(chef.full_name, "Pat Doe");
    EXPECT_EQ(chef.model, sam_model);
    EXPECT_EQ(chef.city, 0);
    EXPECT_EQ(chef.cuisine_class, 0);
    EXPECT_EQ(chef.recipes[0].recipe_id == 0 ||
                  recipe_res.get_recipe(chef.recipes[0].recipe_id)->get_first_class() == 2,
              true);
    const StaffInfo& other =
        *staff_res.get_staff(staff_res.add_player_chef(model_res.find("CHEF-007", 0), 1, "X"));
    EXPECT_EQ(other.age, 30); // story number 7 is not on the list
}

TEST_F(SampleStaff, DressingPutsTheFirmsUniformOnItsCandidates) {
    misc.set_random_seed(9);
    const int32_t id = staff_res.add_candidate(7, 0, 2);
    const int32_t red = uniform_res.find("Server red");
    ASSERT_GE(red, 1);
    Firm firm;
    firm.cuisine_class = 2;
    firm.uniforms[0] = {7, int16_t(red)};
    StaffInfo& s = *staff_res.get_staff(id);
    const int32_t sex = Unit::gender_of_kind(model_res.get_body(s.model)->model_class);
    s.model = 0;
    staff_res.get_staff(id)->model =
        int16_t(uniform_res.get(uniform_res.find("Server black"))->get_model_by_sex(sex));
    staff_res.dress_candidates(&firm);
    EXPECT_EQ(s.model, uniform_res.get(red)->get_model_by_sex(sex));
    s.hired_unit = 3; // hired people keep what they wear
    s.model = 1;
    staff_res.dress_candidates(&firm);
    EXPECT_EQ(s.model, 1);
}

TEST_F(SampleStaff, AKindWithoutUniformsIsAClearDataErrorAndKeepsZero) {
    uniform_res.deinit();
    StaffInfo s;
    s.generate(unit_res.find_code("CAPTAIN"), 1, 1, 1);
    EXPECT_EQ(s.model, 0);
    EXPECT_EQ(s.head_model, 0);
    EXPECT_NE(platform_message_box_last_text().find("UNIFORM"), std::string::npos);
}

TEST_F(SampleStaff, TheSavedStateRoundTripsAndDamageIsRefused) {
    misc.set_random_seed(2);
    staff_res.add_candidate(2, 1, 1);
    staff_res.add_candidate(11, 1, 1);
    staff_res.get_staff(1)->hired_unit = 4;
    FileTestDir tmp;
    const std::string a = tmp.path("A.SAV"), b = tmp.path("B.SAV");
    {
        File f;
        ASSERT_TRUE(f.file_create(a.c_str(), 0));
        ASSERT_TRUE(staff_res.write(&f));
    }
    const std::vector<StaffInfo> saved = staff_res.records;
    staff_res.reset();
    EXPECT_EQ(staff_res.get_count(), staff_res.row_count);
    EXPECT_EQ(staff_res.get_staff(1)->hired_unit, 0);
    {
        File f;
        ASSERT_TRUE(f.file_open(a.c_str(), 0));
        ASSERT_TRUE(staff_res.read(&f));
    }
    ASSERT_EQ(staff_res.records.size(), saved.size());
    EXPECT_EQ(std::memcmp(staff_res.records.data(), saved.data(), saved.size() * sizeof(StaffInfo)), 0);
    {
        File f;
        ASSERT_TRUE(f.file_create(b.c_str(), 0));
        ASSERT_TRUE(staff_res.write(&f));
    }
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(fa)), {}),
        again((std::istreambuf_iterator<char>(fb)), {});
    EXPECT_EQ(bytes, again);

    auto damaged = [&](std::string copy) {
        std::ofstream(b, std::ios::binary) << copy;
        platform_message_box_reset_log();
        File f;
        EXPECT_TRUE(f.file_open(b.c_str(), 0));
        EXPECT_FALSE(staff_res.read(&f));
        EXPECT_NE(platform_message_box_last_text().find("B.SAV"), std::string::npos);
        EXPECT_EQ(staff_res.records.size(), saved.size()); // nothing changed
    };
    damaged(bytes.substr(0, bytes.size() - 1));
    damaged(bytes.substr(0, 6));
    std::string huge = bytes;
    const int32_t big = 30000;
    std::memcpy(huge.data() + 4, &big, 4); // more records than bytes left
    damaged(huge);
    std::string negative = bytes;
    const int32_t minus = -1;
    std::memcpy(negative.data(), &minus, 4);
    damaged(negative);
}

// A look drawn from player combinations that may not appear in this game is drawn again, at
// most 100 times; then a plain head is taken and the data fault is reported once.
TEST_F(SampleStaff, BarredCombinationsEndInAPlainHeadAndOneReport) {
    std::vector<HeadBodyCombo> combos(2);
    const int32_t bodies[] = {model_res.find_body("SERVER_M", 0), model_res.find_body("SERVER_F", 0)};
    for (int i = 0; i < 2; ++i) {
        model_res.get_body(bodies[i])->source = UnitBody::FROM_USER;
        combos[size_t(i)].body_index = int16_t(bodies[i]);
        combos[size_t(i)].head_index = 1;
        std::snprintf(combos[size_t(i)].display_name, sizeof combos[0].display_name, "Fixed Name");
        // use_in_campaign and use_outside_campaign stay 0: barred everywhere
    }
    model_head_body_res.combos = combos.data();
    model_head_body_res.combo_count = 2;
    struct Release { // the combinations are the test's, not the table's to free
        ~Release() {
            model_head_body_res.combos = nullptr;
            model_head_body_res.combo_count = 0;
        }
    } release;
    misc.set_random_seed(17);
    StaffInfo s;
    s.generate(7, 1, 1, 1);
    EXPECT_TRUE(s.model == bodies[0] || s.model == bodies[1]);
    const UnitHead* head = model_res.get_head(s.head_model);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->unit_type, 7);
    EXPECT_STRNE(s.full_name, "Fixed Name"); // the combination was not taken
    EXPECT_NE(platform_message_box_last_text().find("HEADBODY"), std::string::npos);
    const int shown = platform_message_box_shown_count();
    s.generate(7, 1, 1, 1);
    EXPECT_EQ(platform_message_box_shown_count(), shown); // reported once
}

TEST_F(SampleStaff, ANewScenarioListsEveryGeneratedPersonFromThatMinute) {
    staff_res.add_candidate(5, 1, 1);
    staff_res.set_generated_listing_minute(-1440);
    EXPECT_FLOAT_EQ(staff_res.get_staff(staff_res.get_count())->listing_minute, -1440);
    EXPECT_FLOAT_EQ(staff_res.get_staff(1)->listing_minute, 0); // the table's rows keep theirs
}

// Entering the city view and opening hiring on the staff screen both refresh the market.
TEST_F(SampleStaff, TheCityViewAndTheHireButtonRefreshTheMarket) {
    const int32_t chef = staff_res.add_candidate(2, 1, 1);
    cur_game.campaign_id = 1;
    chef_panel.action = 0;
    chef_panel.press_hire();
    EXPECT_EQ(staff_res.get_staff(chef)->listed, 0);
    EXPECT_EQ(chef_panel.action, 1);
    staff_res.get_staff(chef)->listed = 1;
    chef_panel.press_hire(); // hiring already open: no renewal
    EXPECT_EQ(staff_res.get_staff(chef)->listed, 1);
    city_view.activate();
    EXPECT_EQ(staff_res.get_staff(chef)->listed, 0);
    city_view.deactivate(0, 0);
    chef_panel.action = 0;
}

// Only the cuisine classes where the player runs a restaurant of a city keep a market: each
// kind is topped up to its wanted number, a class of computer-run restaurants only is left
// alone, and in a campaign no generated chef stays listed.
TEST_F(SampleStaff, TheMarketFollowsThePlayersRestaurants) {
    City city;
    city.city_res_id = 1;
    City* list[] = {&city};
    city_array.cities.clear(1);
    city_array.cities.add(&list[0]);
    Firm mine, rival;
    mine.cuisine_class = 2; // no company: not computer-run
    rival.cuisine_class = 3;
    group_array.groups.push_back(new GroupAI);
    rival.group_recno = int16_t(group_array.size());
    for (Firm* f : {&mine, &rival}) {
        f->occupier_type = OCCUPIER_FIRM;
        const int16_t id = int16_t(occupier_array.append(f));
        city.firm_ids.add(&id);
    }
    misc.set_random_seed(23);
    cur_game.campaign_id = 0;
    staff_res.refresh_market();
    for (int k = 0; k < StaffRes::KIND_COUNT; ++k) {
        EXPECT_EQ(count(StaffRes::MARKET_KINDS[k], 1, 2, true), staff_constants.seekers_kept[k]) << k;
        EXPECT_EQ(count(StaffRes::MARKET_KINDS[k], 1, 3, true), 0) << k;
    }
    const int32_t records = staff_res.get_count();
    staff_res.refresh_market(); // in balance: nothing new
    EXPECT_EQ(staff_res.get_count(), records);

    cur_game.campaign_id = 1;
    staff_res.refresh_market();
    EXPECT_EQ(count(2, 1, 2, true), 0);
    EXPECT_EQ(count(7, 1, 2, true), staff_constants.seekers_kept[2]);

    occupier_array.slots.clear();
    city_array.cities.clear(1);
    group_array.deinit();
}
