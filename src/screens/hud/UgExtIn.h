#pragma once
// The exterior upgrade screen, global `upgrade_exterior_panel`: the player buys facade,
// first-floor and roof pieces for the building of one restaurant (mode 0), or picks that
// restaurant from the list of the player's restaurants (mode 1). Its layout is the 640 x 480
// one on every screen size: the panel at (8, 32)-(638, 438), five upgrade rows from y 280 and
// eleven restaurant rows from y 116. Two 3D views show the building with its pieces and the
// piece last clicked.
#include "scene/Scene.h"
#include "ui/Button.h"
#include "ui/PopUpWin.h"
#include "ui/ScreenTextureHold.h"
#include "ui/VScrollBar.h"
#include "ui/Widget.h"

#include <cstdint>
#include <vector>

class Actor;
class ActorArray;
class BmpRes;
class View3D;
struct Color;
class Firm;
class Franchise;
class ScrollBar;
struct UpgradeItem;

class UgExtIn : public Widget {
public:
    enum : uint8_t { MODE_UPGRADES = 0, MODE_RESTAURANTS = 1 };
    enum : uint8_t { ROW_OFFERED = 0, ROW_CHOSEN = 1, ROW_INSTALLED = 2 };
    static constexpr int32_t PLAYER_GROUP = 1;
    static constexpr int32_t MUSIC_UPGRADE = 29; // "ExteriorUpgrade"
    static constexpr uint32_t TEXTURE_DELAY = 10000;
    static constexpr int32_t UPGRADE_PAGE = 5, FIRM_PAGE = 11;
    static constexpr int32_t ROW_X1 = 24, ROW_X2 = 603, ROW_HEIGHT = 20;
    static constexpr int32_t UPGRADE_TOP = 280, FIRM_TOP = 116;

    struct UpgradeRow {
        Button button;
        uint8_t state = ROW_OFFERED;
        uint8_t enabled = 1; // 0: listed, but its star rating is not reached
        int16_t upgrade_id = 0;
    };
    struct FirmRow {
        Button button;
        int16_t firm_recno = 0;
    };
    // One upgrade a purchase installs and charges.
    struct Purchase {
        int16_t firm_recno = 0;
        int16_t upgrade_id = 0;
        float price = 0; // charged: its step of the total in whole units
    };

    UgExtIn() = default;
    ~UgExtIn() override {
        if (created) destroy();
    }

    uint8_t mode = MODE_UPGRADES;
    ScreenTextureHold panel_texture; // "UGEXTIN", slot 0
    BmpRes* bitmaps = nullptr;
    Button close_button, confirm_button, cancel_button, list_button;
    Button chain_toggle; // pressed: a purchase for every restaurant of the chain
    VScrollBar upgrade_scroll_bar, firm_scroll_bar;
    PopUpWin message_popup;
    uint8_t chain_pressed = 0; // the chain toggle's state as the rules read it
    std::vector<UpgradeRow> upgrade_rows;
    std::vector<FirmRow> firm_rows;
    int16_t selected_row = 0; // 1-based, 0 none
    int16_t listed_firm_recno = 0;
    int16_t firm_recno = 0; // the restaurant shown, set before opening in mode 0
    float listed_star_rating = -1;
    int16_t firm_row_count = 0;
    uint8_t view_rating = 0;
    uint8_t new_view_rating = 0;
    uint32_t close_tick = 0;
    int32_t total_cost = 0;
    uint8_t ignore_rating_requirement = 0; // the developer key's switch
    // The refusal message, when shown (EXTUP 9).
    uint8_t message_shown = 0;

    // ---- the 3D previews
    static constexpr float NEAR_PLANE = 8.0f, FAR_PLANE = 32776.0f;
    static constexpr float MAX_DRAG_TURN = 2.9670597f; // 170 degrees
    static constexpr uint32_t PIECE_COLOUR = 0xFFF0F0F0;
    Scene building_scene, item_scene;
    View3D* building_view = nullptr;
    View3D* item_view = nullptr;
    ActorArray* building_actors = nullptr;
    ActorArray* item_actors = nullptr;
    std::vector<int32_t> piece_slots; // the building pieces' slots in `building_actors`
    int32_t piece_count = 0;
    Actor* door_actor = nullptr;
    Actor* item_actor = nullptr;
    uint32_t applied_pulse = 0; // the chosen pieces' colour last written
    uint8_t previews_ready = 0;

    int32_t init() override;
    int32_t deinit() override;
    int32_t detect(uint8_t taken) override;
    int32_t disp(uint8_t layer) override;
    static int32_t disp_scroll_bar(ScrollBar* bar, uint8_t layer);
    void set_help_areas();

    void update();
    void open();
    void close();
    // The selected restaurant changed: its rows are listed again at the next draw.
    void refresh() { listed_firm_recno = 0; }
    // The first visible row (1-based) of a list and its last.
    static int32_t first_visible(const VScrollBar& bar);

    // ---- lists, costs and purchase
    Firm* shown_firm() const;
    void build_upgrade_rows();
    void build_firm_rows();
    void calc_total_cost();
    // The upgrades a purchase installs, each with the restaurant and the price charged: one walk
    // that the total and the purchase share.
    std::vector<Purchase> purchase_list() const;
    // The installed count; -1 without a restaurant, -2 (nothing bought) when the cash is short.
    int8_t buy();
    // The confirm button: mode 1 returns to the upgrades; mode 0 buys and closes.
    void confirm();
    // The effective set: what the building would carry with the chosen rows, in record order.
    std::vector<int16_t> effective_set() const;
    // The view rating the restaurant would have with the effective set.
    uint8_t predicted_view_rating() const;

    // Whether the upgrade fits the restaurant's building, kind and storeys (the rating aside).
    static bool fits(const UpgradeItem& u, const Firm& firm);
    // How the building's installed list stands to the upgrade: 1 installed (or, by code, one of
    // the same code), 2 superseded, 3 its requirement met, 0 none of these.
    static int32_t installed_state(const Firm& firm, const UpgradeItem& u, bool by_code);
    // Whether the chosen row's upgrade is replaced by another chosen row's.
    bool replaced_by_choice(int32_t row) const;
    static bool chain_wide(const Firm& firm, bool pressed);

    // ---- the 3D previews
    void init_previews();
    void deinit_previews();
    void reset_building_scene();
    void reset_item_scene();
    void clear_building_preview();
    void clear_item_preview();
    void build_building_preview();
    void show_item_preview();
    // The chosen pieces' pulse and the piece's spin, once a tick.
    void update_previews();
    // Turns the building while the left button is held after a press inside its view.
    bool drag_building_preview();
    void render_previews();
    // The layer over the previews: the message pop-up and the lines to the selected piece.
    void disp_late(uint8_t layer);
    Actor* piece_actor(int32_t n) const; // 0-based
    bool piece_chosen(const char* model_name) const;
    // The chosen pieces' colour at millisecond t: the group colour lifted towards white.
    static uint32_t pulse_colour(const Color& group, uint32_t t);
    static float drag_turn(int32_t press_x, int32_t mouse_x);
    // Pulls the camera in from `start` by 5 until the span of +-r projects to `share` of
    // `pixels`, or the distance reaches `nearest`; gives the distance.
    static float frame_camera(View3D* view, float start, float r, float pixels, float share, float nearest);

private:
    Firm* ug_listed_firm() const;
    void disp_upgrades(uint8_t layer, const Firm& firm);
    void disp_restaurants(uint8_t layer);
    void remove_building_actors();
    template <class P> void add_door_actor(Firm& firm, std::vector<P>& placed);
};

extern UgExtIn upgrade_exterior_panel;
