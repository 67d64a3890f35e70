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
// The avatar's 312 bytes: the script's name (0), the script and its dialogue (261, 265; they
// belong to the running script and are cleared on reading), the shown name (269) and the
// contest fields (302 to 311). Scripts are not saved and this avatar keeps no name of its own,
// so the first bytes of the script's name carry what it holds beyond those: whether it is a
// contest chef, its waiting minutes and whom it stands for.
struct PlayerBlock {
    uint8_t is_contest_unit;
    float cooking_minutes;
    uint8_t player_view;
    int32_t staff_link;
    uint8_t script_name_rest[251];
    int32_t script_word_a;
    int32_t script_word_b;
    char display_name[33];
    int16_t contest_chef_id;
    int16_t contest_team;
    int16_t contest_member;
    int32_t next_contest_step;
};

struct PerformerBlock {
    int16_t perform_group;
    int16_t person;
};
#pragma pack(pop)
static_assert(sizeof(PlayerBlock) == 312 && offsetof(PlayerBlock, script_word_a) == 261 &&
              offsetof(PlayerBlock, script_word_b) == 265 && offsetof(PlayerBlock, display_name) == 269 &&
              offsetof(PlayerBlock, contest_chef_id) == 302 && offsetof(PlayerBlock, contest_team) == 304 &&
              offsetof(PlayerBlock, contest_member) == 306 && offsetof(PlayerBlock, next_contest_step) == 308);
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

void UnitPlayer::set_display_name(const char* text) {
    const size_t length = text ? std::strlen(text) : DISPLAY_NAME_SIZE;
    if (length >= DISPLAY_NAME_SIZE) return;
    // The bytes past the end are cleared too: the saved block writes the whole field.
    std::memset(display_name, 0, sizeof display_name);
    std::memcpy(display_name, text, length);
}

const char* UnitPlayer::speaker_name(const Unit& unit) {
    const UnitPlayer* player = const_cast<Unit&>(unit).as_player();
    return player ? player->display_name : unit.get_name();
}

int32_t UnitPlayer::write_role(File* file) {
    PlayerBlock b{};
    b.is_contest_unit = is_contest_unit, b.contest_team = cont_team, b.contest_member = cont_member;
    b.contest_chef_id = cont_chef, b.next_contest_step = cont_act, b.cooking_minutes = cooking_minutes;
    b.player_view = player_view, b.staff_link = staff_link;
    std::memcpy(b.display_name, display_name, sizeof b.display_name);
    return file->file_write(&b, sizeof b);
}

int32_t UnitPlayer::read_role(File* file) {
    PlayerBlock b;
    if (!file_holds_record(file, sizeof b) || !file->file_read(&b, sizeof b)) return role_block_damaged(file, "an avatar's");
    // A name that does not end inside its field would be read past it.
    if (!std::memchr(b.display_name, 0, sizeof b.display_name)) {
        error_report.show("%s: an avatar's record is damaged (its name has no end).", file->file_name);
        return 0;
    }
    set_display_name(b.display_name);
    is_contest_unit = b.is_contest_unit ? 1 : 0, cont_team = int8_t(b.contest_team);
    cont_member = int8_t(b.contest_member), cont_chef = b.contest_chef_id, cont_act = int16_t(b.next_contest_step);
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
