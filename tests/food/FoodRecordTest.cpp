// The saved sections of known recipes, batches, menus, orders and lifts: they round-trip, and
// damaged copies are refused, leaving what was loaded as it was.
#include "core/File.h"
#include "core/FileTestDir.h"
#include "../save/SectionKit.h"
#include "support/TestPaths.h"

#include "MenuKitchen.h"

#include <filesystem>
#include <fstream>
#include <functional>

using namespace menu_kitchen;

namespace {
class Records : public World {
protected:
    FileTestDir tmp;

    std::vector<uint8_t> save(const std::function<int32_t(File*)>& write) {
        File file;
        file.file_create(tmp.path("FOOD.SAV").c_str());
        EXPECT_EQ(write(&file), 1);
        file.file_close();
        return tmp.read("FOOD.SAV");
    }
    int32_t load(const std::vector<uint8_t>& bytes, const std::function<int32_t(File*)>& read) {
        tmp.write("IN.SAV", bytes);
        File file;
        file.file_open(tmp.path("IN.SAV").c_str());
        return read(&file);
    }
    // A menu with a dish and a beverage on both pages, a note and a history.
    void fill_game() {
        const int16_t soup = recipe_array.add_recipe(SOUP, true, 3);
        recipe_array.add_recipe(PASTA, true, 0);
        recipe_array.remove(recipe_array.add_recipe(STEAK, true, 0)); // an empty slot
        recipe_array.get(soup)->add_note("won the harbour contest");
        FoodMenu& m = menu_of(1);
        m.discount = 10;
        m.add_to_page(1, soup, true);
        m.add_to_page(2, BEER, false);
        m.get_dish(1)->history_b[119] = 77;
        m.get_dish(1)->add_batch(12);
        FoodOrder o;
        o.fill(1, 600, 1, 1, 2, 4.0f, 0, m.get_dish(1), nullptr);
        o.add_cook(4);
        food_order_array.add(o);
        const int16_t lift = food_lift_array.add(1);
        food_lift_array.get(lift)->items = {7, 8};
    }
    struct Section {
        const char* name;
        std::function<int32_t(File*)> write, read;
        // Where the slot count's high byte lies: the array sections start with it, the
        // others with their record's length word.
        size_t count_high;
    };
    static std::vector<Section> sections() {
        return {{"batches", [](File* f) { return ingredient_array.write(f); },
                 [](File* f) { return ingredient_array.read(f); }, 3},
                {"recipes", [](File* f) { return recipe_array.write(f); },
                 [](File* f) { return recipe_array.read(f); }, 1},
                {"menus", [](File* f) { return food_menu_array.write(f); },
                 [](File* f) { return food_menu_array.read(f); }, 1},
                {"orders", [](File* f) { return food_order_array.write(f); },
                 [](File* f) { return food_order_array.read(f); }, 1},
                {"lifts", [](File* f) { return food_lift_array.write_save(f); },
                 [](File* f) { return food_lift_array.read_save(f); }, 1}};
    }
};
} // namespace

TEST_F(Records, EverySectionRoundTrips) {
    fill_game();
    std::vector<std::vector<uint8_t>> saved;
    for (const Section& s : sections())
        saved.push_back(save(s.write));
    food_order_array.deinit();
    food_lift_array.deinit();
    food_menu_array.deinit();
    recipe_array.deinit();
    ingredient_array.deinit();
    for (size_t i = 0; i < saved.size(); ++i)
        ASSERT_EQ(load(saved[i], sections()[i].read), 1) << sections()[i].name;
    // The fuzzing seeds of the array sections.
    section_kit::corpus("recipearray", 1, "batches", saved[0]);
    section_kit::corpus("recipearray", 0, "recipes", saved[1]);
    section_kit::corpus("foodorder", 0, "orders", saved[3]);
    section_kit::corpus("foodmenu", 0, "menu", saved[2]);
    section_kit::corpus("foodorder", 1, "lifts", saved[4]);
    for (size_t i = 0; i < saved.size(); ++i) {
        if (std::string(sections()[i].name) != "orders") { // see below: the order did not stand
            EXPECT_EQ(save(sections()[i].write), saved[i]) << sections()[i].name << " writes the same bytes again";
        }
    }

    const Recipe* soup = recipe_array.get(1);
    ASSERT_NE(soup, nullptr);
    EXPECT_STREQ(soup->name, "SOUP dish");
    EXPECT_EQ(soup->origin, 3);
    EXPECT_STREQ(soup->get_note(1), "won the harbour contest");
    EXPECT_EQ(recipe_array.get(3), nullptr) << "the empty slot stays empty";
    EXPECT_EQ(recipe_array.add_recipe(TART, false, 0), 3) << "and is reused first";
    EXPECT_EQ(soup->get_batch(1)->ingredient_id, TOMATO);
    FoodMenu* m = firms[0].get_food_menu();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->discount, 10);
    ASSERT_EQ(m->page1.get_entry_count(), 1);
    EXPECT_EQ(m->page1.get_entry(1)->dish, m->get_dish(1)) << "entries point into the loaded menu";
    EXPECT_EQ(m->page2.get_entry(1)->beverage, m->get_beverage(1));
    EXPECT_EQ(m->get_dish(1)->history_b[119], 77);
    EXPECT_EQ(m->get_dish(1)->batches, (std::vector<int16_t>{12}));
    // The order has no customer, so it was saved as not standing and names no dish now.
    EXPECT_EQ(uint32_t(food_order_array.get(1)->dish), 0u);
    // Saved standing, it names its dish by menu and position and binds to the loaded dish.
    std::vector<uint8_t> standing = saved[3];
    const size_t valid = standing.size() - 5; // the valid byte, before the empty queue
    ASSERT_EQ(standing[valid], 0);
    standing[valid] = 1;
    const uint16_t menu = uint16_t(m->id), position = 1;
    standing.insert(standing.begin() + std::ptrdiff_t(valid + 1), {uint8_t(menu), uint8_t(menu >> 8), uint8_t(position), 0});
    food_order_array.deinit();
    ASSERT_EQ(load(standing, sections()[3].read), 1);
    EXPECT_EQ(food_order_array.get(1)->get_dish(), m->get_dish(1));
    EXPECT_EQ(food_order_array.get(1)->get_cook(1), 4);
    EXPECT_EQ(food_lift_array.get(1)->items, (std::vector<int32_t>{7, 8}));
    food_menu_array.deinit();
    food_menu_array.add(1, 1);
    section_kit::corpus("foodmenu", 0, "empty-menu", save(sections()[2].write));
}

// Every section cut short anywhere, and with its first count raised past its bytes, is
// refused; the array keeps what it held.
TEST_F(Records, DamagedSectionsAreRefusedAndLeaveTheArraysAlone) {
    fill_game();
    for (const Section& s : sections()) {
        const std::vector<uint8_t> good = save(s.write);
        for (size_t cut = 0; cut < good.size(); cut += std::max<size_t>(1, good.size() / 40)) {
            const std::vector<uint8_t> shorter(good.begin(), good.begin() + std::ptrdiff_t(cut));
            EXPECT_EQ(load(shorter, s.read), 0) << s.name << " cut at " << cut;
        }
        std::vector<uint8_t> counted = good;
        counted[s.count_high] = 0x7F;
        EXPECT_EQ(load(counted, s.read), 0) << s.name;
        EXPECT_EQ(save(s.write), good) << s.name << " is unchanged";
    }
    // A menu whose entry names a dish it does not list loads with the entry bound to none.
    FoodMenu* m = firms[0].get_food_menu();
    m->page1.get_entry(1)->id = 99;
    const std::vector<uint8_t> dangling = save(sections()[2].write);
    EXPECT_EQ(load(dangling, sections()[2].read), 1);
    EXPECT_EQ(firms[0].get_food_menu()->page1.get_entry(1)->dish, nullptr);
}

// The fuzz corpus's seeds are whole records (after their selector byte), so fuzzing starts
// from inputs the readers accept.
TEST_F(Records, TheFuzzSeedsAreAccepted) {
    const std::filesystem::path corpus =
        std::filesystem::path(MV_TEST_FIXTURES) / ".." / ".." / "fuzz" / "corpus";
    struct Seed {
        const char* file;
        std::function<int32_t(File*)> read;
    };
    const Seed seeds[] = {
        {"recipearray/batches", [](File* f) { return ingredient_array.read(f); }},
        {"recipearray/recipes", [](File* f) { return recipe_array.read(f); }},
        {"foodmenu/menu", [](File* f) { return food_menu_array.read(f); }},
        {"foodmenu/empty-menu", [](File* f) { return food_menu_array.read(f); }},
        {"foodorder/orders", [](File* f) { return food_order_array.read(f); }},
        {"foodorder/lifts", [](File* f) { return food_lift_array.read_save(f); }},
    };
    for (const Seed& s : seeds) {
        std::ifstream in(corpus / s.file, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GT(bytes.size(), 1u) << s.file;
        bytes.erase(bytes.begin());
        EXPECT_EQ(load(bytes, s.read), 1) << s.file;
    }
    EXPECT_EQ(food_menu_array.get(1)->discount, 0) << "the empty menu was read last";
}
