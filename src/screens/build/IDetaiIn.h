#pragma once
// The item detail panel, global `item_detail_panel`: the window a double click on a placed
// item opens inside a restaurant. It shows the item (or the whole table set it belongs to)
// turning in a small 3D picture, its name, value and ratings, and works in one of three modes:
// table mode puts a table ornament (or none) on the ornament spots of this table or of every
// table of a wider scope; light mode sets a lamp's intensity and radius for this lamp or a wider
// scope; info mode shows an item's figures and a status line. Scopes: 0 this item, 1 the same
// kind in this restaurant, 2 the whole class in this restaurant, 3 the same in every
// restaurant of the chain (offered only to a restaurant in a franchise).
#include "screens/build/DetailPreview.h"
#include "ui/Button.h"
#include "ui/HScrollBar.h"
#include "ui/HelpKeyRects.h"
#include "ui/PopUpWin.h"
#include "ui/ScreenTextureHold.h"
#include "ui/VScrollBar.h"
#include "ui/Widget.h"

#include <cstdint>
#include <memory>
#include <vector>

class BmpRes;
class Firm;
class Floor;
class Item;
class ItemInfo;

class IDetaiIn : public Widget {
public:
    enum : uint8_t { MODE_TABLE = 1, MODE_LIGHT = 2, MODE_INFO = 3 };
    static constexpr int32_t X1 = 8, Y1 = 32, X2 = 247, Y2 = 439;
    static constexpr int32_t ORNAMENT_ROWS = 3, SCOPE_ROWS = 4;
    static constexpr int32_t ORNAMENT_ROW_H = 53, SCOPE_ROW_H = 17;
    static constexpr int32_t BAR_PIXELS = 93;
    static constexpr uint32_t TEXTURE_HOLD_MS = 10000;
    static constexpr int32_t TABLE_CLASS = 18, LIGHT_CLASS = 10, CHAIR_CLASS = 3;
    static constexpr int32_t SMALL_LAMP_TYPE = 68;

    // The floor operations an apply runs through; the game's floors answer by default, tests
    // give their own.
    class FloorOps {
    public:
        virtual ~FloorOps() = default;
        // The ornament standing on the cell, 0 none.
        virtual int32_t ornament_at(Floor& floor, int32_t x, int32_t y);
        // Whether the floor lets the item go (it shows its reason on the view when not).
        virtual bool can_remove(Floor& floor, Item& item);
        virtual void remove(Floor& floor, int32_t item_recno);
        // Whether record n may stand on the cell facing 0 (the floor shows its reason when not).
        virtual bool can_place(Floor& floor, int32_t n, int32_t x, int32_t y);
        // Buys record n and puts it on the cell; its item number, 0 refused.
        virtual int32_t place(Floor& floor, int32_t n, int32_t x, int32_t y);
        // The player's cash.
        virtual float cash();
    };

    struct OrnamentEntry {
        Button button;
        int16_t item_res = -1; // -1 the none entry
    };
    struct ScopeEntry {
        Button button;
        int16_t scope = 0;
    };
    // A spot of the work list an apply builds.
    struct OrnamentSpot {
        int16_t floor = 0, x = 0, y = 0;
        int16_t ornament = 0; // item number of the ornament on it now, 0 empty
    };

    ScreenTextureHold panel_texture; // slot 0: "IDetaiIn"
    BmpRes* bitmap_set = nullptr;
    Button close_button, confirm_button, scope_next_button, scope_prev_button, ornament_next_button,
        ornament_prev_button;
    VScrollBar scope_scroll, ornament_scroll;
    HScrollBar intensity_slider, radius_slider;
    std::vector<std::unique_ptr<OrnamentEntry>> ornaments; // entry 0 is the none entry
    std::vector<std::unique_ptr<ScopeEntry>> scopes;
    DetailPreview preview;
    int8_t scope = 0;
    uint8_t mode = 0;
    int32_t item_recno = 0;
    int16_t spot1_x = 0, spot1_y = 0, spot2_x = 0, spot2_y = 0;
    char scope_names[8][51] = {}; // light and info modes' four, then table mode's four
    uint8_t scope_list_open = 0, ornament_list_open = 0;
    int32_t scope_count = 3;
    int32_t ornament_count = 0; // wide enough for every ornament record of the table
    int32_t chosen_ornament = 0;
    int16_t comfort_bar = 0, decoration_bar = 0;
    PopUpWin popup;
    uint32_t close_time = 0;
    FloorOps* floor_ops = nullptr; // null: the game's floors

    // What the tutorial steps read: the item type of the chosen ornament in table mode, else
    // of the item shown (0 none); the controls by help key ("IDNAMENT", "IDPAMENT",
    // "IDNAPPLY", "IDPAPPLY", "okD" the confirm), as last drawn.
    int32_t shown_item_type = 0;
    HelpKeyRects buttons;
    // How many times a confirm has carried out the ornaments of a scope (the tutorial waits for
    // one after it has asked for it).
    int32_t ornament_applies = 0;

    IDetaiIn() = default;
    ~IDetaiIn() override {
        if (created) destroy();
    }

    int32_t init() override;
    int32_t deinit() override;
    int32_t detect(uint8_t arg) override;
    int32_t disp(uint8_t layer) override;
    void disp_late(uint8_t layer);

    void open(int32_t open_mode, int32_t recno);
    void close();
    void update();
    void render_preview();

    // ---- the panel's decisions
    // The item shown, looked up at every use; null once it is gone.
    Item* get_item() const;
    void build_ornament_list();
    void build_scope_list();
    // The `item_res` record of the ornament on the table's cells, 0 none.
    int32_t find_table_ornament(const Item& table) const;
    // The table's ornament spots (one, or two for a set of more than three); false for a
    // table outside a placed set.
    bool calc_ornament_spots(const Item& table, int32_t& spots);
    void collect_ornament_spots(Item& table, int32_t chosen, std::vector<OrnamentSpot>& list);
    // The work list of the scope; false when the scope has no restaurant (or chain) to walk.
    bool build_work_list(int32_t chosen, std::vector<OrnamentSpot>& list);
    // The cash a work list asks for: the new ornaments less what the old ones sell back for.
    static float work_cost(const std::vector<OrnamentSpot>& list, int32_t chosen);
    // Puts the chosen ornament on every spot of the scope; false when refused (no money).
    bool apply_ornaments();
    void apply_lights();
    void set_light(Item& item);
    // The chosen ornament's `item_res` record, 0 for none.
    int32_t chosen_ornament_record() const;
    void next_scope(int32_t step);
    void next_ornament(int32_t step);
    bool has_franchise() const;
    // The comfort and decoration bars of the item, or of the table's set with the chosen
    // ornament, in pixels; and the value shown.
    void calc_figures(float& value);
    const char* scope_name(int32_t s) const;

    // ---- the preview
    void build_preview();
    void free_preview();

    static int32_t draw_slider(ScrollBar* bar, uint8_t layer);
    static int32_t draw_scroll_bar(ScrollBar* bar, uint8_t layer);

private:
    FloorOps& ops();
    Firm* selected_firm() const;
    int32_t detect_table();
    int32_t detect_light();
    int32_t detect_info();
    bool detect_scope_box();
    bool detect_scope_arrows();
    void disp_table(uint8_t layer);
    void disp_light(uint8_t layer);
    void disp_info(uint8_t layer);
    void disp_ornament_list(uint8_t layer);
    void disp_scope(uint8_t layer);
    void note_buttons();
};

extern IDetaiIn item_detail_panel;
