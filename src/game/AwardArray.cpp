/*
 * Keeps the won awards as separately allocated records whose pointers fill the base array. Adding
 * stamps the current game day, codes are matched through `award_res`, and removal frees the record
 * along with its place.
 */
#include "game/AwardArray.h"

#include "game/GameTime.h"
#include "tables/AwardRes.h"

#include <cstring>

AwardWon* AwardArray::get_award(int32_t position) const {
    auto* p = static_cast<AwardWon**>(get(position));
    return p ? *p : nullptr;
}

int32_t AwardArray::add(int32_t award_id) {
    auto* award = new AwardWon{};
    award->award_id = int16_t(award_id);
    award->day_no = game_time.day_no;
    DynArray::add(&award);
    award->position = int16_t(count);
    return count;
}

// A code the table lacks would store award 0, which names no record.
int32_t AwardArray::add_award_by_code(const char* code) {
    const int32_t award_id = award_res.find(code);
    return award_id ? add(award_id) : 0;
}

int32_t AwardArray::find_by_code(const char* code) const {
    // Counts down so that the latest win of a repeated award is found first.
    for (int32_t position = count; position >= 1; --position) {
        const AwardWon* award = get_award(position);
        if (award && !std::strcmp(award_res[award->award_id]->code, code)) return position;
    }
    return 0;
}

void AwardArray::remove_at(int32_t position) {
    AwardWon* award = get_award(position);
    if (!award) return;
    // The record goes first, while its pointer is still at hand; the base then drops only the
    // pointer.
    delete award;
    DynArray::remove_at(position);
}

void AwardArray::clear(int shrink) {
    for (int32_t position = count; position >= 1; --position)
        remove_at(position);
    DynArray::clear(shrink);
}
