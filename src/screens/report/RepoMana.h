#pragma once
// The management tab of the report centre, global `report_management_panel`: six pages picked
// with page buttons along the top of the frame (policy, training, uniform, advertising,
// research, loan). It is the one report screen that changes the running business: every change
// goes at once into the player's restaurants, chains and company, except the loan amounts,
// which wait for their OK buttons. It keeps only what is being edited on screen and the four
// advertising media check boxes, which the restaurants' day step reads.
#include "ui/Button.h"
#include "ui/HScrollBar.h"
#include "ui/HelpKeyRects.h"
#include "ui/ScreenTextureHold.h"
#include "ui/TextBox.h"
#include "ui/VScrollBar.h"
#include "ui/Widget.h"

#include <cstdint>
#include <vector>

class BmpRes;
class Group;
class ScrollBar;
class UniformPreview;

class RepoMana : public Widget {
public:
    enum : int16_t {
        PAGE_POLICY,
        PAGE_TRAINING,
        PAGE_UNIFORM,
        PAGE_ADVERT,
        PAGE_RESEARCH,
        PAGE_LOAN,
        PAGE_COUNT
    };
    static constexpr uint32_t TEXTURE_DELAY = 10000; // ms the texture outlives a close
    static constexpr int32_t NAME_LEN = 64;
    static constexpr int32_t SLIDER_STEPS = 111; // a spending slider's last position
    static constexpr int32_t TRAINING_ROWS = 14, ADVERT_ROWS = 12, ROW_HEIGHT = 16;
    static constexpr float LOAN_STEP = 5000;

    // A spending row's two sliders. Each remembers the stored spending its position stands
    // for and whether the player moved it since: only a moved slider writes a spending, so
    // that viewing the page never rounds one to the slider's steps.
    struct SpendingSlider {
        HScrollBar bar;
        float synced = 0;
        uint8_t moved = 0;
    };
    struct SpendingRow {
        SpendingSlider training, advert;
        SpendingSlider& of_page(bool training_page) { return training_page ? training : advert; }
    };

    ScreenTextureHold texture; // "REPOMANA", slot 0
    BmpRes* bitmap_set = nullptr;
    Button page_buttons[PAGE_COUNT];

    // ---- policy page
    Button rename_button;
    Button open_plus, open_minus, close_plus, close_minus, last_plus, last_minus;
    Button share_yes, share_no;
    TextBox rename_box;
    int32_t open_hour = 0, close_hour = 0, last_order_hour = 0;
    int16_t shown_mode = -1, shown_firm = 0, shown_franchise = 0;

    // ---- training and advertising pages
    std::vector<SpendingRow> franchise_rows; // by franchise number; entry 0 unused
    std::vector<SpendingRow> firm_rows;      // by position in the player's group; entry 0 unused
    int16_t franchise_count = 0, franchise_header = -1;
    int16_t firm_row_count = 0, firm_header = -1;
    int16_t built_firm_count = 0;
    uint8_t franchise_rows_built = 0, firm_rows_built = 0;
    VScrollBar training_bar, advert_bar;
    int16_t training_total_rows = 0, advert_total_rows = 0;
    // The scroll positions each section last placed its sliders for: [section][0 training, 1 advert].
    int32_t seen_position[2][2] = {};
    Button media_checks[4]; // TV, radio, newspaper, magazine

    // ---- uniform page
    // The staff kinds the page dresses, left to right: receptionist, captain, server, porter.
    static constexpr int16_t UNIFORM_KINDS[4] = {11, 5, 7, 9};
    Button uniform_next[4], uniform_prev[4], sex_buttons[8]; // sex buttons: male k at 2k, female at 2k+1
    UniformPreview* previews[4] = {};
    int16_t preview_firm = 0;

    // ---- research page
    static constexpr int32_t RESEARCH_ROWS = 13;
    // A research line (by its number) with its spending slider.
    struct ResearchRow {
        int32_t line = 0;
        HScrollBar slider;
    };
    std::vector<ResearchRow> research_rows;
    int16_t research_row_count = 0;
    VScrollBar research_bar;

    // ---- loan page
    Button borrow_plus, borrow_minus, borrow_ok, repay_plus, repay_minus, repay_ok;
    float borrow_amount = 0, repay_amount = 0;

    int16_t page = PAGE_POLICY;
    Group* player_group = nullptr;

    // What the tutorial steps read: the page buttons by help key ("RePolicy", "ReTrain",
    // "ReUnif", "ReAdvert", "ReRcrsh", "ReLoan") as the last draw placed them.
    HelpKeyRects buttons;

    RepoMana() = default;
    ~RepoMana() override {
        if (created) destroy();
    }

    int32_t init() override;
    int32_t deinit() override;
    int32_t detect(uint8_t already_handled) override;
    int32_t disp(uint8_t layer) override;

    void load_textures();
    void open();
    void close();
    void update();
    void render_previews();
    static int32_t draw_vscroll_skin(ScrollBar* bar, uint8_t layer);
    // Whether advertising medium i (1 TV, 2 radio, 3 newspaper, 4 magazine) is in use: its
    // check box is pushed. All four are in use until the panel exists and the player clears one.
    bool is_advert_medium_on(int32_t i) const;

    // ---- policy page
    int32_t disp_policy_page();
    int32_t disp_policy_texts();
    int32_t detect_policy_page();
    void apply_hours_all();
    void apply_hours_franchise();
    void apply_hours_firm();
    void set_share_all(int32_t value);
    void set_share_franchise(int32_t value);
    void set_share_firm(int32_t value);
    // The restaurant whose values the policy page shows for the current selection; null when
    // there is none.
    class Firm* policy_reference_firm() const;

    // ---- training and advertising pages
    void rebuild_spending_list();
    void build_franchise_rows();
    void build_firm_rows();
    int32_t disp_training_page();
    int32_t disp_advert_page();
    int32_t disp_training_texts();
    int32_t disp_advert_texts();
    void disp_franchise_rows();
    void disp_firm_rows();
    void disp_franchise_texts();
    void disp_firm_texts();
    int32_t detect_training_page();
    int32_t detect_advert_page();
    int32_t detect_franchise_rows();
    int32_t detect_firm_rows();
    int32_t get_training_level(int32_t kind, int32_t number) const;
    static int32_t draw_spending_bar(ScrollBar* bar, uint8_t layer);

    // ---- uniform page
    int32_t disp_uniform_page();
    int32_t disp_uniform_texts();
    int32_t detect_uniform_page();
    void refresh_previews();
    void prepare_previews();
    void clear_previews();
    void update_uniform_arrows(int32_t slot, int32_t cuisine_class);
    void update_sex_buttons(int32_t slot, int32_t uniform);

    // ---- research page
    void build_research_rows();
    int32_t disp_research_page();
    int32_t disp_research_texts();
    int32_t detect_research_page();

    // ---- loan page
    int32_t disp_loan_page();
    int32_t disp_loan_texts();
    int32_t detect_loan_page();
    void disp_loan_graph();
    void get_loan_graph_range(int32_t& first, int32_t& last) const;

private:
    void enter_page(bool from_button);
    void place_page_buttons(uint8_t layer);
    void apply_hours_by_mode();
    void set_share_by_mode(int32_t value);
    void load_policy_values();
    // Both sections of the list, for `page`'s bar (or none) with that section's rows.
    void build_section(bool franchises);
    void disp_section(bool franchises);
    void disp_section_texts(bool franchises);
    int32_t detect_section(bool franchises);
    void disp_spending_texts(bool training);
};

extern RepoMana report_management_panel;
