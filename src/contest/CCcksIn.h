#pragma once
// The contest cooking screen, global `cook_cont_cs_panel`: shown over the contest hall for the
// rounds of a contest (choosing the recipe and the cooking chef, cooking, the round scored).
// The player picks the member who cooks and the recipe (arrows or the recipe book), the
// ingredients (the chef assignment window), presses Go, follows the cooking on a progress bar,
// plays mini-games for bonus points and may quit behind a confirmation. Its two corners and
// right edge show an information panel about one chef: the player's selected or picked member,
// or a rival picked in the hall.
#include "scene/Scene.h"
#include "ui/Button.h"
#include "ui/HelpKeyRects.h"
#include "ui/ScreenTextureHold.h"
#include "ui/VScrollBar.h"
#include "ui/Widget.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Actor;
class ActorArray;
class BmpRes;
class CookCont;
class CookContDesc;
class UnitChef;
class UnitPlayer;
class View3D;
struct ContestRound;

class CCcksIn : public Widget {
public:
    static constexpr uint32_t TEXTURE_HOLD_MS = 10000;
    static constexpr int32_t SKILL_PAGE_ROWS = 10;
    static constexpr int32_t MEMBER_SIZE = 32;
    enum : uint8_t { CONFIRM_NONE = 0, CONFIRM_QUIT = 1, CONFIRM_END_NOTICE = 2 };
    enum : int { TEXTURE_COOK = 0, TEXTURE_FACES = 1, TEXTURE_PORTRAITS = 2 };

    // A row of the recipe-skill list: a recipe type's header (kind 0, the type) or one recipe
    // of the chef (kind 1, its position in the chef's recipe-skill list).
    struct SkillRow {
        uint8_t kind;
        int16_t value;
        bool operator==(const SkillRow& o) const { return kind == o.kind && value == o.value; }
    };

    ScreenTextureHold textures; // "CCCookS", "CfaceS", "ChefPort"
    BmpRes* cook_set = nullptr;
    BmpRes* face_set = nullptr;
    BmpRes* portrait_set = nullptr;
    Button go_button, quit_button, recipe_button, left_arrow, right_arrow, ingredients_button,
        mini_game_button;
    VScrollBar scroll_bar;
    Button ok_button, cancel_button;
    // One toggle per member of the player's team, member 1 leftmost; `user_word_1` the member.
    std::vector<std::unique_ptr<Button>> member_buttons;
    int16_t recipe_pos = 0;  // in round_recipes (from 1) of the recipe last chosen by the arrows
    uint32_t close_time = 0; // interface time of the last close, 0 nothing pending
    float cook_time = 0;     // game ms the cooking contestants have cooked this round, together
    uint8_t confirm_mode = CONFIRM_NONE;
    int16_t mini_game_bonus = 0; // the points the mini-games won this round
    int16_t last_mini_game = 0;
    int16_t list_top = 0; // where the skill table ends; the list, bar and buttons hang below

    // The dish preview: its own scene, view and actors.
    Scene preview_scene;
    View3D* preview_view = nullptr;
    ActorArray* preview_actors = nullptr;
    Actor* dish_actor = nullptr;
    Actor* plate_actor = nullptr;
    int32_t dish_slot = 0, plate_slot = 0;
    int32_t shown_dish = 0; // recipe entry id of the dish shown, 0 none

    std::vector<SkillRow> skill_rows;
    std::vector<int16_t> round_recipes; // recipe-array positions that meet the round

    // What the tutorial steps read: its controls by help key ("CCGo", "CCQuit", "CCRecipe",
    // "CCIngred", "CCMiniG"), placed where they are drawn while they show.
    HelpKeyRects buttons;

    CCcksIn() = default;
    ~CCcksIn() override {
        if (created) destroy();
    }

    int32_t init() override;
    int32_t deinit() override;
    int32_t detect(uint8_t taken) override;
    int32_t disp(uint8_t layer) override;

    void open();
    void close();
    void update();
    void set_confirm_mode(int32_t mode);
    // The confirmation over every other screen (a later pass of the interior view).
    void disp_confirm(uint8_t layer);
    // The cooking progress bar, phases 3 and 4.
    void disp_progress(uint8_t layer);
    // Why Go does not start the round's cooking with the chosen recipe: too few of the round's
    // ingredients, which it names.
    static std::string refusal_text(CookCont& c);
    // The progress bar's fill, 0 to 1, and its width in pixels.
    float progress() const;
    int32_t progress_width() const;
    // The unique-model name of a unit's figure, which names its face and portrait; null without.
    static const char* model_name_of(const class Unit* unit);

    // The contest of the place the interior view shows, and its description; null when none.
    static CookCont* current_contest();
    static CookContDesc* current_desc();
    // The current round's requirement, null outside the description's rounds.
    static const ContestRound* current_round();
    // The contest's recipe names an existing recipe of the player.
    static bool recipe_chosen();
    // The recipe book opened for the contest: in the round's choosing (`choosing`) or to show
    // the dish being cooked.
    static void show_book_for_contest(bool choosing);
    // The entry id of the contest's recipe, 0 when none is chosen.
    static int32_t chosen_recipe_id();

    void build_round_recipes();
    static bool compare_round_recipes(int16_t a, int16_t b);
    // The arrows: the previous (-1) or next (+1) round recipe, wrapping.
    void step_recipe(int32_t delta);
    // Go: cooking starts when the contest accepts the recipe.
    void press_go();
    // Member k becomes the cooking chef.
    void select_member(int32_t member);
    void launch_mini_game();
    static int32_t mini_game_pool();
    static int32_t mini_game_attempts(int32_t game);
    static bool mini_games_exhausted();
    static bool is_mini_game_open();
    bool recipe_book_shown() const;
    bool chef_window_shown() const;
    // Places the member buttons, the scroll bar and the mini-game button below list_top.
    void place_lower_controls();

    // ---- the panels
    void disp_chef_panel(uint8_t layer, int32_t member);
    void disp_rival_panel(uint8_t layer, UnitPlayer* unit);
    void build_skill_rows(UnitChef* chef);
    const SkillRow* get_skill_row(int32_t n) const;
    // The three ratings of the own chef's dish: skill, ingredient stars and number, food rating.
    struct DishRatings {
        int32_t skill = 0;
        float ingredient_stars = 0;
        bool ingredient_half = false;
        int32_t ingredient = 0;
        int32_t food = 0;
    };
    static DishRatings own_ratings(CookCont& contest, UnitChef* chef);
    // Five star slots at x = 48 + 11 i on row y: whole stars, then the left 8 pixels of one for
    // the half; answers the x of the number after the drawn slots.
    int32_t draw_stars(uint8_t layer, int32_t y, float stars, bool half);
    // A number in the ratings' form: "(85%)", or "0%".
    static const char* rating_text(int32_t value);

    // ---- the dish preview and picking in the hall
    void setup_preview_lights();
    void show_dish(int32_t recipe_id);
    void clear_preview();
    void render_preview();
    void turn_preview();
    void reset_view();
    bool is_mouse_on_scene() const;
    void pick_in_hall();
    // What a pick in the hall hit: a unit (null for anything else), whose panel and dish show.
    void pick_unit(class Unit* unit);

private:
    void take_textures();
    void place_side_controls(bool chosen);
    void free_member_buttons();
    void draw_member_buttons(uint8_t layer);
    void draw_requirement(uint8_t layer, const char* title);
    void draw_skill_table(uint8_t layer, UnitChef* chef);
    void draw_skill_list(uint8_t layer, UnitChef* chef);
    void draw_ratings_block(uint8_t layer, int32_t skill, float ing_stars, bool ing_half, int32_t ing,
                            float food_stars, bool food_half, int32_t food, float bar_factor);
    void remove_preview_actors();
    void init_preview();
    void free_preview();
    void confirm_input();
    bool press_on_control() const;
};

extern CCcksIn cook_cont_cs_panel;
// The unit number of the contestant last picked in the hall, 0 none.
extern int16_t picked_contestant;

// The custom-drawn controls of the screen.
int32_t cccks_draw_go(Button* b, uint8_t layer);
int32_t cccks_draw_quit(Button* b, uint8_t layer);
int32_t cccks_draw_icon_toggle(Button* b, uint8_t layer);
int32_t cccks_draw_member(Button* b, uint8_t layer);
