// The item detail panel over a small world of its own: two restaurants of one chain, each with a
// storey holding a table set of the sample data (a table and its chairs), ornaments at the
// table's spots, a lamp with its two lights and a food lift. The floor's buying, selling and
// placing go through a fake that keeps the ornaments by cell and the player's cash, so that an
// apply shows exactly what it changed. Drawing and the preview are checked in pixels.
#include "../../item/SampleItemSet.h"
#include "../ScreenFixture.h"
#include "firm/Firm.h"
#include "firm/FirmTestSupport.h"
#include "firm/FirmTuning.h"
#include "firm/Franchise.h"
#include "firm/FranchiseArray.h"
#include "food/FoodLift.h"
#include "food/FoodLiftArray.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "item/ItemDiningTable.h"
#include "item/ItemFoodLift.h"
#include "item/ItemLight.h"
#include "item/ItemRes.h"
#include "item/PlacedItemSet.h"
#include "render/Light.h"
#include "scene/View3D.h"
#include "screens/build/IDetaiIn.h"
#include "screens/build/PDetaiIn.h"
#include "screens/build/PerfIn.h"
#include "item/ItemStage.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "shell/SysTestReset.h"
#include "support/CityViewReset.h"
#include "tables/ItemSetRes.h"
#include "tables/T_BASIC.h"
#include "tables/T_IDETAIL.h"
#include "tables/UnitConstants.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "game/Help.h"
#include "view/CityView.h"

#include <map>
#include <memory>
#include <tuple>

namespace {
// The floors' part of an apply: ornaments by (storey, x, y), the cash they cost and return,
// and a placement refused from the n-th on.
class FakeFloors : public IDetaiIn::FloorOps {
public:
    // Maps a cell to the number of the item on it. The storey's number is part of the key because
    // the two restaurants' tables stand on the same x and y. A free cell has no entry, and
    // ornament_at answers 0 for it.
    std::map<std::tuple<int32_t, int32_t, int32_t>, int32_t> ornaments;
    float money = 1000.0f;
    // Compared with the running count `placed`, not with a count per apply. With 1 here and
    // nothing placed yet, the first placement passes and the second is refused.
    int32_t placements_allowed = 1000;
    int32_t placed = 0, removed = 0;
    // Set by the fixture's SetUp, since creating an item needs the fixture's own lists. It has to
    // be set before place runs: calling an empty std::function throws.
    std::function<int32_t(int32_t record, int32_t floor, int32_t x, int32_t y)> make_item;

    int32_t ornament_at(Floor& f, int32_t x, int32_t y) override {
        auto it = ornaments.find({f.recno, x, y});
        return it == ornaments.end() ? 0 : it->second;
    }
    bool can_remove(Floor&, Item&) override { return true; }
    // The caller gives an item number and not a cell, so the map is searched by value. An item
    // that is not on this storey's map changes nothing: no refund and no count.
    void remove(Floor& f, int32_t recno) override {
        for (auto it = ornaments.begin(); it != ornaments.end(); ++it)
            if (it->second == recno && std::get<0>(it->first) == f.recno) {
                // The refund is the price less the write-off: with 0.3 written off, an ornament
                // priced 100 returns 70. The item stays in item_array; the map entry alone is
                // dropped.
                money += (1.0f - firm_tuning.write_off) * item_res.get_price(item_array.get(recno)->item_id);
                // The erase ends the life of `it`, so the loop must be left by the return below
                // and not go on to ++it.
                ornaments.erase(it);
                ++removed;
                return;
            }
    }
    // The answer depends on the count alone. Whether the cell is taken plays no part here.
    bool can_place(Floor&, int32_t, int32_t, int32_t) override { return placed < placements_allowed; }
    // `n` is an item record, while the returned number is that of the new item in item_array. The
    // limit is not checked again here, so a caller has to ask can_place first. An entry already on
    // the cell is overwritten without a refund.
    int32_t place(Floor& f, int32_t n, int32_t x, int32_t y) override {
        const int32_t recno = make_item(n, f.recno, x, y);
        ornaments[{f.recno, x, y}] = recno;
        money -= item_res.get_price(n);
        ++placed;
        return recno;
    }
    float cash() override { return money; }
};

// Builds two restaurants, each with one storey and one table set, in the game's global arrays, and
// points the panel at the fake floors. Tests open the panel in a mode, change its fields or click
// its buttons, then read the items, the fake's map and cash, or the pixels.
class ItemDetail : public ScreenFixture {
protected:
    FakeFloors floors;
    IDetaiIn panel;
    Firm home, other;
    // Owns the items; item_array holds plain pointers to the same objects. Both lists grow
    // together in add_item, so item number n is at index n - 1 in each.
    std::vector<std::unique_ptr<Item>> items;
    // Kept so that TearDown can take each storey out of floor_array by its number.
    std::vector<Floor*> storeys;
    int32_t chain = 0;
    // Item numbers as add_item returns them, counted from 1, so 0 means not created yet.
    int32_t table = 0, chair = 0, lamp = 0, small_lamp = 0, lift_item = 0, other_table = 0;
    // The two lights that lamp_holder points at. They belong to the fixture, and
    // LightScopesSkipTheSmallLampsAndSetBothLights reads them to see what an apply wrote.
    Light lamp_lights[2] = {};
    ItemLightHolder lamp_holder;
    FoodLift lift;

    static int32_t record(const char* code) {
        const int32_t n = item_res.find_item(code);
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void. An unknown
        // code is reported by name and the function still returns 0.
        EXPECT_NE(n, 0) << code;
        return n;
    }
    // Creates an item of class T from its record and enters it in item_array, in the storey's list
    // and in `items`. Nothing checks whether the cells are free, so tests may put things on top of
    // each other.
    template <class T> int32_t add_item(const char* code, Floor* storey, int32_t x, int32_t y, int32_t dir = 0,
                                        int32_t set = 0) {
        const int32_t n = record(code);
        const ItemInfo* info = item_res.get_item(n);
        auto item = std::make_unique<T>();
        item->item_id = int16_t(n);
        item->item_class = info->item_class, item->item_type = info->item_type;
        item->direction = uint8_t(dir);
        item->x1 = int16_t(x), item->y1 = int16_t(y);
        // The far corner is inclusive and the size depends on the direction: an item 3 cells wide
        // at x = 10 covers 10 to 12.
        item->x2 = int16_t(x + info->get_width(dir) - 1), item->y2 = int16_t(y + info->get_height(dir) - 1);
        item->floor = int16_t(storey->recno);
        item->item_set = set;
        item_array.items.push_back(item.get());
        // The number is the list's size after the push, so the first item gets 1. It must be set
        // before the ItemRef below copies it.
        item->recno = int32_t(item_array.items.size());
        storey->items.push_back(ItemRef{item.get(), item->recno});
        // The move comes last because it empties `item`, which the lines above still read. The
        // object itself does not move, so the plain pointers stay valid.
        items.push_back(std::move(item));
        return int32_t(item_array.items.size());
    }
    // A storey of the firm holding a table set of `members` members turned to `dir` at (x, y):
    // the table's item number.
    int32_t add_table_set(Floor* storey, int32_t x, int32_t y, int32_t members, int32_t dir = 0) {
        const int32_t set_id = item_set_res.find_set("TABLE4WOOD");
        // The placed set is added before its members, since each member stores the set's number.
        // The link runs both ways: item_set on the item, and items[] on the set.
        const int32_t placed = placed_item_set_array.add(set_id, dir, x, y);
        PlacedItemSet* p = placed_item_set_array.get(placed);
        const int32_t t = add_item<ItemDiningTable>("TABLE", storey, x + 2, y + 2, dir, placed);
        // The table takes slot 0 and the chairs follow from slot 1; SetUp relies on this when it
        // takes items[1] as the chair.
        p->items[0] = t;
        for (int32_t k = 1; k < members; ++k)
            p->items[k] = add_item<ItemDiningChair>("CHAIR", storey, x + 3 * (k % 2), y + 3 * (k / 2), 0, placed);
        // The count includes the table: 5 members are a table and four chairs, at offsets (3, 0),
        // (0, 3), (3, 3) and (0, 6) from the set's corner.
        p->item_count = int16_t(members);
        return t;
    }
    Floor* add_storey(Firm& firm) {
        auto* f = new Floor;
        // Copies the firm's number, so the firm has to be entered before it gets a storey. SetUp
        // keeps that order.
        f->occupier_recno = firm.recno;
        f->storey = 1;
        floor_array.add(f);
        // The storey's number is read after floor_array.add, once the storey has its place in the
        // array.
        id_list_add(firm.floors, f->recno);
        storeys.push_back(f);
        return f;
    }
    // The ornament `code` placed by hand on the cell (as the game's floor would hold it).
    int32_t put_ornament(const char* code, Floor* storey, int32_t x, int32_t y) {
        // Goes round the fake's place, so it costs no cash and does not count as placed. An
        // ornament already on the cell is replaced in the map.
        const int32_t n = add_item<Item>(code, storey, x, y);
        floors.ornaments[{storey->recno, x, y}] = n;
        return n;
    }

    void SetUp() override {
        // The item tables first: their set-up starts the texture cache afresh, which the
        // device's start-up then fills with the fonts.
        open_sample_items();
        ScreenFixture::SetUp();
        load_sample_tuning();
        item_detail_panel_res.load("IDETAIIN");
        reset_city_view();
        // Set after the sample tuning is loaded, so the value stands whatever that load does. The
        // factor 0.7 in the price checks below is 1 - 0.3.
        firm_tuning.write_off = 0.3f;
        // These two limits cap the light sliders. The intensity slider counts hundredths, so its
        // end at 200 is an intensity of 2.0.
        unit_constants.light_max_radius = 400.0f;
        unit_constants.light_max_intensity = 200.0f;
        // The kind decides which themed ornaments the panel lists. Both restaurants share it.
        home.firm_kind = uint8_t(firm_res.find_code("BISTRO"));
        other.firm_kind = home.firm_kind;
        enter_test_firm(home);
        enter_test_firm(other);
        // The fake hands over a record number while add_item wants a code, so the record is turned
        // back into its name first.
        floors.make_item = [this](int32_t n, int32_t floor, int32_t x, int32_t y) {
            const ItemInfo* info = item_res.get_item(n);
            return add_item<Item>(info->name, floor_array.get_floor(floor), x, y);
        };
        Floor* ground = add_storey(home);
        // The set's corner is (4, 4), which puts the table itself at (6, 6).
        table = add_table_set(ground, 4, 4, 5);
        chair = int32_t(placed_item_set_array.get(item_array.get(table)->item_set)->items[1]);
        lamp = add_item<ItemLight>("LAMPBIG01", ground, 20, 20);
        auto* l = item_array.get(lamp)->as_light();
        l->radius = 100.0f, l->intensity = 0.5f;
        lamp_holder.sector_light = &lamp_lights[0];
        lamp_holder.floor_light = &lamp_lights[1];
        l->light = &lamp_holder;
        // A lamp on the same storey as the big one, so that a wide light scope has something it
        // must leave alone. It gets no light holder.
        small_lamp = add_item<ItemLight>("TLAMP02", ground, 21, 20);
        lift_item = add_item<ItemFoodLift>("LIFTTOP01", ground, 24, 24);
        // Same coordinates as the home table but on the other restaurant's storey, so a mix-up of
        // storeys shows in the ornament checks.
        other_table = add_table_set(add_storey(other), 4, 4, 5);
        city_view.selected_firm = city_view.cached_selected_firm = &home;
        panel.floor_ops = &floors;
        ASSERT_EQ(panel.create(-1, -1, 0, 0, 0, 1, 0), 1);
    }
    void TearDown() override {
        // The panel is closed and destroyed first, while its item, the storeys and the firms still
        // exist.
        if (panel.visible) panel.close();
        panel.destroy();
        // Lets go of the fixture's own lights before the lamp that points at this holder is
        // destroyed.
        lamp_holder = {};
        reset_city_view();
        // The global list is emptied before the owners on the next line; the other way round it
        // would hold pointers to destroyed items.
        item_array.items.clear();
        items.clear();
        placed_item_set_array.clear();
        for (Floor* f : storeys)
            floor_array.del(f->recno);
        forget_test_firms();
        franchise_array.clear();
        close_sample_items();
        item_detail_panel_res.free();
        game_play_res.free();
        ScreenFixture::TearDown();
    }
    // Left out of SetUp because several tests need restaurants without a chain. Call it before
    // opening the panel when the chain scope is wanted.
    void make_chain() {
        chain = franchise_array.add();
        home.set_franchise(chain);
        other.set_franchise(chain);
    }
    // The entry of the ornament record in the panel's list.
    int32_t entry_of(const char* code) const {
        // An unknown code gives record 0, which cannot match the none entry, as that one carries
        // -1. The index returned is for the list as the last open built it.
        const int32_t n = item_res.find_item(code);
        for (int32_t k = 0; k < panel.ornament_count; ++k)
            if (panel.ornaments[size_t(k)]->item_res == n) return k;
        return -1;
    }
    // Returns the item's record and not its item number, so the result compares directly with
    // record(). A free cell gives 0.
    int32_t ornament_on(const Floor* storey, int32_t x, int32_t y) const {
        auto it = floors.ornaments.find({storey->recno, x, y});
        const Item* o = it == floors.ornaments.end() ? nullptr : item_array.get(it->second);
        return o ? o->item_id : 0;
    }
    // Pixels of the name's orange in the name's box of the last frame.
    int32_t orange_in_name_box() {
        int32_t n = 0;
        // Reads the last frame, so a render has to come first. The tolerance of 40 lets in the
        // blended edges of the letters.
        for (uint32_t v : capture(28, 76, 218, 119).rgb)
            if (near(v, 0xF7AC48, 40)) ++n;
        return n;
    }
    // A press and a release on the control as drawn, each a frame of its own.
    void click(const Button& b) {
        render([&](uint8_t layer) { panel.disp(layer); });
        // The centre is worked out after the render, so a button that the drawing places is hit
        // where it now stands.
        const int32_t x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        scripted::mouse(EVENT_LEFT_PRESS, x, y);
        panel.detect(0);
        scripted::mouse(EVENT_LEFT_RELEASE, x, y);
        panel.detect(0);
        scripted::reset();
    }
};
} // namespace

TEST_F(ItemDetail, OpensInItsModeAndAChairStandsForItsTable) {
    struct Case {
        const char* name;
        int32_t mode;
        int32_t* item;
        int32_t* shown;
        int32_t viewport_x1;
    };
    // The cases hold addresses and not values, so the number assigned after the array is built is
    // the one the loop reads.
    int32_t lift_shown = 0;
    const Case cases[] = {
        {"table", IDetaiIn::MODE_TABLE, &table, &table, 24},
        {"chair", IDetaiIn::MODE_TABLE, &chair, &table, 24},
        {"lamp", IDetaiIn::MODE_LIGHT, &lamp, &lamp, 66},
        {"food lift", IDetaiIn::MODE_INFO, &lift_item, &lift_shown, 66},
    };
    lift_shown = lift_item;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel.open(c.mode, *c.item);
        EXPECT_EQ(panel.visible, 1);
        EXPECT_EQ(panel.mode, c.mode);
        EXPECT_EQ(panel.item_recno, *c.shown);
        EXPECT_EQ(panel.scope, 0);
        EXPECT_EQ(panel.preview.vx1, c.viewport_x1);
        panel.close();
        EXPECT_EQ(panel.visible, 0);
        // Closing has to empty the preview too, or the next open would start with the previous
        // item's actors.
        EXPECT_EQ(panel.preview.actor_count, 0);
    }
    // The lamp's sliders: radius as it is, intensity in hundredths, both capped.
    item_array.get(lamp)->as_light()->intensity = 5.0f;
    panel.open(IDetaiIn::MODE_LIGHT, lamp);
    EXPECT_EQ(panel.radius_slider.position, 100);
    // An intensity of 5.0 would be 500 hundredths, which the limit of 2.0 cuts to 200. The radius
    // of 100 is below its limit of 400 and passes unchanged.
    EXPECT_EQ(panel.intensity_slider.position, 200);
}

TEST_F(ItemDetail, OrnamentListHoldsTheSmallOrnamentsOfTheRestaurantsTheme) {
    panel.open(IDetaiIn::MODE_TABLE, table);
    ASSERT_GE(panel.ornament_count, 3);
    EXPECT_EQ(panel.ornaments[0]->item_res, -1) << "the none entry first";
    // Above 0 and not merely found: -1 means the ornament is missing and 0 is the none entry.
    EXPECT_GT(entry_of("CANDLE01"), 0) << "themed for bistros";
    EXPECT_GT(entry_of("FLOWERS01"), 0) << "no theme: every restaurant";
    EXPECT_EQ(entry_of("TLAMP02"), -1) << "themed for steak houses only";
    EXPECT_EQ(entry_of("TABLAMP01"), -1) << "a table lamp of another type";
    // Starts at 1 because the none entry's -1 is no record that could be looked up.
    for (int32_t k = 1; k < panel.ornament_count; ++k) {
        const ItemInfo* info = item_res.get_item(panel.ornaments[size_t(k)]->item_res);
        EXPECT_TRUE(info->item_type == 43 || info->item_type == 68 || info->item_type == 70) << info->name;
    }
    // The entry of the ornament on the table is chosen when the panel opens.
    const Item& t = *item_array.get(table);
    // One cell in from the table's corner is the first ornament spot. The panel is opened again
    // afterwards, as the choice is made on opening.
    put_ornament("FLOWERS01", storeys[0], t.x1 + 1, t.y1 + 1);
    panel.open(IDetaiIn::MODE_TABLE, table);
    EXPECT_EQ(panel.chosen_ornament, entry_of("FLOWERS01"));
    EXPECT_EQ(panel.shown_item_type, 70);
    // The arrows wrap at both ends.
    panel.chosen_ornament = 0;
    panel.next_ornament(-1);
    EXPECT_EQ(panel.chosen_ornament, panel.ornament_count - 1);
    panel.next_ornament(1);
    EXPECT_EQ(panel.chosen_ornament, 0);
}

TEST_F(ItemDetail, SpotsBySetSizeAndDirection) {
    struct Case {
        int32_t members, dir;
        int32_t spots;
        int32_t dx2, dy2; // the second spot from the table's (x1, y1)
    };
    // Three members give one spot, four or more give two. The second spot is (x1, y1 + 1) for
    // directions 0 and 4 and (x1, y1) for 2 and 6. With a single spot, dx2 and dy2 are not read.
    for (const Case& c : {Case{3, 0, 1, 0, 0}, Case{4, 0, 2, 0, 1}, Case{5, 4, 2, 0, 1}, Case{5, 2, 2, 0, 0},
                          Case{5, 6, 2, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.members << " members, direction " << c.dir);
        // The table lands two cells inside the set's corner, at (32, 6), so its first spot is (33,
        // 7) and, for direction 0, the second is (32, 7).
        const int32_t t = add_table_set(storeys[0], 30, 4, c.members, c.dir);
        const Item& it = *item_array.get(t);
        int32_t spots = 0;
        ASSERT_TRUE(panel.calc_ornament_spots(it, spots));
        EXPECT_EQ(spots, c.spots);
        EXPECT_EQ(panel.spot1_x, it.x1 + 1);
        EXPECT_EQ(panel.spot1_y, it.y1 + 1);
        if (c.spots == 2) {
            EXPECT_EQ(panel.spot2_x, it.x1 + c.dx2);
            EXPECT_EQ(panel.spot2_y, it.y1 + c.dy2);
        }
    }
    // A table outside any set has no spot.
    const int32_t loose = add_item<ItemDiningTable>("TABLE", storeys[0], 40, 40);
    // Starts at a wrong value so that the check below proves the call writes 0 itself.
    int32_t spots = 5;
    EXPECT_FALSE(panel.calc_ornament_spots(*item_array.get(loose), spots));
    EXPECT_EQ(spots, 0);
}

TEST_F(ItemDetail, ApplyCostsTheNewOrnamentsLessWhatTheOldOnesSellFor) {
    make_chain();
    const Item& t = *item_array.get(table);
    const Item& t2 = *item_array.get(other_table);
    const float candle = item_res.get_price(record("CANDLE01")), flowers = item_res.get_price(record("FLOWERS01"));
    // Flowers on one spot of each restaurant's table; the candle is put everywhere.
    struct Case {
        int32_t scope;
        int32_t spots_bought; // spots that get a candle
        int32_t refunds;      // flowers sold back
    };
    // The home restaurant has one table, so scopes 0 to 2 reach the same two spots, one of them
    // with flowers to sell. Scope 3 adds the other restaurant's table: four spots and two refunds.
    for (const Case& c : {Case{0, 2, 1}, Case{1, 2, 1}, Case{2, 2, 1}, Case{3, 4, 2}}) {
        SCOPED_TRACE(c.scope);
        // The last case's candles must go, or this case would find nothing to replace. Clearing
        // the map is enough, since the panel asks the fake what stands on a cell.
        floors.ornaments.clear();
        put_ornament("FLOWERS01", storeys[0], t.x1 + 1, t.y1 + 1);
        put_ornament("FLOWERS01", storeys[1], t2.x1 + 1, t2.y1 + 1);
        floors.money = 1000.0f;
        panel.open(IDetaiIn::MODE_TABLE, table);
        panel.chosen_ornament = entry_of("CANDLE01");
        // Set after open, which starts the panel at scope 0.
        panel.scope = int8_t(c.scope);
        std::vector<IDetaiIn::OrnamentSpot> list;
        ASSERT_TRUE(panel.build_work_list(record("CANDLE01"), list));
        EXPECT_EQ(int32_t(list.size()), c.spots_bought);
        // The cost is net of refunds. For scope 3 it is four candles less 2 x 0.7 = 1.4 times the
        // price of the flowers.
        EXPECT_NEAR(IDetaiIn::work_cost(list, record("CANDLE01")),
                    float(c.spots_bought) * candle - float(c.refunds) * 0.7f * flowers, 1e-3f);
        ASSERT_TRUE(panel.apply_ornaments());
        EXPECT_NEAR(floors.money, 1000.0f - float(c.spots_bought) * candle + float(c.refunds) * 0.7f * flowers,
                    1e-3f);
        EXPECT_EQ(ornament_on(storeys[0], t.x1 + 1, t.y1 + 1), record("CANDLE01"));
        EXPECT_EQ(ornament_on(storeys[0], t.x1, t.y1 + 1), record("CANDLE01"));
        // The other restaurant's flowers may change under the chain scope alone.
        EXPECT_EQ(ornament_on(storeys[1], t2.x1 + 1, t2.y1 + 1),
                  c.scope == 3 ? record("CANDLE01") : record("FLOWERS01"));
    }
    // Putting the same ornament again finds nothing to do and costs nothing.
    floors.money = 50.0f;
    // The loop ended on scope 3, whose four spots hold candles by now. A spot that already has the
    // chosen ornament must be neither sold nor bought again.
    const int32_t placed_before = floors.placed;
    EXPECT_TRUE(panel.apply_ornaments());
    EXPECT_EQ(floors.placed, placed_before);
    EXPECT_FLOAT_EQ(floors.money, 50.0f);
}

TEST_F(ItemDetail, ApplyRefusalsAndTheEmptyWorkList) {
    const Item& t = *item_array.get(table);
    // The counter is compared with its value at the start, so the test does not depend on what it
    // held before.
    const int32_t applies = panel.ornament_applies;
    // None chosen with no ornament on the table: closes with nothing changed.
    panel.open(IDetaiIn::MODE_TABLE, table);
    panel.chosen_ornament = 0;
    click(panel.confirm_button);
    EXPECT_EQ(panel.visible, 0);
    EXPECT_TRUE(floors.ornaments.empty());
    EXPECT_FLOAT_EQ(floors.money, 1000.0f);

    // Not enough cash: the pop-up with the refusal, nothing bought or sold, the panel stays.
    put_ornament("FLOWERS01", storeys[0], t.x1 + 1, t.y1 + 1);
    panel.open(IDetaiIn::MODE_TABLE, table);
    panel.chosen_ornament = entry_of("CANDLE01");
    floors.money = 1.0f;
    click(panel.confirm_button);
    EXPECT_EQ(panel.visible, 1);
    EXPECT_TRUE(panel.popup.state & PopUpWin::OPEN);
    EXPECT_STREQ(panel.popup.text, t_basic.extup_9());
    // The cash check has to come before the first sale; otherwise a refused apply would already
    // have sold the flowers.
    EXPECT_EQ(floors.removed + floors.placed, 0);
    EXPECT_EQ(ornament_on(storeys[0], t.x1 + 1, t.y1 + 1), record("FLOWERS01"));
    EXPECT_EQ(panel.ornament_applies, applies) << "nothing carried out yet";

    // A placement the floor refuses part-way: only the ornament placed is paid for.
    floors.money = 1000.0f;
    // Nothing has been placed up to here, so one of the table's two spots gets its candle and the
    // other is refused.
    floors.placements_allowed = 1;
    panel.popup.state = 0;
    // The apply reports success and counts as one even though a placement was refused part-way.
    ASSERT_TRUE(panel.apply_ornaments());
    EXPECT_EQ(panel.ornament_applies, applies + 1) << "what the tutorial waits for";
    EXPECT_EQ(floors.placed, 1);
    EXPECT_EQ(floors.removed, 1);
    const float candle = item_res.get_price(record("CANDLE01")), flowers = item_res.get_price(record("FLOWERS01"));
    // The flowers were sold before the refusal, so their refund stays: 1000 less one candle plus
    // 0.7 of the flowers' price.
    EXPECT_NEAR(floors.money, 1000.0f - candle + 0.7f * flowers, 1e-3f);

    // The item gone while the panel is open: nothing is applied and no name is drawn.
    panel.open(IDetaiIn::MODE_TABLE, table);
    panel.chosen_ornament = entry_of("FLOWERS01");
    // Item numbers count from 1, hence the - 1. The object stays owned by `items`; just the global
    // slot is emptied, as if the item had been deleted.
    item_array.items[size_t(table - 1)] = nullptr;
    const int32_t placed = floors.placed;
    EXPECT_FALSE(panel.apply_ornaments());
    EXPECT_EQ(floors.placed, placed);
    render([&](uint8_t layer) { panel.disp(layer); });
    EXPECT_EQ(orange_in_name_box(), 0);
    // Puts the item back, so that the close in TearDown finds the world as it was.
    item_array.items[size_t(table - 1)] = items[size_t(table - 1)].get();
}

TEST_F(ItemDetail, ScopeCyclesOverTheChainOnlyWithAFranchise) {
    panel.open(IDetaiIn::MODE_TABLE, table);
    EXPECT_EQ(panel.scope_count, 3);
    std::vector<int32_t> seen;
    // Four steps over three scopes, so that the wrap from 2 back to 0 is part of the sequence.
    for (int32_t i = 0; i < 4; ++i) {
        panel.next_scope(1);
        seen.push_back(panel.scope);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 0, 1}));
    panel.scope = 0;
    panel.next_scope(-1);
    EXPECT_EQ(panel.scope, 2);
    make_chain();
    // Opened again because the number of scopes is expected to follow the chain from the next open
    // on.
    panel.open(IDetaiIn::MODE_TABLE, table);
    EXPECT_EQ(panel.scope_count, 4);
    seen.clear();
    for (int32_t i = 0; i < 4; ++i) {
        panel.next_scope(1);
        seen.push_back(panel.scope);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3, 0}));
    panel.next_scope(-1);
    EXPECT_EQ(panel.scope, 3);
    // Each mode names its scopes.
    EXPECT_STREQ(panel.scope_name(0), t_idetail.idtable_1());
    panel.open(IDetaiIn::MODE_LIGHT, lamp);
    EXPECT_STREQ(panel.scope_name(0), t_idetail.idlight_1());
}

TEST_F(ItemDetail, LightScopesSkipTheSmallLampsAndSetBothLights) {
    auto* big = item_array.get(lamp)->as_light();
    auto* tiny = item_array.get(small_lamp)->as_light();
    // Values that the sliders below do not produce, so any write to this lamp would show.
    tiny->radius = 7.0f, tiny->intensity = 0.7f;
    for (int32_t s : {0, 2}) {
        SCOPED_TRACE(s);
        panel.open(IDetaiIn::MODE_LIGHT, lamp);
        panel.scope = int8_t(s);
        panel.radius_slider.set_position(250);
        // The slider's 150 hundredths become an intensity of 1.5, while the radius is taken over
        // as it is.
        panel.intensity_slider.set_position(150);
        panel.apply_lights();
        EXPECT_EQ(panel.visible, 0);
        EXPECT_FLOAT_EQ(big->radius, 250.0f);
        EXPECT_FLOAT_EQ(big->intensity, 1.5f);
        for (const Light& l : lamp_lights) {
            EXPECT_FLOAT_EQ(l.range, 250.0f);
            // Both the current and the saved range must follow the slider, in each of the two
            // lights.
            EXPECT_FLOAT_EQ(l.saved_range, 250.0f);
            EXPECT_FLOAT_EQ(l.intensity, 1.5f);
        }
        EXPECT_FLOAT_EQ(tiny->radius, 7.0f) << "a small table lamp keeps its light";
        // Spoils the radius so that the next scope has to write it again; the first pass's 250
        // would otherwise satisfy the check.
        big->radius = 1.0f;
    }
}

TEST_F(ItemDetail, InfoBarsAndTheFoodLiftsStatus) {
    panel.open(IDetaiIn::MODE_INFO, lift_item);
    float value = 0;
    panel.calc_figures(value);
    const ItemInfo* info = item_res.get_item(item_array.get(lift_item)->item_id);
    // A bar is 93 long at a value of 100 and the fraction is cut off: 50 gives 46.5, drawn as 46.
    EXPECT_EQ(panel.comfort_bar, int32_t(float(info->comfort) / 100.0f * 93));
    EXPECT_EQ(panel.decoration_bar, int32_t(float(info->decoration) / 100.0f * 93));
    // The table's bars average its set's members, the chosen ornament added as it is.
    panel.open(IDetaiIn::MODE_TABLE, table);
    panel.chosen_ornament = entry_of("FLOWERS01");
    panel.calc_figures(value);
    const ItemInfo* t = item_res.get_item(record("TABLE"));
    const ItemInfo* c = item_res.get_item(record("CHAIR"));
    // Each member's bar is cut to a whole number before the average is taken. The ornament's raw
    // value joins the sum but not the divisor: bars of 46 for the table and 18 for each chair with
    // an ornament of 10 give (46 + 72 + 10) / 5 = 25.
    const int32_t each_t = int32_t(float(t->decoration) / 100.0f * 93), each_c = int32_t(float(c->decoration) / 100.0f * 93);
    EXPECT_EQ(panel.decoration_bar, (each_t + 4 * each_c + item_res.get_item(record("FLOWERS01"))->decoration) / 5);
}

// What the player sees: the frame and the table's set name, the lift's status line, and the
// turning pictures framed inside their boxes.
TEST_F(ItemDetail, DrawsTheSetNameAndTheStatusLine) {
    panel.open(IDetaiIn::MODE_TABLE, table);
    render([&](uint8_t layer) { panel.disp(layer); });
    EXPECT_GT(orange_in_name_box(), 20) << "the set's name";
    lift.id = 1;
    FoodLift::max_order = 4;
    // No lift is tied to the item, so the status line is expected with 0 as its first number and
    // max_order, 4, as its second.
    item_array.get(lift_item)->as_food_lift()->food_lift = 0;
    panel.open(IDetaiIn::MODE_INFO, lift_item);
    render([&](uint8_t layer) { panel.disp(layer); });
    const Capture info = capture(8, 32, 248, 440);
    expect_text(
        info,
        [&] {
            font_verdana12_bold_outline.put_centre(22, 363, 227, 388, t_idetail.id_21(0, 4), 0xFFFFFFFF, 0, 0, 0, 0,
                                                   1.0f, 1.0f);
        },
        0xFFFFFF);
}

TEST_F(ItemDetail, PreviewsAreFramedInsideTheirViewportAndTurn) {
    struct Case {
        const char* name;
        int32_t mode;
        int32_t* item;
        int32_t actors;
        ScreenRect box;
    };
    for (const Case& c : {Case{"lamp", IDetaiIn::MODE_LIGHT, &lamp, 1, {66, 100, 181, 215}},
                          Case{"table set", IDetaiIn::MODE_TABLE, &table, 5, {24, 72, 223, 223}}}) {
        SCOPED_TRACE(c.name);
        panel.open(c.mode, *c.item);
        EXPECT_EQ(panel.preview.actor_count, c.actors);
        for (int32_t k = 0; k < c.actors; ++k)
            EXPECT_NE(panel.preview.get_actor(k), nullptr) << "member " << k;
        ViewCamera camera;
        panel.preview.view->get_camera(&camera);
        EXPECT_LE(camera.distance, 300.0f);
        EXPECT_GE(camera.distance, 20.0f);
        // An empty frame first, so that every lit pixel counted below comes from the preview.
        render([](uint8_t) {});
        panel.render_preview();
        // Six pixels more on each side than the box, so that a picture spilling over its edge is
        // caught.
        const Capture shot = capture(c.box.x1 - 6, c.box.y1 - 6, c.box.x2 + 6, c.box.y2 + 6);
        int32_t inside = 0, outside = 0;
        for (int32_t y = shot.y1; y < shot.y1 + shot.height; ++y)
            for (int32_t x = shot.x1; x < shot.x1 + shot.width; ++x) {
                if (shot.at(x, y) == 0) continue;
                const bool in = x >= c.box.x1 && x <= c.box.x2 && y >= c.box.y1 && y <= c.box.y2;
                (in ? inside : outside)++;
            }
        EXPECT_GT(inside, 50);
        EXPECT_EQ(outside, 0);
        // The tick turns it by 0.3 radians a second and sets the pitch back to 20 degrees.
        camera.tilt = 1.0f;
        panel.preview.view->set_camera(&camera);
        // One full second makes the expected turn exactly 0.3 radians. It is set back to 0 at the
        // end so that later frames do not turn the picture.
        sys.elapsed_ms = 1000;
        panel.update();
        ViewCamera turned;
        panel.preview.view->get_camera(&turned);
        EXPECT_NEAR(turned.heading, camera.heading - 0.3f, 1e-4f);
        EXPECT_NEAR(turned.tilt, DetailPreview::MIN_PITCH, 1e-6f);
        sys.elapsed_ms = 0;
    }
    // A set of four or more fills 0.85 of 150 pixels, unless the camera is as near as it goes.
    EXPECT_TRUE(panel.preview.span_pixels() / 150.0f >= 0.85f || panel.preview.view->camera.distance == 20.0f);
}

TEST_F(ItemDetail, DragTurnsOnlyStrictlyInsideTheViewport) {
    panel.open(IDetaiIn::MODE_TABLE, table);
    ViewCamera before;
    panel.preview.view->get_camera(&before);
    struct Case {
        int32_t x, y;
        bool turns;
    };
    // The first three points lie exactly on the left, right and top edges of the table's viewport
    // and must not turn it; the last is well inside.
    for (const Case& c : {Case{24, 150, false}, Case{223, 150, false}, Case{100, 72, false}, Case{100, 150, true}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // Each case starts from the same camera, so a turn in one cannot carry over into the next.
        panel.preview.view->set_camera(&before);
        input_device.mouse_x = c.x, input_device.mouse_y = c.y;
        input_device.left_held = 1;
        // 40 pixels are expected to turn the view by 0.1 radians, which is 0.0025 a pixel, with
        // the heading falling as the mouse moves right.
        input_device.delta_x = 40, input_device.delta_y = 0;
        const bool taken = panel.preview.drag();
        ViewCamera after;
        panel.preview.view->get_camera(&after);
        EXPECT_EQ(taken, c.turns);
        EXPECT_NEAR(after.heading, c.turns ? before.heading - 0.1f : before.heading, 1e-5f);
    }
    // The input device is shared by the tests, so a button left held would look like a drag to the
    // next one.
    input_device.left_held = 0;
    input_device.delta_x = 0;
}

// The performer screens over the same world: the stage turning inside the detail's preview box,
// and a list row drawn with its state pieces and its stars.
TEST_F(ItemDetail, PerformerScreensDrawTheStageAndARowsStars) {
    performance_panel_res.load("PERFIN");
    const int32_t stage = add_item<ItemStage>("STAGE01", storeys[0], 10, 10);
    PDetaiIn detail;
    ASSERT_EQ(detail.create(-1, -1, 0, 0, 0, 1, 0), 1);
    detail.open(stage);
    ASSERT_EQ(detail.visible, 1);
    EXPECT_EQ(detail.preview.actor_count, 1) << "the stage alone: no group plays on it";
    render([](uint8_t) {});
    detail.render_preview();
    // The box is measured from the panel's corner and both ends are inclusive: 200 pixels wide and
    // 112 high.
    const ScreenRect box = {detail.x1 + 20, detail.y1 + 40, detail.x1 + 219, detail.y1 + 151};
    const Capture shot = capture(box.x1 - 6, box.y1 - 6, box.x2 + 6, box.y2 + 6);
    int32_t inside = 0, outside = 0;
    for (int32_t y = shot.y1; y < shot.y1 + shot.height; ++y)
        for (int32_t x = shot.x1; x < shot.x1 + shot.width; ++x)
            if (shot.at(x, y) != 0) (x >= box.x1 && x <= box.x2 && y >= box.y1 && y <= box.y2 ? inside : outside)++;
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);
    detail.close();
    detail.destroy();

    PerfIn list;
    ASSERT_EQ(list.create(-1, -1, 0, 0, 0, 1, 0), 1);
    list.open(stage);
    ASSERT_EQ(list.row_list.size(), 1u) << "the no-group row";
    // The row is rewritten after open has built it and before the render, so the stars are drawn
    // without any group being needed.
    PerfIn::RowColumn& stars = list.row_list[0]->columns[4];
    stars.kind = PerfIn::COLUMN_STARS;
    stars.rating = 100; // five whole stars
    // The selection counts from 1 while row_list counts from 0, so this selects row_list[0].
    list.selected_row = 1;
    render([&](uint8_t layer) { list.disp(layer); });
    const Button& row = list.row_list[0]->button;
    int32_t gold = 0, yellow_look = 0;
    for (uint32_t v : capture(row.x1, row.y1, row.x2, row.y2).rgb) {
        if (near(v, 0xF0C020, 12)) ++gold;
        if (near(v, 0xFFE08A, 12)) ++yellow_look;
    }
    // Five stars of 11 x 11 pixels are 605; 20 may be missing, so at least 585 have to be gold.
    EXPECT_GE(gold, 5 * 11 * 11 - 20) << "five stars";
    EXPECT_GT(yellow_look, 100) << "the selected row's look";
    // The list is destroyed before the panel resource it was drawn from is freed.
    list.destroy();
    performance_panel_res.free();
}
