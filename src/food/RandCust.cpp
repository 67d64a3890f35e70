/*
 * Turns the offer texts into numbered event records, decides which are on offer and lends them to
 * visitors. parse_text opens a record at each offer heading and apply_key fills it from the lines
 * below. start_scenario then picks a percentage range of the records, while refresh_sandbox picks
 * at random; both leave record numbers in the pick lists. take_event draws from those lists and
 * release_event undoes a draw. The state in each record ties these steps together, and the picks
 * are valid only as long as the records keep their numbers.
 */
#include "food/RandCust.h"

#include "core/ErrorReport.h"
#include "core/Misc.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/IngreRes.h"
#include "food/RecipeRes.h"
#include "game/Game.h"
#include "item/FSuppRes.h"
#include "item/PerfGRes.h"
#include "item/UnitNameRes.h"
#include "script/ScriptRes.h"
#include "tables/SupplierRes.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {
// Kind n's name and the section that starts a record of it.
struct RandCustKindRow {
    const char* name;
    const char* section;
};
// The row index is the Kind value, so the rows must keep the enum's order. Row 0 has no section
// name, which is why the searches start at 1. No section name is a prefix of another; a new one
// must keep that, or the earlier row would take its headings.
constexpr RandCustKindRow RAND_CUST_KINDS[RandCust::KIND_COUNT + 1] = {
    {"NONE", nullptr},
    {"TELL_RECIPE", "TELL_RECIPE"},
    {"TELL_INGREDIENT", "TELL_INGRED"},
    {"SELL_INGREDIENT", "SELL_INGRED"},
    {"TELL_SUPPLIER", "TELL_SUPPLIER"},
    {"BUY_RECIPE", "BUY_RECIPE"},
    {"CHEF_JOIN", "CHEF_JOIN"},
    {"INCREASE_SKILL", "INCREASE_SKILL"},
    {"TELL_PERFORM_GROUP", "TELL_PERFORM_GROUP"},
    {"TELL_FURNI_SUPPLIER", "TELL_FURNI_SUPPLIER"},
    {"SELL_MYSTERIOUS_ITEM", "SELL_MYSTERIOUS_ITEM"},
};

// Names in the texts match as prefixes, without regard to case.
bool starts_with_name(const char* text, const char* name) {
    // Only the length of `name` is compared, so a heading still carrying its closing bracket, such
    // as "TELL_RECIPE]", matches.
    return strncasecmp(text, name, std::strlen(name)) == 0;
}

// errno is cleared first because strtol sets it on overflow but never resets it. Text without
// digits, trailing characters as in "12a" and values beyond 32 bits are refused, and `out` then
// stays as it was.
bool parse_whole(const char* text, int32_t& out) {
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end || errno || v < INT32_MIN || v > INT32_MAX) return false;
    out = int32_t(v);
    return true;
}

bool parse_real(const char* text, float& out) {
    char* end = nullptr;
    const float v = std::strtof(text, &end);
    if (end == text || *end) return false;
    out = v;
    return true;
}

// The comma-separated fields of a value, blanks around each removed.
std::vector<std::string> split_fields(const char* value) {
    // Starting with one field means an empty value gives one empty field, and "a,,b" gives three,
    // the middle one empty.
    std::vector<std::string> fields(1);
    for (const char* p = value; *p; ++p)
        if (*p == ',')
            fields.emplace_back();
        else
            fields.back() += *p;
    for (std::string& f : fields) {
        while (!f.empty() && std::isspace(uint8_t(f.back())))
            f.pop_back();
        f.erase(0, f.find_first_not_of(" \t"));
    }
    return fields;
}

// Decides which used offers the sandbox may bring round again: a used BUY_RECIPE can return, a
// used CHEF_JOIN cannot.
bool is_repeatable_kind(uint8_t kind) {
    return kind != RandCust::TELL_RECIPE && kind != RandCust::TELL_SUPPLIER && kind != RandCust::CHEF_JOIN &&
           kind != RandCust::TELL_PERFORM_GROUP && kind != RandCust::TELL_FURNI_SUPPLIER;
}
} // namespace

const char* rand_cust_kind_name(int32_t kind) {
    return kind >= 0 && kind <= RandCust::KIND_COUNT ? RAND_CUST_KINDS[kind].name : "";
}

// ---- the event list

int32_t RandCustEventList::add() {
    // Records are held by pointer, so growing the list does not move them and a pointer to an
    // earlier record stays good. The new size is also the new record's number.
    records.push_back(std::make_unique<RandCustEvent>());
    return size();
}

// Later records move down one number; their `id` fields and the pick lists are not adjusted.
void RandCustEventList::del(int32_t n) {
    if (n >= 1 && n <= size()) records.erase(records.begin() + (n - 1));
}

void RandCustEventList::clear() {
    for (int32_t n = size(); n >= 1; --n)
        del(n);
}

// ---- loading

void RandCust::deinit() {
    // The picks go together with the events because they are only numbers into that list.
    distribution.clear();
    current_picks.clear();
    older_picks.clear();
    events.clear();
    std::memset(script_totals, 0, sizeof script_totals);
}

void RandCust::load_text(const char* member_name) {
    int32_t size = 0;
    const char* text = script_res.get_random_customer_script(member_name, &size);
    if (text) parse_text(text, size, member_name);
}

bool RandCust::read_line(const char* text, int32_t size, int32_t& pos, std::string& line) {
    // Line breaks count as blanks here, so this also steps over the ending of the previous line,
    // "\r\n" included, and over blank lines.
    while (pos < size && text[pos] && std::isspace(uint8_t(text[pos])))
        ++pos;
    const int32_t begin = pos;
    while (pos < size && text[pos] && text[pos] != '\r' && text[pos] != '\n')
        ++pos;
    line.assign(text + begin, size_t(pos - begin));
    // The comment is cut before the trailing blanks are trimmed, so "<Price>5 // low" leaves
    // "<Price>5". A line that is only a comment becomes empty and the caller passes over it.
    if (const size_t comment = line.find("//"); comment != std::string::npos) line.resize(comment);
    while (!line.empty() && std::isspace(uint8_t(line.back())))
        line.pop_back();
    // A line that runs into the end of the input is the last, and is not used.
    return pos < size && text[pos];
}

void RandCust::parse_text(const char* text, int32_t size, const char* member_name) {
    RandCustEvent* event = nullptr;
    bool in_section = false; // a known section is open
    int32_t pos = 0;
    std::string line;
    while (read_line(text, size, pos, line)) {
        if (line.empty()) continue;
        if (line[0] == '[') {
            const char* name = line.c_str() + 1;
            // Cleared before the name is matched, so keys under a shared or unknown section cannot
            // change the previous offer.
            event = nullptr;
            in_section = starts_with_name(name, "DISTRIBUTION") || starts_with_name(name, "TOTAL_DIALOG_SCRIPT");
            for (int32_t k = 1; k <= KIND_COUNT && !in_section; ++k)
                if (starts_with_name(name, RAND_CUST_KINDS[k].section)) {
                    // add returns the new record's number, which equals the size taken as its id
                    // on the next line.
                    event = events.get(events.add());
                    event->id = int16_t(events.size());
                    event->kind = uint8_t(k);
                    in_section = true;
                }
            if (!in_section)
                error_report.show("%s: unknown section \"%s\"; its lines are skipped.", member_name, line.c_str());
        } else if (line[0] == '<' && in_section) {
            const size_t close = line.find('>');
            if (close == std::string::npos) {
                error_report.show("%s: \"%s\" has no value; it is skipped.", member_name, line.c_str());
                continue;
            }
            // In "<Price>5" the closing sign is at index 6, so the key is the 5 characters from
            // index 1 and the value starts at index 7.
            const std::string key = line.substr(1, close - 1);
            apply_key(key.c_str(), line.c_str() + close + 1, event, member_name);
        }
    }
}

// Tries the keys that need no record first, then the ones that fill the open offer. Keys match as
// prefixes, so no key may begin with another one's name. A value that fails to parse is reported
// and leaves its field unchanged.
void RandCust::apply_key(const char* key, const char* value, RandCustEvent* event, const char* member_name) {
    auto bad = [&] {
        error_report.show("%s: the value \"%s\" of <%s> does not parse; it is skipped.", member_name, value, key);
    };
    int32_t whole = 0;
    float real = 0;
    if (starts_with_name(key, "Scenario")) {
        if (!parse_real(value, real)) return bad();
        // Shares are stored in the order of their lines; a number after "Scenario" in the key is
        // not read. With scenario id 0 the value is still checked but not kept.
        if (cur_game.scenario_id != 0) distribution.push_back(real);
        return;
    }
    for (int32_t k = 1; k <= KIND_COUNT; ++k)
        if (starts_with_name(key, RAND_CUST_KINDS[k].section)) {
            if (!parse_whole(value, whole)) return bad();
            int32_t& total = script_totals[k - 1];
            // In a scenario the latest value replaces the total. With scenario id 0 the largest
            // one stays: 9 then 12 gives 12, and a later 9 changes nothing.
            total = cur_game.scenario_id != 0 ? whole : std::max(total, whole);
            return;
        }
    // Stands after the shared keys, which are valid without an open offer; everything below writes
    // through `event`.
    if (!event) {
        error_report.show("%s: <%s> stands outside an offer; it is skipped.", member_name, key);
        return;
    }
    struct WholeKey {
        const char* name;
        void (*set)(RandCustEvent&, int32_t);
    };
    static constexpr WholeKey WHOLE_KEYS[] = {
        {"Script", [](RandCustEvent& e, int32_t v) { e.script = int16_t(v); }},
        {"SignificanceValue", [](RandCustEvent& e, int32_t v) { e.significance = uint8_t(v); }},
        {"RecipeGrade", [](RandCustEvent& e, int32_t v) { e.recipe_grade = int16_t(v); }},
        {"IngredCount", [](RandCustEvent& e, int32_t v) { e.ingredient_count = int16_t(v); }},
        {"Salary", [](RandCustEvent& e, int32_t v) { e.salary = v; }},
        {"Skill", [](RandCustEvent& e, int32_t v) { e.skill = int16_t(v); }},
    };
    for (const WholeKey& w : WHOLE_KEYS)
        if (starts_with_name(key, w.name)) {
            if (!parse_whole(value, whole)) return bad();
            w.set(*event, whole);
            return;
        }
    if (starts_with_name(key, "Price")) {
        if (!parse_real(value, real)) return bad();
        event->price = real;
    } else if (starts_with_name(key, "RecipeCode")) {
        event->recipe = int16_t(recipe_res.find_recipe(value));
    } else if (starts_with_name(key, "RecipeClass")) {
        event->recipe_class = int16_t(recipe_res.find_class(value));
    } else if (starts_with_name(key, "RecipeType")) {
        event->recipe_type = int16_t(recipe_res.find_type(value));
    } else if (starts_with_name(key, "Supplier")) {
        event->supplier = int16_t(supplier_res.find(value));
    } else if (starts_with_name(key, "PerformGroup")) {
        event->perform_group = perform_group_res.find(value);
    } else if (starts_with_name(key, "FurniSupplier")) {
        event->furni_supplier = int16_t(furni_supplier_res.find(value));
    } else if (starts_with_name(key, "ChefName")) {
        const std::vector<std::string> f = split_fields(value);
        if (f.size() != 2) return bad();
        event->chef_first_name = unit_name_res.find(f[0].c_str());
        event->chef_last_name = unit_name_res.find(f[1].c_str());
    } else if (starts_with_name(key, "IngredCode")) {
        // Codes are added to the list, so several such lines in one offer accumulate.
        for (const std::string& code : split_fields(value))
            event->ingredients.push_back(int16_t(ingred_res.find_code(code.c_str())));
    } else if (starts_with_name(key, "IngredRecord")) {
        // Four fields in order: ingredient code, quality, quantity, price. All are parsed before
        // the batch is added, so a bad line adds none.
        const std::vector<std::string> f = split_fields(value);
        int32_t quality = 0, quantity = 0;
        if (f.size() != 4 || !parse_whole(f[1].c_str(), quality) || !parse_whole(f[2].c_str(), quantity) ||
            !parse_real(f[3].c_str(), real))
            return bad();
        event->batches.push_back(
            {int16_t(ingred_res.find_code(f[0].c_str())), int16_t(quality), int16_t(quantity), real});
    } else {
        error_report.show("%s: unknown key <%s>; it is skipped.", member_name, key);
    }
}

// ---- choosing the offers

void RandCust::start_scenario() {
    const int32_t s = cur_game.scenario_id;
    // Only the first scenario reads the text. Later ones work on the same records, so offers
    // already used stay used across the campaign.
    if (s == 1) {
        deinit();
        char member[32];
        std::snprintf(member, sizeof member, "RandCust%d.txt", int32_t(cur_game.campaign_id));
        load_text(member);
    }
    // A scenario past the distribution's entries has no share of its own.
    auto share_of = [&](int32_t n) { return n >= 1 && n <= int32_t(distribution.size()) ? distribution[size_t(n - 1)] : 0.0f; };
    const int32_t n = events.size();
    double before = 0;
    for (int32_t k = 1; k < s; ++k)
        before += share_of(k);
    before /= 100;
    const double share = share_of(s) / 100.0;
    // The records are split in list order by the shares. With 20 events and shares of 30, 30 and
    // 40, scenario 2 has 0.3 before it and gets records 7 to 12; records 1 to 6 become older
    // picks.
    const int32_t first = misc.round(n * before) + 1;
    const int32_t last = misc.round(n * (before + share));
    current_picks.clear();
    older_picks.clear();
    // The second bound matters when the shares add up to more than 100 and `last` runs past the
    // list.
    for (int32_t j = 1; j <= last && j <= n; ++j) {
        // Handed-out records are still listed; take_from checks the state again, so they become
        // available once released.
        if (events.get(j)->state == RandCustEvent::USED) continue;
        (j < first ? older_picks : current_picks).push_back(int16_t(j));
    }
}

// Counts `wanted` down in place, so a second pass only has to find the remainder. Needs at least
// one event, because the list size is both the random range and the divisor.
bool RandCust::sandbox_pass(int32_t& wanted, bool reuse) {
    const int32_t n = events.size();
    while (wanted > 0) {
        const int32_t r = misc.random_range(1, n);
        // The walk starts one past `r` and wraps, so `r` itself is looked at last: with 5 records
        // and r = 4 the order is 5, 1, 2, 3, 4.
        for (int32_t j = r % n + 1;; j = j % n + 1) {
            RandCustEvent* e = events.get(j);
            const bool fits = reuse ? e->state == RandCustEvent::USED && is_repeatable_kind(e->kind)
                                    : e->state != RandCustEvent::USED;
            if (fits) {
                // Freeing the record makes it offerable again and also stops it from fitting a
                // second time in this pass.
                if (reuse) e->state = RandCustEvent::FREE;
                current_picks.push_back(int16_t(j));
                --wanted;
            }
            // Tested before the break, so a fit at `r` is still kept but ends the pass, even when
            // more are wanted.
            if (j == r) return false; // the round came back to its start
            if (fits) break;
        }
    }
    return true;
}

int32_t RandCust::refresh_sandbox(bool reload) {
    if (reload) {
        deinit();
        load_text("RandCust0.txt");
    }
    // With no records there is nothing to draw from, and sandbox_pass could not run on an empty
    // list.
    if (!events.size()) return 0;
    const Group* player = group_array.get(1);
    // Two offers per firm of group 1 plus three: 2 firms give 7, and a missing group gives 3.
    int32_t wanted = 2 * (player ? player->firm_count() : 0) + 3;
    current_picks.clear();
    sandbox_pass(wanted, false);
    // Judged by what is still wanted, not by the first pass's result, which can be false although
    // its last find completed the number.
    if (wanted > 0) sandbox_pass(wanted, true);
    return int32_t(current_picks.size());
}

int32_t RandCust::take_from(const std::vector<int16_t>& picks) {
    const int32_t count = int32_t(picks.size());
    if (!count) return 0;
    const int32_t p = misc.random_range(1, count);
    // Starts at a random pick and wraps until it is back there, so each pick is tried at most
    // once: with 4 picks and p = 3 the order is 3, 4, 1, 2. The chosen number stays in the list,
    // and only its state keeps it from being handed out twice.
    int32_t q = p;
    do {
        RandCustEvent* e = events.get(picks[size_t(q - 1)]);
        if (e && e->state == RandCustEvent::FREE) {
            e->state = RandCustEvent::HANDED_OUT;
            return picks[size_t(q - 1)];
        }
        q = q % count + 1;
    } while (q != p);
    return 0;
}

int32_t RandCust::take_event() {
    // Older picks serve only as a reserve, for when no current pick is free.
    const int32_t n = take_from(current_picks);
    return n ? n : take_from(older_picks);
}

int32_t RandCust::release_event(int32_t n) {
    RandCustEvent* e = events.get(n);
    if (!e) return 0;
    const int32_t before = e->state;
    // Only a handed-out record goes back to free; a used one stays used. A result of 0 can mean
    // either a record that was already free or no such record.
    if (e->state == RandCustEvent::HANDED_OUT) e->state = RandCustEvent::FREE;
    return before;
}
