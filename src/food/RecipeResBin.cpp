// RESOURCE\RECIPE.BIN: the finished recipe resource as a little-endian byte image, read back
// with no table lookups. A 20-byte header (three pointer slots, the three counts and the
// process cursor), the 26-byte classes, the 38-byte types, then per recipe a 267-byte block
// and its ingredient entries (20 bytes), class numbers and type numbers. Pointers are stored
// as 0; the first slot carries our version word instead, and a copy whose version or length
// does not match what its counts say is refused, so the tables are read.
#include "food/IngreRes.h"
#include "food/RecipeRes.h"

#include <cstring>

namespace {
// Stored low byte first, so a copy opens with the letters R, B, N, 1. A change of layout needs a
// new word here: the length checks cannot notice two fields of equal width that swap places.
constexpr uint32_t BIN_VERSION = 0x314E4252; // "RBN1"
constexpr int32_t HEADER_SIZE = 20;
constexpr int32_t CLASS_SIZE = 26;
constexpr int32_t TYPE_SIZE = 38;
// The sum of what RecipeInfo::write_bin puts before the lists: 142 bytes up to on_plate, 36 zeros,
// two step blocks of 2 + 5 * 6 = 32, 7 for eating, grade and graded, and 3 * 6 for the list slots
// and counts. Adding a field means changing this number, the writer and the reader together.
constexpr int32_t RECIPE_SIZE = 267;
constexpr int32_t INGREDIENT_SIZE = 20;

class Writer {
public:
    explicit Writer(std::vector<uint8_t>& bytes) : bytes(bytes) {}
    std::vector<uint8_t>& bytes;

    // The width written is that of T, so an int expression such as a list size must be cast to
    // int16_t first or it would take four bytes and shift all that follows.
    template <class T> void put(T value) {
        uint8_t b[sizeof(T)];
        std::memcpy(b, &value, sizeof(T));
        bytes.insert(bytes.end(), b, b + sizeof(T));
    }
    // strncpy fills the rest of the array with zeros, so leftover characters behind the terminator
    // never reach the file.
    template <size_t N> void text(const char (&s)[N]) {
        char copy[N] = {};
        std::strncpy(copy, s, N - 1);
        bytes.insert(bytes.end(), copy, copy + N);
    }
    void zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }
    void step(const CookingStep& s) {
        put(s.action);
        put(s.appliance);
        put(s.time);
    }
};

class Reader {
public:
    Reader(const uint8_t* data, int32_t size) : data(data), size(size) {}

    // Compares against the remaining bytes instead of adding n to the position, which could
    // overflow. The getters below check nothing themselves, so a has() covering their bytes must
    // come first.
    bool has(int32_t n) const { return n >= 0 && size - at >= n; }
    bool at_end() const { return at == size; }
    int32_t position() const { return at; }
    template <class T> T get() {
        T value;
        std::memcpy(&value, data + at, sizeof(T));
        at += int32_t(sizeof(T));
        return value;
    }
    // Always ends the text inside its width.
    template <size_t N> void text(char (&s)[N]) {
        std::memcpy(s, data + at, N);
        s[N - 1] = 0;
        at += int32_t(N);
    }
    void skip(int32_t n) { at += n; }
    CookingStep step() {
        CookingStep s;
        s.action = get<int16_t>();
        s.appliance = get<int16_t>();
        s.time = get<int16_t>();
        return s;
    }

private:
    const uint8_t* data;
    int32_t size;
    int32_t at = 0;
};

// What the rest of the game takes for granted of a recipe read from a copy: its own number,
// and lists that name records which exist.
bool links_hold(const RecipeInfo& r, int32_t n, int32_t class_total, int32_t type_total) {
    if (r.id != n) return false;
    // The ingredient numbers are checked against ingred_res, which must therefore be filled before
    // a copy is read; with an empty one, any recipe that has ingredients is refused.
    for (const RecipeIngredient& e : r.ingredients)
        if (e.recipe != n || e.ingredient < 1 || e.ingredient > ingred_res.get_count()) return false;
    for (int16_t c : r.class_list)
        if (c < 1 || c > class_total) return false;
    for (int16_t t : r.type_list)
        if (t < 1 || t > type_total) return false;
    return true;
}
} // namespace

void RecipeInfo::write_bin(std::vector<uint8_t>& bytes) const {
    Writer w(bytes);
    const RecipeInfo& r = *this;
    w.put(r.id);
    w.text(r.code);
    w.text(r.name);
    w.text(r.display_name);
    w.put(uint8_t(0));
    w.put(r.base_rating);
    w.put(r.price);
    w.put(r.sandbox_start);
    w.put(r.on_plate);
    // Pointers mean nothing in another run, so their slots are zeros that only keep the block at
    // its fixed width.
    w.zeros(4 + 16 + 16); // model name, dish models and their use times
    w.put(r.main_step_count);
    for (const CookingStep& s : r.main_steps)
        w.step(s);
    w.put(r.step_count);
    for (const CookingStep& s : r.steps)
        w.step(s);
    w.put(r.eating_action);
    w.put(r.eating_time);
    w.put(r.grade);
    w.put(r.graded);
    // Each list has a zeroed four-byte pointer slot and a count here; the entries themselves
    // follow the fixed block, in the same order as the counts.
    w.zeros(4);
    w.put(int16_t(r.ingredient_count()));
    w.zeros(4);
    w.put(int16_t(r.class_count()));
    w.zeros(4);
    w.put(int16_t(r.type_count()));
    for (const RecipeIngredient& e : r.ingredients) {
        w.put(e.position);
        w.put(e.recipe);
        w.put(e.ingredient);
        w.put(e.amount);
        w.put(e.table_weight);
        // Written as it stands, so a weight not computed yet goes out as -1 and is still worked
        // out on first use after reading.
        w.put(e.weight);
        w.put(e.optional);
    }
    for (int16_t c : r.class_list)
        w.put(c);
    for (int16_t t : r.type_list)
        w.put(t);
}

// Mirrors write_bin field by field. On -1 the record may already be partly overwritten, so the
// caller must discard it.
int32_t RecipeInfo::read_bin(const uint8_t* data, int32_t size) {
    Reader in(data, size);
    RecipeInfo& r = *this;
    if (!in.has(RECIPE_SIZE)) return -1;
    r.id = in.get<int16_t>();
    in.text(r.code);
    in.text(r.name);
    in.text(r.display_name);
    in.skip(1);
    r.base_rating = in.get<int16_t>();
    r.price = in.get<float>();
    r.sandbox_start = in.get<uint8_t>();
    r.on_plate = in.get<uint8_t>();
    // The record keeps its own model pointers, which are null in the fresh records
    // RecipeRes::read_bin passes in.
    in.skip(4 + 16 + 16);
    r.main_step_count = in.get<int16_t>();
    for (CookingStep& s : r.main_steps)
        s = in.step();
    r.step_count = in.get<int16_t>();
    for (CookingStep& s : r.steps)
        s = in.step();
    r.eating_action = in.get<int16_t>();
    r.eating_time = in.get<int16_t>();
    r.grade = in.get<int16_t>();
    r.graded = in.get<uint8_t>();
    in.skip(4);
    const int16_t ingredient_count = in.get<int16_t>();
    in.skip(4);
    const int16_t class_count = in.get<int16_t>();
    in.skip(4);
    const int16_t type_count = in.get<int16_t>();
    // The step counts are bounded by the arrays that get_steps and get_main_steps expose. The list
    // sizes are checked before any resize, so a bad count cannot ask for more entries than the
    // data holds; even three counts of 32767 give 786,402 bytes, well within int32_t.
    if (r.main_step_count < 0 || r.main_step_count > STEP_COUNT || r.step_count < 0 ||
        r.step_count > STEP_COUNT || ingredient_count < 0 || class_count < 0 || type_count < 0 ||
        !in.has(ingredient_count * INGREDIENT_SIZE + (class_count + type_count) * 2))
        return -1;

    r.ingredients.resize(size_t(ingredient_count));
    for (RecipeIngredient& e : r.ingredients) {
        e.position = in.get<int16_t>();
        e.recipe = in.get<int16_t>();
        e.ingredient = in.get<int16_t>();
        e.amount = in.get<float>();
        e.table_weight = in.get<int32_t>();
        e.weight = in.get<float>();
        e.optional = in.get<int16_t>();
    }
    r.class_list.resize(size_t(class_count));
    for (int16_t& c : r.class_list)
        c = in.get<int16_t>();
    r.type_list.resize(size_t(type_count));
    for (int16_t& t : r.type_list)
        t = in.get<int16_t>();
    // With 3 ingredients, 1 class and 2 types this is 267 + 60 + 2 + 4 = 333.
    return in.position();
}

// Recipe blocks differ in length and no offsets are stored, so a reader has to walk them in order
// from the first.
std::vector<uint8_t> RecipeRes::write_bin() const {
    std::vector<uint8_t> bytes;
    Writer w(bytes);
    w.put(BIN_VERSION);
    w.zeros(8);
    w.put(int16_t(recipes.size()));
    w.put(int16_t(classes.size()));
    w.put(int16_t(types.size()));
    w.put(process_cursor);
    for (const RecipeClass& c : classes) {
        w.put(c.id);
        w.text(c.code);
        w.text(c.name);
    }
    for (const RecipeType& t : types) {
        w.put(t.id);
        w.text(t.code);
        w.text(t.name);
        w.put(t.min_on_menu);
        w.put(t.max_per_page);
        w.put(t.max_on_menu);
    }
    for (const RecipeInfo& r : recipes)
        r.write_bin(bytes);
    return bytes;
}

bool RecipeRes::read_bin(const uint8_t* data, int32_t size) {
    // Emptying first means that the early return below also leaves the resource empty.
    deinit();
    Reader in(data, size);
    if (!in.has(HEADER_SIZE) || in.get<uint32_t>() != BIN_VERSION) return false;
    in.skip(8);
    const int16_t recipe_total = in.get<int16_t>();
    const int16_t class_total = in.get<int16_t>();
    const int16_t type_total = in.get<int16_t>();
    const int16_t cursor = in.get<int16_t>();
    // A lower bound that leaves out the recipes' lists, whose sizes are known only block by block.
    // It runs before the resizes, and it covers all the class and type reads, which are not
    // checked again.
    bool whole = recipe_total >= 0 && class_total >= 0 && type_total >= 0 &&
                 in.has(class_total * CLASS_SIZE + type_total * TYPE_SIZE + recipe_total * RECIPE_SIZE);
    if (whole) {
        classes.resize(size_t(class_total));
        for (RecipeClass& c : classes) {
            c.id = in.get<int16_t>();
            in.text(c.code);
            in.text(c.name);
        }
        types.resize(size_t(type_total));
        for (RecipeType& t : types) {
            t.id = in.get<int16_t>();
            in.text(t.code);
            in.text(t.name);
            t.min_on_menu = in.get<int16_t>();
            t.max_per_page = in.get<int16_t>();
            t.max_on_menu = in.get<int16_t>();
        }
        recipes.resize(size_t(recipe_total));
        for (int32_t n = 1; whole && n <= recipe_total; ++n) {
            RecipeInfo& r = recipes[size_t(n - 1)];
            // The record gets a reader of its own over the remaining bytes, so this one moves only
            // by the skip below, once the block is accepted.
            const int32_t used = r.read_bin(data + in.position(), size - in.position());
            whole = used > 0 && links_hold(r, n, class_total, type_total);
            if (whole) in.skip(used);
        }
        // Bytes left over after the last recipe also mean that the counts do not describe this
        // data.
        whole = whole && in.at_end();
    }
    if (!whole) {
        deinit();
        return false;
    }
    // Only the cursor is repaired instead of refused: a value outside 0 to recipe_total restarts
    // at 0.
    process_cursor = cursor >= 0 && cursor <= recipe_total ? cursor : 0;
    return true;
}
