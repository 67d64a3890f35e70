#pragma once
// One person of a city's population: a resident of a residential walker emitter, a person
// generated for a restaurant, or one an event script made. Visitors walk the streets in
// parties (a `VisitorGroup` bound to the leader), may become customer units inside a
// restaurant and go back to their home emitter afterwards.
#include "unit/UnitAppearance.h"

#include <cstddef>
#include <cstdint>

class File;

#pragma pack(push, 1)
// One party: the leader at entry 0 and up to three companions.
struct VisitorGroup {
    static constexpr int32_t MAX_ENTRIES = 4;
    enum Role : uint8_t { LEADER = 1, PARTNER = 2, SON = 3, DAUGHTER = 4, FRIEND = 7 };
    enum Kind : uint8_t {
        COUPLE = 1,
        TWO_FRIENDS = 2,
        THREE_FRIENDS = 3,
        FOUR_FRIENDS = 4,
        COUPLE_WITH_CHILD = 5,
        COUPLE_WITH_TWO_CHILDREN = 6,
        ADULT_WITH_CHILD = 7
    };
    struct Entry {
        uint8_t role;
        int32_t visitor_id;
    };

    int32_t count = 0;
    Entry entries[MAX_ENTRIES] = {};
    uint8_t kind = 0;
    int16_t seat_state = 0;
};
static_assert(sizeof(VisitorGroup) == 27 && offsetof(VisitorGroup, kind) == 24 &&
                  offsetof(VisitorGroup, seat_state) == 25,
              "a party is stored as 27 bytes");

// The 355 bytes a visitor is stored as. The group slot holds 1 when the visitor has a group;
// the group itself is `Visitor::group`.
struct VisitorRecord {
    static constexpr int32_t NAME_LEN = 32;
    static constexpr int32_t SCRIPT_LEN = 260;

    uint32_t id;
    int16_t customer_unit_id; // the customer unit made for it inside a restaurant
    int32_t walker_id;        // the walker carrying it through the streets
    int16_t city_id;
    int16_t home_emitter_id; // 0 for a person generated for a restaurant
    uint8_t reserved[2];
    int16_t emitter_id; // the emitter it stays at; 0 while out
    uint8_t social_class;
    uint8_t origin; // 0 local, 1 tourist
    int16_t age;
    uint8_t sex; // 1 male, 2 female
    char name[NAME_LEN + 1];
    char script[SCRIPT_LEN + 1];
    uint8_t script_set;
    int16_t special_customer_id;
    uint8_t will_go; // heading into its target restaurant
    int16_t target_occupier_id;
    uint8_t scripted; // made by an event script: keeps its script and special customer
    uint32_t group_slot;
    uint8_t is_member; // in a group, not its leader
    uint8_t in_group;
    uint8_t menu_byte;
    uint8_t food_expectation; // 0..100
    int16_t price_expectation;
    int16_t favourite_recipe_id;
    UnitAppearance appearance;
};
#pragma pack(pop)
static_assert(sizeof(VisitorRecord) == 355, "a visitor is stored as 355 bytes");
static_assert(offsetof(VisitorRecord, walker_id) == 6 && offsetof(VisitorRecord, emitter_id) == 16 &&
                  offsetof(VisitorRecord, age) == 20 && offsetof(VisitorRecord, name) == 23 &&
                  offsetof(VisitorRecord, script) == 56 && offsetof(VisitorRecord, script_set) == 317 &&
                  offsetof(VisitorRecord, special_customer_id) == 318 &&
                  offsetof(VisitorRecord, will_go) == 320 &&
                  offsetof(VisitorRecord, target_occupier_id) == 321 &&
                  offsetof(VisitorRecord, scripted) == 323 && offsetof(VisitorRecord, group_slot) == 324 &&
                  offsetof(VisitorRecord, is_member) == 328 && offsetof(VisitorRecord, menu_byte) == 330 &&
                  offsetof(VisitorRecord, price_expectation) == 332 &&
                  offsetof(VisitorRecord, favourite_recipe_id) == 334 &&
                  offsetof(VisitorRecord, appearance) == 336,
              "visitor field offsets");

struct Visitor : VisitorRecord {
    enum Origin : uint8_t { LOCAL = 0, TOURIST = 1 };
    enum AgeGroup : int32_t { CHILD = 1, ADULT = 2, SENIOR = 3 };
    enum Sex : uint8_t { MALE = 1, FEMALE = 2 };

    VisitorGroup* group = nullptr; // shared by the party; the leader owns it
    // Its entry in the visitor list of the emitter it stays at, so that leaving takes no
    // search; a hint the emitter checks before it trusts it (not saved).
    int32_t emitter_slot = 0;

    Visitor();
    // A visitor whose record is left unset, for a reader that fills the whole record at once
    // (a loaded one): it holds no party.
    struct Unfilled {};
    explicit Visitor(Unfilled) {}
    ~Visitor() { free_group(); }
    Visitor(const Visitor&) = delete;
    Visitor& operator=(const Visitor&) = delete;

    void init(int32_t city);
    void roll_age(int32_t child_pct, int32_t senior_pct, int32_t sex);
    int32_t get_age_group() const { return age > 49 ? SENIOR : age < 16 ? CHILD : ADULT; }
    void roll_social_class();
    void set_expectations(int32_t occupier_id);
    void choose_appearance(bool reset);
    void set_name(const char* text);
    void set_script(const char* text);
    bool has_script() const { return script[0] != 0; }
    Visitor* get_group_leader() const;
    void free_group();
    void assign_special_customer();
    void release_special_customer(bool keep_kind_6);
    void enter_emitter(int32_t emitter_id);
    int32_t leave_emitter(bool go_out);

    void add_friends(int32_t n);
    void add_partner();
    void add_child();
    void add_friends_of_age_group(int32_t age_group);

    // The saved record: the 355 bytes, then the party's 27 when the visitor has one (every
    // member writes its own copy). Reading fills a new visitor, repairs model numbers the
    // tables no longer hold and refuses a group slot other than 0 or 1, a party of no or more
    // than four people and texts without their end; 1 or 0.
    int32_t write_save(File* file) const;
    int32_t read_save(File* file);

    // The group's size, 1 when alone.
    int32_t party_size() const { return in_group && group ? group->count : 1; }

private:
    void ensure_group();
    // Makes v the next entry of this visitor's group; false when the group is full.
    bool take_into_group(Visitor* v, uint8_t role);
    void dissolve_group();
};

// A model number past its list (`list_count` entries) becomes the first entry of the
// appearance's model class (`class_of(n)` gives entry n's class), else 1.
template <class ClassOf> int16_t repair_model_id(int16_t id, int32_t list_count, int16_t model_class, ClassOf class_of) {
    if (id <= list_count) return id;
    for (int32_t n = 1; n <= list_count; ++n)
        if (class_of(n) == model_class) return int16_t(n);
    return 1;
}
// The body and head numbers of a saved look repaired against `model_res`'s two lists.
void repair_saved_appearance(UnitAppearance& look);

// The age band a roll r of 1..100 falls in: child up to child_pct, senior above
// child_pct + senior_pct, adult between.
int32_t age_group_of_roll(int32_t r, int32_t child_pct, int32_t senior_pct);
// The class a roll r of 0..99 picks from percentages in class order; `previous` when the
// percentages leave r unmatched.
int32_t social_class_of_roll(int32_t r, const int8_t* pct, int32_t count, int32_t previous);
// The expectations of case `which` (0 price first, 1 food first, 2 both the mean) from the
// halved price rating p and the food rating f, with the random spread `roll` less `offset`.
void expectation_case(int32_t which, int32_t p, int32_t f, int32_t roll, int32_t offset, uint8_t& food,
                      int16_t& price);
// The social class (by the local or the tourist names) and the origin of a name, case
// ignored; -1 for an unknown name.
int32_t social_class_from_name(const char* text);
int32_t origin_from_name(const char* text);
