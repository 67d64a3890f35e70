#pragma once
// A person inside a restaurant or another place: customers, staff, performers, the player's
// avatar and the story characters. The roles (src/people/) derive from it and answer their
// casts; everything all of them share stands here: identity, place, look, its three levels of
// work (task, order, action), the items it holds and uses, and the inventory.
#include "core/ByteAngle.h"
#include "core/CallLog.h"
#include "scene/WorldObject.h"
#include "unit/InventoryEntry.h"
#include "unit/UnitAction.h"
#include "unit/UnitAppearance.h"
#include "unit/UnitOrder.h"
#include "unit/UnitTask.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Actor;
class AnimDef;
class CustAnimValue;
struct MorphInstance;
struct MorphKey;
class File;
class Firm;
class Floor;
class Font2D;
class ItemRef;
class Place;
class UnitCaptain;
class UnitChef;
class UnitCustomer;
class UnitPerformer;
class UnitPlayer;
class UnitPorter;
class UnitReceptionist;
class UnitServer;
class UnitStaff;

// A unit's accessory as a world object of its own: the owner of the accessory's actor.
class UnitAccessory : public WorldObject {
public:
    int32_t unit_id = 0;
    int32_t actor_id = 0;
};

// What a unit's role is doing: the task, the parameter it was given, when it started, its
// step (numbered across all roles) and the step before, and a retry byte.
struct UnitTaskRecord {
    int32_t task_id = 0;
    int16_t task_state = 0;
    int32_t task_start_time = 0; // game ms
    int32_t task_step = 0;
    int32_t task_prev_step = 0;
    uint8_t task_flag = 0;
};

class Unit : public WorldObject {
public:
    static constexpr uint8_t TYPE_CUSTOMER = 1;
    static constexpr uint8_t TYPE_CHEF = 2;

    static constexpr int32_t TYPE_PLAYER = 12;
    static constexpr int32_t TYPE_STORY = 13;
    static constexpr int32_t STORY_CHARACTER_COUNT = 13;
    static constexpr int32_t STORY_CHARACTER_CODE_LEN = 20;
    static constexpr int32_t MALE = 1, FEMALE = 2;
    static constexpr int32_t PATH_CAPACITY = 10;
    static constexpr int32_t CELL_SIZE = 16;
    static constexpr uint8_t CELL_OPEN = 1, CELL_UNIT = 2;
    static constexpr int32_t ATTACH_POINT_SLOTS = 11;
    static constexpr int32_t ATTACH_POINTS_USED = 4;
    static constexpr int32_t TASK_STACK_DEPTH = 3;
    static constexpr int32_t MAX_WAYPOINTS = 3;
    // One morph instance as the saved game keeps it.
    static constexpr int32_t MORPH_INSTANCE_SIZE = 714;

    // ---- identity and state (the saved block runs from `recno` to `waypoint_count`) ----
    int32_t recno = 0;
    uint8_t unit_type = 0; // 1 customer, 2 chef, ...
    // Cached story character: negative until worked out, 0 an ordinary unit, else 1 to 13.
    int16_t character_id = -1;
    int16_t floor_recno = 0; // in `floor_array`, 0 none
    int16_t room_recno = 0;  // the room of its floor it stands in, 0 none
    // 0 not initialised (or deinitialised), 255 initialised, anything else placed and waiting
    // for its next pre-step to be initialised.
    uint8_t init_state = 0;
    // Flag bits: marked for deletion (a customer: leaving), holding its 2 x 2 cells, seated,
    // interrupted by a script, drawn with a ground shadow, running a morph, asked to make way,
    // hidden from the staff screens.
    enum : uint8_t {
        FLAG_DELETE = 0x01,
        FLAG_CELLS_RESERVED = 0x02,
        FLAG_SEATED = 0x04,
        FLAG_INTERRUPTED = 0x08,
        FLAG_SHADOW = 0x10,
        FLAG_MORPH_ACTIVE = 0x20,
        FLAG_STEP_ASIDE = 0x40,
        FLAG_HIDDEN = 0x80,
    };
    uint8_t flags = 0;
    // Set by the unit array for the units it made and so deletes; units a caller lists
    // itself stay the caller's.
    uint8_t array_owned = 0;
    // What the unit holds on the heap, beside the fields above that a delete reads: units
    // come and go by the thousand, and a unit deleted long after it was made has its bytes
    // fetched from memory, the fewer cache lines the better.
    std::vector<uint8_t> morphs;        // running morph instances, 714 bytes each
    std::vector<float> morph_buffer;    // applied morph weights
    std::vector<int32_t> cani_counters; // custom-animation set id (low word) and count left
    std::vector<int32_t> path_points;   // two 16-bit cells a point
    // Numbers of its entries in `inventory_array`.
    std::vector<int16_t> inventory;
    // Its shown name (a scripted character shows its display name instead, see UnitPlayer).
    std::string name;
    UnitAppearance appearance;
    // The animation set of its model class.
    AnimDef* anim_set = nullptr;
    // Its actors in the views' actor array (0 none): the body and the accessory.
    int32_t actor_recno = 0;
    int32_t actor_aux = 0;
    // Attach point id and the skeleton bone it resolves to; ids 1-4 are filled on first use.
    int16_t attach_points[ATTACH_POINT_SLOTS][2] = {};
    uint8_t attach_points_built = 0;
    uint8_t action_frame_flag = 0;

    // ---- task level ----
    UnitTaskRecord task;
    UnitTaskRecord last_task;
    UnitTaskRecord task_stack[TASK_STACK_DEPTH];
    int8_t task_stack_depth = 0;
    uint8_t task_push_arg = 0;

    // ---- items in use and in hand ----
    int32_t use_item = 0, use_item_2 = 0, use_item_3 = 0, use_item_4 = 0, use_item_5 = 0;
    // Items held: left hand (in front, on the head) in slots 1-4, right hand in 5-8.
    static constexpr int32_t HAND_SLOTS = 8;
    int32_t hand_items[HAND_SLOTS] = {};
    // How each hand slot's item hangs on the unit.
    struct HandAttach {
        uint8_t kind = 0;  // attach code 1-3 in the first list, 0 the right hand
        uint8_t state = 0; // 2: put down at a table while serving
        int8_t fade = 0;   // > 0 fading in, < 0 fading out, 0 steady
        uint8_t keep = 0;  // only put down when forced
        float offset[3] = {};
        float values[3] = {}; // angles about z, then the local y, then the local x
    };
    HandAttach hand_attach[HAND_SLOTS];
    int32_t carried_item_1 = 0, carried_item_2 = 0;
    int16_t partner_recno = 0;
    UnitOrder saved_order;

    // ---- position and facing ----
    // World position on its floor; a cell is 16 units. The base's position is not used.
    float x = 0, y = 0, z = 0;
    float walk_z = 0, walk_z_x = 0, walk_z_y = 0; // the views' cache of the walking height
    int32_t actor_refresh_time = 0;               // game ms of the views' last refresh of its actor
    int16_t walk_x16 = -1, walk_y16 = -1;         // origin of its reserved 2 x 2 block, -1 none
    ByteAngle dir{0};                             // facing: 256 steps a turn
    float head_angle[3] = {};                     // current head turn about x, y, z (radians)
    float head_target[3] = {};                    // wanted head turn

    // ---- action and order level ----
    UnitAction action;
    int16_t anim_id = 0, anim_frame = 0;
    uint8_t anim_flag = 0;
    int16_t pending_anim_id = 0, pending_anim_frame = 0;
    uint8_t pending_anim_flag = 0;
    int32_t action_start_time = 0; // game ms
    UnitOrder order, pending_order;
    uint8_t skip_task_event = 0;
    ByteAngle order_facing{0};
    uint8_t wait_count = 0;
    // Animations the unit started on items it uses: item recno, item animation id and start
    // (game ms); at most four.
    struct ItemAnim {
        int32_t item = 0;
        int16_t anim_id = 0;
        int32_t start_time = 0;
    };
    static constexpr int32_t MAX_ITEM_ANIMS = 4;
    ItemAnim item_anims[MAX_ITEM_ANIMS] = {};
    int32_t item_anim_count = 0;
    float order_timer = 0;
    int32_t idle_since = 0;             // game ms
    int16_t cani_group = 0, cani_set = 0, cani_item = 0;
    uint8_t seat_method = 0; // 1 front, 2 back, 3 booth; 0 not seated
    uint8_t walk_speed_key = 0;
    uint8_t look_variant = 0;
    int32_t anim_action = 0, prev_anim_action = 0; // the actions whose animations the actor started
    int16_t anim_action_variant = 0;

    // ---- walking ----
    int8_t walk_retries = 0;
    int32_t wait_duration = 0;        // ms
    int16_t path_capacity = 0;
    int32_t path_index = 0, path_cost = 0, walk_allowance = 0;
    int16_t waypoints[MAX_WAYPOINTS][2] = {};
    int8_t waypoint_count = 0;

    // ---- inventory ----
    // The inventory of the avatar, the units the scripts add (the player view) and chefs.
    static constexpr int32_t MAX_INVENTORY = 100;


    Unit() = default;
    // Units come and go by the thousand (every passer-by who walks in): their memory is kept
    // for the next unit of the same size instead of going back to the heap.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);
    // A unit still initialised gives back what it holds as it goes.
    virtual ~Unit() {
        if (init_state) Unit::deinit();
    }

    // ---- the saved record ----
    // The world object, the unit block, the path points, the morph instances, the
    // custom-animation counters and the inventory; then the role's own block. 1 on success.
    int32_t write(File* file) override { return write_record(file); }
    int32_t read(File* file) override { return read_record(file); }
    int32_t write_record(File* file);
    // A damaged record is refused with a message naming the file; the unit is then left as
    // it was and nothing past the record is read.
    int32_t read_record(File* file);
    // The role's own block after the unit's: each role class writes and reads its block, a
    // role without a block of its own writes nothing.
    virtual int32_t write_role(File*) { return 1; }
    virtual int32_t read_role(File*) { return 1; }

    // ---- the role interface ----
    // Binds the role's own data (staff record, visitor record, ...).
    virtual void init_role(int32_t, int32_t, int32_t) {}
    virtual void reset_role() {}
    virtual void pre_process_role() {}
    virtual UnitCustomer* as_customer() { return nullptr; }
    virtual UnitStaff* as_staff() { return nullptr; }
    virtual UnitChef* as_chef() { return nullptr; }
    virtual UnitServer* as_server() { return nullptr; }
    virtual UnitPorter* as_porter() { return nullptr; }
    virtual UnitCaptain* as_captain() { return nullptr; }
    virtual UnitReceptionist* as_receptionist() { return nullptr; }
    virtual UnitPlayer* as_player() { return nullptr; }
    virtual UnitPerformer* as_performer() { return nullptr; }
    virtual int32_t get_task_count() { return 0; }
    // The role's task handlers, null for a unit without tasks of its own (which then does
    // nothing in the task slots below).
    virtual const UnitTaskTable* task_table() const { return nullptr; }
    // Sets the role's default task when the unit has none.
    virtual void ensure_default_task();
    // The current task's begin and end handlers (the end leaves no task).
    virtual void task_begin();
    virtual void task_end();
    // The task's frame: its process handler while the order level rests; with no task, the
    // task below on the stack comes back instead.
    virtual void task_process();
    // The end of an order reaches the task: its step is remembered, then its event handler.
    virtual void task_event(int32_t ok);
    // Whether the process handler runs this frame.
    virtual bool task_may_process() const { return is_order_idle(); }
    // Unique models show their own stand, walk and seated poses for the frame drawn.
    virtual void update_pose();
    virtual void role_hook_a() {}
    virtual void role_hook_b() {}
    virtual void role_hook_c() {}

    // ---- the task machine ----
    // Ends what runs (ordering the unit to rest), then starts the task; always 1.
    int32_t set_task(int32_t task_id, int16_t state);
    // The current task onto the stack (at most three); the caller then sets the new one.
    void push_task(uint8_t arg);
    // The top of the stack becomes the current task, no handler called.
    void pop_task();
    // Ends the current task and resumes the one below it with the event (none while a
    // script holds the unit).
    void finish_task(int8_t event);
    // Ends the current task and every stacked one, current first.
    void end_task();
    // Ends all tasks and orders the unit to rest; forced, a unit whose action refuses the
    // rest order is put at rest at once. 2 when resting now.
    int32_t cancel_task(bool force);
    void next_task_step() { ++task.task_step; }
    // The event scripts' hold on a unit: whether it can be taken now (0 not, 1 after a
    // closing action, 2 at once), taking it with an order of theirs, and giving it back.
    int8_t can_interrupt();
    int32_t interrupt_with_order(const UnitOrder& new_order);
    int32_t resume_after_interrupt();
    // A guest held at its table hides the table's small items while the script has it.
    void show_table_items(bool shown);
    bool is_interrupted() const { return (flags & FLAG_INTERRUPTED) != 0; }

    // 0 not initialised, 1 initialisation pending, 2 initialised.
    uint8_t get_init_state() const { return init_state == 0 ? 0 : init_state == 255 ? 2 : 1; }

    // ---- life ----
    // Puts the unit on a floor's cell, completes its look and starts it standing; the three
    // role parameters go to `init_role`.
    void init(int32_t type, int32_t floor, int32_t cell_x, int32_t cell_y, const UnitAppearance& look,
              int32_t role_1, int32_t role_2, int32_t role_3);
    // Releases what the unit holds (its cells stay while the application quits); a second
    // call finds nothing left and only resets the state.
    void deinit() override;
    Floor* get_floor() const;
    // Whether it is on its way between two storeys (drawn on both): on a stair order and in one
    // of the climbing steps, not walking to the stairs, waiting or turning.
    bool is_changing_floor() const {
        const int32_t o = order.order_id, a = action.action_id;
        return (o == UnitOrder::USE_STAIR_UP || o == UnitOrder::USE_STAIR_DOWN) && a != 0 && a != UnitAction::WALK &&
               a != UnitAction::WAIT && a != UnitAction::TURN;
    }
    // The firm of its floor, null when none.
    Firm* get_firm() const;
    void fetch_anim_set();
    // At rest: order and pending order standing or seated, and a resting action.
    bool is_order_idle() const;
    bool is_seated_idle() const { return action.action_id == UnitAction::SEATED; }
    bool is_settling() const { return action.action_id == UnitAction::SETTLE; }
    // The action is one of the rest poses.
    static bool is_rest_action(int32_t action_id);
    // The frame's walking distance.
    static float get_base_walk_distance();

    // ---- items in use ----
    // Takes user slot `slot` of the item, or gives up this unit's slot on it.
    void set_item_user(int32_t item_recno, bool take, int32_t slot);
    bool is_item_taken(int32_t item_recno) const;
    // Takes the item off its floor (deleting it when it lies on none); the recno becomes 0.
    void release_item(int32_t* item_recno, bool remove_from_floor);
    // Moves a hand's items to its first slots, in order; how many it holds.
    int32_t count_left_hand_items() { return compact_hand(0); }
    int32_t count_right_hand_items() { return compact_hand(4); }
    int32_t compact_hand(int32_t first);

    // ---- held items ----
    // A hand letter as its attach code: 'r' 0 (the right-hand list), 'l' 1 (left hand), 'h' 3
    // (head), anything else 2 (carried in front). Codes 1-3 share the first list.
    static int32_t attach_code_of(char hand);
    static constexpr int32_t HELD_LIST_SIZE = 4;
    static constexpr int8_t FADE_STEPS = 10;
    // Takes an item of the table (`item_res` record) onto an attach point: the new item's
    // number, 0 when the record is not holdable or the list is full. The fade (tenths a step)
    // is kept within 1..10; 10, or a restaurant stepping its units in turn, shows it at once.
    int32_t attach_item(int32_t item_index, int32_t attach_code, int8_t fade, const float* offset = nullptr,
                        uint8_t keep = 0, float angle_z = 0, float angle_y = 0, float angle_x = 0);
    // A random item of the item type, the item of that name, the restaurant's tableware of
    // the type, or an item carried in front (putting down what was carried there first).
    int32_t hold_item(int32_t item_type, char hand, int8_t fade, const float* offset = nullptr, uint8_t keep = 0,
                      float angle_z = 0, float angle_y = 0, float angle_x = 0);
    int32_t hold_item_by_name(const char* item_name, char hand, int8_t fade, const float* offset = nullptr,
                              uint8_t keep = 0, float angle_z = 0, float angle_y = 0, float angle_x = 0);
    int32_t hold_tableware(int32_t item_type, int32_t attach_code, int8_t fade, const float* offset = nullptr,
                           uint8_t keep = 0, float angle_z = 0, float angle_y = 0, float angle_x = 0);
    int32_t hold_carried_item(int32_t item_type, int8_t fade, const float* offset = nullptr, uint8_t keep = 0,
                              float angle_z = 0, float angle_y = 0, float angle_x = 0);
    // The last held item of the type, the first list before the right hand; its hand is 'l'
    // for the first list and 'r' for the right hand.
    bool find_held_item(int32_t item_type, int32_t& item_recno, char& hand);
    // Puts one item down: at once when the fade is -10 or more or the restaurant steps its
    // units in turn, else it fades out first. A kept item stays unless forced.
    void release_held_item(int32_t item_recno, int32_t attach_code, int32_t fade, bool force);
    // The items of a hand's list, of one item type in it, of both lists (right hand first),
    // or carried in front (all of them, or the one numbered).
    void release_hand(char hand, int32_t fade, bool force);
    void release_held_kind(int32_t item_type, char hand, int32_t fade, bool force);
    void release_all_held_items(int32_t fade, bool force);
    void release_front_items(int32_t item_recno, int32_t fade, bool force);
    // Gives the held item back to the item array: its actor off the skeleton and out of the
    // view, the item deleted, its slot emptied and the list closed up.
    void put_down_held_item(int32_t item_recno);
    void free_morphs() {
        morphs.clear();
        morph_buffer.clear();
        flags &= uint8_t(~FLAG_MORPH_ACTIVE);
    }
    void free_custom_counters() { cani_counters.clear(); }

    // ---- appearance ----
    // Completes the look when the unit is initialised: a customer takes its visitor's look;
    // otherwise a missing head and body are picked for its type and model class.
    void pick_appearance();
    // Puts on the body of a uniform (`uniform_res` record, 0 none) for the unit's gender; the
    // textures stay.
    void put_on_uniform(int32_t uniform);
    // 1 male, 2 female: classes 1-5 and 11 are men, 6-10 women, any other class as its
    // model-class record says.
    static int32_t gender_of_kind(int32_t model_class);
    int32_t get_gender() const { return gender_of_kind(appearance.model_class); }
    bool uses_unique_model() const { return appearance.unique_model != 0; }
    // A chef with a model of its own.
    bool has_unique_model() const { return unit_type == TYPE_CHEF && uses_unique_model(); }
    bool is_base_model_class() const { return appearance.model_class == 1 || appearance.model_class == 6; }

    // ---- story characters ----
    // The story character the unit's unique model is (1-13), 0 for none; worked out once.
    int16_t get_character_id();

    // ---- placement on floors ----
    // Stands on the cell (z 0), holding its 2 x 2 block there.
    void set_location(int32_t floor, int32_t cell_x, int32_t cell_y);
    // Moves to a cell of any floor (-1, -1 keeps its cell), falling back to the nearest free
    // block in the same room, then a random one in it; false, and nothing changed, when none.
    bool move_to_floor(int32_t floor, int32_t cell_x, int32_t cell_y);
    // The block itself: take it at world x, y (releasing the one held) and give it up.
    void move_reservation(int32_t world_x, int32_t world_y);
    void release_cells();
    void release_cells_if_held() {
        if (flags & FLAG_CELLS_RESERVED) release_cells();
    }
    void reserve_cells_at(int32_t cell_x, int32_t cell_y);
    // The room of its floor holding its cell.
    void update_floor_cell();
    int32_t cell_x() const { return int32_t(x / CELL_SIZE); }
    int32_t cell_y() const { return int32_t(y / CELL_SIZE); }
    // A dining chair whose front place is blocked is sat on from the back; any other item is
    // a data fault that stops the program.
    bool must_sit_from_back(const ItemRef& seat);

    // ---- facing ----
    // On an even 8-way direction, faces the opposite one; a diagonal stays as it is.
    void turn_around();
    // Faces the other unit; nothing for itself, a missing unit, one on another floor or one
    // standing exactly here.
    void face_unit(int32_t other);
    // Turns the head towards the other unit, at most 45 degrees either way; false when
    // nothing was done (the same cases as `face_unit`).
    bool turn_head_to_unit(int32_t other);
    void set_head_target_x(float radians) { head_target[0] = radians; }

    // ---- animation and attached actors ----
    // The unit's body actor in the views' actor array, null when it has none.
    Actor* get_actor() const;
    // Starts the action's animation on the actor (not again while the same one has time
    // left, unless a custom animation's item changed).
    void set_animation(int32_t action_id, uint32_t start, int32_t loop, Actor* actor);
    // What the views' refresh calls each frame: the current action's animation on the body.
    void set_animation(Actor* actor, uint32_t now);
    float get_anim_remaining(const Actor* actor) const;
    float get_anim_length() const;
    bool is_action_anim_done() const;
    // The bone of attach point 1-4 (head, left hand, right hand, in front); 0 outside.
    int32_t get_attach_bone(int32_t point);
    // Hangs an actor on the bone of an attach point (0: the body's root) at an offset turned
    // by three angles (about z, then the local y, then the local x).
    void attach_actor(Actor* actor, int32_t point, const float offset[3], const float angles[3]);
    // The views update the unit's actor now.
    void refresh_actor();
    void refresh_actors(); // rebuilt now by the view showing it (a firm's units: the city view)
    void add_item_anim(int32_t item, int32_t anim_id);
    void remove_item_anim(int32_t n); // 1-based; later entries move down
    void clear_item_anims();
    int32_t count_item_anims() const; // entries whose item exists
    ItemAnim* get_item_anim(int32_t n) {
        return n >= 1 && n <= item_anim_count ? &item_anims[n - 1] : nullptr;
    }
    // Poses an item actor near the unit: the animation of the item it uses, or the dining
    // chair sliding while the unit sits down or stands up.
    void sync_item_actor(Actor* actor);
    // The time left of an animation running from `start` to `end` (its clip times) after
    // `elapsed`: its length is ceil(end - start + 0.5), and a looping one wraps.
    static float anim_remaining(float start, float end, float elapsed, bool loop);
    // Where a dining chair stands while its user sits down or stands up: the offset from its
    // place and its turn (degrees) at fraction p of animation `anim_id`; false for the others.
    static bool chair_slide(int32_t anim_id, float p, float& dx, float& dy, float& turn);
    // A text over the head, in the view that shows the unit; offset moves along the head
    // bone's axes, screen_offset on the screen; the font is drawn at the scale given.
    void draw_text_over_head(Font2D* font, const char* text, uint32_t colour, const float offset[3],
                             const int32_t screen_offset[2], bool centre, float scale = 1.0f);

    // ---- actions ----
    // Ids with rules of their own: 0 to 506.
    static constexpr int32_t ACTION_COUNT = 507;
    // Makes the action the current one. For a walk a nonzero argument queues its target as a
    // waypoint (a full queue refuses the walk: the action before stays, the path and the
    // waypoints are cleared); for the wait it is the wait's length in ms.
    void set_action(const UnitAction& new_action, int32_t arg);
    // Waits `duration` ms where the walk stands, keeping the walk's target.
    void set_wait(int32_t duration);
    // The frame's check of the action: 1 finished (or a loop may end now), 0 going on, 2 the
    // walk or wait set a new action itself.
    int32_t process_action();
    // Whether the action may be broken off for the order: 0 not, 1 a closing action started
    // (the order waits), 2 it may be dropped now. A test changes nothing.
    int32_t stop_action(int32_t new_order_id, bool test_only);
    bool is_rest_action() const { return is_rest_action(action.action_id); }
    // Taking or holding a seat (settling or seated at rest).
    bool in_seat_action() const { return is_settling() || is_seated_idle(); }
    // Busy at the place already: seated, or on the stairs it was sent up or down.
    bool is_busy_in_place() const;
    static ByteAngle get_turn_step() { return ByteAngle(32); }
    // One frame of the stair action: 1 once its point is reached (or the storey changed), 0
    // while moving or turning.
    int32_t process_stairs();
    // The timed meal and toast: 1 once the time is over and the animation has played out; on
    // the way the place setting shows the stage of the meal.
    int32_t check_eating_progress();
    int32_t check_drinking_progress();
    int32_t reserve_seat_cells();
    // The stop rule's way off a seat: the stand-up order of the seat method takes over, and the
    // order asked for waits until the unit stands.
    void begin_stand_up(ItemRef& seat);
    // Story character 1 carries its prop (item type 78) in the left hand while it rests.
    static constexpr int32_t STORY_PROP_ITEM_TYPE = 78;
    bool holds_item_type(int32_t item_type) const;
    void update_story_prop(bool wants_prop);

    // ---- walking ----
    // The processor profiler's sections of the walk.
    static constexpr int32_t PROFILE_PROCESS_MOVE = 135, PROFILE_PROCESS_WAIT = 136,
                             PROFILE_CAN_MOVE_BACK = 137, PROFILE_PATH_SEARCH = 138;
    static constexpr int32_t MAX_WALK_RETRIES = 5;
    static constexpr float MAX_WALK_STEP = 15.0f;
    // The frame's walking distance, and the same capped at the largest step.
    float get_walk_speed();
    float get_walk_step() { return std::min(get_walk_speed(), MAX_WALK_STEP); }
    // One frame of the walk by `step`: 0 walking, 1 arrived at the last waypoint, 2 a wait or
    // the idle action was set instead.
    int32_t process_move(float step);
    // One frame of the wait: 0 waiting, 2 walking again, re-planned or given up.
    int32_t process_wait();
    // A free cell behind the unit to step back to.
    bool can_move_back(int32_t& out_x, int32_t& out_y);
    // Whether the unit's 2 x 2 block fits at the cell (floor -128: its own), counting the
    // cells it holds as free.
    bool can_stand_at(int32_t cell_x, int32_t cell_y, int32_t floor);
    static bool is_block_free(int32_t floor, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    // Marks the rectangle's cells held (mode 2) or free (mode 1) by their current type.
    static void mark_cells(int32_t floor, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t mode);
    // Flags at most four units holding cells of the 2 x 2 block at the cell to step aside.
    void ask_blockers_to_step_aside(int32_t cell_x, int32_t cell_y);
    // The block's origin cell for a step to (nx, ny) towards point (tx, ty) (1/16-cell units).
    void choose_block(float nx, float ny, int32_t tx, int32_t ty, int32_t& bx, int32_t& by) const;
    bool push_waypoint(int32_t cell_x, int32_t cell_y);
    // Waypoint i (1-based), null outside 1 to `waypoint_count`.
    const int16_t* get_waypoint(int32_t i) const {
        return i >= 1 && i <= waypoint_count ? waypoints[i - 1] : nullptr;
    }
    void remove_waypoint(int32_t i);
    void clear_waypoints() { waypoint_count = 0; }
    void clear_path() { path_index = path_cost = 0; }
    // Searches a path from its block to the cell and keeps it; the search's outcome, and
    // whether a path was kept.
    bool search_path(int32_t cell_x, int32_t cell_y, bool* found = nullptr);
    void set_path_params() const;
    // Point n of the path, in cells.
    int32_t path_x(int32_t n) const { return int16_t(uint32_t(path_points[size_t(n)]) & 0xFFFF); }
    int32_t path_y(int32_t n) const { return int16_t(uint32_t(path_points[size_t(n)]) >> 16); }

    // ---- orders ----
    // 0 refused, 1 queued, 2 started.
    int32_t set_order(const UnitOrder& new_order);
    // The frame's order step, after the task step.
    void process_order();
    // Ends the order: ok 1 completed, 0 failed (a failure drops the queued order as well).
    void end_order(int32_t ok);
    // Starts the queued order once the unit rests (idle or seated idle).
    void start_pending_order();
    // The rest order: seated or standing.
    UnitOrder rest_order() const {
        return UnitOrder(is_seated() ? UnitOrder::SEATED : UnitOrder::STOP, 0, 0, 0, 0);
    }
    // 1 at the order's place (the begin handler may run), 0 when a walk or a door order was
    // started instead.
    int32_t prepare_order(ItemRef& item);
    // The use location of the item at the cell with the best path to it; true when a path
    // was kept.
    bool choose_use_spot(int32_t cell_x, int32_t cell_y, ItemRef& item, int32_t& spot_x, int32_t& spot_y,
                         int32_t order_id);
    // 0 no door in the way, 1 a door (its item written to `use_item_2`), 2 no way out.
    uint8_t find_door_on_way(int32_t cell_x, int32_t cell_y, int32_t& door);
    void call_order_begin(int32_t order_id, ItemRef& item);
    int32_t call_order_process(int32_t order_id);
    // The handlers of order numbers the order table gives no handlers of their own: the order
    // ends well at once.
    void begin_order_unwritten(ItemRef& item);
    int32_t process_order_unwritten();
    // Rest, stop and move orders (0-3) and the scripts' temporary pose (123).
    void begin_stop(ItemRef& item);
    int32_t process_stop();
    void begin_seated(ItemRef& item);
    int32_t process_seated();
    void begin_sit_awhile(ItemRef& item);
    int32_t process_sit_awhile();
    void begin_move(ItemRef& item);
    int32_t process_move_order();
    void begin_temp(ItemRef& item);
    int32_t process_temp();
    // Taking a seat (front, back, booth; each turns to the seat first) and leaving it.
    void begin_sit(ItemRef& seat);
    int32_t process_sit_front();
    int32_t process_sit_back();
    int32_t process_sit_booth();
    void begin_stand_up_front(ItemRef& seat);
    int32_t process_stand_up_front();
    void begin_stand_up_back(ItemRef& seat);
    int32_t process_stand_up_back();
    void begin_stand_up_booth(ItemRef& seat);
    int32_t process_stand_up_booth();
    // Seated now: settling a while for a task (0), else seated at rest at once (1).
    int32_t settle();
    // Sits on the seat's cell, moved by its facing.
    void place_on_seat(const ItemRef& seat);
    // The unit's break from standing idle: its unique model's idle and break actions.
    static constexpr int32_t NO_IDLE_ACTION = -1;
    bool get_order_item_ref(ItemRef& item) const;
    int32_t order_sit(const ItemRef& seat, int16_t param);
    int32_t order_stand_up();
    // A free item of the class and type (0: any; both 0 finds nothing) over the restaurant's
    // floors, one floor or one room: the first, or one picked at random.
    int32_t find_free_item(int32_t item_class, int32_t item_type, ItemRef& item, bool random_pick);
    int32_t find_free_item_on_floor(int32_t item_class, int32_t item_type, int32_t floor, ItemRef& item,
                                    bool random_pick);
    int32_t find_free_item_in_room(int32_t item_class, int32_t item_type, int32_t room, ItemRef& item,
                                   bool random_pick);

    // ---- inventory ----
    // The inventory is reached through the player view, else through the chef view.
    bool has_inventory() { return as_player() || as_chef(); }
    // Adds to the entry of the same kind, record, quality and owner (its price becoming the
    // quantity-weighted mean) or makes a new one; the entry's number, 0 when the unit
    // already holds 100 entries.
    int32_t add_inventory_item(int16_t kind, int16_t id, float quantity, int16_t quality, float price);
    // Entry n of the unit's list (1-based) is deleted; a chef's dishes let go of the chef
    // first.
    void remove_inventory_item(int32_t n);
    // Entry n of the unit's list, null outside it.
    InventoryEntry* get_inventory_item(int32_t n);
    bool has_inventory_quantity(int32_t n, float amount);
    // Takes the amount off entry n; the entry, null when there is none.
    InventoryEntry* consume_inventory_item(int32_t n, float amount);
    // The position of an entry in the list, 0 when it is not the unit's.
    int32_t inventory_position(const InventoryEntry* entry) const;
    int32_t inventory_count() const { return int32_t(inventory.size()); }
    // Removes every inventory entry, from the last to the first.
    void del_all_inventory();

    // ---- stairs, doors, restroom, meals, drinks and the service orders ----
    // Moves to the restaurant's storey (1 the ground storey) at the cell, as `move_to_floor`;
    // false when the restaurant has no such storey or no room there.
    bool move_to_firm_floor(int32_t storey, int32_t cell_x, int32_t cell_y);
    // The room door whose passer count this unit raised, 0 none; every way out of the pass
    // (its end, a failure, a break-off, the unit going) lowers it once.
    int32_t passing_door = 0;
    void begin_door_pass(int32_t door);
    void end_door_pass();
    void begin_stair(ItemRef& item);
    int32_t process_stair();
    void begin_pass_door(ItemRef& item);
    int32_t process_pass_door();
    void begin_use_toilet(ItemRef& item);
    int32_t process_use_toilet();
    void begin_use_sink(ItemRef& item);
    int32_t process_use_sink();
    void begin_wait_too_long(ItemRef& item);
    int32_t process_wait_too_long();
    // The seated pastimes, the celebration's gestures, the avatar's gestures and the talks
    // (UnitPastimeOrders.cpp).
    void begin_notebook(ItemRef& item);
    int32_t process_notebook();
    void begin_organiser(ItemRef& item);
    int32_t process_organiser();
    void begin_phone(ItemRef& item);
    int32_t process_phone();
    void begin_host_gesture(ItemRef& item);
    int32_t process_host_gesture();
    void begin_guest_gesture(ItemRef& item);
    int32_t process_guest_gesture();
    void begin_gesture(ItemRef& item);
    int32_t process_wave();
    int32_t process_win();
    int32_t process_lose();
    void begin_stand_talk(ItemRef& item);
    int32_t process_stand_talk();
    void begin_sit_talk3(ItemRef& item);
    int32_t process_sit_talk3();
    // The story characters' cut-scene orders 63 to 98 but 71 (UnitStoryOrders.cpp).
    static bool is_story_order(int32_t order_id);
    void begin_story_order(ItemRef& item);
    int32_t process_story_order();
    // The standing talk's action for story character k (0 none) and variant v; a unit of a
    // chef's unique model that is no story character talks as a chef.
    static int32_t choose_stand_talk(int32_t k, int32_t v, bool chef_model);
    void begin_eat_knife_fork(ItemRef& item);
    int32_t process_eat_knife_fork();
    void begin_eat_fork(ItemRef& item);
    int32_t process_eat_fork();
    void begin_eat_soup(ItemRef& item);
    int32_t process_eat_soup();
    void begin_sit_drink(ItemRef& item);
    int32_t process_sit_drink();
    void begin_sit_talk(ItemRef& item);
    int32_t process_sit_talk();
    void begin_drink_style(ItemRef& item);
    int32_t process_drink_style();
    void begin_take_order(ItemRef& item);
    int32_t process_take_order();
    void begin_place_order(ItemRef& item);
    int32_t process_place_order();
    void begin_take_bill(ItemRef& item);
    int32_t process_take_bill();
    void begin_pay_bill(ItemRef& item);
    int32_t process_pay_bill();
    void begin_greeting(ItemRef& item);
    int32_t process_greeting();
    void begin_greeted(ItemRef& item);
    int32_t process_greeted();
    // Food from the kitchen to the chair and dishes back: taking food, serving, clearing,
    // pouring water, washing up, the dishwasher, and taking food out of or putting it into a
    // food lift.
    void begin_take_food(ItemRef& item);
    int32_t process_take_food();
    void begin_serve_food(ItemRef& item);
    int32_t process_serve_food();
    void begin_collect_dish(ItemRef& item);
    int32_t process_collect_dish();
    void begin_pour_water(ItemRef& item);
    int32_t process_pour_water();
    void begin_wash_dish(ItemRef& item);
    int32_t process_wash_dish();
    void begin_load_dishwasher(ItemRef& item);
    int32_t process_load_dishwasher();
    void begin_take_from_lift(ItemRef& item);
    int32_t process_take_from_lift();
    void begin_put_into_lift(ItemRef& item);
    int32_t process_put_into_lift();

    // ---- what the event scripts and the views ask of a unit ----
    // Its record in `staff_res` (0 none); its shown name is held with its lists above.
    int32_t staff_id = 0;
    // The place its floor is; null on a restaurant storey or without a floor.
    Place* get_place() const;
    // The site (occupier number) of the firm on whose floor it stands, 0 when none.
    int32_t get_firm_site() const;
    // A customer's random-customer record (through its visitor), 0 for none or another unit.
    int32_t get_visitor_link();
    UnitAccessory accessory;
    int16_t room_id = 0;         // the room under the unit
    uint8_t move_count[2] = {};  // the two movement counters
    uint32_t relight_time = 0;   // display-clock ms of its actors' last light choice
    // What the views' actor refresh draws of its look: the texture put on the body (0 none)
    // and the head hung from the head bone, both only for a unit of head and body.
    int16_t get_head_variant() const { return appearance.unique_model ? 0 : appearance.body_texture_1; }
    int16_t get_accessory_model() const { return appearance.unique_model ? 0 : appearance.head; }
    bool is_customer() const { return unit_type == TYPE_CUSTOMER; }
    // Carrying to a table: task 10 or 12 at a step other than 0, 11, 18 and 20.
    bool is_serving() const {
        const int32_t step = task.task_step;
        return (task.task_id == 10 || task.task_id == 12) && step != 0 && step != 11 && step != 18 &&
               step != 20;
    }
    // What a drawn body runs: a customer's own step.
    void customer_drawn() {}

    bool is_seated() const { return (flags & FLAG_SEATED) != 0; }
    // The script's speaker name: empty for a unit nobody names.
    const char* get_name() const { return name.c_str(); }
    // ---- custom animations (UnitCustomAnim.cpp)
    // Runs a group of `cust_anim_res` on the unit under the custom order: the cursor on the
    // group's first statement and value, one repeat counter per Goto; the order's answer
    // (0 refused, 1 queued, 2 started).
    int32_t start_custom_animation(int32_t group);
    // Passes through the rest of the sequence at once (at most 100 runs); 1 when it ended, 0
    // for a unit on no group.
    int32_t skip_custom_animation();
    // The animation the current value plays (a Sequence or a Stop), null for any other.
    const char* get_custom_anim_name() const;
    // One interpreter run of at most 100 steps, until a Sequence or a Stop is current or
    // nothing is left; `advance_first` moves past the current value first.
    void run_custom_animation(bool advance_first);
    // After a run: a Sequence plays (0), a Stop holds its pose (1), the end stands (1).
    int32_t finish_custom_step();
    void begin_custom_animation(ItemRef& item);
    int32_t continue_custom_animation();
    void advance_custom_cursor();
    void next_custom_statement();
    // The repeat counter of a Goto statement, null when the unit has none for it.
    int32_t* find_custom_counter(int32_t statement);
    bool jump_custom_goto(const CustAnimValue& first);

    // What a restaurant's tick asks: the per-frame step (recorded), the visitor it came in as
    // (0 none) with the road piece its walker came from, and whether it stood in the entrance
    // approach.
    int32_t visitor_id = 0;
    int32_t road_piece_id = 0;
    uint8_t at_entrance = 0;
    // The frame's step: pre-step, the role's pre-step, the task, the order and action, the
    // morphs and the post-step, ending as soon as the unit is marked deleted.
    void process();
    void pre_process();
    void post_process();
    // Held items fade in and out by the frame's game time (times the speed once more); one
    // that has faded out is put down.
    void fade_held_items();
    // Turns the head towards its target at a fixed rate of game time.
    void ease_head_angles();
    // ---- morph scripts (UnitMorph.cpp)
    // The keys of "SCRIPT\UNIT\" + name + ".txt" appended as morph instances; false when the
    // script does not exist.
    bool load_morph_script(const char* name);
    // The scripts of the unit's look: a head whose face can move takes the talking face that
    // the conversation scripts start ("morph_start") while the unit speaks; any other look
    // none. Made with the look, so the instances of an earlier look go.
    static constexpr const char* FACE_SCRIPT = "TALK";
    void load_look_morphs();
    void add_morph_key(const char* script, const MorphKey& key);
    int32_t morph_count() const;
    MorphInstance* get_morph(int32_t n); // from 0, null outside
    // Every instance starts now; a loop starts them again once all have ended.
    void start_morphs(int32_t loop);
    void stop_morphs();
    // The frame's step: instances past their key end; a loop starts again.
    void process_morphs();
    // The current key's weights (after the previous key's) on the actor's morph targets, by
    // name; `morph_buffer` keeps them for the targets of its first morph set.
    void apply_morphs(Actor* actor);
    const MorphInstance* current_morph(const MorphInstance** previous);
    // A step of the unit's own between its pre-step and its role's: none so far.
    void unit_hook() {}
    static constexpr float HEAD_TURN_PER_MS = 0.0007853982f;
    static constexpr float FADE_PER_MS = 0.255f;
    bool is_at_entrance() const { return at_entrance != 0; }

    // What the place scripts do with a unit.
    static constexpr int32_t ARROW_ITEM_TYPE = 87;
    // The held arrow item takes the colour; nothing without an arrow.
    void set_arrow_colour(uint8_t blue, uint8_t green, uint8_t red, uint8_t alpha);
};

// The story characters' codes: the code of character id (1-13), null outside; the id of a
// name (case ignored; a name starting with character 9's code is character 9), 0 for none.
const char* story_character_code(int32_t id);
int32_t story_character_id_by_name(const char* name);
