#pragma once
// The exterior upgrade screen, global `upgrade_exterior_panel`: the player buys facade,
// first-floor and roof pieces for the building of one restaurant (mode 0), or picks that
// restaurant from the list of the player's restaurants (mode 1). The rows, the rules of what may
// be chosen, the total, the predicted view rating and the purchase are built here; the screen's
// drawing, input and previews stand in: its update, open and close are noted on the call log.
#include "core/CallLog.h"

#include <cstdint>
#include <vector>

class Firm;
class Franchise;
struct UpgradeItem;

class UgExtIn : public StandIn {
public:
    enum : uint8_t { MODE_UPGRADES = 0, MODE_RESTAURANTS = 1 };
    enum : uint8_t { ROW_OFFERED = 0, ROW_CHOSEN = 1, ROW_INSTALLED = 2 };
    static constexpr int32_t PLAYER_GROUP = 1;
    static constexpr int32_t MUSIC_UPGRADE = 29; // "ExteriorUpgrade"
    static constexpr uint32_t TEXTURE_DELAY = 10000;

    struct UpgradeRow {
        uint8_t state = ROW_OFFERED;
        uint8_t enabled = 1; // 0: listed, but its star rating is not reached
        int16_t upgrade_id = 0;
    };
    struct FirmRow {
        int16_t firm_recno = 0;
    };
    // One upgrade a purchase installs and charges.
    struct Purchase {
        int16_t firm_recno = 0;
        int16_t upgrade_id = 0;
        float price = 0; // charged: its step of the total in whole units
    };

    UgExtIn() : StandIn("UgExtIn") {}

    uint8_t visible = 0;
    uint8_t mode = MODE_UPGRADES;
    uint8_t chain_pressed = 0; // the chain toggle: a purchase for every restaurant of the chain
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

    void update();
    void open();
    void close();
    // Reads the selected restaurant again.
    void refresh() { call_log.add("UgExtIn::refresh()"); }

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
};

extern UgExtIn upgrade_exterior_panel;
