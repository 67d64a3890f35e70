// The avatar's own event script and dialogue texts, its pose in the ending scene, and the
// contest it takes part in.
#include "contest/CookCont.h"
#include "core/ErrorReport.h"
#include "core/Misc.h"
#include "interior/Place.h"
#include "people/UnitChef.h"
#include "people/UnitPlayer.h"
#include "script/DialogTextRes.h"
#include "script/ScriptOwner.h"
#include "script/ScriptStatementCompile.h"
#include "unit/UnitArray.h"
#include "view/PlaceView.h"

#include <cstring>
#include <string>

namespace {
// The owner kind under which an avatar's script runs (the script built-ins read the unit).
constexpr uint8_t AVATAR_SCRIPT_OWNER = 1;
// The two walks of the actions' animations.
constexpr int16_t ANIM_WALK = 11, ANIM_WALK_FAST = 20;
constexpr int32_t ENDING_WALKER = 2;
} // namespace

int32_t UnitPlayer::load_script(const char* name) {
    if (!name) return 0;
    if (std::strlen(name) >= SCRIPT_NAME_SIZE) {
        error_report.show("Script %s: the name is longer than %d characters; it is not loaded.", name,
                          int(SCRIPT_NAME_SIZE - 1));
        return 0;
    }
    unload_script();
    script = ScriptOwner::compile(name);
    std::memcpy(script_name, name, std::strlen(name) + 1);
    std::string texts;
    if (!Place::dialogue_file_name(name, texts) || !misc.is_file_exist(texts.c_str())) return 0;
    dialogue = new DialogTextRes;
    return dialogue->load(texts.c_str());
}

void UnitPlayer::unload_script() {
    ScriptOwner::free(script, dialogue);
    script_name[0] = '\0';
}

void UnitPlayer::process_script() {
    if (script) script->run(AVATAR_SCRIPT_OWNER, this);
}

void UnitPlayer::update_pose() {
    Unit::update_pose();
    if (pending_anim_id != ANIM_WALK && pending_anim_id != ANIM_WALK_FAST) return;
    if (get_character_id() != ENDING_WALKER || !place_view.is_ending_scene()) return;
    anim_id = pending_anim_id;
    anim_frame = pending_anim_frame;
    anim_flag = pending_anim_flag;
    pending_anim_id = -1, pending_anim_frame = -1, pending_anim_flag = 255;
}

CookCont* UnitPlayer::get_contest() const {
    Place* place = get_place();
    return place ? place->cook_contest : nullptr;
}

UnitChef* UnitPlayer::get_contest_chef() const {
    Unit* unit = unit_array.get_unit(cont_chef);
    return unit ? unit->as_chef() : nullptr;
}
