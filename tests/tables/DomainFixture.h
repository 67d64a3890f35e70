#pragma once
// Small data sets for the domain tables (firm kinds, buildings, rooms, sets, textures,
// uniforms, tableware, suppliers, beverages, food-menu backgrounds): each test writes the
// tables it reads, in the columns the game reads them at, into a scratch game folder, and
// fills the stand-ins of the tables they name. The warnings of skipped rows are counted.
#include "item/ItemFill.h"
#include "TableFixture.h"

#include "core/CallLog.h"
#include "food/FoodTables.h"
#include "food/IngreRes.h"
#include "food/RecipeRes.h"
#include "game/Game.h"
#include "item/ItemRes.h"
#include "item/ModelRes.h"
#include "platform/MessageBox.h"

#include <map>

namespace domain {
inline const char* const FIRM =
    "CODE:C:8,NAME:C:32,UNUSED:C:64,CLASS1:C:2,CLASS2:C:2,CLASS3:C:2,CLASS4:C:2,"
    "LOBBYDOOR:C:20,WINDOW:C:20,FLOORWALL:C:32,FLOOR:C:32,RWALL1:C:32,RFLOOR1:C:32,"
    "RWALL23:C:32,RFLOOR23:C:32,RFLOOR4:C:32,PRICEF:N:6:2,CITY:C:24\n";
inline const char* const FIRMUACT = "FIRM:C:8,V1:N:5,V2:N:5,V3:N:5,V4:N:5,V5:N:5,A1:N:2,B1:N:2,C1:N:5,A2:N:2,"
                                    "B2:N:2,C2:N:5,A3:N:2,B3:N:2,C3:N:5\n";
inline const char* const BUILDING =
    "FIRM:C:8,NAME:C:32,DIGIT:C:1,FLOORW:N:3,FLOORH:N:3,WIDTH:C:1,HEIGHT:C:1\n";
inline const char* const COUNTRY = "CODE:C:8,NAME:C:20\n";
inline const char* const FIRMNAME = "FIRM:C:8,CODE:C:8,NAME:C:48\n";
inline const char* const ADVTUNIT = "KEY1:C:32,KEY2:C:32,FIRST:C:15,LAST:C:15\n";
inline const char* const ROOM = "CODE:C:8,NAME:C:25,UNUSED:C:50,PRICE:N:5,VALUE2:N:5,VALUE3:N:5,VALUE4:N:2\n";
inline const char* const SETCLASS = "CODE:C:32,NAME:C:32\n";
inline const char* const SETTYPE = "CLASS:C:32,CODE:C:32,NAME:C:32,UNUSED:C:64,PLACE:C:1,ROOM1:C:8,ROOM2:C:8,"
                                   "ROOM3:C:8,ROOM4:C:8,ROOM5:C:8,ROOM6:C:8\n";
inline std::string set_columns() {
    std::string h = "CLASS:C:32,TYPE:C:32,CODE:C:31,NAME:C:32,UNUSED:C:64,WIDTH:N:2,HEIGHT:N:2";
    for (int k = 1; k <= 8; ++k) {
        const std::string i = "I" + std::to_string(k);
        h += "," + i + "NAME:C:20," + i + "X:N:2," + i + "Y:N:2," + i + "Z:N:2," + i + "DIR:C:1";
    }
    return h + "\n";
}
// A SET row: its first seven columns, then up to eight members "NAME,X,Y,Z,DIR" ("" blank).
inline std::string set_row(const std::string& head, std::vector<std::string> members) {
    members.resize(8);
    std::string row = head;
    for (const std::string& m : members)
        row += "," + (m.empty() ? std::string(",,,,") : m);
    return row + "\n";
}
inline const char* const SETTHM = "SET:C:31,FIRM:C:8\n";
inline const char* const TEXTURE =
    "NAME:C:32,DISPLAY:C:32,UNUSED:C:64,TILEW:N:2,TILEH:N:2,ROOM1:C:8,ROOM2:C:8,"
    "ROOM3:C:8,ROOM4:C:8,ROOM5:C:8,ROOM6:C:8,REFLECT:N:3\n";
inline const char* const TEXTURE_THEME = "NAME:C:32,FIRM:C:8\n";
inline const char* const UNIFORM = "NAME:C:20,UNIT:C:8\n";
inline const char* const UNIFTCLS = "NAME:C:20,CLASS:C:2\n";
inline const char* const UNIFTMDL = "NAME:C:20,MODEL:C:20\n";
inline const char* const TABLWARE = "TYPE:C:32,ITEM:C:20,CLASS:C:2,X:N:2,Y:N:2,DIR:C:1,PERM:C:1,OVERLAP:C:1,"
                                    "CTYPE:C:32,CITEM:C:20\n";
inline const char* const SUPPLIER = "CODE:C:8,NAME:C:40,UNUSED:C:80,UNLISTED:C:1\n";
inline const char* const SUPPINGR = "SUPPLIER:C:8,INGR:C:8,FACTOR:N:9:2,QUALITY:N:7,NAME:C:24\n";
inline const char* const BEVERAGE =
    "CODE:C:8,NAME:C:20,UNUSED:C:40,TYPE:C:8,COST:N:5:2,MARKUP:N:5:2,FLAG:C:1,"
    "INGR1:C:8,INGR2:C:8,INGR3:C:8,SERVE:C:16,COOK:C:8,COOKAMT:N:3,EAT:C:8,"
    "EATVAL:N:3\n";
inline const char* const FDMNBG = "NAME:C:8,BLUE:N:3,GREEN:N:3,RED:N:3\n";
inline const char* const FDMNBTHM = "NAME:C:8,FIRM:C:8\n";

// A FIRM row: code, name, up to four class codes; the rest blank.
inline std::string firm_row(const std::string& code, const std::string& classes = ",,,") {
    return code + "," + code + " kind,," + classes + ",,,,,,,,,,1.00,\n";
}
} // namespace domain

// Runs in a scratch game folder; `tables` maps a table name to its columns and rows.
class DomainTables : public TableFolder {
protected:
    void SetUp() override {
        TableFolder::SetUp();
        platform_message_box_reset_log();
        call_log.stop();
    }
    void TearDown() override {
        call_log.stop();
        call_log.clear();
        recipe_res.deinit();
        ingred_res.deinit();
        item_fill::clear();
        model_res.bodies.clear();
        cur_game.campaign_id = 0;
        TableFolder::TearDown();
    }
    void write(const std::map<std::string, std::string>& tables) {
        std::vector<mvdata::Member> members;
        for (const auto& [name, csv] : tables)
            members.push_back({name, table_of(csv)});
        write_set(members);
        open_set();
    }
    // The same with the ingredient and recipe tables (rows by table name, see food::tables),
    // and both resources loaded from them.
    void write_with_food(std::map<std::string, std::string> tables,
                         const std::map<std::string, std::string>& rows) {
        for (const auto& [name, csv] : food::tables(rows))
            tables[name] = csv;
        write(tables);
        ingred_res.init();
        recipe_res.init();
    }
    static int warnings() { return platform_message_box_shown_count(); }
    static std::string last_warning() { return platform_message_box_last_text(); }
};
