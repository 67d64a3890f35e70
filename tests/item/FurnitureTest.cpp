// Furniture kinds and furniture suppliers over the sample tables: which entries each kind
// holds, the cuisine filter, what may be bought where, who sells it, and which stage hosts
// which performers.
#include "SampleItemSet.h"
#include "firm/Group.h"
#include "item/FSuppRes.h"
#include "item/FurniRes.h"
#include "item/ItemFixture.h"
#include "tables/TextureRes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>

namespace {
// The texture and item tables are opened before the furniture kinds, and the suppliers last,
// because a supplier's offers are looked up by kind and entry name in the tables before it.
// TearDown closes them in the opposite order and only then returns to the directory held in here.
class SampleFurniture : public ::testing::Test {
protected:
    std::filesystem::path here = std::filesystem::current_path();

    void SetUp() override {
        open_sample_items();
        floor_texture_res.init("FLOOR_T", "FLOORTHM", "USERDATA\\FLOOR_T\\");
        wall_texture_res.init("WALL_T", "WALLTHM", "USERDATA\\WALL_T\\");
        furni_res.init();
        furni_supplier_res.init();
    }
    void TearDown() override {
        furni_supplier_res.deinit();
        furni_res.deinit();
        wall_texture_res.deinit();
        floor_texture_res.deinit();
        close_sample_items();
        std::filesystem::current_path(here);
    }
    static int32_t item(const char* name) { return item_res.find_item(name); }
};

// A group that knows the suppliers given.
class Buyer : public Group {
public:
    // The numbers are records of furni_supplier_res, counted from 1, not codes: {1} is the
    // supplier that find gives for "oakline".
    explicit Buyer(std::vector<int16_t> suppliers) { known_furni_suppliers = std::move(suppliers); }
};
} // namespace

// An entry number means something only together with its kind, since each group of kinds counts in
// its own table: sets for 1 and 2, textures for 6 and 7, rooms for 8, items for 12 to 17. Kinds 0
// and 18 lie just outside the valid range of 1 to 17 and hold nothing, even for entry 1.
TEST_F(SampleFurniture, EachKindHoldsItsOwnEntries) {
    ASSERT_EQ(furni_res.rec_count, 17);
    EXPECT_STREQ(furni_res.get(13)->code, "STAGES");
    struct Case {
        int32_t kind;
        int32_t entry;
        bool member;
    } cases[] = {
        {1, item_set_res.find_set("TABLE4WOOD"), true},
        {2, item_set_res.find_set("TABLE4WOOD"), false},
        {6, wall_texture_res.find("WALLBRICK"), true},
        {7, floor_texture_res.find("FLOORSTONE"), true},
        {8, 1, true},
        {8, room_res.rec_count + 1, false},
        {12, item("RECEPT01"), true}, // class 15
        {13, item("STAGE01"), true},  // class 16
        {13, item("RECEPT01"), false},
        {14, item("STOVE01"), true}, // allows the kitchen, room kind 1
        {14, item("CHAIR"), false},
        {17, item("CHAIR"), true}, // the patio, room kind 4
        {0, 1, false},
        {18, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(furni_res.is_entry_of_kind(c.kind, c.entry), c.member) << c.kind << "/" << c.entry;
    // The count for kind 3 is the size of the whole item table, not the number of members. Whoever
    // walks the entries of a kind must therefore pass each one through is_entry_of_kind.
    EXPECT_EQ(furni_res.get_entry_count(3), item_res.item_count);
    EXPECT_EQ(furni_res.get_entry_count(8), room_res.rec_count);
    EXPECT_EQ(furni_res.get_entry_count(18), 0);
    // Zero is the answer for not found, so a caller must test for it before using the number as an
    // entry.
    EXPECT_EQ(furni_res.find_entry(8, "KITCHEN"), 0) << "rooms are never found by name";
    EXPECT_EQ(furni_res.find_entry(6, "WALLBRICK"), wall_texture_res.find("WALLBRICK"));
}

// The sink is hidden for cuisine 1 in kind 14 and for cuisine 2 in kind 17, yet shown for cuisine
// 1 in kind 15. The stove shows that an entry without such a limit passes the filter in kind 14
// too.
TEST_F(SampleFurniture, OnlyKitchenAndPatioKindsFollowTheCuisine) {
    // Sink 149 and fridge 151 serve only the coffee and dessert shops (classes 5 and 6).
    const int32_t sink = item("SINK01"), stove = item("STOVE01");
    struct Case {
        int32_t kind, entry, cuisine;
        bool shown;
    } cases[] = {
        {14, sink, 1, false}, {14, sink, 5, true},  {14, sink, 6, true},
        {17, sink, 2, false}, {14, stove, 1, true}, {15, sink, 1, true}, // other kinds are not filtered
    };
    for (const Case& c : cases)
        EXPECT_EQ(furni_res.is_entry_for_cuisine(c.kind, c.entry, c.cuisine), c.shown)
            << c.kind << "/" << c.entry << "/" << c.cuisine;
}

// The fifth argument is the storey asked about, counted from 1, and the sixth is how many storeys
// there are. The two lift parts are checked as mirror images: at 1 of 2 the top fits and the
// bottom does not, at 2 of 2 the reverse.
TEST_F(SampleFurniture, UsableEntriesNeedTheCatalogueFlagsAndStoreys) {
    const int32_t top = item("LIFTTOP01"), bottom = item("LIFTBOT01"), stove = item("STOVE01");
    const int32_t kitchen = room_res.find("KITCHEN");
    // The upper part stands on the ground storey, the lower one above it; neither on one storey.
    EXPECT_TRUE(furni_res.is_entry_usable(14, top, kitchen, 0, 1, 2, true));
    EXPECT_FALSE(furni_res.is_entry_usable(14, top, kitchen, 0, 2, 2, true));
    EXPECT_TRUE(furni_res.is_entry_usable(14, bottom, kitchen, 0, 2, 2, true));
    EXPECT_FALSE(furni_res.is_entry_usable(14, bottom, kitchen, 0, 1, 2, true));
    // Storey 1 was accepted for this part when there were two storeys, so it is the storey count
    // of 1 that refuses it here.
    EXPECT_FALSE(furni_res.is_entry_usable(14, top, kitchen, 0, 1, 1, true));
    // A stove is offered in the catalogue for a kitchen; the entrance door is not bought at all.
    EXPECT_TRUE(furni_res.is_entry_usable(14, stove, kitchen, 0, 1, 1, false));
    // The door is refused even with the last argument true, the value with which the lift parts
    // were accepted.
    EXPECT_FALSE(furni_res.is_entry_usable(3, item("ENTRDOOR01"), kitchen, 0, 1, 1, true));
    // A kind past the last one gives a plain refusal, so callers need not check the range first.
    EXPECT_FALSE(furni_res.is_entry_usable(18, 1, kitchen, 0, 1, 1, true));
}

TEST_F(SampleFurniture, SuppliersLoadInReverseAndSellWhatTheyList) {
    ASSERT_EQ(furni_supplier_res.size(), 2);
    const int32_t oak = furni_supplier_res.find("oakline");
    ASSERT_EQ(oak, 1) << "supplier codes ignore case";
    EXPECT_EQ(furni_res.find_kind("wallpapr"), 0) << "kind codes do not";
    const FurniSupplier& s = *furni_supplier_res.get(oak);
    // FSUPPITM lists TABLE4WOOD, WALLBRICK; read from the last row.
    ASSERT_EQ(s.offer_list.size(), 2u);
    // Offers are numbered from 1 in the reverse of the table's rows: WALLBRICK, the later row, is
    // offer 1 with kind 6, and TABLE4WOOD is offer 2 with kind 1. The kind list keeps that same
    // order, so reading the rows forwards would break these checks.
    EXPECT_EQ(s.get_offer(1)->kind, 6);
    EXPECT_EQ(s.get_offer(1)->entry, wall_texture_res.find("WALLBRICK"));
    EXPECT_EQ(s.get_offer(2)->kind, 1);
    EXPECT_EQ(s.kind_list, (std::vector<int16_t>{6, 1}));
    // One past the last offer gives null, which lets a caller walk the offers until none is left.
    EXPECT_EQ(s.get_offer(3), nullptr);

    const int32_t brick = wall_texture_res.find("WALLBRICK"), tiles = wall_texture_res.find("WALLTILE");
    const Buyer oak_only({1}), harbour_only({2});
    // Brick is on the first supplier's list, so a buyer who knows only the second cannot get it.
    // Once some supplier lists an entry, the buyer must know one that does.
    EXPECT_TRUE(furni_res.is_entry_supplied(6, brick, &oak_only));
    EXPECT_FALSE(furni_res.is_entry_supplied(6, brick, &harbour_only));
    EXPECT_TRUE(furni_res.is_entry_supplied(6, tiles, &harbour_only)) << "no supplier named: all sell it";
    // An entry that no supplier names still needs a group to buy it; with a null group the answer
    // is false.
    EXPECT_FALSE(furni_res.is_entry_supplied(6, tiles, nullptr));
    EXPECT_TRUE(furni_res.is_entry_supplied(14, item("STOVE01"), &harbour_only));
    // Refusing this buyer shows that the stove is on a supplier's list: an unlisted entry would be
    // sold by anyone, as the tiles are.
    EXPECT_FALSE(furni_res.is_entry_supplied(14, item("STOVE01"), &oak_only));
    EXPECT_TRUE(furni_res.is_entry_supplied(8, 1, &oak_only));
    // The texts come back through these two pointers. They start as null so that a text left unset
    // fails the comparison below.
    const char *name = nullptr, *description = nullptr;
    furni_res.get_entry_texts(6, brick, name, description);
    EXPECT_STREQ(name, "WALLBRICK");
    EXPECT_STREQ(description, "Brick");
}

// Every entry the catalogue can offer, in any room of any kind of restaurant, has the picture
// its grid cell shows ("_" or "#" and its code, or the code alone); without it the cell shows
// the bare code. Level variants are bought with their base, never on their own.
TEST_F(SampleFurniture, EveryEntryTheCatalogueOffersHasItsCellPicture) {
    // Stems are folded to upper case here and captions are folded the same way in shown, so the
    // match does not depend on how the files are spelled on disk.
    std::set<std::string> pictures;
    for (const auto& f : std::filesystem::directory_iterator("INT8X6")) {
        std::string name = f.path().stem().string();
        std::transform(name.begin(), name.end(), name.begin(), ::toupper);
        pictures.insert(name);
    }
    const auto shown = [&](std::string caption) {
        std::transform(caption.begin(), caption.end(), caption.begin(), ::toupper);
        // Dropping the first character removes the "_" or "#" mark, so "#WALLBRICK" is satisfied
        // by a picture named either #WALLBRICK or WALLBRICK.
        return pictures.count(caption) || pictures.count(caption.substr(1));
    };
    for (int32_t kind = 1; kind <= FurniRes::KIND_COUNT; ++kind)
        for (int32_t n = 1; n <= furni_res.get_entry_count(kind); ++n) {
            if (!furni_res.is_entry_of_kind(kind, n)) continue;
            // One room and firm kind that accept the entry are enough, so both loops stop at the
            // first hit. Rooms count from 1 and firm kinds from 0. The final false asks for what
            // the catalogue offers.
            bool offered = false;
            for (int32_t room = 1; room <= room_res.rec_count && !offered; ++room)
                for (int32_t firm = 0; firm < firm_res.get_kind_count() && !offered; ++firm)
                    offered = furni_res.is_entry_usable(kind, n, room, firm, 1, 2, false);
            if (!offered) continue;
            const char *name = "", *description = "";
            furni_res.get_entry_texts(kind, n, name, description);
            // Textures take the "#" mark and everything else "_". For sets the caption is built
            // from the code in the set's own record, while the other kinds use the name that
            // get_entry_texts returned.
            const bool texture = kind == FurniRes::WALL_TEXTURES || kind == FurniRes::FLOOR_TEXTURES;
            const std::string code =
                kind == FurniRes::SETS_1 || kind == FurniRes::SETS_2 ? item_set_res[n]->code : name;
            // The player's own pictures are their own cells.
            if (texture && n > (kind == FurniRes::WALL_TEXTURES ? 3 : 4)) continue;
            EXPECT_TRUE(shown((texture ? "#" : "_") + code)) << "kind " << kind << ": " << code;
            // A code holding "-L" is a level variant, so meeting one here means the catalogue
            // offered it on its own. Textures and rooms are left out of this check.
            if (!texture && kind != FurniRes::ROOMS)
                EXPECT_EQ(std::string(code).find("-L"), std::string::npos) << "kind " << kind << ": " << code;
        }
}

// The stage that is there comes first and the stage the group wants second. Among these pairs the
// lower number is the bigger stage: 118 takes a group wanting 120, while 120 refuses one wanting
// 119. Swapping the arguments would turn the unequal pairs round.
TEST(Furniture, BiggerStagesHostTheSmallerStagesGroups) {
    struct Case {
        int32_t stage, wanted;
        bool hosts;
    } cases[] = {{118, 118, true},  {118, 120, true}, {119, 118, false}, {119, 120, true},
                 {120, 119, false}, {120, 120, true}, {121, 121, true},  {121, 120, false}};
    for (const Case& c : cases)
        EXPECT_EQ(FurniRes::stage_hosts(c.stage, c.wanted), c.hosts) << c.stage << " for " << c.wanted;
}

namespace {
class SupplierRows : public TableFolder {};
} // namespace

// Each row has a different name that cannot be resolved: the kind in the wrong case, the supplier,
// then the entry. The third row spells its supplier in lower case and still gets as far as the
// entry check, because supplier codes ignore case.
TEST_F(SupplierRows, RowsNamingNothingKnownAreSkippedWithAWarning) {
    using item_fixture::sample_table;
    write_set({{"FURNITYP", table_of(sample_table("FURNITYP"))},
               {"FSUPPL", table_of(sample_table("FSUPPL"))},
               {"FSUPPITM", table_of("SUPPLIER:C:8,KIND:C:8,ENTRY:C:32\n"
                                     "OAKLINE,wallpapr,WALLPAPER\n"
                                     "NOBODY,WALLPAPR,WALLPAPER\n"
                                     "harbrdec,WALLPAPR,NOSUCH\n")}});
    open_set();
    furni_res.init();
    // Capture starts after the kinds are loaded, so the text examined holds only what loading the
    // suppliers wrote.
    testing::internal::CaptureStderr();
    furni_supplier_res.init();
    const std::string err = testing::internal::GetCapturedStderr();
    // Row numbers in the warnings count from 1 in the order of the file, although the rows are
    // read from the last one.
    EXPECT_NE(err.find("FSUPPITM, row 1: no furniture kind \"wallpapr\""), std::string::npos) << err;
    EXPECT_NE(err.find("FSUPPITM, row 2: no furniture supplier \"NOBODY\""), std::string::npos) << err;
    EXPECT_NE(err.find("FSUPPITM, row 3: no entry \"NOSUCH\""), std::string::npos) << err;
    // A skipped row costs only its offer: both suppliers are still there, with empty lists.
    EXPECT_TRUE(furni_supplier_res.get(1)->offer_list.empty());
    EXPECT_TRUE(furni_supplier_res.get(2)->offer_list.empty());
    furni_supplier_res.deinit();
    furni_res.deinit();
}
