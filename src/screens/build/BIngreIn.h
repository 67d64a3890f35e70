#pragma once
// The ingredient buying window, global `buy_ingredients_panel`: the shop counter of the scripted
// scenes. A seller unit (a market trader) offers the ingredients of its inventory; the player
// picks amounts, sees the total and buys; the goods go into the inventory of the buyer unit and
// the price comes off the player's cash. A zoom button shows the selected ingredient turning in
// 3D (on a plate when it asks for one); a recipe button opens the recipe book to browse.
#include "scene/Scene.h"
#include "ui/Button.h"
#include "ui/PopUpWin.h"
#include "ui/ScreenTextureHold.h"
#include "ui/VScrollBar.h"
#include "ui/Widget.h"

#include <cstdint>
#include <string>
#include <vector>

class Actor;
class ActorArray;
class BmpRes;
class Unit;
class View3D;
struct InventoryEntry;

class BIngreIn : public Widget {
public:
    static constexpr int32_t WIDTH = 292, HEIGHT = 280;
    static constexpr int32_t PAGE_ROWS = 5;
    static constexpr int32_t ROW_HEIGHT = 36;
    static constexpr int32_t MAX_INVENTORY = 100;
    static constexpr int32_t PLAYER_GROUP = 1;
    static constexpr uint32_t TEXTURE_DELAY = 10000;
    static constexpr int32_t PREVIEW_SIZE = 300;
    static constexpr float PREVIEW_SPAN_PIXELS = 280.0f, PREVIEW_SPAN_WANTED = 0.7f;
    static constexpr float PREVIEW_FAR = 100.0f, PREVIEW_NEAR = 24.0f;
    static constexpr float TURN_PER_TICK = 0.01f;
    static constexpr float DRAG_LIMIT = 2.9670597f;
    static constexpr float PITCH_MIN = 0.34906584f, PITCH_MAX = 1.5707964f;

    struct IngredientRow {
        Button highlight, add, subtract, check;
        int16_t entry = 0; // the seller's inventory entry (its number in the inventory array)
        int32_t amount = 0; // in the ingredient's base unit
    };

    ScreenTextureHold panel_texture; // "BIngreIn", slot 0
    BmpRes* bitmap_set = nullptr;
    Button close_button, buy_button, cancel_button, add_button, subtract_button, zoom_button, recipe_button;
    VScrollBar scroll_bar;
    PopUpWin preview_popup, done_popup, message_popup;
    std::vector<IngredientRow> rows;
    Scene preview_scene;
    View3D* preview_view = nullptr;
    ActorArray* preview_actors = nullptr;
    Actor* ingredient_actor = nullptr;
    Actor* plate_actor = nullptr;
    int16_t selected_row = 0; // 0-based
    int16_t row_count = 0;
    int16_t seller = 0; // unit recno
    float total_price = 0;
    uint32_t close_time = 0;
    int16_t buyer_unit = 0; // unit recno of the buyer; a script or the place view sets it
    // What the list was built from: a rebuild follows an open or close, or a change of the
    // seller's inventory count.
    uint8_t list_stale = 1;
    int32_t built_count = -1;

    BIngreIn() = default;
    ~BIngreIn() override {
        if (created) destroy();
    }

    int32_t init() override;
    int32_t deinit() override;
    int32_t detect(uint8_t pass) override;
    int32_t disp(uint8_t layer) override;
    void disp_preview();

    void open(int32_t seller_recno);
    void close();
    void update();
    bool is_open() const { return visible != 0; }
    static int32_t draw_scroll_bar(ScrollBar* bar, uint8_t layer);

    // ---- what the window decides, shared by input, drawing and tests
    Unit* seller_unit() const;
    Unit* buyer() const;
    InventoryEntry* entry_of(const IngredientRow& row) const;
    // The list from the seller's inventory (every entry of a kind other than 0).
    void build_list();
    // Builds the list when it is due.
    void refresh_list();
    // The amount held, truncated: the most that can be chosen.
    int32_t max_amount(const IngredientRow& row) const;
    void change_amount(IngredientRow& row, int32_t delta);
    void set_ticked(IngredientRow& row, bool ticked);
    float calc_total() const;
    // Buys the chosen amounts: false (and nothing changed) when refused.
    bool buy();
    // The row's name: the special supplier's name for an ingredient of quality 100 it sells, else
    // the ingredient's.
    std::string row_name(const IngredientRow& row) const;
    // The row's amount and unit price as shown.
    std::string amount_text(const IngredientRow& row) const;
    std::string price_text(const IngredientRow& row) const;
    // The first visible row (1-based) and the last.
    int32_t first_visible() const;
    int32_t last_visible() const;
    // The band of visible slot s.
    int32_t band_top(int32_t slot) const { return y1 + 32 + ROW_HEIGHT * slot; }

    // A price to the nearest cent, an exact half away from zero.
    static float nearest_cent(float value);
    // A unit price in the unit the amount is shown in.
    static float display_unit_price(float price, int32_t base_unit, float base_amount, int32_t alt_unit,
                                    float alt_amount, int32_t display_unit);

    // ---- the preview
    void build_preview();
    void remove_preview_actors();
    // The camera's distance from 100 down to 24, stopping where a model of radius r spans 0.7 of
    // the preview.
    void frame_preview(float radius);
    float preview_span(float radius) const;
    void drag_preview(int32_t dx, int32_t dy);

private:
    void place_row(IngredientRow& row, int32_t slot);
    void show_message(const char* text);
    void disp_rows(uint8_t layer);
    int32_t detect_window();
};

extern BIngreIn buy_ingredients_panel;
