#pragma once
// A cooking contest's description: the text member of the contest script pack
// (RESOURCE\CCSCRIPT.RES) read into one record. Lines are blocks "{NAME}", sub-blocks
// "[NameN]" and keys "<key>value"; anything else is a comment.
#include <cstdint>
#include <vector>

struct ContestCell {
    int16_t x;
    int16_t y;
    uint8_t facing; // Dir8: 0 north, clockwise
};

struct ContestRound {
    int16_t recipe_class; // 0 any
    int16_t type;         // 0 any
    int16_t recipe;       // 0 any
    std::vector<int16_t> ingredients;
    uint8_t min_ingredients;
};

// With a recipe (> 0) the chef's skill in that recipe, else in the class and type.
struct ContestSkillReq {
    int16_t level;
    int16_t skill_class;
    int16_t type;
    int16_t recipe;
};

struct ContestPlacePrize {
    float cash;
    std::vector<int16_t> recipes;
    std::vector<int16_t> ingredients;
    int16_t reputation;
    int16_t morale;
    std::vector<int16_t> popularity; // one value for every round, or one per round
    int16_t skill_amount;
    int16_t skill_class;
    int16_t skill_type;
    int16_t skill_recipe;
};

struct ContestPlayerSlot {
    int16_t staff; // a chef that must take this slot, 0 any
    ContestCell cook;
    ContestCell entry;
    ContestCell finish1;
    ContestCell finish2;
};

struct ContestRoundAdmit {
    int16_t round;
    int16_t recipe;
};

struct ContestCompetitor {
    int16_t model;
    int16_t name; // CCCOMNAM record
    int16_t min_score;
    int16_t max_score;
    int16_t margin;
    ContestCell entry;
    ContestCell cook;
    int8_t final_pick; // the round admit a final contest uses, drawn at its start
    std::vector<ContestRoundAdmit> round_admits;
};

struct ContestTeam {
    std::vector<ContestCompetitor> competitors;
    int16_t team_name; // CCCOMNAM record
    int16_t area[4];   // x1, y1, x2, y2
    int16_t dish_x;
    int16_t dish_y;
    int16_t dish_item; // set by the contest object, 0 none
};

class CookContDesc {
public:
    // What the contest object and its screens have room for; a description asking for more
    // is cut down to these when it is read, with a warning naming it.
    static constexpr int MAX_ROUNDS = 5;
    static constexpr int MAX_TEAMS = 4;
    static constexpr int MAX_TEAM_SIZE = 3;
    static constexpr int MAX_ROUND_ADMITS = 5;
    static constexpr int LINE_SIZE = 1235;
    static constexpr int AWARD_NAME_LEN = 64;
    static constexpr int NEXT_LEN = 260;
    static constexpr int CODE_LEN = 11;

    enum : int8_t {
        GRADE_NONE,
        GRADE_INTERNATIONAL,
        GRADE_MASTER,
        GRADE_NATIONAL,
        GRADE_REGIONAL,
        GRADE_LOCAL
    };

    int16_t contest_name = 0; // CCNAME record, 0 none
    char award_name[AWARD_NAME_LEN + 1] = {};
    int8_t grade = GRADE_NONE;
    int32_t date = 0; // day number, 0 not given
    uint8_t no_cheat = 0;
    std::vector<ContestRound> rounds;
    std::vector<ContestSkillReq> skill_reqs;
    int8_t max_team_size = 0;
    float reg_fee = 0.0f;
    std::vector<ContestPlacePrize> places;
    std::vector<ContestPlayerSlot> player_slots;
    int16_t player_area[4] = {};
    int16_t player_dish_x = 0;
    int16_t player_dish_y = 0;
    int16_t player_dish_item = 0;
    std::vector<ContestTeam> teams;
    char win_next[NEXT_LEN + 1] = {};
    char win_script[NEXT_LEN + 1] = {};
    char lose_next[NEXT_LEN + 1] = {};
    char lose_script[NEXT_LEN + 1] = {};

    int32_t round_count() const { return int32_t(rounds.size()); }
    int32_t team_count() const { return int32_t(teams.size()); }
    int32_t place_count() const { return int32_t(places.size()); }
    int32_t player_slot_count() const { return int32_t(player_slots.size()); }

    // Reads the member of the contest pack; a missing one is reported by the pack and leaves
    // the record as it was.
    void load(const char* member_name);
    // Reads a description text of `length` bytes; `member_name` names it in warnings.
    void parse(const char* text, int32_t length, const char* member_name = "");
    // Empties every list; the other fields keep their values.
    void free();

    // The first campaign's final, and the second campaign's.
    bool is_final_contest() const;
    bool is_campaign2_final() const;

    // A facing word ("ne", "north", "w" ...), or `facing` when it is none of them.
    static uint8_t parse_facing(const char* word, uint8_t facing);
};
