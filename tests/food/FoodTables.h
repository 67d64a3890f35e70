#pragma once
// The ingredient and recipe tables in the columns the game reads them at, for tests that
// write small data sets of their own (see tables/DomainFixture.h for the scratch folder).
#include <map>
#include <string>

namespace food {
inline const char* const INGREUNI = "CODE:C:12,NAME:C:24,UNUSED:C:48,SYMBOL:C:5,SHORT:C:10\n";
inline const char* const INGRED = "CODE:C:8,PRICE1:N:9:4,UNIT1:C:10,PRICE2:N:9:4,UNIT2:C:10,PRICE3:N:9:4,"
                                  "UNIT3:C:10,NAME:C:24,UNUSED:C:48,KIND:C:1,KNOWN:C:1,TAG:C:10,ONPLATE:C:1,"
                                  "WEIGHTED:C:1\n";
inline const char* const RECIPCLS = "CODE:C:2,NAME:C:20\n";
inline const char* const RECIPTYP = "CODE:C:8,NAME:C:20,UNUSED:C:40,MINMENU:N:4,MAXPAGE:N:4,MAXMENU:N:4\n";
inline const char* const RECIPE =
    "CODE:C:8,NAME:C:60,DISPLAY:C:60,UNUSED:C:120,RATING:N:3,PRICE:N:6:2,SANDBOX:C:1,ONPLATE:C:1,"
    "METHOD1:C:8,TIME1:N:3,METHOD2:C:8,TIME2:N:3,METHOD3:C:8,TIME3:N:3,METHOD4:C:8,TIME4:N:3,"
    "METHOD5:C:8,TIME5:N:3,EAT:C:8,EATTIME:N:3\n";
inline const char* const RECTOCLS = "RECIPE:C:8,CLASS:C:2,ORDER:C:1\n";
inline const char* const RECTOTYP = "RECIPE:C:8,TYPE:C:8\n";
inline const char* const INGRECIP = "RECIPE:C:8,INGR:C:8,AMOUNT:N:9:2,WEIGHT:N:5,OPTIONAL:C:1\n";
inline const char* const RECIPGRD = "RECIPE:C:8,GRADE:C:1\n";

// The units G, KG, ML, L and PC, numbered 1 to 5.
inline const char* const UNIT_ROWS =
    "GRAM,Gram,,G,g\nKILOGRAM,Kilogram,,KG,kg\nMILLILITRE,Millilitre,,ML,ml\n"
    "LITRE,Litre,,L,l\nPIECE,Piece,,PC,pc\n";

// An INGRED row bought in `unit` at `price` and used in recipes in `recipe_unit` at
// `recipe_price`; `flags` are the kind letter, known, tag, on-plate and weighted columns.
inline std::string ingredient(const std::string& code, const std::string& price, const std::string& unit,
                              const std::string& recipe_price, const std::string& recipe_unit,
                              const std::string& flags = ",N,,N,N") {
    return code + "," + price + "," + unit + ",0," + unit + "," + recipe_price + "," + recipe_unit + "," +
           code + " name,," + flags + "\n";
}

// A recipe row: code, base rating, the five steps ("method,time" each, "," when empty) and
// the eating method and time.
inline std::string recipe(const std::string& code, int rating = 50, const std::string& steps = ",,,,,,,,,",
                          const std::string& eating = "fork,10") {
    return code + "," + code + " script name," + code + " shown,," + std::to_string(rating) + ",9.50,N,Y," +
           steps + "," + eating + "\n";
}

// Every table the two resources open, with the given rows (keyed by table name; the four
// tables of a family are named as the game names them).
inline std::map<std::string, std::string> tables(const std::map<std::string, std::string>& rows) {
    const std::map<std::string, const char*> columns = {
        {"INGREUNI", INGREUNI}, {"INGRED", INGRED},     {"RECIPCLS", RECIPCLS}, {"RECIPTYP", RECIPTYP},
        {"RECIPE", RECIPE},     {"RECIPEGE", RECIPE},   {"RECIPECF", RECIPE},   {"RECIPEDS", RECIPE},
        {"RECTOCLS", RECTOCLS}, {"RECTOCGE", RECTOCLS}, {"RECTOCCF", RECTOCLS}, {"RECTOCDS", RECTOCLS},
        {"RECTOTYP", RECTOTYP}, {"RECTOTGE", RECTOTYP}, {"RECTOTCF", RECTOTYP}, {"RECTOTDS", RECTOTYP},
        {"INGRECIP", INGRECIP}, {"INGRECGE", INGRECIP}, {"INGRECCF", INGRECIP}, {"INGRECDS", INGRECIP},
        {"RECIPGRD", RECIPGRD}};
    std::map<std::string, std::string> out;
    for (const auto& [name, head] : columns) {
        const auto it = rows.find(name);
        out[name] = std::string(head) + (it != rows.end() ? it->second : name == "INGREUNI" ? UNIT_ROWS : "");
    }
    return out;
}
} // namespace food
