// The unit's side of its actor: which animation the actor plays and for how long, the pose
// variants of unique models, the attach points of the skeleton, the actors hung on them,
// the animations the unit starts on items it uses, and a text over its head.
#include "unit/Unit.h"

#include "interior/Floor.h"
#include "interior/Place.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "item/ModelRes.h"
#include "mesh/ActorDef.h"
#include "mesh/Actor.h"
#include "mesh/AnimDef.h"
#include "mesh/BoneTree.h"
#include "mesh/Model.h"
#include "mesh/Plane.h"
#include "platform/math/MathLib.h"
#include "render/Math3D.h"
#include "render/TransformNode.h"
#include "scene/View3D.h"
#include "shell/Sys.h"
#include "tables/AnimationRes.h"
#include "tables/UnitConstants.h"
#include "ui/Font2D.h"
#include "view/BaseView.h"
#include "view/CityView.h"
#include "view/PlaceView.h"

#include <cmath>

namespace {
// A chair pulled out (or pushed back) moves this far from its place and turns this much: the
// front seats the first turn, the other seat kinds the second.
constexpr float CHAIR_DX = -7.243f, CHAIR_DY = 11.78f;
constexpr float CHAIR_TURN_FRONT = 9.5f, CHAIR_TURN_OTHER = 3.325f;
constexpr float CHAIR_EDGE = 8.0f; // the chair's centre sits this far toward its facing
constexpr float DEGREE_RAD = 0.017453292f;
// For these two ids the action id does not settle the clip: cani_item chooses among variants, so
// set_animation compares that as well.
constexpr int32_t CUSTOM_POSE = 502, CUSTOM_STOP = 503;
constexpr int32_t OWNER_UNIT = 10;  // the world type of a unit's actor owner
constexpr int32_t OWNER_ITEM = 1;   // an item's own actor
// Held items are split by list: hand_items 0 to 3 belong to this owner type and 4 to 7 to the
// right hand.
constexpr int32_t OWNER_LEFT = 12;  // actors of the first held-item list
constexpr int32_t OWNER_RIGHT = 13; // actors of the right hand
constexpr int16_t CHAIR_CLASS = 3;
constexpr int32_t STAND = 0, WAIT = 18, WALK = 11, TURN = 20, SIT_DOWN = 30, SEATED = 31, SEATED_IDLE = 32;
constexpr int32_t CHEF_TALK = 330, CHEF_TALK_SEATED = 331;

// The bone nodes the actor poses: its part-built bones or its plane's.
TransformNode* bone_nodes(const Actor* a, int32_t& count) {
    // The count goes with the returned array and must bound every index into it. An actor with
    // neither parts nor a plane gives null and 0.
    if (a->from_parts) {
        count = a->bone_count;
        return a->bones;
    }
    count = a->plane ? a->plane->bone_count : 0;
    return a->plane ? a->plane->bones : nullptr;
}

// The model's own bone tree goes before the one of the animation set; null when neither exists.
const BoneTree* skeleton_of(const Actor* a) {
    if (a->def && a->def->model && a->def->model->bone_tree) return a->def->model->bone_tree;
    return a->anim_set ? a->anim_set->bone_tree : nullptr;
}
} // namespace

Actor* Unit::get_actor() const {
    return actor_recno ? BaseView::get_actor(actor_recno) : nullptr;
}

// Starts a clip on the actor unless the same action is still playing there, so calling it again
// each frame does not restart the clip.
void Unit::set_animation(int32_t action_id, uint32_t start, int32_t loop, Actor* actor) {
    if (!actor) return;
    // The set is looked up once and kept on the actor. The model class comes from the unique model
    // if the unit uses one, else from its body, else it is class 0.
    if (!actor->anim_set) {
        const UniqueModel* unique =
            uses_unique_model() ? model_res.get_unique(appearance.unique_model) : nullptr;
        const UnitBody* body = unique ? nullptr : model_res.get_body(appearance.body);
        const ModelClass* rec = model_res.get_class(unique ? unique->model_class
                                                    : body ? body->model_class
                                                           : 0);
        if (rec && rec->anim_set) actor->anim_set = animation_res(rec->anim_set);
    }
    if (action_id == CUSTOM_POSE || action_id == CUSTOM_STOP) {
        // A changed cani_item starts the new clip even though the action id is the same and the
        // old clip has time left.
        if (cani_item != anim_action_variant)
            anim_action_variant = cani_item;
        else if (action_id == anim_action && get_anim_remaining(actor) > 0)
            return;
    } else if (action_id == anim_action && get_anim_remaining(actor) > 0) {
        return;
    }
    // An actor without an owner is treated as the unit's own when the clip name is chosen.
    const int32_t kind = actor->owner ? actor->owner->type : OWNER_UNIT;
    actor->set_animation(actor->anim_set, get_action_anim_name(action_id, kind, actor), start, loop, 0, 0);
    prev_anim_action = anim_action;
    anim_action = action_id;
}

void Unit::set_animation(Actor* actor, uint32_t now) {
    // Rest poses, walking and turning repeat; other actions play once. The choice goes by anim_id,
    // so it follows a pose that update_pose has put in.
    const bool loop = is_rest_action(anim_id) || anim_id == WALK || anim_id == TURN;
    set_animation(anim_id, now, loop ? 1 : 0, actor);
}

float Unit::get_anim_remaining(const Actor* actor) const {
    // An actor with no clip has 0 left, which lets set_animation start one.
    if (!actor || !actor->anim_set || !actor->anim_index) return 0;
    const AnimRecord& r = actor->anim_set->get_animation(actor->anim_index, int16_t(actor->anim_subset));
    return anim_remaining(r.start, r.end, float(actor->anim_elapsed), actor->loop != 0);
}

float Unit::get_anim_length() const {
    if (!anim_set) return 0;
    if (sys.game_speed == 0) {
        // Paused: the clip the actor shows.
        const Actor* a = get_actor();
        // While paused the length is that of the clip on the actor, which can differ from the one
        // in anim_frame; without an actor or a clip it is 0.
        if (a && a->anim_set && a->anim_index) {
            const AnimRecord& r = a->anim_set->get_animation(a->anim_index, int16_t(a->anim_subset));
            return r.length();
        }
        return 0;
    }
    // Frame 0 stands for no animation and gives length 0, so is_action_anim_done is true at once.
    if (anim_frame < 1) return 0;
    // 255 marks an unset subset and is read as subset 0.
    return anim_set->get_animation(anim_frame, anim_flag == 255 ? 0 : anim_flag).length();
}

bool Unit::is_action_anim_done() const {
    // The difference is signed because set_action may move the start below zero. At 1000 ms with
    // 2500 taken off, the start is -1500 and 2500 ms count as played.
    return float(int32_t(sys.game_time_ms) - action_start_time) >= get_anim_length();
}

void Unit::update_pose() {
    // Only units with a unique model have pose variants; for the others the animation stays as
    // set_action chose it.
    const UniqueModel* m = uses_unique_model() ? model_res.get_unique(appearance.unique_model) : nullptr;
    if (!m) return;
    int32_t shown = -1;
    if ((anim_id == STAND || anim_id == WAIT) && m->idle_action >= 0)
        shown = m->idle_action;
    else if ((anim_id == WALK || anim_id == TURN) && m->action_1 >= 0)
        shown = m->action_1;
    else if ((anim_id == SIT_DOWN || anim_id == SEATED_IDLE) && m->flag_y)
        shown = SEATED;
    else if (anim_id == CHEF_TALK && m->flag_y)
        shown = CHEF_TALK_SEATED;
    // No variant fits, so nothing is set aside and the action keeps its own clip.
    if (shown < 0) return;
    // The action's own animation comes back at the next pre-step.
    pending_anim_id = anim_id;
    pending_anim_frame = anim_frame;
    pending_anim_flag = anim_flag;
    // Overwritten only after the true id, frame and flag are saved above; in the other order the
    // action's own animation would be lost. action_id is untouched, so the rule table does not
    // notice the swap.
    anim_id = int16_t(shown);
    int16_t subset = 0;
    anim_frame =
        int16_t(anim_set ? anim_set->find_animation(get_action_anim_name(shown, OWNER_UNIT, get_actor()),
                                                    OWNER_UNIT, get_actor(), subset)
                         : 0);
    anim_flag = uint8_t(subset);
}

int32_t Unit::get_attach_bone(int32_t point) {
    // The table is built at the first call that finds an actor and then kept. Without an actor the
    // answer is 0 and the table stays unbuilt, so a later call tries again.
    if (!attach_points_built) {
        const Actor* a = get_actor();
        if (!a) return 0;
        const BoneTree* tree = skeleton_of(a);
        int32_t count = 0;
        bone_nodes(a, count);
        const int16_t defaults[ATTACH_POINTS_USED] = {unit_constants.head_bone, unit_constants.left_hand_bone,
                                                      unit_constants.right_hand_bone, 0};
        for (int32_t id = 1; id <= ATTACH_POINTS_USED; ++id) {
            const int32_t bone = tree ? tree->find_bone(id) : BoneTree::NONE;
            attach_points[id - 1][0] = int16_t(id);
            // A bone the skeleton lacks, or whose index lies beyond the actor's nodes, is replaced
            // by the default: head, left hand and right hand for points 1 to 3, and the root bone
            // 0 for point 4.
            attach_points[id - 1][1] = bone >= 0 && bone < count ? int16_t(bone) : defaults[id - 1];
        }
        attach_points_built = 1;
    }
    for (const auto& p : attach_points)
        if (p[0] == point) return p[1];
    return 0;
}

void Unit::attach_actor(Actor* actor, int32_t point, const float offset[3], const float angles[3]) {
    Actor* body = get_actor();
    if (!actor || !body || !actor->root) return;
    int32_t count = 0;
    TransformNode* bones = bone_nodes(body, count);
    const int32_t bone = point ? get_attach_bone(point) : 0;
    // Point 0, or a bone index outside the array, hangs the actor on the body's root node instead.
    TransformNode* node = point && bones && bone >= 0 && bone < count ? &bones[bone] : body->root;
    actor->root->set_parent(node);
    // Without an offset the hung actor keeps its local matrix, and any angles passed are ignored.
    if (offset) {
        D3DMATRIX m;
        matrix_rotation_angles(m, angles ? angles[0] : 0, angles ? angles[1] : 0, angles ? angles[2] : 0);
        // The translation sits in the fourth row of a Direct3D matrix and is written after the
        // rotation has filled the matrix in.
        m._41 = offset[0], m._42 = offset[1], m._43 = offset[2];
        actor->root->local = m;
    }
    actor->root->dirty = 1;
}

void Unit::refresh_actor() {
    (get_firm() ? static_cast<BaseView&>(city_view) : static_cast<BaseView&>(place_view))
        .update_unit_actors(this);
}

void Unit::add_item_anim(int32_t item, int32_t new_anim_id) {
    // A full list drops the request silently. Duplicates are not checked: sync_item_actor uses the
    // first entry of an item, so a second one has no effect until the first is removed.
    if (item_anim_count >= MAX_ITEM_ANIMS) return;
    item_anims[item_anim_count++] = ItemAnim{item, int16_t(new_anim_id), int32_t(sys.game_time_ms)};
}

void Unit::remove_item_anim(int32_t n) {
    if (n < 1 || n > item_anim_count) return;
    // n counts from 1. Removing 1 of 3 moves entries 1 and 2 down to 0 and 1, then clears the last
    // and leaves a count of 2, so the order is kept.
    for (int32_t i = n; i < item_anim_count; ++i)
        item_anims[i - 1] = item_anims[i];
    item_anims[--item_anim_count] = ItemAnim{};
}

void Unit::clear_item_anims() {
    for (ItemAnim& e : item_anims)
        e = ItemAnim{};
    item_anim_count = 0;
}

int32_t Unit::count_item_anims() const {
    int32_t n = 0;
    // Entries whose item no longer exists are left out, so the result can be smaller than
    // item_anim_count.
    for (int32_t i = 0; i < item_anim_count; ++i)
        if (item_array.get(item_anims[i].item)) ++n;
    return n;
}

float Unit::anim_remaining(float start, float end, float elapsed, bool loop) {
    // The half added before rounding up makes a clip from 0 to 1000 last 1001. The test below also
    // keeps fmod from dividing by zero.
    const float length = std::ceil(end - start + 0.5f);
    if (length <= 0) return 0;
    const float t = loop ? std::fmod(elapsed, length) : elapsed;
    // For a clip from 0 to 1000, 400 elapsed leaves 601, and a loop at 1401 wraps to 400 and
    // leaves 601 too. At 1000 elapsed the result is already 0.
    return end - start > t ? length - t : 0;
}

bool Unit::chair_slide(int32_t slide_anim, float p, float& dx, float& dy, float& turn) {
    float share;
    switch (slide_anim) {
    case 24: // pulling the chair out
    case 36:
        share = p;
        break;
    case 25: // held out
    case 37:
        share = 1;
        break;
    case 26: // pushing it back
    case 38:
        share = 1 - p;
        break;
    default:
        return false;
    }
    // A quarter of the way into action 24 the share is 0.25, giving dx -1.81, dy 2.945 and a turn
    // of 2.375 degrees. At the same point of 26 the share is 0.75, as the chair is on its way
    // back.
    dx = share * CHAIR_DX;
    dy = share * CHAIR_DY;
    // Actions 24 to 26 belong to the front seats and 36 to 38 to the other kinds.
    turn = share * (slide_anim <= 26 ? CHAIR_TURN_FRONT : CHAIR_TURN_OTHER);
    return true;
}

void Unit::sync_item_actor(Actor* actor) {
    if (!actor || !actor->owner) return;
    // 1: the item the actor shows.
    Item* item = nullptr;
    const int32_t kind = actor->owner->type;
    if (kind == OWNER_ITEM) {
        // The views' item actors are owned by the item itself; a record number names it too.
        item = actor->owner_recno ? item_array.get(actor->owner_recno) : static_cast<Item*>(actor->owner);
    } else if (kind == OWNER_LEFT || kind == OWNER_RIGHT) {
        // Searches the four places of the list from the last to the first and picks the held item
        // whose actor is this very one.
        const int32_t first = kind == OWNER_LEFT ? 0 : 4;
        for (int32_t i = first + 3; i >= first && !item; --i)
            if (Item* held = item_array.get(hand_items[i]);
                held && BaseView::get_actor(held->actor_id) == actor)
                item = held;
    }
    if (!item) return;
    // 2: its entry among the animations the unit started.
    const ItemAnim* entry = nullptr;
    for (int32_t i = 0; i < item_anim_count && !entry; ++i)
        if (item_anims[i].item == item->recno) entry = &item_anims[i];
    // Items the unit has started no animation on are left as they are.
    if (!entry) return;
    ItemInfo* info = item_res.find_record(item->item_id) ? item_res.get_item(item->item_id) : nullptr;
    if (!item->as_dining_chair()) {
        // 3: the item's own animation, from the set named after its model.
        if (!actor->anim_set && info)
            actor->anim_set = animation_res.find_anim(info->name, nullptr, nullptr, true);
        // Timed from when the entry was added, and repeated for as long as the entry remains.
        actor->set_animation(actor->anim_set, get_action_anim_name(entry->anim_id, kind, actor),
                             uint32_t(entry->start_time), 1, 0, 0);
        return;
    }
    // 4: a dining chair slides out and back while its user sits down or stands up.
    const float length = get_anim_length();
    // Progress is taken from the unit's own action rather than the entry's start time, so the
    // chair moves in step with the body. A clip of length 0 counts as progress 0.
    const float p = length > 0 ? float(int32_t(sys.game_time_ms) - action_start_time) / length : 0;
    float dx = 0, dy = 0, turn = 0;
    if (!chair_slide(anim_id, p, dx, dy, turn)) return;
    const int32_t d = item->direction;
    // Cells are turned into world units and half the item's size for its direction is added, which
    // gives the middle of the chair.
    float cx = float(item->x1 * CELL_SIZE), cy = float(item->y1 * CELL_SIZE);
    if (info) {
        cx += float(info->get_width(d) * CELL_SIZE) / 2;
        cy += float(info->get_height(d) * CELL_SIZE) / 2;
    }
    // Directions run 0 to 7; 0 faces -y, 2 faces +x, 4 faces +y and 6 faces -x. The shift applies
    // to these four alone.
    switch (d) {
    case 0:
        cy -= CHAIR_EDGE;
        break;
    case 2:
        cx += CHAIR_EDGE;
        break;
    case 4:
        cy += CHAIR_EDGE;
        break;
    case 6:
        cx -= CHAIR_EDGE;
        break;
    default:
        break;
    }
    // Turns the slide from the chair's own axes to its direction. Fully out, dx -7.243 and dy
    // 11.78 become ox -11.78 and oy -7.243 at direction 2, which is away from the +x it faces.
    const float ox = d == 0 ? dx : d == 2 ? -dy : d == 4 ? -dx : dy;
    const float oy = d == 0 ? dy : d == 2 ? dx : d == 4 ? -dy : -dx;
    const Floor* floor = get_floor();
    static const D3DMATRIX identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const D3DMATRIX& floor_matrix = floor ? floor->matrix : identity;
    // A point on the storey, so the storey's own place in the world moves it too; its height
    // stays the one the views gave the chair (a place's ground may lie above the storey's).
    D3DVECTOR at{cx + ox, cy + oy, 0};
    point_transform(at, floor_matrix);
    at.z = actor->get_position().z;
    actor->set_position(at);
    D3DMATRIX spin, rot;
    matrix_rotation_z(spin, turn * DEGREE_RAD);
    // One direction is 32 of the 256 byte-angle steps, so direction 2 gives 64, a quarter turn.
    // The slide's spin is combined with it first and the floor's matrix last, so the chair also
    // turns with its storey.
    matrix_multiply(rot, *matrix_rotation_byte_angle(ByteAngle(uint8_t(d * 32))), spin);
    matrix_multiply(rot, floor_matrix);
    actor->set_rotation(rot);
}

// Draws nothing unless the view that shows this unit is open, the actor exists and the head point
// can be projected to the screen.
void Unit::draw_text_over_head(Font2D* font, const char* text, uint32_t colour, const float offset[3],
                               const int32_t screen_offset[2], bool centre, float scale) {
    if (!font || !text) return;
    View3D* view = nullptr;
    // A firm's unit is drawn in city mode alone, and there only for the selected firm and the
    // floor on show. A unit without a firm needs one of the two place modes.
    if (Firm* f = get_firm()) {
        if (sys.view_mode != VIEW_MODE_CITY || city_view.get_selected_firm() != f ||
            city_view.get_place() != get_floor())
            return;
        view = city_view.view;
    } else {
        if (sys.view_mode != VIEW_MODE_PLACE && sys.view_mode != VIEW_MODE_PLACE_2) return;
        view = place_view.view;
    }
    Actor* body = get_actor();
    if (!body || !view) return;
    int32_t count = 0;
    TransformNode* bones = bone_nodes(body, count);
    const int32_t bone = get_attach_bone(1);
    TransformNode* node = bones && bone >= 0 && bone < count ? &bones[bone] : body->root;
    if (!node) return;
    // Brings the node's world matrix up to date before it is read; the text could otherwise trail
    // behind the pose.
    node->update(1);
    const D3DMATRIX& w = node->world;
    D3DVECTOR head{w._41, w._42, w._43};
    // Each offset moves the point along the head bone's own axes.
    const D3DVECTOR axes[3] = {{w._11, w._12, w._13}, {w._21, w._22, w._23}, {w._31, w._32, w._33}};
    // The first component is reversed, so a positive offset[0] moves the text against the bone's
    // first axis.
    const float along[3] = {offset ? -offset[0] : 0, offset ? offset[1] : 0, offset ? offset[2] : 0};
    for (int32_t k = 0; k < 3; ++k) {
        if (along[k] == 0) continue;
        D3DVECTOR a;
        // The axis is brought to length 1, so a scaled bone does not stretch the offset: a third
        // component of 5 moves the point 5 units.
        vector_normalize(a, axes[k]);
        head.x += a.x * along[k], head.y += a.y * along[k], head.z += a.z * along[k];
    }
    int32_t vx = 0, vy = 0, sx = 0, sy = 0;
    if (!view->project(head, &vx, &vy, nullptr) || !view->view_to_screen(vx, vy, &sx, &sy)) return;
    sx += screen_offset ? screen_offset[0] : 0;
    sy += screen_offset ? screen_offset[1] : 0;
    // Uses the width at the drawn scale; a text 80 wide starts 40 to the left of the point.
    if (centre) sx -= font->text_width(text, -1, 0, 0, scale) / 2;
    // The text takes its colour and alpha (texture times colour).
    font->put(int16_t(sx), int16_t(sy), text, colour, -1, 0, 1, 2, 0, scale, scale);
}
