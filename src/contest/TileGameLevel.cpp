// The tile game's levels: the level text, loading by name, from a file or the built-in level,
// the check that decides whether a level can be played, and the tuning values.
#include "contest/TileGame.h"
#include "contest/TileGameIn.h"
#include "core/ErrorReport.h"
#include "core/File.h"
#include "core/Misc.h"
#include "food/IngreRes.h"
#include "script/ScriptRes.h"
#include "tables/GamePlayRes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
// One line of a level text from `pos`: leading blanks skipped, cut at CR, LF or NUL (a CR LF
// pair or a lone LF ends it alike), at a comment and at the line limit; trailing blanks
// removed. Returns false at the end of the text.
bool tile_level_line(const char* text, int32_t length, int32_t& pos, std::string& line) {
    // Only the end of the text gives false; a blank or comment line gives true with an empty
    // string, so the caller must be ready for empty lines.
    if (pos >= length) return false;
    line.clear();
    while (pos < length && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    while (pos < length && text[pos] != '\r' && text[pos] != '\n' && text[pos] != '\0') {
        // Characters over the limit are dropped but still consumed, so the rest of a long line is
        // not read as a new one.
        if (int32_t(line.size()) < TileGame::LINE_LIMIT) line.push_back(text[pos]);
        ++pos;
    }
    if (pos < length) {
        const char end = text[pos++];
        if (end == '\r' && pos < length && text[pos] == '\n') ++pos;
    }
    // The comment is cut before the trailing blanks are removed, so "100 // seconds" becomes "100"
    // and not "100 ".
    const size_t comment = line.find("//");
    if (comment != std::string::npos) line.resize(comment);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
        line.pop_back();
    return true;
}

// Type, optional and goal lines all cut their codes here, so an overlong code is looked up in the
// same form in every section.
std::string tile_level_code(const std::string& text) {
    return text.substr(0, size_t(TileGame::CODE_LIMIT));
}

// The position of a tag in this table is the section number that parse_level switches on, so the
// order here and the cases there must change together.
constexpr const char* TILE_LEVEL_TAGS[] = {"[LEVEL]", "[MAP]",  "[TILETYPE]", "[OPTIONAL]",
                                           "[GOAL]",  "[TIMELIMIT]", "[TOOL]",  "[TUTORIAL]"};
} // namespace

// The same tag opens and closes a section: "[GOAL]", the goal lines, "[GOAL]" again. Lines outside
// a section are ignored, and a different tag inside one is treated as data. Types are appended to
// the existing lists and goals must already have their size, so the game has to be reset first.
void TileGame::parse_level(const char* text, int32_t length) {
    int32_t pos = 0, section = -1, tools_read = 0, first_row_length = -1;
    std::string line;
    std::vector<std::string> map_rows;
    while (tile_level_line(text, length, pos, line)) {
        int32_t tag = -1;
        // Only the start of the line is compared, so text after a tag does no harm.
        for (int32_t i = 0; i < int32_t(std::size(TILE_LEVEL_TAGS)); ++i)
            if (line.compare(0, std::strlen(TILE_LEVEL_TAGS[i]), TILE_LEVEL_TAGS[i]) == 0) tag = i;
        if (section < 0) {
            if (tag >= 0) section = tag;
            continue;
        }
        if (tag == section) {
            section = -1;
            continue;
        }
        switch (section) {
        case 0:
            level_number = std::atoi(line.c_str());
            break;
        case 1:
            // The full length is compared, before the cut to ten, so rows that differ only beyond
            // the tenth character still make the map ragged. A blank line within the map counts as
            // a row of length 0.
            if (first_row_length < 0) first_row_length = int32_t(line.size());
            if (int32_t(line.size()) != first_row_length) map_ragged = 1;
            // Rows and characters beyond the board's ten are outside the format.
            if (int32_t(map_rows.size()) < MAX_SIDE) map_rows.push_back(line.substr(0, size_t(MAX_SIDE)));
            break;
        case 2:
        case 3: {
            const std::string code = tile_level_code(line);
            const int32_t t = ingred_res.find_code(code.c_str());
            if (!t) {
                // Only the first unknown code is kept for the message. An empty code is stored as
                // "(empty)" because an empty string here means that none was found.
                if (unknown_code.empty()) unknown_code = code.empty() ? std::string("(empty)") : code;
                break;
            }
            (section == 2 ? tile_types : optional_types).push_back(t);
            break;
        }
        case 4: {
            // A goal line reads code, colon, count. Lines without a colon, with an unknown code or
            // with a count below 1 are skipped, and a later line for the same type replaces the
            // earlier one. Types count from 1, so type t is stored at t - 1.
            const size_t colon = line.find(':');
            if (colon == std::string::npos) break;
            const int32_t t = ingred_res.find_code(tile_level_code(line.substr(0, colon)).c_str());
            const int32_t count = std::atoi(line.c_str() + colon + 1);
            if (t && count > 0 && size_t(t) <= goals.size()) goals[size_t(t - 1)] = count;
            break;
        }
        case 5: {
            const int32_t ms = std::atoi(line.c_str());
            // A limit of zero, a negative one or text that is no number leaves the level as it
            // was, without turning the clock on.
            if (ms > 0) {
                time_limited = 1;
                time_limit = ms;
            }
            break;
        }
        case 6:
            // Weights are assigned to the tools in the order of their lines; lines beyond the last
            // tool are ignored.
            if (tools_read < TOOLS) tool_weight[tools_read++] = float(std::atof(line.c_str()));
            break;
        case 7:
            if (std::atoi(line.c_str()) > 0) tutorial = 1;
            break;
        default:
            break;
        }
    }
    if (map_rows.empty()) return;
    const int32_t n = int32_t(map_rows.size());
    rows = n;
    columns = std::min(std::max(first_row_length, 0), MAX_SIDE);
    for (int32_t i = 0; i < n; ++i)
        for (int32_t c = 0; c < columns && c < int32_t(map_rows[size_t(i)].size()); ++c)
            cells[n - 1 - i][c].init(n - 1 - i, c, map_rows[size_t(i)][size_t(c)]);
}

// Decides whether the level can be played and derives what play needs: the first frozen cell, the
// column ends, the number of goal types and the board layout. Only an unknown code is reported to
// the player; the other failures just return false.
bool TileGame::validate_level() {
    if (!unknown_code.empty()) {
        error_report.show("Tile game level %s names the unknown ingredient code %s; the level cannot be played.",
                          level_source.c_str(), unknown_code.c_str());
        return false;
    }
    if (map_ragged || rows < 1 || columns < 1) return false;
    int32_t holding = 0;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            const TileCell& cell = cells[r][c];
            if (!cell.holds_tiles) continue;
            ++holding;
            // Remembers the first cell with two or more layers, searching from the bottom row up;
            // the frozen-tile note points at it.
            if (cell.layers >= 2 && !has_frozen) {
                has_frozen = 1;
                frozen_column = c;
                frozen_row = r;
            }
        }
    if (!holding) return false;
    find_column_ends();
    if (tile_types.empty()) return false;
    int64_t goal_sum = 0;
    goal_type_count = 0;
    // Every type with a goal must be among the level's ordinary tile types; being listed as
    // optional is not enough. A type listed twice there adds two to goal_type_count.
    for (int32_t t = 1; t <= type_count; ++t) {
        const int32_t g = get_goal(t);
        if (g <= 0) continue;
        const auto n = std::count(tile_types.begin(), tile_types.end(), t);
        if (!n) return false;
        goal_type_count += int32_t(n);
        // Summed in 64 bits, since several large goals together can exceed 32 bits.
        goal_sum += g;
    }
    if (goal_sum < 1) return false;
    if (time_limited && time_limit == 0) return false;
    // Left until the end because the layout depends on the board's final size and is wanted only
    // for a level that passed.
    tile_game_panel.layout_board();
    return true;
}

// Values go through atoi, so an entry that does not start with a number becomes 0.
void TileGame::load_tuning() {
    auto value = [](const char* key) { return std::atoi(tuning_value("TILEGAME", key)); };
    tuning.op_perc = value("OP_PERC");
    tuning.perc1 = value("1_PERC");
    tuning.perc2 = value("2_PERC");
    tuning.perc3 = value("3_PERC");
    tuning.swap_sp = value("SWAP_SP");
    tuning.drop_sp = value("DROP_SP");
    tuning.sp_perc = value("SP_PERC");
    tuning.sp_time = value("SP_TIME");
    tuning.min_combo = value("MINCOMBO");
    tuning.match3 = value("MATCH3");
    tuning.match4_b = value("MATCH4_B");
    tuning.basic_b = value("BASIC_B");
    tuning.opt_b = value("OPT_B");
    tuning.full_time = value("FULLTIME");
}

// Resets first, then loads by name. Null, an empty name and "default" go straight to the built-in
// level without a message. Only a level that cannot be found falls back to it; one that is found
// but fails the check stays loaded with level_valid false.
void TileGame::load_level(const char* name) {
    reset(true);
    load_tuning();
    state = LOADED;
    if (name && *name && std::strcmp(name, "default") != 0) {
        int32_t size = 0;
        const char* member = script_res.get_tile_game_level(name, &size);
        if (member && size > 0) {
            const std::vector<char> text(member, member + size);
            level_source = name;
            parse_level(text.data(), size);
            level_valid = validate_level();
            return;
        }
        char message[400];
        std::snprintf(message, sizeof message, "TileGame %s does not exist! Loading the default map instead!", name);
        msg_box.show(message, nullptr, 0);
    }
    load_default_map();
}

void TileGame::load_level_file(const char* path) {
    // The tuning of the last load by name stays in force.
    const TileTuning kept = tuning;
    reset(true);
    tuning = kept;
    state = LOADED;
    if (!path || !misc.is_file_exist(path)) {
        char message[400];
        std::snprintf(message, sizeof message, "File %s does not exist! Loading the default map instead!",
                      path ? path : "");
        msg_box.show(message, nullptr, 0);
        load_default_map();
        return;
    }
    File file;
    file.file_open(path);
    const int32_t size = file.file_size();
    std::vector<char> text(size_t(std::max(size, 0)));
    // A failed read leaves an empty text, from which the parser takes nothing; the built-in level
    // is not loaded in that case.
    if (size > 0 && !file.file_read(text.data(), uint32_t(size))) text.clear();
    file.file_close();
    level_source = path;
    parse_level(text.data(), int32_t(text.size()));
    level_valid = validate_level();
}

// Builds a full square board with up to five ingredients, 100 of each to collect in 60 seconds. It
// goes through the same check as a level read from text, so the layout and the goal count are set
// the same way.
void TileGame::load_default_map() {
    level_source = "default";
    rows = columns = MAX_SIDE;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c)
            cells[r][c].init(r, c, '1');
    // Stops at five types or at the end of the ingredients, whichever comes first; goals must
    // already have room for every ingredient number.
    for (int32_t n = 1; n <= ingred_res.get_count() && tile_types.size() < 5; ++n) {
        // An ingredient's picture in the previews is named after its code.
        if (!ingred_res.get_ingredient(n)->code[0]) continue;
        tile_types.push_back(n);
        goals[size_t(n - 1)] = 100;
    }
    time_limited = 1;
    time_limit = 60000;
    level_valid = validate_level();
}

// Changes the ingredient's code, cut to the size of its field and always terminated. Numbers run
// from 1 to the count; a number outside that range or a null text changes nothing and returns
// false.
bool TileGame::set_ingredient_name(int32_t n, const char* text) {
    if (n < 1 || n > ingred_res.get_count() || !text) return false;
    IngredientInfo* info = ingred_res.get_ingredient(n);
    std::snprintf(info->code, sizeof info->code, "%s", text);
    return true;
}
