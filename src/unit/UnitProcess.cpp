// The per-frame step of a unit and the continuous updates of its post-step.
#include "unit/Unit.h"

#include "game/Game.h"
#include "mesh/Actor.h"
#include "game/GameTime.h"
#include "item/Item.h"
#include "item/ItemDiningChair.h"
#include "item/ItemRes.h"
#include "item/ItemArray.h"
#include "item/ModelRes.h"
#include "shell/Sys.h"
#include "tables/AnimationRes.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace {
// The chefs' unique models whose special animations stay loaded while they are about.
constexpr const char* SPECIAL_CHEFS[] = {"CHEF-003", "CHEF-004", "CHEF-006", "CHEF-007", "CHEF-013",
                                         "CHEF-015", "CHEF-023", "CHEF-029", "CHEF-043"};
constexpr const char* CHEF_SPECIAL_ANIM = "ChefSpec";
constexpr int32_t ACTOR_LOCK_KIND = 1;

bool is_special_chef(const char* model_name) {
    for (const char* name : SPECIAL_CHEFS)
        if (strcasecmp(name, model_name) == 0) return true;
    return false;
}

// Looks the animation's set up (loading it) and keeps the actor's animations loaded.
void lock_anim(const char* anim_name, Actor* actor) {
    int32_t set = 0, index = 0;
    if (animation_res.find_anim(anim_name, &set, &index, true))
        cur_game.lock_actor_anims(ACTOR_LOCK_KIND, actor);
}
} // namespace

void Unit::process() {
    const auto deleted = [this] { return (flags & FLAG_DELETE) != 0; };
    if (deleted()) return;
    pre_process();
    if (deleted()) return;
    unit_hook();
    if (deleted()) return;
    pre_process_role();
    if (deleted()) return;
    ensure_default_task();
    if (deleted()) return;
    task_process();
    if (deleted()) return;
    process_order();
    if (deleted()) return;
    process_morphs();
    if (deleted()) return;
    post_process();
}

void Unit::pre_process() {
    // 1: an animation the pose update replaced for the frame drawn comes back.
    if (pending_anim_id != -1) {
        anim_id = pending_anim_id;
        pending_anim_id = -1;
    }
    if (pending_anim_frame != -1) {
        anim_frame = pending_anim_frame;
        pending_anim_frame = -1;
    }
    if (pending_anim_flag != 255) {
        anim_flag = pending_anim_flag;
        pending_anim_flag = 255;
    }
    // 2: a unit placed without being initialised is initialised now.
    if (get_init_state() == 1) {
        const UnitAppearance look = appearance;
        init(unit_type, floor_recno, cell_x(), cell_y(), look, 0, 0, 0);
    }
    // 3-5: its room, the queued order once it rests, and a new frame of walking.
    update_floor_cell();
    start_pending_order();
    action_frame_flag = 0;
    // 6: story characters and the special chefs keep their own animations loaded.
    if (Actor* actor = get_actor()) {
        if (const int16_t character = get_character_id()) lock_anim(story_character_code(character), actor);
        if (uses_unique_model())
            if (const UniqueModel* unique = model_res.get_unique(appearance.unique_model))
                if (is_special_chef(unique->model_name)) lock_anim(CHEF_SPECIAL_ANIM, actor);
    }
}

void Unit::post_process() {
    fade_held_items();
    ease_head_angles();
    update_pose();
}

void Unit::fade_held_items() {
    const float d = float(sys.game_step_ms) * FADE_PER_MS * float(std::max<int16_t>(sys.game_speed, 1));
    // The first list (left hand, in front, on the head), then the right hand, each from its
    // last item down.
    for (int32_t first : {0, 4}) {
        for (int32_t i = first + compact_hand(first) - 1; i >= first; --i) {
            const int32_t e = hand_attach[i].fade;
            Item* item = item_array.get(hand_items[i]);
            if (!e || !item) continue;
            if (e > 0) {
                if (item->alpha == 255) continue;
                const float a = float(item->alpha) + d * float(e) / 10.0f;
                if (a > 255.0f) {
                    item->alpha = 255;
                    hand_attach[i].fade = 0;
                } else {
                    item->alpha = uint8_t(a);
                }
            } else {
                const float a = float(item->alpha) - d * float(-e) / 10.0f;
                if (a > 0.0f) {
                    item->alpha = uint8_t(a);
                    continue;
                }
                // Faded out: put down, and the later items of the list move up.
                put_down_held_item(hand_items[i]);
            }
        }
    }
}

void Unit::ease_head_angles() {
    if (std::equal(head_angle, head_angle + 3, head_target)) return;
    const float s = float(sys.game_step_ms) * HEAD_TURN_PER_MS;
    for (int32_t k = 0; k < 3; ++k) {
        const float diff = head_target[k] - head_angle[k];
        if (diff == 0.0f) continue;
        if (std::fabs(diff) < s)
            head_angle[k] = head_target[k];
        else
            head_angle[k] += diff > 0 ? s : -s;
    }
    // The head bone shows the turn: about x, then y, then z.
    if (Actor* actor = get_actor())
        if (const int32_t bone = get_attach_bone(1); bone > 0)
            actor->set_bone_rotation(bone, head_angle[2], head_angle[1], head_angle[0]);
}

namespace {
// The place-setting kinds of a meal and of a drink.
constexpr int32_t MEAL_SETTING = 65;
constexpr int32_t DRINK_SETTING = 4;

ItemDiningChair* chair_under(int32_t seat) {
    Item* item = item_array.get(seat);
    return item ? item->as_dining_chair() : nullptr;
}

// Where a timed meal or toast stands: over (its time past and its animation played out), or
// the stage (1-3) the setting piece of that kind should show; with the third stage the
// order's time ends so that the next check closes it.
struct ConsumptionStep {
    bool over = false;
    ItemDiningChair* chair = nullptr;
    const Item* setting = nullptr;
    int32_t stage = 0;
};

ConsumptionStep consumption_step(Unit& u, int32_t kind) {
    ConsumptionStep step;
    const float elapsed = game_time.get_elapsed_minutes(u.order_timer);
    const float duration = float(u.order.param);
    if (elapsed > duration && u.is_action_anim_done()) {
        step.over = true;
        return step;
    }
    step.chair = chair_under(u.use_item);
    step.setting = step.chair ? step.chair->get_tableware(kind) : nullptr;
    if (!step.setting) return step;
    step.stage = elapsed <= 0.45f * duration ? 1 : elapsed > 0.95f * duration ? 3 : 2;
    if (step.stage == 3) u.order.param = 0;
    return step;
}
} // namespace

int32_t Unit::check_eating_progress() {
    const ConsumptionStep step = consumption_step(*this, MEAL_SETTING);
    if (step.over) return 1;
    if (!step.setting) return 0;
    const int32_t row = item_res.get_layout_row(step.setting->item_id);
    const int32_t staged = row ? item_res.get_layout_value(row, step.stage) : 0;
    if (staged && step.setting->item_id < staged) {
        step.chair->remove_tableware(MEAL_SETTING, 0);
        step.chair->put_tableware(staged, 0, 0);
    }
    return 0;
}

int32_t Unit::check_drinking_progress() {
    const ConsumptionStep step = consumption_step(*this, DRINK_SETTING);
    if (step.over) return 1;
    if (!step.setting) return 0;
    if (const int32_t staged = item_res.find_stage_item(step.setting->item_id, step.stage)) {
        step.chair->remove_tableware(DRINK_SETTING, 0);
        step.chair->put_tableware(staged, 0, 0);
    }
    return 0;
}
