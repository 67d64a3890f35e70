// Every screen text the game's code asks for reads as wording in the sample data, not as the
// placeholder a text table is first written with ("Bottom bar 7: %1d", "Chef 57", "Building
// help 1"). The texts asked for are read off the sources: each accessor the code calls, and
// each text fetched by group and number directly (the whole group where the number is worked
// out at run time).
#include "support/TestPaths.h"
#include "tables/T_ADVENT.h"
#include "tables/T_BASIC.h"
#include "tables/T_BOTBAR.h"
#include "tables/T_CHEFAS.h"
#include "tables/T_CHEFIN.h"
#include "tables/T_CKCONT.h"
#include "tables/T_CUST4.h"
#include "tables/T_CUSTIN.h"
#include "tables/T_ERROR.h"
#include "tables/T_GAMEOP.h"
#include "tables/T_HELP.h"
#include "tables/T_HELP2.h"
#include "tables/T_HELP3.h"
#include "tables/T_IDETAIL.h"
#include "tables/T_INTER.h"
#include "tables/T_MESS.h"
#include "tables/T_NEW.h"
#include "tables/T_NEW2.h"
#include "tables/T_PROGRE.h"
#include "tables/T_RECIPE.h"
#include "tables/T_RESTIN.h"
#include "tables/T_RG.h"
#include "tables/T_SANDB.h"
#include "tables/T_TGAME.h"
#include "tables/T_TIPSIN.h"
#include "tables/T_WINLOS.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <tuple>
#include <sstream>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

// One sample text table with the accessors its class declares.
struct DrawnTable {
    std::string name;
    std::unique_ptr<TxtRes> table;
    std::span<const TextManifestEntry> manifest;
};

template <class Table> void add_drawn_table(std::vector<DrawnTable>& list, const char* name) {
    auto table = std::make_unique<Table>();
    table->load((std::string(MV_GAME_DIR) + "/RESOURCE/" + name + ".TXR").c_str());
    list.push_back({name, std::move(table), Table::manifest()});
}

std::vector<DrawnTable> drawn_tables() {
    std::vector<DrawnTable> t;
    add_drawn_table<T_ADVENT>(t, "T_ADVENT");
    add_drawn_table<T_BASIC>(t, "T_BASIC");
    add_drawn_table<T_BOTBAR>(t, "T_BOTBAR");
    add_drawn_table<T_CHEFAS>(t, "T_CHEFAS");
    add_drawn_table<T_CHEFIN>(t, "T_CHEFIN");
    add_drawn_table<T_CKCONT>(t, "T_CKCONT");
    add_drawn_table<T_CUST4>(t, "T_CUST4");
    add_drawn_table<T_CUSTIN>(t, "T_CUSTIN");
    add_drawn_table<T_ERROR>(t, "T_ERROR");
    add_drawn_table<T_GAMEOP>(t, "T_GAMEOP");
    add_drawn_table<T_HELP>(t, "T_HELP");
    add_drawn_table<T_HELP2>(t, "T_HELP2");
    add_drawn_table<T_HELP3>(t, "T_HELP3");
    add_drawn_table<T_IDETAIL>(t, "T_IDETAIL");
    add_drawn_table<T_INTER>(t, "T_INTER");
    add_drawn_table<T_MESS>(t, "T_MESS");
    add_drawn_table<T_NEW>(t, "T_NEW");
    add_drawn_table<T_NEW2>(t, "T_NEW2");
    add_drawn_table<T_PROGRE>(t, "T_PROGRE");
    add_drawn_table<T_RECIPE>(t, "T_RECIPE");
    add_drawn_table<T_RESTIN>(t, "T_RESTIN");
    add_drawn_table<T_RG>(t, "T_RG");
    add_drawn_table<T_SANDB>(t, "T_SANDB");
    add_drawn_table<T_TGAME>(t, "T_TGAME");
    add_drawn_table<T_TIPSIN>(t, "T_TIPSIN");
    add_drawn_table<T_WINLOS>(t, "T_WINLOS");
    // The performers' details have no accessor class: the code fetches them by group.
    auto pdetail = std::make_unique<TxtRes>();
    pdetail->load((std::string(MV_GAME_DIR) + "/RESOURCE/T_PDETAIL.TXR").c_str());
    t.push_back({"T_PDETAIL", std::move(pdetail), {}});
    return t;
}

// The game's sources, except the text tables' own classes (which name every accessor).
std::string drawn_texts_sources() {
    const fs::path src = fs::path(MV_TEST_FIXTURES).parent_path().parent_path() / "src";
    std::string all;
    for (const auto& f : fs::recursive_directory_iterator(src)) {
        const fs::path& p = f.path();
        if (!f.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".h")) continue;
        if (p.parent_path().filename() == "tables" && p.filename().string().rfind("T_", 0) == 0) continue;
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        all += s.str();
        all += '\n';
    }
    return all;
}

// A call on a text table's object: `t_help3.bdhelp_1(` or `t_inter.get_text("INTERIN", n)`.
struct DrawnCall {
    std::string object, member, group;
    int32_t number; // of a direct fetch: its number, or 0 where it is worked out at run time
    bool operator<(const DrawnCall& o) const {
        return std::tie(object, member, group, number) < std::tie(o.object, o.member, o.group, o.number);
    }
};

bool is_ident_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::set<DrawnCall> table_calls(const std::string& text) {
    std::set<DrawnCall> calls;
    const auto skip_blanks = [&](size_t i) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        return i;
    };
    const auto ident_end = [&](size_t i) {
        while (i < text.size() && is_ident_char(text[i]))
            ++i;
        return i;
    };
    for (size_t i = text.find("t_"); i != std::string::npos; i = text.find("t_", i + 1)) {
        if (i > 0 && is_ident_char(text[i - 1])) continue;
        const size_t object_end = ident_end(i);
        size_t k = skip_blanks(object_end);
        if (text.compare(k, 1, ".") == 0) {
            k += 1;
        } else if (text.compare(k, 2, "->") == 0) {
            k += 2;
        } else {
            continue;
        }
        k = skip_blanks(k);
        const size_t member_end = ident_end(k);
        DrawnCall call{text.substr(i, object_end - i), text.substr(k, member_end - k), "", 0};
        if (call.member == "get_text" || call.member == "get_raw") {
            // The group in quotes, then the number: a literal, or worked out (the whole group).
            size_t g = skip_blanks(member_end);
            if (text.compare(g, 1, "(") != 0) continue;
            g = skip_blanks(g + 1);
            if (text.compare(g, 1, "\"") != 0) continue;
            const size_t group_end = text.find('"', g + 1);
            if (group_end == std::string::npos) continue;
            call.group = text.substr(g + 1, group_end - g - 1);
            size_t n = skip_blanks(group_end + 1);
            if (text.compare(n, 1, ",") != 0) continue;
            n = skip_blanks(n + 1);
            size_t digits = n;
            while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits])))
                ++digits;
            const size_t after = skip_blanks(digits);
            if (digits > n && after < text.size() && (text[after] == ')' || text[after] == ','))
                call.number = std::stoi(text.substr(n, digits - n));
        }
        calls.insert(call);
    }
    return calls;
}

// The form a table's texts are first written with: a label and the text's number, perhaps
// followed by its values ("Chef 57", "Bottom bar 7: %1d", "Interior help 12").
bool is_placeholder_text(const char* text) {
    static const std::regex form(R"(^[A-Z][a-z]*( [a-z]+)* [0-9]+(: .*)?$)");
    return std::regex_match(text, form);
}
} // namespace

TEST(DrawnTexts, EveryTextTheCodeAsksForReadsAsWording) {
    const std::vector<DrawnTable> tables = drawn_tables();
    const std::string sources = drawn_texts_sources();
    ASSERT_GT(sources.size(), 100000u) << "the sources were not found";
    const std::set<DrawnCall> calls = table_calls(sources);

    int32_t asked = 0;
    std::vector<std::string> faults;
    for (const DrawnTable& t : tables)
        for (int32_t i = 0; i < t.table->count; ++i) {
            const TxtResEntry& e = t.table->entries[i];
            std::string object = "t_" + t.name.substr(2);
            for (char& c : object)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            bool used = false;
            for (const char* fetch : {"get_text", "get_raw"})
                used = used || calls.count({object, fetch, e.group, e.number}) ||
                       calls.count({object, fetch, e.group, 0});
            for (const TextManifestEntry& m : t.manifest) {
                const bool covers = m.group ? std::string(m.group) == e.group && e.number >= m.number &&
                                                  e.number <= m.last_number
                                            : m.number == e.id;
                used = used || (covers && calls.count({object, m.accessor, "", 0}));
            }
            if (!used) continue;
            ++asked;
            if (is_placeholder_text(e.text))
                faults.push_back(t.name + " " + e.group + " " + std::to_string(e.number) + ": \"" + e.text +
                                 "\"");
        }
    EXPECT_GT(asked, 300) << "texts the code asks for";
    std::string list;
    for (const std::string& f : faults)
        list += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " texts still read as placeholders:\n" << list;
}

TEST(DrawnTexts, ThePlaceholderFormIsToldFromWording) {
    for (const char* text : {"Chef 57", "Bottom bar 7: %1d", "Interior help 12", "Item 1", "Recipe 2: %1d"})
        EXPECT_TRUE(is_placeholder_text(text)) << text;
    for (const char* text : {"Types 2 to 5", "of 100", "Page %1d of %2d", "Set Menu One",
                             "Ingredients carried", "Buy this building for $%1d?"})
        EXPECT_FALSE(is_placeholder_text(text)) << text;
}
