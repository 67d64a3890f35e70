// What a customer orders, its cuisine class and favourite, and its answers to dish offers.
#include "CustomerWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace customer_world;

namespace {
// Drives a guest through choosing a cuisine class, a favourite recipe and an order, then through
// dish offers, and compares the order list and return codes with expected ones. The guest, its
// visitor record, the firm, the menu and the tuning come from the fixture and are shared by the
// steps of a test, so a step must undo what an earlier one left. The helpers below translate
// recipe constants through known[], because order items carry known ids. Draws go through misc, so
// a test that depends on one sets the seed first or tries many seeds.
class Choice : public CustomerWorld {
public:
    int16_t known_id(int16_t recipe) const { return known[recipe]; }
    // Keeps the given sequence, so comparing the result with ordered() checks the order of the
    // items as well as their presence.
    std::vector<int32_t> ids(std::initializer_list<int16_t> recipes) const {
        std::vector<int32_t> out;
        for (int16_t r : recipes)
            out.push_back(known[r]);
        return out;
    }
    bool holds(int16_t recipe) const {
        // Order items count from 1. A beverage is ruled out before the ids are compared, so one
        // whose item_id happens to equal a known dish id is not mistaken for that dish.
        for (int32_t n = 1; n <= guest.order_count; ++n)
            if (const UnitCustomerOrderItem* i = guest.get_order_item(n); !i->is_beverage() && i->item_id == known[recipe])
                return true;
        return false;
    }
    int32_t beverages() const {
        int32_t n = 0;
        for (int32_t i = 1; i <= guest.order_count; ++i)
            n += guest.get_order_item(i)->is_beverage();
        return n;
    }
};
} // namespace

TEST_F(Choice, CandidatesCompareByTheirWholeDifference) {
    using C = UnitCustomer::Candidate;
    // The difference is cut to a whole number, not each rating: 5.2 - 4.9 is 0.3, which becomes 0,
    // so neither goes first. Cutting the ratings themselves would give 5 against 4 and order them.
    EXPECT_FALSE(UnitCustomer::compare_candidates(C{1, 5.2f}, C{2, 4.9f}));
    EXPECT_FALSE(UnitCustomer::compare_candidates(C{2, 4.9f}, C{1, 5.2f}));
    // Here 6.0 - 4.9 is 1.1, which leaves 1, so the higher rating goes first.
    EXPECT_TRUE(UnitCustomer::compare_candidates(C{1, 6.0f}, C{2, 4.9f}));
    EXPECT_FALSE(UnitCustomer::compare_candidates(C{2, 4.9f}, C{1, 6.0f}));
}

TEST_F(Choice, TheOrderFollowsTimeDivisionBudgetAndDemand) {
    struct Case {
        const char* name;
        float hour;
        int16_t spending;
        // May be null. It runs after the loop's resets, so whatever it sets wins over the
        // defaults.
        std::function<void(Choice&)> setup;
        // In these cases 0 means dishes were ordered and -1 that a set menu was taken; 1, 2 and 3
        // are the ways to end without an order.
        int16_t result;
        std::function<void(Choice&)> check;
    };
    const Case cases[] = {
        {"dinner: every course", 19, 50, nullptr, 0,
         [](Choice& t) {
             // Six is the three courses checked next, one main course and two beverages.
             EXPECT_EQ(int16_t(t.guest.order_count), 6);
             for (int16_t r : {APPET, BROTH, CAKE})
                 EXPECT_TRUE(t.holds(r)) << r;
             // On two bools != is an exclusive or: it fails when both main courses are ordered and
             // also when neither is.
             EXPECT_TRUE(t.holds(STEAK) != t.holds(ROAST)); // one main course
             EXPECT_EQ(t.beverages(), 2);
             EXPECT_EQ(t.guest.get_set_menu_kind(), 0);
         }},
        {"breakfast: a breakfast dish and a hot beverage", 8, 50, nullptr, 0,
         [](Choice& t) { EXPECT_EQ(t.ordered(), (std::vector<int32_t>{t.known_id(SOUP), COLA})); }},
        {"no spending", 19, 0, nullptr, 1, [](Choice& t) { EXPECT_EQ(int16_t(t.guest.order_count), 0); }},
        {"no course drawn, the favourite's course not in season", 19, 50,
         [](Choice&) {
             for (int16_t& p : firm_tuning.course_choice)
                 p = 0;
         },
         1, nullptr},
        {"a small budget orders what it affords", 19, 3, nullptr, 0,
         [](Choice& t) { EXPECT_EQ(t.ordered(), t.ids({APPET})); }},
        {"a story character passes its budget once", 19, 3, [](Choice& t) { t.guest.character_id = 5; }, 0,
         [](Choice& t) { EXPECT_EQ(t.ordered(), t.ids({APPET, BROTH})); }},
        {"too demanding and no beverage wanted", 19, 50,
         [](Choice& t) {
             // The demand alone is not the whole case: entries 14 and 15 are zeroed too, so that
             // no beverage is wanted and the guest is left with nothing to order.
             t.visitor().food_expectation = 100;
             firm_tuning.course_choice[14] = firm_tuning.course_choice[15] = 0;
         },
         2, nullptr},
        {"a story character ignores the demand", 19, 50,
         [](Choice& t) {
             t.visitor().food_expectation = 100;
             t.guest.character_id = 5;
         },
         0, [](Choice& t) { EXPECT_EQ(int16_t(t.guest.order_count), 6); }},
        {"nothing worth its price", 19, 50,
         [](Choice&) {
             // Dishes and beverages have separate limits, so both are raised; otherwise the
             // beverages could still be ordered.
             unit_constants.min_quality_per_price = 1000;
             unit_constants.min_quality_per_price_beverage = 1000;
         },
         3, nullptr},
        {"the dinner set costs its items' sum", 19, 50, [](Choice&) { firm_tuning.set_menu_choice = 1; }, -1,
         [](Choice& t) {
             EXPECT_EQ(t.ordered(), (std::vector<int32_t>{t.known_id(STEAK), COLA}));
             // The guest pays the set's own price, the 22 that the loop puts in page2.price_total.
             EXPECT_FLOAT_EQ(t.guest.paid_amount, 22);
             EXPECT_EQ(t.guest.get_set_menu_kind(), 2);
         }},
        {"a set dearer than its items is not taken", 19, 50,
         [](Choice& t) {
             // The items add up to 22, so 23 is just too dear, while the 22 of the case before is
             // accepted: an equal price still passes.
             firm_tuning.set_menu_choice = 1;
             t.menu->page2.price_total = 23;
         },
         0, [](Choice& t) { EXPECT_EQ(int16_t(t.guest.order_count), 6); }},
        {"a set beyond the budget is not taken", 19, 10,
         [](Choice&) { firm_tuning.set_menu_choice = 1; }, 0, nullptr},
        {"the lunch set", 12, 50, [](Choice&) { firm_tuning.set_menu_choice = 1; }, -1,
         [](Choice& t) { EXPECT_EQ(t.ordered(), (std::vector<int32_t>{t.known_id(SOUP), BEER})); }},
        {"a coffee shop serves its favourite drink", 19, 50,
         [](Choice& t) {
             // The firm's class and the class the guest wants, kept in menu_byte, are both set to
             // 5 so that they match.
             t.firms[0].cuisine_class = 5;
             t.visitor().menu_byte = 5;
             t.visitor().favourite_recipe_id = TART;
             t.known[TART] = recipe_array.add_recipe(TART, true, 0);
             t.menu->add_dish(t.known[TART], 3, 1, "", 0);
         },
         0,
         [](Choice& t) {
             // A failed ASSERT returns from this lambda only; the loop still goes on to the next
             // case.
             ASSERT_GE(int16_t(t.guest.order_count), 1);
             EXPECT_TRUE(t.holds(TART));
             EXPECT_EQ(t.beverages(), 0); // never from the beverage list
         }},
        {"a favourite without a course in a dessert shop", 19, 50,
         [](Choice& t) { t.firms[0].cuisine_class = 6; }, 3, nullptr},
        {"a restaurant of no division", 19, 50, [](Choice& t) { t.firms[0].cuisine_class = 0; }, 1, nullptr},
    };
    for (const Case& c : cases) {
        // One fixture serves all the cases, so tuning, guest, visitor, firm class and set price
        // are put back here before each setup. Without that, zeroed courses or a demand of 100
        // would carry over into later cases.
        set_tuning();
        guest.character_id = 0;
        Visitor& v = add_visitor(1, Visitor::LOCAL, 4, Visitor::FEMALE);
        v.price_expectation = c.spending;
        firms[0].cuisine_class = 1;
        menu->page2.price_total = 22;
        game_time.minutes = c.hour * 60;
        SCOPED_TRACE(c.name);
        if (c.setup) c.setup(*this);
        // Seeded after the setup and right before the call, so each case starts from the same
        // point in the random sequence.
        misc.set_random_seed(3);
        EXPECT_EQ(guest.choose_order(true), c.result) << c.name;
        if (c.check) c.check(*this);
    }
}

TEST_F(Choice, FoodRandomnessZeroTakesTheLastCandidateAndOneTheFirst) {
    firm_tuning.food_randomness = 1;
    guest.choose_order(false);
    // Which main course comes first is not assumed; it is read from this run, and the later checks
    // are made relative to it.
    const bool steak_first = holds(STEAK);
    firm_tuning.food_randomness = 0;
    guest.choose_order(false);
    EXPECT_NE(holds(STEAK), steak_first);
    // Equivalent to holds(ROAST) == steak_first: the other main course has taken the place of the
    // first, which also shows that a new choice replaces the old list.
    EXPECT_NE(holds(ROAST), !steak_first);
    // The favourite is taken when it is reached, before the last.
    visitor().favourite_recipe_id = steak_first ? STEAK : ROAST;
    // Randomness is still 0, which would take the last candidate, so finding the first one here
    // can only be due to its being the favourite.
    guest.choose_order(false);
    EXPECT_TRUE(holds(steak_first ? STEAK : ROAST));
}

TEST_F(Choice, AnOfferedDishSwitchesItsCourseOnEvenAtBreakfast) {
    game_time.minutes = 8 * 60;
    firm_tuning.food_randomness = 0; // only the favourite, or the last, is taken
    visitor().favourite_recipe_id = STEAK;
    guest.choose_order(false);
    EXPECT_FALSE(holds(STEAK)); // breakfast only
    guest.offered_recipe = known[STEAK];
    guest.offered_price = 7;
    guest.choose_order(false);
    EXPECT_TRUE(holds(STEAK));
    // Items count from 1, so order_count - 1 is the last but one: the dish stands before the
    // beverage that closes the order. Its price is the offered 7, not the menu's.
    EXPECT_FLOAT_EQ(guest.get_order_item(guest.order_count - 1)->price, 7);
}

TEST_F(Choice, TouristsWantTheClassesOfTheirCountry) {
    // Class 4 is in none of the lists for countries 1 to 3, so falling back to the firm's class
    // would show up there as a failure.
    firms[0].cuisine_class = 4;
    const struct {
        int16_t country;
        int32_t classes[2];
    } cases[] = {{1, {1, 3}}, {2, {1, 2}}, {3, {2, 3}}, {7, {4, 4}}}; // any other country: the firm's
    for (const auto& c : cases) {
        city_res.rec_array[1].country = c.country;
        bool seen[2] = {};
        for (int32_t seed = 1; seed <= 20; ++seed) {
            add_visitor(1, Visitor::TOURIST, 1, Visitor::MALE, 2);
            misc.set_random_seed(seed * 7919);
            guest.choose_cuisine_class();
            const int32_t got = visitor().menu_byte;
            EXPECT_TRUE(got == c.classes[0] || got == c.classes[1]) << c.country << ": " << got;
            // The index is 1 when the second class was drawn, else 0. For {4, 4} only seen[1] is
            // ever set, which is why the check of seen[0] lets equal classes pass.
            seen[got == c.classes[1]] = true;
        }
        EXPECT_TRUE(seen[0] || c.classes[0] == c.classes[1]) << c.country;
        EXPECT_TRUE(seen[1]) << c.country;
    }
}

TEST_F(Choice, AFavouriteIsChosenOnceFromTheClassAndTypeOrFromAll) {
    visitor().favourite_recipe_id = 0;
    firms[0].cuisine_class = 5; // coffee shop: class 5, a type of 6 to 10; only TART fits type 6
    bool tart = false;
    for (int32_t seed = 1; seed <= 30; ++seed) {
        // Cleared for every seed, because a favourite already set is returned unchanged and the
        // first draw would repeat thirty times.
        visitor().favourite_recipe_id = 0;
        misc.set_random_seed(seed);
        const int32_t fav = guest.choose_favourite_recipe();
        EXPECT_GE(fav, 1);
        EXPECT_LE(fav, recipe_res.get_count());
        EXPECT_EQ(visitor().favourite_recipe_id, fav);
        tart |= fav == TART;
    }
    EXPECT_TRUE(tart);
    visitor().favourite_recipe_id = STEAK;
    EXPECT_EQ(guest.choose_favourite_recipe(), STEAK); // kept
}

TEST_F(Choice, OffersAreAnsweredByTheirRules) {
    visitor().favourite_recipe_id = STEAK;
    guest.script_state = UnitCustomer::WAITING;
    // With false the answer is just 1 or 0, whether there is something to offer; with true it is
    // the known id of the recipe.
    EXPECT_EQ(guest.find_offer_recipe(false), 1);
    EXPECT_EQ(guest.find_offer_recipe(true), known[STEAK]);
    // Answer 1 covers offers that cannot be made at all: no recipe, a negative price, or a guest
    // who has already eaten.
    EXPECT_EQ(guest.offer_dish(0, 5, nullptr), 1);
    EXPECT_EQ(guest.offer_dish(known[STEAK], -1, nullptr), 1);
    guest.script_state = UnitCustomer::EATEN;
    EXPECT_EQ(guest.offer_dish(known[STEAK], 5, nullptr), 1);
    guest.script_state = UnitCustomer::WAITING;
    for (int i = 0; i < 17; ++i)
        guest.add_order_item(POS_COLA, false, false);
    // The list is filled with beverages, so the answer 2 comes from its length and not from a dish
    // already ordered, which gives 3.
    EXPECT_EQ(guest.offer_dish(known[STEAK], 5, nullptr), 2);
    guest.clear_order_items();
    guest.add_order_item(POS_STEAK, true, false);
    EXPECT_EQ(guest.offer_dish(known[STEAK], 5, nullptr), 3);
    guest.clear_order_items();
    // A main course ordered and the favourite main course offered: refused, and the answer
    // stays without a new draw.
    guest.add_order_item(POS_ROAST, true, false);
    EXPECT_EQ(guest.offer_dish(known[STEAK], 5, nullptr), 4);
    // An unchanged seed proves that the repeated offer drew nothing and gave back the stored
    // refusal.
    const int32_t seed = misc.get_random_seed();
    EXPECT_EQ(guest.offer_dish(known[STEAK], 5, nullptr), 4);
    EXPECT_EQ(misc.get_random_seed(), seed);
    EXPECT_EQ(guest.get_offer_answer(), UnitCustomer::OFFER_REFUSE);
    guest.clear_order_items();
    // The flags are cleared along with the items so that the next offer is judged afresh and can
    // reach the value test.
    guest.order_flags = 0;
    // A price of 5 would need a rating of 50 * 5 = 250, while a price of 0 needs none.
    unit_constants.min_quality_per_price = 50; // no rating of 100 at most is worth 5 at that
    EXPECT_EQ(guest.offer_dish(known[STEAK], 5, nullptr), 5);
    // Read before the accepted offer, since the check below is on the increase by one and not on a
    // fixed total.
    const int16_t dishes = firms[0].dish_order_history[Firm::HISTORY_MONTHS - 1];
    EXPECT_EQ(guest.offer_dish(known[STEAK], 0, nullptr), 0); // free passes the value test
    // Taken in the middle of the meal, it counts among the month's ordered dishes.
    EXPECT_EQ(firms[0].dish_order_history[Firm::HISTORY_MONTHS - 1], dishes + 1);
    EXPECT_EQ(int16_t(guest.offered_recipe), known[STEAK]);
    EXPECT_EQ(ordered(), ids({STEAK})); // in the middle of its meal: on the list at once
    EXPECT_EQ(int(guest.get_order_item(1)->state), UnitCustomerOrderItem::CHOSEN);
    EXPECT_EQ(guest.find_offer_recipe(false), 0); // one offer a visit
}
