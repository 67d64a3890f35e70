#pragma once
// The special random customers, global `rand_cust`: offers a visitor may bring into a
// restaurant (a recipe to tell or sell, ingredients, a supplier, a chef, a lesson, a
// performance group or a furniture supplier). Each offer is an event record read from the
// texts "RandCust<campaign>.txt" of the script pack RANDCUST.RES; this object keeps the records
// and their states, chooses which are on offer, and hands one out to a visitor.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class File;

// A batch of an ingredient offered for sale.
struct RandCustIngredient {
    int16_t ingredient = 0;
    int16_t quality = 0;
    int16_t quantity = 0;
    float price = 0;
};

struct RandCustEvent {
    static constexpr uint8_t FREE = 0, HANDED_OUT = 1, USED = 2;

    int16_t id = 0; // its position in the event list
    uint8_t kind = 0;
    int16_t script = 0; // 0 any script of the kind
    uint8_t significance = 0;
    int16_t recipe = 0; // a recipe id; 0 not chosen yet
    int16_t recipe_class = 0;
    int16_t recipe_type = 0;
    int16_t recipe_grade = 0;
    float price = 0;
    int16_t supplier = 0;
    int16_t chef_first_name = 0; // in `unit_name_res`
    int16_t chef_last_name = 0;
    int32_t salary = 0;
    int16_t ingredient_count = 0;
    int16_t skill = 0;
    int16_t perform_group = 0;
    int16_t furni_supplier = 0;
    uint8_t state = FREE;
    std::vector<int16_t> ingredients;
    std::vector<RandCustIngredient> batches;

    // The saved record: a chunk of the 37 packed bytes up to `state`, the ingredient list in the
    // array file form, an int16 chunk of the batch count and one 10-byte chunk per batch, the
    // last batch first. Read back, each batch takes its own place again, so the list keeps its
    // order. `read` fills a fresh record; 1 or 0.
    int32_t write(File* file) const;
    int32_t read(File* file);
};

// Every event record, numbered from 1.
class RandCustEventList {
public:
    std::vector<std::unique_ptr<RandCustEvent>> records;

    int32_t size() const { return int32_t(records.size()); }
    RandCustEvent* get(int32_t n) const { return n >= 1 && n <= size() ? records[size_t(n - 1)].get() : nullptr; }
    // A new empty record; its number.
    int32_t add();
    void del(int32_t n);
    void clear();
};

class RandCust {
public:
    static constexpr int32_t KIND_COUNT = 10;
    enum Kind : uint8_t {
        NONE,
        TELL_RECIPE,
        TELL_INGREDIENT,
        SELL_INGREDIENT,
        TELL_SUPPLIER,
        BUY_RECIPE,
        CHEF_JOIN,
        INCREASE_SKILL,
        TELL_PERFORM_GROUP,
        TELL_FURNI_SUPPLIER,
        SELL_MYSTERIOUS_ITEM
    };

    int32_t script_totals[KIND_COUNT] = {}; // dialogue scripts of each kind 1-10
    std::vector<float> distribution;        // percent of the events, per scenario
    std::vector<int16_t> current_picks;
    std::vector<int16_t> older_picks;
    RandCustEventList events;

    void init() {}
    void deinit();
    // Loads and parses a member of the script pack.
    void load_text(const char* member_name);
    // Applies the lines of a text; `member_name` names it in warnings.
    void parse_text(const char* text, int32_t size, const char* member_name);
    // One line from `text` at `pos` into `line` (comment and blanks removed); false when the
    // input ends with that line, which is then not to be used.
    static bool read_line(const char* text, int32_t size, int32_t& pos, std::string& line);

    void start_scenario();
    // The number of picks now on offer.
    int32_t refresh_sandbox(bool reload);
    // A free event on offer, now handed out; 0 when none.
    int32_t take_event();
    // A handed-out event becomes free again; its state before.
    int32_t release_event(int32_t n);

    RandCustEvent* get_event(int32_t n) const { return events.get(n); }

    // The saved section: the 40 bytes of the script totals, the distribution and the two pick
    // lists in the array file form, an int16 chunk of the event count and each event's record.
    // A damaged section is refused with a message naming the saved game and nothing changes;
    // 1 or 0.
    int32_t write_save(File* file) const;
    int32_t read_save(File* file);

private:
    void apply_key(const char* key, const char* value, RandCustEvent* event, const char* member_name);
    int32_t take_from(const std::vector<int16_t>& picks);
    bool sandbox_pass(int32_t& wanted, bool reuse);
};

// The name of an event kind ("NONE", "TELL_RECIPE" ...), as the script file names use it.
const char* rand_cust_kind_name(int32_t kind);

extern RandCust rand_cust;
