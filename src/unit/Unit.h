#pragma once
// A person inside a restaurant or another place: customers, staff, performers, the player's
// avatar and the story characters. The roles (src/people/) derive from it and answer their
// casts; everything all of them share stands here: identity, place, look, the items held and
// the inventory.
#include "core/ByteAngle.h"
#include "core/CallLog.h"
#include "scene/WorldObject.h"
#include "unit/InventoryEntry.h"
#include "unit/UnitAppearance.h"
#include "unit/UnitOrder.h"

#include <cstdint>
#include <string>
#include <vector>

class Actor;
class AnimDef;
class Firm;
class Floor;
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

class Unit : public WorldObject {
public:
    static constexpr uint8_t TYPE_CUSTOMER = 1;
    static constexpr uint8_t TYPE_CHEF = 2;

    static constexpr int32_t TYPE_PLAYER = 12;
    static constexpr int32_t TYPE_STORY = 13;
    static constexpr int32_t STORY_CHARACTER_COUNT = 13;
    static constexpr int32_t STORY_CHARACTER_CODE_LEN = 20;
    static constexpr int32_t MALE = 1, FEMALE = 2;

    int32_t recno = 0;
    uint8_t unit_type = 0; // 1 customer, 2 chef, ...
    int32_t staff_id = 0;  // record in `staff_res`, 0 none
    int16_t firm_site = 0; // the site of the firm on whose floor it stands, 0 when none
    ByteAngle dir{0};      // facing: 256 steps a turn
    // World position on its floor; a cell is 16 units (`position` is the same three floats).
    union {
        struct {
            float x, y, z;
        };
        float position[3] = {};
    };
    float head_angle[3] = {};  // current head turn about x, y, z (radians)
    float head_target[3] = {}; // wanted head turn

    // Cached story character: negative until worked out, 0 an ordinary unit, else 1 to 13.
    int16_t character_id = -1;
    // 0 not initialised (or deinitialised), 255 initialised, anything else placed and waiting
    // for its next pre-step to be initialised.
    uint8_t init_state = 0;
    UnitAppearance appearance;
    // Set by the unit array for the units it made and so deletes; units a caller lists
    // itself stay the caller's.
    uint8_t array_owned = 0;

    Unit() = default;
    // A unit still initialised gives back what it holds as it goes.
    virtual ~Unit() {
        if (init_state) Unit::deinit();
    }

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
    virtual void ensure_default_task() {}
    virtual void task_begin() {}
    virtual void task_end() {}
    virtual void task_process() {}
    virtual void task_event(int32_t) {}
    virtual void update_pose() {}
    virtual void role_hook_a() {}
    virtual void role_hook_b() {}
    virtual void role_hook_c() {}

    // 0 not initialised, 1 initialisation pending, 2 initialised.
    uint8_t get_init_state() const { return init_state == 0 ? 0 : init_state == 255 ? 2 : 1; }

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

    // What the event scripts address a unit by: its shown name, the place its floor
    // belongs to (null on a city floor), its seated state, the restaurant it belongs to
    // and its actors.
    std::string name;
    Place* place = nullptr;
    Firm* firm = nullptr;
    Actor* main_actor = nullptr;
    Actor* second_actor = nullptr;
    // Its actors in the views' actor array (0 none): the body and the accessory.
    int32_t actor_recno = 0;
    int32_t actor_aux = 0;
    UnitAccessory accessory;
    int16_t room_id = 0;        // the room under the unit
    uint8_t move_count[2] = {}; // the two movement counters
    uint32_t relight_time = 0;  // display-clock ms of its actors' last light choice
    // Items held: left hand in slots 1-4, right hand in 5-8 (item numbers, 0 empty).
    static constexpr int32_t HAND_SLOTS = 8;
    int32_t hand_items[HAND_SLOTS] = {};
    // Moves a hand's items to its first slots, in order; how many it holds.
    int32_t count_left_hand_items() { return compact_hand(0); }
    int32_t count_right_hand_items() { return compact_hand(4); }
    int32_t compact_hand(int32_t first) {
        int32_t n = 0;
        for (int32_t i = first; i < first + 4; ++i)
            if (hand_items[i]) hand_items[first + n++] = hand_items[i];
        for (int32_t i = first + n; i < first + 4; ++i)
            hand_items[i] = 0;
        return n;
    }
    int32_t cust_anim_value = 0; // the custom animation's current value in `cust_anim_res`
    int32_t visitor_link = 0;    // a customer's random-customer record, 0 none

    // ---- what the views' actor refresh reads (its position is the base's, floor-local) ----
    int16_t head_variant = 0;    // `model_res` texture record put on the body, 0 none
    int16_t accessory_model = 0; // `model_res` body record of the accessory, 0 none
    uint8_t accessory_kind = 0;  // the accessory model's kind byte
    // How each hand slot's item hangs on the unit.
    struct HandAttach {
        uint8_t kind = 0;  // 1-3, 0 none
        uint8_t state = 0; // 2: put down at a table while serving
        float offset[3] = {};
        float values[3] = {};
    };
    HandAttach hand_attach[HAND_SLOTS];
    uint32_t animation_time = 0; // when its action's animation was last (re)started
    bool is_customer() const { return unit_type == TYPE_CUSTOMER; }
    int16_t task_step = 0; // the step within `task_id`
    // Carrying to a table: task 10 or 12 at a step other than 0, 11, 18 and 20.
    bool is_serving() const {
        return (task_id == 10 || task_id == 12) && task_step != 0 && task_step != 11 && task_step != 18 &&
               task_step != 20;
    }
    // What a drawn body runs: a customer's own step and the morph script's step.
    void customer_drawn() {}
    void morph_step() {}
    // Starts (or keeps) the current action's animation on the actor.
    void set_animation(Actor*, uint32_t time) { animation_time = time; }
    // Hangs an actor on the unit in an attach mode at an offset.
    void attach(Actor* actor, int32_t mode, const float offset[3], const float values[3]);
    void refresh_actors(); // rebuilt now by the view showing it (a firm's units: the city view)

    bool is_seated() const { return (flags & FLAG_SEATED) != 0; }
    Firm* get_firm() const { return firm; }
    // The script's speaker name: empty for a unit nobody names.
    const char* get_name() const { return name.c_str(); }
    // 0 refused, 1 queued, 2 started.
    int32_t set_order(const UnitOrder& order) {
        call_log.add("Unit::set_order(%d, %d, %d, %d, %d, %d)", recno, order.order_id, order.target, order.x,
                     order.y, order.extra);
        return 0;
    }
    // Runs a group of `cust_anim_res` on the unit under the custom order; the order's answer
    // (0 refused, 1 queued, 2 started).
    int32_t start_custom_animation(int32_t group) {
        call_log.add("Unit::start_custom_animation(%d, %d)", recno, group);
        return 0;
    }
    void end_custom_animation() { call_log.add("Unit::end_custom_animation(%d)", recno); }
    // Removes every inventory entry, from the last to the first.
    void del_all_inventory();

    // What a restaurant's tick asks: the per-frame step (recorded), the flag asking for another
    // walking step in the same frame, the visitor it came in as (0 none) with the road piece its
    // walker came from, and whether it stood in the entrance approach.
    uint8_t action_frame_flag = 0;
    int32_t visitor_id = 0;
    int32_t road_piece_id = 0;
    uint8_t at_entrance = 0;
    void process() { call_log.add("Unit::process(%d)", recno); }
    bool is_at_entrance() const { return at_entrance != 0; }
    // This frame's walking distance; set by the frame until units walk.
    inline static float base_walk_distance = 0;
    static float get_base_walk_distance() { return base_walk_distance; }

    // What the place scripts do with a unit.
    static constexpr int32_t ARROW_ITEM_TYPE = 87;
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
    };
    uint8_t flags = 0;
    int32_t held_item_type = 0; // of the item in the right hand, 0 none
    void set_script(const char* script) { call_log.add("Unit::set_script(%d, %s)", recno, script); }
    void end_tasks(int32_t force) { call_log.add("Unit::end_tasks(%d, %d)", recno, force); }
    bool can_talk_now() const { return false; }
    void set_arrow_colour(uint8_t blue, uint8_t green, uint8_t red, uint8_t alpha) {
        call_log.add("Unit::set_arrow_colour(%d, %d, %d, %d, %d)", recno, blue, green, red, alpha);
    }

    // What the event scripts' orders, tasks and looks read and give: the order step's idle
    // states, the current task, the position on the floor plane and the head-look angles.
    uint8_t order_idle = 1;
    uint8_t seated_idle = 0;
    int32_t task_id = 0;

    bool is_order_idle() const { return order_idle != 0; }
    bool is_seated_idle() const { return seated_idle != 0; }
    void morph_start(int32_t now) { call_log.add("Unit::morph_start(%d, %d)", recno, now); }
    void morph_end() { call_log.add("Unit::morph_end(%d)", recno); }
    int32_t set_task(int32_t id, int32_t state) {
        call_log.add("Unit::set_task(%d, %d, %d)", recno, id, state);
        return 0;
    }
    void end_task() { call_log.add("Unit::end_task(%d)", recno); }
    // Holds the unit with that order; `resume` gives back what it did before.
    int32_t pause(const UnitOrder& order) {
        call_log.add("Unit::pause(%d, %d, %d, %d, %d, %d)", recno, order.order_id, order.target, order.x,
                     order.y, order.extra);
        return 0;
    }
    void resume() { call_log.add("Unit::resume(%d)", recno); }
    // ---- life ----
    static constexpr int32_t PATH_CAPACITY = 10;
    static constexpr int32_t CELL_SIZE = 16;
    static constexpr uint8_t CELL_OPEN = 1, CELL_UNIT = 2;
    int16_t room_recno = 0;               // the room of its floor it stands in, 0 none
    int16_t walk_x16 = -1, walk_y16 = -1; // origin of its reserved 2 x 2 block, -1 none
    int16_t pending_anim_id = 0, pending_anim_frame = 0;
    uint8_t pending_anim_flag = 0;
    int32_t idle_since = 0; // game ms
    int32_t action_id = 0;  // 0 stand
    int32_t carried_item_1 = 0, carried_item_2 = 0;
    int32_t use_item = 0, use_item_2 = 0, use_item_3 = 0, use_item_4 = 0, use_item_5 = 0;
    std::vector<int32_t> path_points; // two 16-bit cells a point
    int16_t path_capacity = 0;
    int32_t path_index = 0, path_cost = 0;
    std::vector<uint8_t> morphs;       // running morph instances
    std::vector<uint8_t> morph_buffer; // applied morph weights
    std::vector<int32_t> cani_counters;

    // Puts the unit on a floor's cell, completes its look and starts it standing; the three
    // role parameters go to `init_role`.
    void init(int32_t type, int32_t floor, int32_t cell_x, int32_t cell_y, const UnitAppearance& look,
              int32_t role_1, int32_t role_2, int32_t role_3);
    // Releases what the unit holds (its cells stay while the application quits); a second
    // call finds nothing left and only resets the state.
    void deinit() override;
    Floor* get_floor() const;
    // The animation set of its model class.
    AnimDef* anim_set = nullptr;
    void fetch_anim_set();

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

    // What `init` and `deinit` ask of the parts owned by later work: holding and putting down
    // items, the morphs and the custom-animation counters. Each clears what it owns.
    void hold_item(int32_t item_type, int32_t hand, uint8_t flag);
    void release_all_held_items(int32_t code, uint8_t flag);
    void release_item(int32_t* item_recno, bool remove_from_floor);
    void set_item_user(int32_t item_recno, bool take, int32_t slot);
    void free_morphs() {
        morphs.clear();
        morph_buffer.clear();
        flags &= uint8_t(~FLAG_MORPH_ACTIVE);
    }
    void free_custom_counters() { cani_counters.clear(); }

    // ---- animation ----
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
    void add_item_anim(int32_t item, int32_t anim_id);
    void remove_item_anim(int32_t n); // 1-based; later entries move down
    void clear_item_anims() { item_anim_count = 0; }
    int32_t count_item_anims() const; // entries whose item exists
    ItemAnim* get_item_anim(int32_t n) {
        return n >= 1 && n <= item_anim_count ? &item_anims[n - 1] : nullptr;
    }
    // The time left of an animation running from `start` to `end` (its clip times) after
    // `elapsed`: its length is ceil(end - start + 0.5), and a looping one wraps.
    static float anim_remaining(float start, float end, float elapsed, bool loop);
    // Where a dining chair stands while its user sits down or stands up: the offset from its
    // place and its turn (degrees) at fraction p of animation `anim_id`; false for the others.
    static bool chair_slide(int32_t anim_id, float p, float& dx, float& dy, float& turn);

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

    // A staff member's own figures, and the full name a customer goes by.
    int8_t popularity = 0; // 0 to 100
    int32_t salary = 0;
    float morale = 0, target_morale = 0;
    std::string full_name;
    int32_t customer_status = 0; // a customer's: 0 starting, 1 waiting, 2 eating, 4 eaten, 8 leaving

    // Wages earned and not paid yet.
    float get_unpaid_wages() const {
        call_log.add("Unit::get_unpaid_wages(%d)", recno);
        return 0;
    }
    void set_popularity(int8_t value) {
        popularity = int8_t(value < 0 ? 0 : value > 100 ? 100 : value);
        call_log.add("Unit::set_popularity(%d, %d)", recno, popularity);
    }

    // What hiring, dismissing and hiding staff reads and sets: the floor it stands on and
    // the hidden flag.
    enum : uint8_t { FLAG_HIDDEN = 0x80 };
    int16_t floor_recno = 0; // in `floor_array`, 0 none

    // A customer's answers about its order list and its visit.
    bool has_been_served() const { // a dish (not a beverage) eaten
        call_log.add("Unit::has_been_served(%d)", recno);
        return false;
    }
    bool has_ordered_favourite() const {
        call_log.add("Unit::has_ordered_favourite(%d)", recno);
        return false;
    }
    // The truncated average score of the dishes scored, beverages counting 100 each when asked.
    int32_t get_average_score(int32_t beverages) const {
        call_log.add("Unit::get_average_score(%d, %d)", recno, beverages);
        return 0;
    }
    int32_t get_favourite_score() const {
        call_log.add("Unit::get_favourite_score(%d)", recno);
        return 0;
    }
    float get_satisfaction() const { // 0 to 100
        call_log.add("Unit::get_satisfaction(%d)", recno);
        return 0;
    }
    // The recipe position of the best scored eaten dish, and of the last eaten dish whose
    // recipe lacks an ingredient; 0 none.
    int32_t get_best_scored_dish() const {
        call_log.add("Unit::get_best_scored_dish(%d)", recno);
        return 0;
    }
    int32_t find_dish_missing_ingredient() const {
        call_log.add("Unit::find_dish_missing_ingredient(%d)", recno);
        return 0;
    }

    // The inventory of the avatar, the units the scripts add (the player view) and chefs.
    static constexpr int32_t MAX_INVENTORY = 100;
    uint8_t player_view = 0;
    int32_t staff_link = 0; // the player view's: the unit number of the staff member it stands for
    std::vector<InventoryEntry> inventory;
    inline static int16_t last_inventory_recno = 0;

    bool has_inventory() { return player_view || as_chef(); }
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
};

// The story characters' codes: the code of character id (1-13), null outside; the id of a
// name (case ignored; a name starting with character 9's code is character 9), 0 for none.
const char* story_character_code(int32_t id);
int32_t story_character_id_by_name(const char* name);
