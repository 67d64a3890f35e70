// The saved blocks of the receptionist, the avatar and the performer.
#include "core/ErrorReport.h"
#include "core/File.h"
#include "interior/Occupier.h"
#include "people/UnitPerformer.h"
#include "people/UnitPlayer.h"
#include "people/UnitReceptionist.h"

#include <cstddef>
#include <cstring>

namespace {
#pragma pack(push, 1)
// The avatar's 312 bytes. The two words at 261 and 265 belong to the running script and are
// cleared on reading.
struct PlayerBlock {
    uint8_t is_contest_unit;
    int8_t cont_team;
    int8_t cont_member;
    int16_t cont_chef;
    int16_t cont_act;
    float cooking_minutes;
    uint8_t player_view;
    int32_t staff_link;
    uint8_t reserved_16[245];
    int32_t script_word_a;
    int32_t script_word_b;
    uint8_t reserved_269[43];
};

struct PerformerBlock {
    int16_t perform_group;
    int16_t person;
};
#pragma pack(pop)
static_assert(sizeof(PlayerBlock) == 312 && offsetof(PlayerBlock, script_word_a) == 261 &&
              offsetof(PlayerBlock, script_word_b) == 265);
static_assert(sizeof(PerformerBlock) == 4);

int32_t role_block_damaged(File* file, const char* who) {
    error_report.show("%s: %s record is damaged (cut short).", file->file_name, who);
    return 0;
}
} // namespace

// The receptionist keeps nothing of its own: an empty chunk marks its place.
int32_t UnitReceptionist::write_role(File* file) {
    return UnitStaff::write_role(file) && file->file_write("", 0);
}

int32_t UnitReceptionist::read_role(File* file) {
    char none = 0;
    if (!UnitStaff::read_role(file)) return 0;
    if (!file_holds_record(file, 0) || !file->file_read(&none, 0)) return role_block_damaged(file, "a receptionist's");
    return 1;
}

int32_t UnitPlayer::write_role(File* file) {
    PlayerBlock b{};
    b.is_contest_unit = is_contest_unit, b.cont_team = cont_team, b.cont_member = cont_member;
    b.cont_chef = cont_chef, b.cont_act = cont_act, b.cooking_minutes = cooking_minutes;
    b.player_view = player_view, b.staff_link = staff_link;
    return file->file_write(&b, sizeof b);
}

int32_t UnitPlayer::read_role(File* file) {
    PlayerBlock b;
    if (!file_holds_record(file, sizeof b) || !file->file_read(&b, sizeof b)) return role_block_damaged(file, "an avatar's");
    is_contest_unit = b.is_contest_unit ? 1 : 0, cont_team = b.cont_team, cont_member = b.cont_member;
    cont_chef = b.cont_chef, cont_act = b.cont_act;
    cooking_minutes = b.cooking_minutes == b.cooking_minutes ? b.cooking_minutes : 0.0f;
    player_view = b.player_view ? 1 : 0, staff_link = b.staff_link;
    return 1;
}

int32_t UnitPerformer::write_role(File* file) {
    const PerformerBlock b{int16_t(perform_group), int16_t(person)};
    return file->file_write(&b, sizeof b);
}

int32_t UnitPerformer::read_role(File* file) {
    PerformerBlock b;
    if (!file_holds_record(file, sizeof b) || !file->file_read(&b, sizeof b)) return role_block_damaged(file, "a performer's");
    perform_group = b.perform_group, person = b.person;
    return 1;
}
