#pragma once
// A chef: what it knows (a skill per recipe, a table of cuisine skills by class and type),
// how it learns (by cooking, from the best colleague in its kitchen, from its master), its fame
// and awards, and its work: it picks the restaurant's next food order, cooks it step by step on
// the kitchen's appliances and hands it over with a quality.
#include "people/UnitStaff.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class FoodOrder;
struct CookingStepList;
struct ItemRef;

class UnitChef : public UnitStaff {
public:
    // Its tasks: cook (the default) and prepare the food of the order being cooked.
    static constexpr int32_t TASK_COOK = 9, TASK_PREPARE_FOOD = 10;
    // The cook steps: look for an order, stroll in the kitchen, prepare, release.
    enum : int32_t { STEP_LOOK = 32, STEP_STROLL = 33, STEP_PREPARE = 34, STEP_RELEASE = 35 };
    // The preparation steps: set up the current cooking step, wait, finish it, done.
    enum : int32_t { STEP_SET_UP = 37, STEP_WAIT = 38, STEP_FINISH = 39, STEP_DONE = 40 };
    // Game minutes without an order before it strolls.
    static constexpr float IDLE_MINUTES = 4;

    static constexpr int32_t MAX_APPRENTICES = 3;
    static constexpr int32_t MAX_AWARDS = 10;
    static constexpr int32_t CLASS_COUNT = 6, TYPE_COUNT = 15;
    // The preferred appliance slots: types 20, 14, 17, 16, and every other type.
    static constexpr int32_t APPLIANCE_SLOTS = 5;
    // The fame a master loses with an apprentice, and the message it posts.
    static constexpr int32_t APPRENTICE_LOSS_FAME = 10, APPRENTICE_LOSS_MESSAGE = 26;
    // Messages posted while cooking: no appliance of a step's type, and a dish below the
    // quality threshold message 11 carries.
    static constexpr int32_t NO_APPLIANCE_MESSAGE = 10, LOW_QUALITY_MESSAGE = 11;
    // The saved block's size and the most recipe skills a saved chef may list.
    static constexpr int32_t SAVED_BLOCK_SIZE = 462;
    static constexpr int32_t MAX_SAVED_RECIPE_SKILLS = 4096;

#pragma pack(push, 1)
    // One recipe the chef knows (a `recipe_res` record) and its skill, 0 to 100.
    struct RecipeSkill {
        int16_t recipe_id;
        float skill;
    };
#pragma pack(pop)

    // ---- the chef's fields (saved as one 462-byte block after the staff block)
    float order_stamp = 0;        // creation stamp of the food order being cooked
    int16_t cooking_order_id = 0; // the food order being cooked, 0 none
    // The master: the chef the story follows, teaches up to three apprentices, draws no
    // wages and is exempt from morale and resignation.
    uint8_t is_master = 0;
    int16_t award_count = 0;   // 0 to 10
    uint8_t is_apprentice = 0; // the apprentice of a master
    int32_t apprentice_ids[MAX_APPRENTICES] = {}; // packed from the first slot
    int32_t apprentice_count = 0;
    std::string award_texts[MAX_AWARDS]; // newest first
    int32_t fame = 0;                    // 0 to 100
    int32_t preferred_appliance[APPLIANCE_SLOTS] = {};
    float cuisine_skill[CLASS_COUNT][TYPE_COUNT] = {}; // [class - 1][type - 1], 0 to 100
    // The recipes it knows, sorted by recipe name.
    std::vector<RecipeSkill> recipe_skills;

    // ---- the role
    UnitChef* as_chef() override { return this; }
    static const UnitTaskHandlers TASKS[2];
    static const UnitTaskTable TASK_TABLE;
    const UnitTaskTable* task_table() const override { return &TASK_TABLE; }
    int32_t get_task_count() override { return 2; }
    int32_t is_role_unit() override { return 1; }
    // The unit's own pose update, not the staff look variants.
    void update_pose() override { Unit::update_pose(); }
    // Binds the staff record, learns its recipes and puts on its hat.
    void init_role(int32_t staff_record, int32_t, int32_t) override;
    // With no task it takes the cook task without starting it.
    void role_hook_b() override;

    // ---- the saved record: the staff block, the 462 bytes, the recipe skills, the awards
    int32_t write_role(File* file) override;
    // A damaged block (an award or recipe count out of range, cut short) is refused with a
    // message naming the file, reading nothing past the record.
    int32_t read_role(File* file) override;

    // ---- recipe skills (positions are 1-based)
    int32_t find_recipe_skill(int32_t recipe_id) const;
    RecipeSkill* get_recipe_skill(int32_t n);
    const RecipeSkill* get_recipe_skill(int32_t n) const;
    int32_t get_recipe_skill_count() const { return int32_t(recipe_skills.size()); }
    // A listed recipe's position unchanged; else a new entry (skill kept in 0-100).
    int32_t add_recipe_skill(int16_t recipe_id, float skill);
    void remove_recipe_skill(int32_t n);
    // Raises a listed recipe within 0-100, or lists it at the amount unless its first class
    // is not in play.
    void raise_recipe_skill(int16_t recipe_id, float amount);
    // Raises every listed recipe of the class and the cuisine cells of its division.
    void add_class_skill(int16_t cuisine_class, int32_t amount);
    // The contest's cuisine prize: it changes nothing.
    void add_cuisine_skill(int32_t, int32_t, float) {}

    // ---- cuisine skills and the skill a dish is cooked with
    // The skill in a class and type; the stored cell never falls.
    float get_cuisine_skill(int32_t cuisine_class, int32_t type);
    // The cuisine skill of a catalogue recipe's first class, its type for the chef's
    // restaurant.
    float get_recipe_cuisine_skill(int32_t recipe_id);
    // The skill for a known recipe (`recipe_array` number): its recipe skill or the best of
    // its cuisine skills, 0-100; effective scales it by morale.
    int32_t get_skill_for_recipe(int32_t firm_recipe, int32_t effective);
    // Learning by cooking a known recipe: FOODCONS, then a share of the best colleague's skill
    // in the same room.
    void learn_recipe(int32_t firm_recipe);
    // Learning, then the ingredient draw of the restaurant (or of the shown place's contest).
    void finish_dish(int32_t firm_recipe, bool contest);
    // Draws what the recipe asks from the stocks of the chefs that hold them.
    void draw_ingredients(int32_t firm_recipe, const std::vector<int32_t>& stocks);

    // ---- status, apprentices, awards and fame
    bool is_special_chef() const;
    bool can_be_apprentice() const;
    // 0 refused, -1 the master has three, 1 possible.
    int32_t can_add_apprentice(int32_t unit_recno) const;
    // The new apprentice count, 0 when refused.
    int32_t add_apprentice(int32_t unit_recno);
    // Whether the unit was its apprentice.
    bool remove_apprentice(int32_t unit_recno);
    // The month's teaching of every apprentice by this master.
    void teach_apprentices();
    // The month's gain for a skill gap: 5, 4, 3, 2, 1 or 0.
    static int32_t teaching_gain(int32_t gap);
    bool can_do() const { return true; }
    void add_award(const char* text);
    // Award n (1 the newest), null outside.
    const char* get_award(int32_t n) const;
    // Fame within 0-100; message m (m >= 0) with the change as its figure.
    void change_fame(int32_t amount, int32_t message);
    // The media events "TVSHOW1" .. "LOSEGM" post messages 22 to 27 (names matched exactly).
    void apply_media_event(int32_t amount, const char* event);
    static int32_t media_event_message(const char* event);
    void apply_contest_prize(int8_t popularity_gain, float morale_gain);
    // The hat its head names (item type 14), attached to the head.
    void put_on_hat();

    // ---- cooking (the cook and prepare-food tasks)
    FoodOrder* pick_order();
    // Whether the order stands and no other chef cooks it. With `check_menu` a completed order
    // is matched to the menu again: it is refused only when its dish or beverage has left it.
    bool can_cook_order(int32_t order_id, bool check_menu) const;
    // The order being cooked (and standing, when checked), null when none.
    FoodOrder* get_station(bool check) const;
    void finish_order(int16_t order_id);
    void release_order();
    CookingStepList get_prep_steps(const FoodOrder& order) const;
    // The minutes a method takes for a step of `minutes`.
    static float get_method_time(int32_t method, float minutes);
    void forget_appliance(int32_t item_recno);
    // A random item of the utensil type placed next to the appliance; its recno, 0 none.
    int32_t place_work_item(const ItemRef& appliance, int16_t item_type, int32_t side, int32_t forward,
                            uint8_t flag);
    int32_t get_dish_serving_item(int16_t order_id, int8_t column) const;
    int32_t get_beverage_serving_item(int16_t order_id) const;
    // The preferred-appliance slot of an appliance type.
    static int32_t appliance_slot(int32_t appliance_type);
    // Chooses and takes a free appliance of the type: in the chef's own kitchen room first, the
    // preferred one of its type when free; false (the order dropped) when none.
    bool choose_appliance(int16_t method, int16_t appliance_type, FoodOrder& order, ItemRef& chosen);
    // Gives back the appliance it took.
    void release_appliance();

    // The cook task's handlers.
    void cook_begin();
    void cook_process();
    void cook_event(int16_t ok);
    // The prepare-food task's handlers.
    void prepare_begin();
    void prepare_process();
    void prepare_event(int16_t ok);
    void prepare_end();

private:
    void set_cook_step(int32_t step);
    void sort_recipe_skills();
    // The step of the preparation that runs: its method, appliance type and duration.
    bool current_prep_step(int16_t& method, int16_t& appliance, int16_t& duration) const;
};
