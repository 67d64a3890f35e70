#pragma once
// One scenario of a campaign, parsed from its text member "SCENARIO" + n of the campaign
// archive: name, start date and time, length, script, description, the cities, places,
// restaurants, recipes and start views it sets up, and its two goal lists. Kept in memory
// only.
#include <cstdint>
#include <string>
#include <vector>

struct ScenarioGoal {
    uint8_t kind = 0; // record in `end_cond_res`, 0 when the name is none of them
    float target = 0;
    float points = 0;
    int16_t restaurant = 0; // record in `restaurant_name_res`, 0 none
    float growth = 0;       // times the goal's current value added to the target
};

// A "key = value" line; the value is empty when the line has none.
struct ScenarioEntry {
    std::string key;
    std::string value;
};

class ScenarioInfo {
public:
    static constexpr int32_t KEEP_DATE = -1; // a start year that keeps the calendar

    int16_t number = 0;
    std::string name;
    int32_t start_year = 0, start_month = 0, start_day = 0, start_hour = 0, start_minute = 0;
    int32_t months = 0;
    std::string description; // every line followed by a line feed, runs of blanks squeezed
    std::string script_file;
    int16_t visitor_chance = 0;             // percent of scripted visitors; 0 = the tuned value
    std::vector<std::string> cities;        // city file names
    std::vector<ScenarioEntry> places;      // place name = script file, contest description
    std::vector<ScenarioEntry> restaurants; // restaurant name = layout file
    std::vector<ScenarioEntry> recipes;     // recipe code = ingredient code, amount, ...
    std::vector<ScenarioEntry> views;       // "City", "Place" or "Restaurant" = name
    std::vector<ScenarioGoal> goals[2];     // the goals and the secondary goals

    // Fills the record from the member's bytes, never reading past them: a last line without
    // a line feed ends at the end, and a section without "<end>" ends there too. False, with
    // `error` saying why, when the header breaks the format (no colon on lines 1 to 3, fewer
    // than four commas on line 2).
    bool parse(const uint8_t* bytes, int32_t size, std::string& error);
    // One goal line: kind, a separator ("+", else "-", else "="), then target, points,
    // restaurant name and growth factor separated by commas. `finite`, when given, tells
    // whether the three numbers are finite (one that is not reads as 0).
    static ScenarioGoal parse_goal(const std::string& line, bool* finite = nullptr);
    void free();
};
