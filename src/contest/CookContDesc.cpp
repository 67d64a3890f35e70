/*
 * Turns the text of a contest script into a CookContDesc record, and answers whether that record
 * is a campaign's final. load() fetches the text, parse() cuts it into cleaned lines, and a
 * DescParser that lives for one parse sends each line to a sub-block or key handler. The parser
 * remembers the current sub-block, its number and the last team, competitor and player slot, so a
 * key's meaning depends on the lines before it. The contest name has to come before the
 * competitors and the rounds before the popularity prizes, since reading the later ones uses the
 * earlier ones.
 */
#include "contest/CookContDesc.h"

#include "contest/CCCoNRes.h"
#include "contest/CCNamRes.h"
#include "core/DateInfo.h"
#include "core/ErrorReport.h"
#include "food/IngreRes.h"
#include "food/RecipeRes.h"
#include "game/Game.h"
#include "item/UnitNameRes.h"
#include "script/ScriptRes.h"
#include "tables/StaffRes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace {
constexpr int32_t CAMPAIGN_1 = 1;
constexpr int32_t CAMPAIGN_2 = 2;

// The sub-block last opened. It decides where the keys shared by several sub-blocks go: skill is a
// requirement or a prize, and ingred and recipe_info belong to a round or a place.
enum SubBlock {
    SUB_NONE,
    SUB_GENERAL,
    SUB_SKILLS,
    SUB_ROUND,
    SUB_OTHERS,
    SUB_PLACE,
    SUB_TEAM,
    SUB_PLAYER_POS,
    SUB_NEXT
};

// The values index KEY_WORDS, so both lists must keep the same order and KEY_COUNT must stay last.
// Matching is by prefix, so a new word that starts with an existing one has to be listed before
// it.
enum Key {
    K_CONTEST_NAME,
    K_AWARD_NAME,
    K_CONTEST_GRADE,
    K_CONTEST_DATE,
    K_NO_CHEAT,
    K_SKILL,
    K_RECIPE_CLASS,
    K_RECIPE_TYPE,
    K_RECIPE_INFO,
    K_INGRED,
    K_MIN_INGRED,
    K_MAX_TEAM_SIZE,
    K_REG_FEE,
    K_CASH,
    K_REPUTATION,
    K_MORALE,
    K_POPULARITY,
    K_COMPETITOR,
    K_COMP_POS,
    K_COMP_AREA,
    K_TEAM_NAME,
    K_COMP_RECIPE_POS,
    K_ROUND_ADMIT,
    K_PLAYER_NAME,
    K_PLAYER_POS,
    K_PLAYER_RECIPE_POS,
    K_ACTIVE_AREA,
    K_FINISH_POS,
    K_WIN,
    K_LOSE,
    KEY_COUNT
};

// Tested in this order: the first that the line's key begins with wins.
constexpr const char* KEY_WORDS[KEY_COUNT] = {"contest_name",
                                              "award_name",
                                              "contest_grade",
                                              "contest_date",
                                              "contest_no_cheat",
                                              "skill",
                                              "recipe_class",
                                              "recipe_type",
                                              "recipe_info",
                                              "ingred",
                                              "min_ingred_to_use",
                                              "max_team_size",
                                              "reg_fee",
                                              "cash",
                                              "reputation",
                                              "morale",
                                              "recipe_popularity",
                                              "competitor",
                                              "comp_pos",
                                              "comp_active_area",
                                              "team_name",
                                              "comp_recipe_pos",
                                              "round_admit",
                                              "player_name",
                                              "player_pos",
                                              "player_recipe_pos",
                                              "active_area",
                                              "finish_pos",
                                              "win",
                                              "lose"};

constexpr const char* BLOCK_WORDS[] = {"GENERAL",     "REQUIREMENTS", "PRIZES",
                                       "COMPETITORS", "PLAYER",       "NEXTCONTEST"};

// A sub-block's opening word and the state it selects. The word is matched as a prefix, which
// leaves the character after it free for a number, as in "[Round2]".
struct SubBlockWord {
    const char* word;
    SubBlock sub;
};
constexpr SubBlockWord SUB_BLOCK_WORDS[] = {{"General", SUB_GENERAL},      {"CookingSkills", SUB_SKILLS},
                                            {"Others", SUB_OTHERS},        {"Round", SUB_ROUND},
                                            {"Place", SUB_PLACE},          {"Team", SUB_TEAM},
                                            {"PlayerPos", SUB_PLAYER_POS}, {"NextContest", SUB_NEXT}};

// Case is ignored and whatever follows the word is accepted, so "<INGREDIENT>" is read as the key
// "ingred".
bool begins_with(const char* text, const char* word) {
    return !strncasecmp(text, word, std::strlen(word));
}

// Line ends are excluded so that skipping the blanks at the start of a line can't run into the
// next line. The parameter is unsigned because isspace is undefined for negative char values.
bool is_blank(unsigned char c) {
    return c != '\r' && c != '\n' && std::isspace(c);
}

// The comma-separated items of a value, as written (the readers skip what they must).
std::vector<std::string> split(const char* value) {
    // Starting with one item means the result is never empty, so items[0] may be read without a
    // check. Empty items are kept: "a,,b" gives three items, the middle one empty.
    std::vector<std::string> items(1);
    for (const char* p = value; *p; ++p) {
        if (*p == ',')
            items.emplace_back();
        else
            items.back() += *p;
    }
    return items;
}

// A code for a table look-up: blanks around it go, and it keeps at most 11 characters.
std::string code_of(const std::string& item) {
    size_t first = 0, last = item.size();
    while (first < last && std::isspace(static_cast<unsigned char>(item[first])))
        ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(item[last - 1])))
        --last;
    // The cut comes after the trimming, so leading blanks don't use up any of the 11 characters.
    return item.substr(first, std::min<size_t>(last - first, CookContDesc::CODE_LEN));
}

// Leading blanks are skipped and reading stops at the first character that isn't part of the
// number; text without a number gives 0.
int32_t whole(const std::string& item) {
    return std::atoi(item.c_str());
}

// Appends to a fixed text field, keeping what fits.
template <size_t N> void append_text(char (&field)[N], const std::string& text) {
    const size_t used = std::strlen(field);
    // One byte is reserved for the terminator: a 65-byte field that already holds 60 characters
    // has room for 4 more. The field must be terminated on entry, because its present length is
    // where the new text starts.
    const size_t room = N - 1 - used;
    std::memcpy(field + used, text.data(), std::min(room, text.size()));
    field[used + std::min(room, text.size())] = '\0';
}

// Reads x, y and a facing word from three items starting at `at`; the caller must have checked
// that they exist. With the items "10,12,ne,14,15,s", `at` 0 gives (10, 12) facing 1 and `at` 3
// gives (14, 15) facing 4. An unknown word leaves the facing of the cell passed in.
ContestCell cell_of(const std::vector<std::string>& items, size_t at, ContestCell cell) {
    cell.x = int16_t(whole(items[at]));
    cell.y = int16_t(whole(items[at + 1]));
    const std::string word = code_of(items[at + 2]);
    cell.facing = CookContDesc::parse_facing(word.c_str(), cell.facing);
    return cell;
}

// Reads the first four items without checking the count, so callers test for at least four.
void area_of(const std::vector<std::string>& items, int16_t (&area)[4]) {
    for (int k = 0; k < 4; ++k)
        area[k] = int16_t(whole(items[size_t(k)]));
}

// The reading state of one text.
class DescParser {
public:
    // The factor is the reduction raised to the difficulty level, so level 0 gives 1 and leaves
    // the scores as written. It is fixed here once for the whole text.
    DescParser(CookContDesc& desc, const char* member) : d(desc), member(member ? member : "") {
        factor = std::pow(Game::difficulty_reduction, float(cur_game.difficulty));
    }

    void line(const char* text);

private:
    CookContDesc& d;
    const char* member;
    float factor = 1.0f; // computed in single precision, so 50 at 0.9 is 45
    // Changed by sub_block() alone; a "{" line leaves it as it is.
    SubBlock sub = SUB_NONE;
    // The number of the last "Round" or "Place", from 1, with 0 for no usable number. Other
    // sub-blocks don't reset it, so `sub` is needed to tell whether it counts rounds or places.
    int32_t index = 0;
    bool team_dropped = false;       // the current "Team" was beyond what the contest holds
    bool competitor_dropped = false; // so was the last "competitor" of its team
    bool warned = false;

    // One warning per text is enough, as the message names all the limits at once; a description
    // with many surplus entries would otherwise report each of them.
    void warn() {
        if (warned) return;
        warned = true;
        error_report.show("Contest %s asks for more than %d rounds, %d teams or %d chefs a team; the rest is "
                          "left out.",
                          member, CookContDesc::MAX_ROUNDS, CookContDesc::MAX_TEAMS,
                          CookContDesc::MAX_TEAM_SIZE);
    }
    // Gets round n and creates it when needed. Skipped numbers are filled with zeroed rounds,
    // which accept any class, type and recipe: a text that opens with "[Round3]" ends up with
    // three rounds. The resize can move the list, so a pointer obtained earlier must not be kept
    // across a call.
    ContestRound* round_at(int32_t n) {
        if (n < 1) return nullptr;
        if (n > CookContDesc::MAX_ROUNDS) {
            warn();
            return nullptr;
        }
        if (d.round_count() < n) d.rounds.resize(size_t(n), ContestRound{});
        return &d.rounds[size_t(n - 1)];
    }
    // Looks the round up without creating it. A round beyond the limit was refused when its
    // sub-block opened, so it gives null here and its keys are dropped without touching another
    // round.
    ContestRound* existing_round() {
        return index >= 1 && index <= d.round_count() ? &d.rounds[size_t(index - 1)] : nullptr;
    }
    // Creates the place on demand, filling skipped ones with zeroes. There is no limit check as
    // there is for rounds, but the number comes from a single digit, so it is at most 9.
    ContestPlacePrize* place_at() {
        if (index < 1) return nullptr;
        if (d.place_count() < index) d.places.resize(size_t(index), ContestPlacePrize{});
        return &d.places[size_t(index - 1)];
    }
    // Null while the current team is a dropped one; otherwise the keys of a fifth team would
    // overwrite those of the fourth.
    ContestTeam* last_team() { return d.teams.empty() || team_dropped ? nullptr : &d.teams.back(); }
    // The position and admit keys describe the competitor line before them. Null after a dropped
    // competitor keeps them from changing the last one that was accepted.
    ContestCompetitor* last_competitor() {
        ContestTeam* team = last_team();
        return team && !team->competitors.empty() && !competitor_dropped ? &team->competitors.back()
                                                                         : nullptr;
    }
    ContestPlayerSlot* last_slot() { return d.player_slots.empty() ? nullptr : &d.player_slots.back(); }

    void sub_block(const char* name);
    void key(Key k, const char* value);
    void competitor(const std::vector<std::string>& items);
    void skill(const std::vector<std::string>& items);
};

void DescParser::line(const char* text) {
    if (text[0] == '{') {
        // Blocks only group the keys for the reader of the text.
        return;
    }
    if (text[0] == '[') {
        sub_block(text + 1);
        return;
    }
    if (text[0] != '<') return;
    const char* name = text + 1;
    // Without a closing bracket there is no telling where the value starts, so the line is
    // ignored. The value passed on begins right after the bracket and may be empty.
    const char* close = std::strchr(name, '>');
    if (!close) return;
    for (int k = 0; k < KEY_COUNT; ++k)
        if (begins_with(name, KEY_WORDS[k])) {
            key(Key(k), close + 1);
            return;
        }
}

void DescParser::sub_block(const char* name) {
    for (const SubBlockWord& w : SUB_BLOCK_WORDS) {
        if (!begins_with(name, w.word)) continue;
        sub = w.sub;
        const char digit = name[std::strlen(w.word)];
        // One digit is read: "[Place3]" gives 3, and "[Place]" gives 0, which round_at() and
        // place_at() turn into null.
        if (sub == SUB_ROUND || sub == SUB_PLACE) index = digit >= '0' && digit <= '9' ? digit - '0' : 0;
        // The round is created even if no key follows, so it counts in round_count().
        if (sub == SUB_ROUND) round_at(index);
        // Teams carry no number that is read; each "Team" line opens a new one, in the order of
        // the text. The competitor flag is cleared first because it described the previous team.
        if (sub == SUB_TEAM) {
            competitor_dropped = false;
            team_dropped = d.team_count() >= CookContDesc::MAX_TEAMS;
            if (team_dropped)
                warn();
            else
                d.teams.push_back(ContestTeam{});
        }
        return;
    }
}

// Takes two forms: "recipe,level", or "class,type,level" when there are three items or more. The
// fields of the form not used are 0 in a requirement. A place's prize keeps them as they were,
// since only the fields of the given form are written.
void DescParser::skill(const std::vector<std::string>& items) {
    if (items.size() < 2) return;
    const bool by_class = items.size() >= 3;
    const int16_t cls = by_class ? int16_t(recipe_res.find_class(code_of(items[0]).c_str())) : 0;
    const int16_t type = by_class ? int16_t(recipe_res.find_type(code_of(items[1]).c_str())) : 0;
    const int16_t recipe = by_class ? 0 : int16_t(recipe_res.find_recipe(code_of(items[0]).c_str()));
    const int16_t level = int16_t(whole(items[by_class ? 2 : 1]));
    if (sub == SUB_SKILLS) {
        d.skill_reqs.push_back({level, cls, type, recipe});
    } else if (sub == SUB_PLACE) {
        ContestPlacePrize* place = place_at();
        if (!place) return;
        place->skill_amount = level;
        if (by_class) {
            place->skill_class = cls;
            place->skill_type = type;
        } else {
            place->skill_recipe = recipe;
        }
    }
}

// Reads the name from the second item, the score range from the third and fourth, and the margin
// from an optional fifth. The contest name must already have been read, because is_final_contest()
// compares it to decide whether the scores are scaled.
void DescParser::competitor(const std::vector<std::string>& items) {
    ContestTeam* team = last_team();
    if (!team || items.size() < 4) return;
    competitor_dropped = team->competitors.size() >= size_t(CookContDesc::MAX_TEAM_SIZE);
    if (competitor_dropped) {
        warn();
        return;
    }
    // The campaign's final is as hard as written, however often the scenario was eased.
    if (d.is_final_contest()) factor = 1.0f;
    ContestCompetitor c{};
    c.name = int16_t(cook_cont_comp_name_res.find(code_of(items[1]).c_str()));
    // An unknown name leaves the model at 0.
    if (const CookContCompInfo* info = cook_cont_comp_name_res.get(c.name)) c.model = info->model;
    // The cast drops the fraction: with a factor of 0.81, a range of 60 to 85 becomes 48 to 68.
    c.min_score = int16_t(int32_t(float(whole(items[2])) * factor));
    c.max_score = int16_t(int32_t(float(whole(items[3])) * factor));
    // Guarantees min_score <= max_score for whatever order the text gives.
    if (c.min_score > c.max_score) std::swap(c.min_score, c.max_score);
    c.margin = items.size() >= 5 ? int16_t(whole(items[4])) : 0;
    team->competitors.push_back(std::move(c));
}

void DescParser::key(Key k, const char* value) {
    const std::vector<std::string> items = split(value);
    const std::string first = code_of(items[0]);
    switch (k) {
    case K_CONTEST_NAME:
        d.contest_name = int16_t(cook_cont_name_res.find(first.c_str()));
        break;
    case K_AWARD_NAME:
        // Cleared first so that a repeated key replaces the name. The whole value is used rather
        // than its first item, so commas in an award name survive.
        d.award_name[0] = '\0';
        append_text(d.award_name, value);
        break;
    case K_CONTEST_GRADE: {
        static constexpr const char* GRADES[] = {"International", "Master", "National", "Regional", "Local"};
        // The position in GRADES plus one is the grade constant, so the words must stay in the
        // order of the enum in the header. An unknown word leaves the grade unchanged.
        for (int g = 0; g < 5; ++g)
            if (begins_with(first.c_str(), GRADES[g])) {
                d.grade = int8_t(g + 1);
                break;
            }
        break;
    }
    case K_CONTEST_DATE:
        if (items.size() >= 3) {
            const int32_t day = date_info.date_to_day(whole(items[2]), whole(items[1]), whole(items[0]));
            // A negative result is not stored, so the date keeps its earlier value, 0 when none
            // was given.
            if (day >= 0) d.date = day;
        }
        break;
    case K_NO_CHEAT:
        // The presence of the key sets the flag; its value isn't looked at.
        d.no_cheat = 1;
        break;
    case K_SKILL:
        skill(items);
        break;
    case K_RECIPE_CLASS:
        if (ContestRound* round = existing_round())
            round->recipe_class = int16_t(recipe_res.find_class(first.c_str()));
        break;
    case K_RECIPE_TYPE:
        if (ContestRound* round = existing_round())
            round->type = int16_t(recipe_res.find_type(first.c_str()));
        break;
    case K_RECIPE_INFO: {
        const int32_t recipe = recipe_res.find_recipe(first.c_str());
        if (sub == SUB_ROUND) {
            ContestRound* round = existing_round();
            if (!round) break;
            round->recipe = int16_t(recipe);
            // A known recipe also sets the round's type and class, replacing those read before it;
            // a class or type key further down replaces them again. An unknown recipe leaves both
            // as they were.
            if (const RecipeInfo* info = recipe_res.get_recipe(recipe)) {
                round->type = int16_t(info->get_main_type());
                round->recipe_class = int16_t(info->get_first_class());
            }
        } else if (sub == SUB_PLACE) {
            if (ContestPlacePrize* place = place_at()) place->recipes.push_back(int16_t(recipe));
        }
        break;
    }
    case K_INGRED: {
        const int16_t ingredient = int16_t(ingred_res.find_code(first.c_str()));
        if (sub == SUB_ROUND) {
            if (ContestRound* round = existing_round()) round->ingredients.push_back(ingredient);
        } else if (sub == SUB_PLACE) {
            if (ContestPlacePrize* place = place_at()) place->ingredients.push_back(ingredient);
        }
        break;
    }
    case K_MIN_INGRED:
        if (ContestRound* round = round_at(index)) round->min_ingredients = uint8_t(whole(items[0]));
        break;
    case K_MAX_TEAM_SIZE:
        d.max_team_size = int8_t(whole(items[0]));
        if (d.max_team_size > CookContDesc::MAX_TEAM_SIZE) {
            d.max_team_size = CookContDesc::MAX_TEAM_SIZE;
            warn();
        }
        break;
    case K_REG_FEE:
        d.reg_fee = float(std::atof(items[0].c_str()));
        break;
    case K_CASH:
        if (ContestPlacePrize* place = place_at()) place->cash = float(std::atof(items[0].c_str()));
        break;
    case K_REPUTATION:
        if (ContestPlacePrize* place = place_at()) place->reputation = int16_t(whole(items[0]));
        break;
    case K_MORALE:
        if (ContestPlacePrize* place = place_at()) place->morale = int16_t(whole(items[0]));
        break;
    case K_POPULARITY: {
        ContestPlacePrize* place = place_at();
        if (!place) break;
        // A single value is appended, so one line gives one value for all rounds.
        if (items.size() == 1) {
            place->popularity.push_back(int16_t(whole(items[0])));
        } else {
            // A list is sized to the rounds read so far. With three rounds, "5,10" is stored as 5,
            // 10, 0; values beyond the round count are ignored.
            place->popularity.assign(size_t(d.round_count()), 0);
            for (size_t i = 0; i < items.size() && i < place->popularity.size(); ++i)
                place->popularity[i] = int16_t(whole(items[i]));
        }
        break;
    }
    case K_COMPETITOR:
        competitor(items);
        break;
    case K_COMP_POS:
        // The first three items are the entry cell and the next three the cooking cell; a line
        // with fewer than six items changes nothing.
        if (ContestCompetitor* c = last_competitor(); c && items.size() >= 6) {
            c->entry = cell_of(items, 0, c->entry);
            c->cook = cell_of(items, 3, c->cook);
        }
        break;
    case K_COMP_AREA:
        if (ContestTeam* team = last_team(); team && items.size() >= 4) area_of(items, team->area);
        break;
    case K_TEAM_NAME:
        if (ContestTeam* team = last_team())
            team->team_name = int16_t(cook_cont_comp_name_res.find(first.c_str()));
        break;
    case K_COMP_RECIPE_POS:
        if (ContestTeam* team = last_team(); team && items.size() >= 2) {
            team->dish_x = int16_t(whole(items[0]));
            team->dish_y = int16_t(whole(items[1]));
            // New coordinates drop any item number held for the dish; the contest object sets it
            // later.
            team->dish_item = 0;
        }
        break;
    case K_ROUND_ADMIT:
        if (ContestCompetitor* c = last_competitor()) {
            // Replaces the earlier list. Items are taken in pairs of round and recipe code, at
            // most five pairs, and an unpaired last item is ignored: "1,A,2" gives the one admit
            // of round 1.
            c->round_admits.clear();
            for (size_t i = 0;
                 i + 1 < items.size() && c->round_admits.size() < size_t(CookContDesc::MAX_ROUND_ADMITS);
                 i += 2)
                c->round_admits.push_back({int16_t(whole(items[i])),
                                           int16_t(recipe_res.find_recipe(code_of(items[i + 1]).c_str()))});
        }
        break;
    case K_PLAYER_NAME:
        // Applies to the slot opened by the last player_pos key, so it must follow that key. The
        // two items are looked up separately as name parts, and the pair identifies the staff
        // member.
        if (ContestPlayerSlot* slot = last_slot(); slot && items.size() >= 2)
            slot->staff = int16_t(staff_res.find_by_name_ids(unit_name_res.find(first.c_str()),
                                                             unit_name_res.find(code_of(items[1]).c_str())));
        break;
    case K_PLAYER_POS:
        if (items.size() >= 6) {
            // Each player_pos line opens a slot. The text gives the entry cell before the cooking
            // cell, the reverse of the order of the struct's members.
            ContestPlayerSlot slot{};
            slot.entry = cell_of(items, 0, slot.entry);
            slot.cook = cell_of(items, 3, slot.cook);
            d.player_slots.push_back(slot);
        }
        break;
    case K_PLAYER_RECIPE_POS:
        if (items.size() >= 2) {
            d.player_dish_x = int16_t(whole(items[0]));
            d.player_dish_y = int16_t(whole(items[1]));
            d.player_dish_item = 0;
        }
        break;
    case K_ACTIVE_AREA:
        if (items.size() >= 4) area_of(items, d.player_area);
        break;
    case K_FINISH_POS:
        // Belongs to the last slot opened, like the player's name, and needs all six items for the
        // two finish cells.
        if (ContestPlayerSlot* slot = last_slot(); slot && items.size() >= 6) {
            slot->finish1 = cell_of(items, 0, slot->finish1);
            slot->finish2 = cell_of(items, 3, slot->finish2);
        }
        break;
    case K_WIN:
    case K_LOSE: {
        // The script is the rest of the value after the first comma, commas and all.
        const char* comma = std::strchr(value, ',');
        // "NEXT,a,b" gives NEXT as the next contest and "a,b" as the script; without a comma the
        // whole value is the next contest and the script stays as it was. Both texts are appended
        // to, so a further line of the same key continues them.
        const std::string next = comma ? std::string(value, comma) : std::string(value);
        append_text(k == K_WIN ? d.win_next : d.lose_next, next);
        if (comma) append_text(k == K_WIN ? d.win_script : d.lose_script, comma + 1);
        break;
    }
    case KEY_COUNT:
        break;
    }
}
} // namespace

uint8_t CookContDesc::parse_facing(const char* word, uint8_t facing) {
    // The two-letter words must come before the one-letter ones, because matching is by prefix:
    // with "n" first, "ne" would give 0 instead of 1. The one-letter entries also cover full
    // words, so "west" gives 6.
    static constexpr struct {
        const char* word;
        uint8_t facing;
    } FACINGS[] = {{"ne", 1}, {"se", 3}, {"sw", 5}, {"nw", 7}, {"n", 0}, {"e", 2}, {"s", 4}, {"w", 6}};
    for (const auto& f : FACINGS)
        if (begins_with(word, f.word)) return f.facing;
    return facing;
}

// Adds to what the record already holds, both in the lists and in the win and lose texts, so it
// expects a fresh record. `text` needs no terminator, as `length` bounds the reading.
void CookContDesc::parse(const char* text, int32_t length, const char* member_name) {
    DescParser parser(*this, member_name);
    char line[LINE_SIZE + 1];
    int32_t pos = 0;
    while (pos < length) {
        while (pos < length && is_blank(static_cast<unsigned char>(text[pos])))
            ++pos;
        int32_t n = 0;
        while (pos < length) {
            const char c = text[pos++];
            // Any of the three characters ends a line. "\r\n" therefore gives an extra empty line,
            // which is skipped below.
            if (c == '\0' || c == '\n' || c == '\r') break;
            // A line longer than the buffer keeps its start.
            if (n < LINE_SIZE) line[n++] = c;
        }
        line[n] = '\0';
        // Cuts the comment before the trailing blanks are trimmed, so the blanks in front of it go
        // too. A "//" inside a value is cut in the same way.
        if (char* comment = std::strstr(line, "//")) *comment = '\0';
        for (n = int32_t(std::strlen(line)); n > 0 && std::isspace(static_cast<unsigned char>(line[n - 1]));)
            line[--n] = '\0';
        // The last line counts only when something follows its end.
        if (pos >= length) break;
        if (line[0]) parser.line(line);
    }
}

void CookContDesc::load(const char* member_name) {
    int32_t size = 0;
    const char* text = script_res.get_contest_script(member_name, &size);
    // The length found by the pack is passed along with the text, and the member name serves for
    // the warning about exceeded limits.
    if (text) parse(text, size, member_name);
}

// clear() alone keeps the allocated memory, so each list is also asked to give its capacity back.
// Pointers and references into the lists are invalid afterwards.
void CookContDesc::free() {
    rounds.clear();
    rounds.shrink_to_fit();
    skill_reqs.clear();
    skill_reqs.shrink_to_fit();
    places.clear();
    places.shrink_to_fit();
    player_slots.clear();
    player_slots.shrink_to_fit();
    teams.clear();
    teams.shrink_to_fit();
}

// Holds in the first campaign only. The test for 0 keeps a record without a name from matching,
// whatever the look-up returns. While a text is being read, the answer depends on contest_name
// having been parsed already.
bool CookContDesc::is_final_contest() const {
    return cur_game.campaign_id == CAMPAIGN_1 && contest_name != 0 &&
           contest_name == cook_cont_name_res.find("FINAL");
}

// The same test for the second campaign and its own record name. The parser doesn't ask for it, so
// this contest's scores are scaled by the difficulty like any other's.
bool CookContDesc::is_campaign2_final() const {
    return cur_game.campaign_id == CAMPAIGN_2 && contest_name != 0 &&
           contest_name == cook_cont_name_res.find("MV2HF1");
}
