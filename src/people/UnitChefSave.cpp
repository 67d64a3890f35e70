// The chef's saved record: the staff block, the chef's 462-byte block, its recipe skills and
// its award texts (each a bare length, then the text with its zero byte).
#include "core/ErrorReport.h"
#include "core/File.h"
#include "interior/Occupier.h"
#include "people/UnitChef.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {
#pragma pack(push, 1)
// The chef's block as the saved game holds it. The award-text slots only say whether a text
// is there (1) or not (0).
struct ChefBlock {
    // This field and reserved_70 hold their place in the layout. write_role leaves them zero and
    // read_role ignores them.
    int32_t reserved_0;
    float order_stamp;
    int16_t cooking_order_id;
    uint8_t is_master;
    // The count sits at the odd offset 11, which needs the one-byte packing. With normal alignment
    // it would move to 12 and shift every field after it.
    int16_t award_count;
    uint8_t is_apprentice;
    int32_t apprentice_ids[UnitChef::MAX_APPRENTICES];
    int32_t apprentice_count;
    // Offsets 30 to 70 give 40 bytes, so ten slots of four bytes each. The texts themselves follow
    // the recipe skills in the file.
    uint32_t award_slots[UnitChef::MAX_AWARDS];
    uint8_t reserved_70[8];
    int32_t fame;
    int32_t preferred_appliance[UnitChef::APPLIANCE_SLOTS];
    float cuisine_skill[UnitChef::CLASS_COUNT][UnitChef::TYPE_COUNT];
};
#pragma pack(pop)
// The block goes to and from the file as raw bytes, so a change to one of the array constants must
// stop the build here rather than shift the fields of existing saves.
static_assert(sizeof(ChefBlock) == UnitChef::SAVED_BLOCK_SIZE, "the chef block is 462 bytes");
static_assert(offsetof(ChefBlock, order_stamp) == 4 && offsetof(ChefBlock, cooking_order_id) == 8 &&
                  offsetof(ChefBlock, is_master) == 10 && offsetof(ChefBlock, award_count) == 11 &&
                  offsetof(ChefBlock, is_apprentice) == 13 && offsetof(ChefBlock, apprentice_ids) == 14 &&
                  offsetof(ChefBlock, apprentice_count) == 26 && offsetof(ChefBlock, award_slots) == 30 &&
                  offsetof(ChefBlock, reserved_70) == 70 && offsetof(ChefBlock, fame) == 78 &&
                  offsetof(ChefBlock, preferred_appliance) == 82 && offsetof(ChefBlock, cuisine_skill) == 102,
              "chef block offsets");
// The entries are also written as raw memory, so their size is part of the file format.
static_assert(sizeof(UnitChef::RecipeSkill) == 6, "a recipe skill entry is 6 bytes");

// The longest award text a save may hold.
constexpr int32_t MAX_AWARD_BYTES = 4096;

// It returns false so that read_role can report and fail in one statement; the false becomes its 0
// result.
bool damaged(File* file, const char* what) {
    error_report.show("%s: a chef's record is damaged (%s).", file->file_name, what);
    return false;
}

bool finite_skill(float v) {
    return std::isfinite(v);
}
} // namespace

// The order of the pieces is the format: staff block, chef block, skill count, skills, award
// texts. read_role takes them in the same order. The first failed write ends the save with 0.
int32_t UnitChef::write_role(File* file) {
    if (!UnitStaff::write_role(file)) return 0;
    ChefBlock b{};
    b.order_stamp = order_stamp;
    b.cooking_order_id = cooking_order_id;
    b.is_master = is_master;
    b.award_count = award_count;
    b.is_apprentice = is_apprentice;
    std::memcpy(b.apprentice_ids, apprentice_ids, sizeof b.apprentice_ids);
    b.apprentice_count = apprentice_count;
    // With two awards the slots read 1, 1, 0 and so on. read_role rejects a pattern that disagrees
    // with award_count.
    for (int32_t i = 0; i < MAX_AWARDS; ++i) b.award_slots[i] = i < award_count ? 1 : 0;
    b.fame = fame;
    std::memcpy(b.preferred_appliance, preferred_appliance, sizeof b.preferred_appliance);
    std::memcpy(b.cuisine_skill, cuisine_skill, sizeof b.cuisine_skill);
    if (!file->file_write(&b, sizeof b)) return 0;
    const int16_t count = int16_t(recipe_skills.size());
    if (!file->file_write(&count, sizeof count)) return 0;
    // Each skill is its own 6-byte chunk, in list order.
    for (const RecipeSkill& skill : recipe_skills)
        if (!file->file_write(&skill, sizeof skill)) return 0;
    // The length counts the closing zero byte, so "Best" is stored as 5. It goes through
    // raw_write, and read_role must fetch it with raw_read, while the text uses the ordinary
    // file_write.
    for (int32_t i = 0; i < award_count && i < MAX_AWARDS; ++i) {
        const int32_t len = int32_t(award_texts[i].size()) + 1;
        if (!file->raw_write(&len, sizeof len) || !file->file_write(award_texts[i].c_str(), uint32_t(len)))
            return 0;
    }
    return 1;
}

// All pieces are read into locals and checked before this class's fields are assigned. A damaged
// record thus leaves the chef's own fields as they were, although the staff part has been read by
// then.
int32_t UnitChef::read_role(File* file) {
    if (!UnitStaff::read_role(file)) return 0;
    ChefBlock b;
    if (!file_holds_record(file, sizeof b) || !file->file_read(&b, sizeof b)) return damaged(file, "cut short");
    if (b.award_count < 0 || b.award_count > MAX_AWARDS) return damaged(file, "award count out of range");
    if (b.apprentice_count < 0 || b.apprentice_count > MAX_APPRENTICES)
        return damaged(file, "apprentice count out of range");
    // The slots carry no data of their own, so a mismatch with the count means the block is
    // corrupt.
    for (int32_t i = 0; i < MAX_AWARDS; ++i)
        if (b.award_slots[i] != (i < b.award_count ? 1u : 0u)) return damaged(file, "award slots");
    int16_t count = 0;
    if (!file_holds_record(file, sizeof count) || !file->file_read(&count, sizeof count))
        return damaged(file, "cut short");
    if (count < 0 || count > MAX_SAVED_RECIPE_SKILLS) return damaged(file, "recipe skill count out of range");
    // A count past the bytes left fails before the list is made.
    const int64_t per_skill = int64_t(sizeof(RecipeSkill)) + (file->framed ? 2 : 0);
    // In a framed file each entry takes 6 + 2 = 8 bytes, so 100 skills need 800 bytes left. The
    // size is made unsigned before widening so that a large file does not give a negative
    // remainder.
    if (int64_t(uint32_t(file->file_size())) - file->file_pos() < count * per_skill) return damaged(file, "cut short");
    std::vector<RecipeSkill> skills(static_cast<size_t>(count));
    for (RecipeSkill& s : skills)
        if (!file_holds_record(file, sizeof s) || !file->file_read(&s, sizeof s)) return damaged(file, "cut short");
    // A skill that is not a finite number rejects the whole record, whereas such a cuisine cell
    // further down merely becomes 0.
    for (const RecipeSkill& s : skills)
        if (!finite_skill(s.skill)) return damaged(file, "recipe skill");
    std::string texts[MAX_AWARDS];
    for (int32_t i = 0; i < b.award_count; ++i) {
        int32_t len = 0;
        int64_t done = 0;
        if (!file_holds_record(file, sizeof len) || !file->raw_read(&len, sizeof len, &done) || done != sizeof len)
            return damaged(file, "cut short");
        // The length is at least 1 because the zero byte is counted. It is checked before the
        // buffer is made, so a corrupt length cannot ask for a huge one.
        if (len < 1 || len > MAX_AWARD_BYTES || !file_holds_record(file, len)) return damaged(file, "award text");
        std::vector<char> text(static_cast<size_t>(len));
        // The last byte must be zero because the text is then assigned as a C string, which would
        // otherwise run past the buffer.
        if (!file->file_read(text.data(), uint32_t(len)) || text.back() != '\0') return damaged(file, "award text");
        texts[i] = text.data();
    }
    // Nothing can fail from here on, so the fields change together.
    order_stamp = b.order_stamp;
    cooking_order_id = b.cooking_order_id;
    is_master = b.is_master ? 1 : 0;
    award_count = b.award_count;
    is_apprentice = b.is_apprentice ? 1 : 0;
    std::memcpy(apprentice_ids, b.apprentice_ids, sizeof apprentice_ids);
    apprentice_count = b.apprentice_count;
    // Slots beyond the count receive empty strings, which clears texts the chef held before the
    // load.
    for (int32_t i = 0; i < MAX_AWARDS; ++i) award_texts[i] = std::move(texts[i]);
    fame = b.fame < 0 ? 0 : b.fame > 100 ? 100 : b.fame;
    std::memcpy(preferred_appliance, b.preferred_appliance, sizeof preferred_appliance);
    for (int32_t c = 0; c < CLASS_COUNT; ++c)
        for (int32_t t = 0; t < TYPE_COUNT; ++t) {
            const float v = b.cuisine_skill[c][t];
            cuisine_skill[c][t] = std::isfinite(v) ? (v < 0 ? 0 : v > 100 ? 100 : v) : 0;
        }
    recipe_skills = std::move(skills);
    return 1;
}
