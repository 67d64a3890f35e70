#pragma once
// A placed item, its kinds' casts, its user slots and its fades.
#include "scene/WorldObject.h"

#include <cstdint>
#include <vector>

class Light;
class Unit;

// The item's particle effect as a world object of its own: the owner of the effect's actor.
class ItemEffect : public WorldObject {
public:
    int32_t item_id = 0;
};

// What a lamp item keeps of the point lights the views give it.
struct ItemLightHolder {
    Light* sector_light = nullptr; // in its actor's sector
    Light* floor_light = nullptr;  // the copy in the sector of `floor_id`
    int32_t floor_id = 0;
    uint8_t colour[4] = {}; // red, green, blue, alpha
    float range = 0;
    float offset[3] = {}; // where its lights stand in the item's frame
};

class Item;
class ItemDoor;
class ItemDoorLeaf;
class ItemSeat;
class ItemDiningChair;
class ItemDiningTable;
class ItemStair;
class ItemTimedItem;
class ItemTableware;
class ItemDish;
class ItemMainTableware;
class ItemBench;
class ItemFoodLift;
class ItemLight;
class ItemTintedItem;
class ItemScreen;
class ItemStage;
class ItemStageProp;
struct ItemRef;

// One furnishing placed on a floor, in `item_array`. The views' handles keep the names the
// views use: `actor_id` is the item's actor, `emitter_id` its running particle effect,
// `user_unit_id` the unit using it and `room_id` the room that owns it.
class Item : public WorldObject {
public:
    static constexpr uint8_t REMOVING = 2; // `state_flags`: fading out before removal

    ItemEffect effect;        // the effect actor's owner
    int32_t effect_owner = 0; // the item's number, written when its effect starts
    int32_t emitter_id = 0;   // its running particle effect, 0 none
    int32_t item_set = 0;     // the placed item set it belongs to, 0 none
    int32_t recno = 0;
    int16_t floor = 0;   // `floor_array` number
    int16_t room_id = 0; // the room that owns it, 0 none
    int16_t item_class = 0, item_type = 0;
    int16_t item_id = 0;   // record of `item_res`
    uint8_t direction = 0; // 0, 2, 4 or 6
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int16_t spare_1 = 0;  // kept for the saved record
    float ground_z = 0;   // filled by the interior view
    int32_t actor_id = 0; // in the views' actor array, 0 none
    int32_t link = 0;
    int32_t spare_2 = 0;
    uint8_t alpha = 255; // 255 fully shown
    int32_t user_unit_id = 0;
    uint8_t state_flags = 0;
    std::vector<int16_t> user_slots; // unit numbers, 0 free
    int16_t user_slot_count = 0;
    char label[20] = {}; // a text a performer's script gave it

    char anim_name[20] = {};          // its own animation, set by a custom animation script
    int32_t actor2_id = 0;            // its second model's actor
    ItemLightHolder* light = nullptr; // set for lamps only

    Item() = default;
    virtual ~Item();
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    static constexpr int32_t BLOCK_SIZE = 77; // its own saved block
    static constexpr int16_t MAX_USER_SLOTS = 255;

    void init(int32_t id, int32_t dir, int32_t x, int32_t y);
    void deinit() override;
    // The saved record: the world object, the block, then the user slots. A damaged record
    // is refused with a message naming the file; the item is left as it was. The views'
    // handles are not taken from a file: the views make them again.
    int32_t write(File* file) override;
    int32_t read(File* file) override;
    // Takes what a template holds (position, record, rectangle, owners), not its slots,
    // actor or effect.
    void copy_from(const Item& from);
    virtual void on_create() {}
    virtual void on_delete() {}
    // Clears the user slots of units that are gone.
    virtual void reset();

    virtual ItemDoor* as_entrance_door() { return nullptr; }
    virtual ItemDoorLeaf* as_door_leaf() { return nullptr; }
    virtual ItemSeat* as_seat() { return nullptr; }
    virtual ItemDiningChair* as_dining_chair() { return nullptr; }
    virtual ItemDiningTable* as_dining_table() { return nullptr; }
    virtual ItemStair* as_stair() { return nullptr; }
    virtual ItemTimedItem* as_timed_item() { return nullptr; }
    virtual ItemTableware* as_tableware() { return nullptr; }
    virtual ItemDish* as_dish() { return nullptr; }
    virtual ItemMainTableware* as_main_tableware() { return nullptr; }
    virtual ItemBench* as_bench() { return nullptr; }
    virtual ItemFoodLift* as_food_lift() { return nullptr; }
    virtual ItemLight* as_light() { return nullptr; }
    virtual ItemTintedItem* as_tinted_item() { return nullptr; }
    virtual ItemScreen* as_screen() { return nullptr; }
    virtual ItemStage* as_stage() { return nullptr; }
    virtual ItemStageProp* as_stage_prop() { return nullptr; }
    // A stage receives the shadows of its performers and shows no tint or glow.
    bool is_stage() const { return const_cast<Item*>(this)->as_stage() != nullptr; }

    void get_ref(ItemRef& ref);
    // Whether that slot (or, with -1, any slot) holds a unit; a fading-out item is taken.
    virtual bool is_occupied(int32_t slot);
    // Puts the unit in that slot, or with -1 in a free slot drawn at random; the slot, or -1
    // when the item has none free (or the slot is out of range).
    int32_t take_user_slot(int32_t unit, int32_t slot);
    void free_user_slot(int32_t unit);
    int32_t find_user_slot(int32_t unit) const;
    Unit* get_user_unit() const;
    void set_label(const char* text);

    // Each frame: the fade toward shown or, while being removed, toward hidden.
    void update_alpha();
    // The alpha the actor shows: always 0 for the hidden types.
    uint8_t shown_alpha() const;
    // Whether the view draws it: with the view's restricted drawing on, only fully shown items
    // (and no doors, stairs or timed items while a restaurant is selected).
    bool is_drawn_in(const class BaseView* view) const;
    // Its actor shows the item's alpha (the hidden types none).
    void apply_alpha(class Actor* actor) const;
    // Its particle effect steps with the game, in the scene of the view showing its floor.
    void update_effect();
    // Materials textured with electricity show one of its three pictures, drawn each frame.
    static void flicker_electricity(class Plane* plane);
    // Its actor plays the animation of that action from its set.
    void play_action(class Actor* actor, int32_t action, uint32_t start_time, int32_t loop) const;
    // The heights it takes: its model's bounds raised by its mount or the surface it stands on.
    void get_height_range(float& lowest, float& highest) const;

    // ---- what the views' actor refresh steps ----
    // The height its class adds to its placement (the class height table), 0 for most items.
    virtual float class_height() const { return 0; }
    // Its animation n and a screen's picture come with the item kinds; its effect steps here.
    void start_animation(int32_t) {}
    void refresh_effects() { update_effect(); }
    // A drawn dining chair lays its place setting again; the few kinds with a state of their
    // own show it.
    virtual void refresh_place_setting() {}
    // A food lift keeps its actor's mesh to move its platform; other items ignore it.
    virtual void set_lift_mesh(class Plane*) {}
    void refresh_state() {}
    // A screen shows the picture of the moment on its mesh; other items ignore it.
    virtual void update_screen(class Plane*) {}
};
