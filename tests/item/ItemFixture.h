#pragma once
// A scratch game folder with the item tables: the sample classes and types, the room, shadow
// and firm kinds they link to, and an ITEM table of the test's rows, with a model file for
// every row, a layout archive and an empty particle-script archive.
#include "support/TestPaths.h"
#include "tables/TableFixture.h"

#include "core/ErrorReport.h"
#include "core/ResLx.h"
#include "food/RecipeRes.h"
#include "item/ItemRes.h"
#include "tables/FirmRes.h"
#include "tables/RoomRes.h"
#include "tables/ShadowRes.h"

#include <fstream>
#include <map>
#include <sstream>

namespace item_fixture {

inline std::string sample_table(const std::string& name) {
    std::ifstream in(std::string(MV_TEST_FIXTURES) + "/../../data/RESOURCE/STD.SET/" + name + ".csv");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string item_header() {
    const std::string t = sample_table("ITEM");
    return t.substr(0, t.find('\n') + 1);
}

// One ITEM row: class, type, name, size, price; spots "x,y" x4 and four direction codes;
// shadow name and kind letter.
struct Row {
    std::string item_class, type, name;
    int w = 1, h = 1;
    std::string dirs = ",,,"; // four codes
    int decoration = 0;
    std::string shadow = "", kind = "";
    std::string pscript = "";
    std::string anim = "";
    int window_bottom = 0, window_height = 0; // a window's opening
};

inline std::string item_row(const Row& r) {
    std::ostringstream s;
    s << r.item_class << "," << r.type << "," << r.name << ",Desc of " << r.name << ",," << r.anim << ",1,"
      << r.decoration << ",3,4,12.50," << r.w << "," << r.h << ",5,6,2,1,2,3,4,5,6,7,8," << r.dirs << ",T,N,"
      << r.pscript << ",,1.50,2.00,3.00,7," << r.shadow << "," << r.kind << ",1,2," << r.window_bottom << ","
      << r.window_height << "\n";
    return s.str();
}

} // namespace item_fixture

class ItemTables : public TableFolder {
protected:
    void TearDown() override {
        item_res.deinit();
        recipe_res.recipes.clear();
        TableFolder::TearDown();
    }

    // Writes the data set with these ITEM rows and ITEMTHM rows, the models and the archives.
    void write(const std::vector<item_fixture::Row>& rows, const std::string& themes = "",
               const std::map<std::string, std::string>& layouts = {}) {
        using item_fixture::sample_table;
        std::string items = item_fixture::item_header();
        for (const item_fixture::Row& r : rows) {
            items += item_fixture::item_row(r);
            tmp.write_text(std::string("MODEL/INTERIOR/ITEM/") + r.name + (r.anim.empty() ? ".SMO" : ".AM1"),
                           "");
        }
        std::vector<mvdata::Member> tables;
        for (const char* t : {"ITEMCLAS", "ITEMTYPE", "ROOM", "SHADOW", "FIRM"})
            tables.push_back({t, table_of(sample_table(t))});
        tables.push_back({"ITEM", table_of(items)});
        tables.push_back({"ITEMTHM", table_of("ITEM:C:20,THEME:C:8\n" + themes)});
        write_set(tables);
        std::vector<mvdata::Member> grids;
        for (const auto& [name, text] : layouts) {
            std::vector<uint8_t> bytes(text.begin(), text.end());
            bytes.push_back(0); // the member's last byte is not part of the text
            grids.push_back({name + ".txt", bytes});
        }
        tmp.write("RESOURCE/ITEMLAYOUT.RES", mvdata::archive_image(grids, true, "ITEMLAYOUT"));
        tmp.write("RESOURCE/PSCRIPT.RES", mvdata::archive_image({}, true, "PSCRIPT"));
        open_set();
        room_res.init();
        shadow_res.init();
        firm_res.init_code();
    }
};
