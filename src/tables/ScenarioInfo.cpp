#include "tables/ScenarioInfo.h"

#include "core/Misc.h"
#include "tables/EndCondRes.h"
#include "tables/RestaurantNameRes.h"
#include "tables/TuningValue.h"

#include <algorithm>
#include <strings.h>

namespace {
constexpr int32_t IGNORED_HEADER_LINES = 2; // lines 6 and 7
constexpr int32_t SECTION_HEADER_LINES = 2;
constexpr int32_t ENTRY_SECTIONS = 5;
constexpr int32_t GOAL_LISTS = 2;
constexpr int32_t DATE_COMMAS = 4;

std::string trim(const std::string& s) {
    size_t begin = s.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    size_t end = s.find_last_not_of(" \t");
    return s.substr(begin, end - begin + 1);
}

// The member's lines, each up to its line feed without the carriage return before it.
class LineReader {
public:
    LineReader(const uint8_t* bytes, int32_t size) : p(reinterpret_cast<const char*>(bytes)), end(p + size) {}
    bool at_end() const { return p >= end; }
    // Past the end this gives an empty line, so a header cut short fails for want of a colon
    // instead of reading beyond the member.
    std::string next() {
        const char* start = p;
        while (p < end && *p != '\n')
            ++p;
        std::string line(start, p);
        if (p < end) ++p;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return line;
    }

private:
    const char* p;
    const char* end;
};

bool is_end(const std::string& line) {
    return strcasecmp(trim(line).c_str(), "<end>") == 0;
}

// The trimmed text after the first colon; false when there is none.
bool after_colon(const std::string& line, std::string& out) {
    size_t colon = line.find(':');
    if (colon == std::string::npos) return false;
    out = trim(line.substr(colon + 1));
    return true;
}

// Lines of a section up to "<end>" or the member's end, after its two heading lines; blank
// lines hold nothing.
std::vector<std::string> section_lines(LineReader& in) {
    std::vector<std::string> lines;
    // The heading lines are dropped unread, so an "<end>" among them would not close the section.
    for (int32_t i = 0; i < SECTION_HEADER_LINES && !in.at_end(); ++i)
        in.next();
    while (!in.at_end()) {
        std::string line = in.next();
        if (is_end(line)) break;
        if (!trim(line).empty()) lines.push_back(line);
    }
    return lines;
}

ScenarioEntry parse_entry(const std::string& line) {
    size_t eq = line.find('=');
    // A line without "=" becomes an entry with an empty second part.
    if (eq == std::string::npos) return {trim(line), {}};
    return {trim(line.substr(0, eq)), trim(line.substr(eq + 1))};
}
} // namespace

ScenarioGoal ScenarioInfo::parse_goal(const std::string& line, bool* finite) {
    ScenarioGoal goal;
    // A "+" anywhere in the line is preferred to a "-", and that to a "=". The separator itself
    // belongs to neither part: "KIND+100,5,NAME,2" gives target 100, points 5, restaurant NAME and
    // growth 2.
    size_t sep = line.find('+');
    if (sep == std::string::npos) sep = line.find('-');
    if (sep == std::string::npos) sep = line.find('=');
    if (sep == std::string::npos) sep = line.size();
    const std::string kind = trim(line.substr(0, sep));
    goal.kind = uint8_t(end_cond_res.find(kind.c_str()));
    std::string fields[4];
    int32_t field = 0;
    for (size_t i = sep + 1; i < line.size(); ++i) {
        if (line[i] == ',') {
            // A fourth comma ends the reading, which keeps the index inside the four fields.
            if (++field == 4) break;
        } else {
            fields[field] += line[i];
        }
    }
    for (std::string& f : fields)
        f = trim(f);
    // The third field is a name, so it is left out of the number check.
    if (finite)
        *finite = tuning_real_finite(fields[0].c_str()) && tuning_real_finite(fields[1].c_str()) &&
                  tuning_real_finite(fields[3].c_str());
    goal.target = tuning_real(fields[0].c_str());
    goal.points = tuning_real(fields[1].c_str());
    goal.restaurant = fields[2].empty() ? 0 : int16_t(restaurant_name_res.find(fields[2].c_str()));
    goal.growth = tuning_real(fields[3].c_str());
    return goal;
}

bool ScenarioInfo::parse(const uint8_t* bytes, int32_t size, std::string& error) {
    LineReader in(bytes, size);
    std::string text;
    if (!after_colon(in.next(), name)) {
        error = "no colon on line 1";
        return false;
    }
    // Four commas guarantee the five parts that the loop below steps through; further ones are
    // ignored.
    if (!after_colon(in.next(), text) || int32_t(std::count(text.begin(), text.end(), ',')) < DATE_COMMAS) {
        error = "line 2 is not five numbers after a colon";
        return false;
    }
    int32_t* date[] = {&start_year, &start_month, &start_day, &start_hour, &start_minute};
    size_t from = 0;
    for (int32_t* part : date) {
        *part = tuning_whole(text.c_str() + from);
        // For "1995,3,1,8,0" the parts start at 0, 5, 7, 9 and 11. After the last part find may
        // return npos, which wraps to 0 here and is not used again.
        from = text.find(',', from) + 1;
    }
    if (!after_colon(in.next(), text)) {
        error = "no colon on line 3";
        return false;
    }
    months = tuning_whole(text.c_str());
    if (after_colon(in.next(), text)) script_file = text;
    if (after_colon(in.next(), text)) visitor_chance = int16_t(tuning_whole(text.c_str()));
    for (int32_t i = 0; i < IGNORED_HEADER_LINES && !in.at_end(); ++i)
        in.next();

    while (!in.at_end()) {
        std::string line = in.next();
        if (is_end(line)) break;
        description += line;
        description += '\n';
    }
    misc.squeeze_blanks(description.data(), -1);
    // The squeeze works in place on the buffer, so the string is cut here to end at the first zero
    // byte.
    description = description.c_str();

    std::vector<ScenarioEntry>* entry_lists[ENTRY_SECTIONS - 1] = {&places, &restaurants, &recipes, &views};
    // Cities keep only the value of each entry. At the member's end section_lines returns nothing,
    // so absent sections leave their lists empty.
    for (const std::string& line : section_lines(in))
        cities.push_back(parse_entry(line).value);
    for (std::vector<ScenarioEntry>* list : entry_lists)
        for (const std::string& line : section_lines(in))
            list->push_back(parse_entry(line));
    for (int32_t list = 0; list < GOAL_LISTS; ++list)
        for (const std::string& line : section_lines(in)) {
            bool finite = true;
            // The lists are appended to, so parse expects a fresh object, and a failure here
            // leaves the earlier entries in it.
            goals[list].push_back(parse_goal(line, &finite));
            if (!finite) {
                error = "a goal holds a number that is not finite: " + trim(line);
                return false;
            }
        }
    return true;
}

void ScenarioInfo::free() {
    *this = ScenarioInfo();
}
