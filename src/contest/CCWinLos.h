#pragma once
// The contest result window, global `cook_cont_win_lose_panel`: at the contest's end it has the
// contest apply its results and prizes, then plays its pages (congratulations, the place, the
// victory words, the award, the skill gain, the recipe, the ingredients, the money won and the
// chefs' better star-chef rankings) or, for a team that did not win, one failure page; after
// the last page the contest ends and the player goes back to the city.
#include "ui/ScreenTextureHold.h"
#include "ui/Widget.h"

#include <cstdint>
#include <string>
#include <vector>

class BmpRes;
class CookCont;
class CookContDesc;
struct ContestPlacePrize;

class CCWinLos : public Widget {
public:
    static constexpr int32_t PAGE_END = 9, PAGE_FAILED = 10;
    static constexpr uint32_t FIRST_PAGE_MS = 2000;
    static constexpr uint32_t TEXTURE_HOLD_MS = 10000;
    static constexpr int32_t MAX_MEMBERS = 3;
    static constexpr int8_t MUSIC_PRIZE = 18;
    enum : int { TEXTURE_RESULT = 0, TEXTURE_RECIPES = 1, TEXTURE_INGREDIENTS = 2, TEXTURE_PORTRAITS = 3 };

    ScreenTextureHold textures; // "CCWINLOS", "RECIPREV", "INGRPREV", "CCWLCHEF"
    BmpRes* result_bitmaps = nullptr;
    BmpRes* recipe_bitmaps = nullptr;
    BmpRes* ingredient_bitmaps = nullptr;
    BmpRes* portrait_bitmaps = nullptr;
    uint32_t close_time = 0; // interface time of the last close, 0 nothing pending
    uint32_t page_time = 0;  // `Misc::get_time` when the page began
    int16_t page = 0, previous_page = 0;
    uint8_t improved[MAX_MEMBERS] = {}; // members 1 to 3: a better star-chef position
    // The members' skill at the prize's skill before the prizes applied: where the bar starts.
    float skill_before[MAX_MEMBERS] = {};

    CCWinLos() = default;
    ~CCWinLos() override {
        if (created) destroy();
    }

    int32_t init() override;
    int32_t deinit() override;
    int32_t detect(uint8_t taken) override;
    int32_t disp(uint8_t layer) override;
    void open();
    void close();
    void update();
    void next_page();

    static CookCont* get_contest();
    static CookContDesc* get_desc();
    // 1 when the player's team heads the board, else 0.
    static int32_t get_place();
    // The place prize of the player's place, null when none.
    static const ContestPlacePrize* get_prize();

    // A glyph of the money and ranking figures: its bitmap and where it stands.
    struct Glyph {
        std::string name;
        int32_t x;
    };
    // The characters of the text as glyphs from x on, each advancing by its width; a character
    // without a glyph is skipped. `end_x` gets the x after the last.
    static std::vector<Glyph> glyphs_of(const std::string& text, int32_t x, int32_t* end_x = nullptr);
    // A cash amount as the window writes it: "$" and the whole units with thousands commas.
    static std::string money_text(float cash);
    // The ranking's suffix: "th" for 11, 12 and 13, else by the last digit.
    static const char* ordinal_suffix(int32_t n);
    // A ranking position that became better: a chef unranked before never did.
    static bool is_better(int32_t before, int32_t after);
    // The top of the first of n member boxes (each next one 142 lower).
    static int32_t first_box_y(int32_t y0, int32_t n);
    // The member's skill at the prize's skill (a recipe, else a cuisine and course).
    static float prize_skill(const class UnitChef* chef, const ContestPlacePrize& prize);

private:
    void take_textures();
    void draw_page(int32_t p, uint8_t layer, bool current);
};

extern CCWinLos cook_cont_win_lose_panel;
