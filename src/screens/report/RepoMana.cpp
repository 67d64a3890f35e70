/*
 * Runs the report screen's management tab: one row of buttons switches between policy, training,
 * uniform, advertising, research and loan pages. init creates the controls and resets the state,
 * open and close show and hide the tab, and update brings button flags and uniform previews into
 * line with the current page and the chooser's selection. disp and detect pass drawing and input
 * on to the methods of the separate pages. They share the page number, and whoever changes it must
 * call enter_page afterwards so that the lists and the chooser match. The player's group is looked
 * up afresh on each update and can be null.
 */
#include "screens/report/RepoMana.h"

#include "firm/Firm.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "game/Game.h"
#include "screens/TutorialGate.h"
#include "screens/report/RepoManaKit.h"
#include "screens/report/RepoManaUniform.h"
#include "screens/report/ReportIn.h"
#include "shell/Sys.h"
#include "ui/Font2D.h"
#include "core/ErrorReport.h"

#include <new>

using namespace repo_mana;

namespace {
struct ManaPageLook {
    const char *up, *down, *over, *disabled, *help;
};
// Indexed by page number, so the entries must stand in the order of the PAGE_ constants. The help
// key doubles as the name under which place_page_buttons records the button's rectangle.
constexpr ManaPageLook PAGE_LOOKS[RepoMana::PAGE_COUNT] = {
    {"policyU", "policyD", "policyO", "policyDi", "RePolicy"},
    {"trainU", "trainD", "trainO", "trainDi", "ReTrain"},
    {"unifU", "unifD", "unifO", "unifDi", "ReUnif"},
    {"advertU", "advertD", "advertO", "advertDi", "ReAdvert"},
    {"rcrshU", "rcrshD", "rcrshO", "rcrshDi", "ReRcrsh"},
    {"loanU", "loanD", "loanO", "loanDi", "ReLoan"},
};

// The player's group is looked for at number 1 only. The result is null if that group is missing
// or is not a player group.
Group* player_group_now() {
    Group* g = group_array.get(1);
    return g ? g->as_player_group() : nullptr;
}

// A button of the tab's bitmap set at (x, y): immediate (a press toggles it) or acting on the
// release, with its help key (null for none).
void make_button(Button& b, int32_t x, int32_t y, const char* up, const char* down, const char* over,
                 const char* disabled, uint8_t on_release, const char* help_key) {
    b.init(at(x), at(y), &report_management_res, up, down, over, disabled, on_release, 0, 0, 1, 1, 0, 0, 0);
    if (help_key)
        b.set_help_key(help_key);
    else
        b.help_kind = 0;
}
} // namespace

// Brings the tab to a known state and creates its controls, most of them at fixed offsets from the
// tab's origin. deinit is the counterpart that takes them down.
int32_t RepoMana::init() {
    const int32_t X = x0(), Y = y0();
    bitmap_set = &report_management_res;
    texture.release_all();
    texture.close_time = 0;
    page = PAGE_POLICY;
    shown_mode = -1;
    shown_firm = shown_franchise = 0;
    franchise_rows.clear();
    firm_rows.clear();
    franchise_count = firm_row_count = built_firm_count = 0;
    franchise_header = firm_header = -1;
    franchise_rows_built = firm_rows_built = 0;
    training_total_rows = advert_total_rows = 0;
    for (auto& section : seen_position)
        section[0] = section[1] = 0;
    preview_firm = 0;
    research_row_count = 0;
    borrow_amount = repay_amount = 0;
    open_hour = close_hour = last_order_hour = 0;
    player_group = player_group_now();

    // The page buttons are made at 0, 0 because place_page_buttons moves them each time the tab is
    // drawn.
    for (int32_t k = 0; k < PAGE_COUNT; ++k) {
        const ManaPageLook& p = PAGE_LOOKS[k];
        make_button(page_buttons[k], 0, 0, p.up, p.down, p.over, p.disabled, 0, p.help);
    }

    // The policy page.
    make_button(rename_button, X + 312, Y + 104, "renameU", "renameD", "renameO", nullptr, 1, "ReMaRena");
    make_button(open_plus, X + 267, Y + 136, "plusU", "plusD", "plusO", nullptr, 1, "OpenHouP");
    make_button(open_minus, X + 267, Y + 152, "minorU", "minorD", "minorO", nullptr, 1, "OpenHouM");
    make_button(close_plus, X + 267, Y + 176, "plusU", "plusD", "plusO", nullptr, 1, "ClosHouP");
    make_button(close_minus, X + 267, Y + 192, "minorU", "minorD", "minorO", nullptr, 1, "ClosHouM");
    make_button(last_plus, X + 267, Y + 216, "plusU", "plusD", "plusO", nullptr, 1, "LastHouP");
    make_button(last_minus, X + 267, Y + 232, "minorU", "minorD", "minorO", nullptr, 1, "LastHouM");
    // Both radio buttons act on the press and share one help key, while the plus and minus buttons
    // above act on the release.
    make_button(share_yes, X + 300, Y + 270, "radioU", "radioD", "radioO", nullptr, 0, "CustShar");
    make_button(share_no, X + 350, Y + 270, "radioU", "radioD", "radioO", nullptr, 0, "CustShar");
    rename_box.init(at(X + 104), at(Y + 106), at(X + 280), "", NAME_LEN, &font_verdana_10_bold, BLACK, 1, 2,
                    0, 1, 0);

    // The training and advertising pages.
    training_bar.init(at(X + 595), at(Y + 112), at(X + 604), at(Y + 336), 2, &RepoMana::draw_vscroll_skin, 0,
                      1, 1);
    training_bar.set_range(0, 1, 0);
    training_bar.wheel_enabled = 1;
    training_bar.wheel_area_scale = 0;
    // The wheel area covers the list to the left of the bar, from X + 80 to X + 592, while the bar
    // itself stands at X + 595.
    training_bar.set_wheel_area(at(X + 80), at(Y + 112), at(X + 592), at(Y + 336));
    advert_bar.init(at(X + 595), at(Y + 144), at(X + 604), at(Y + 336), 2, &RepoMana::draw_vscroll_skin, 0, 1,
                    1);
    // The advertising list starts 32 pixels lower than the training list, which leaves room for
    // the media checks at Y + 127.
    advert_bar.set_range(0, 1, 0);
    advert_bar.wheel_enabled = 1;
    advert_bar.wheel_area_scale = 0;
    advert_bar.set_wheel_area(at(X + 80), at(Y + 144), at(X + 592), at(Y + 336));
    // The checks stand 64 pixels apart, at X + 391, 455, 519 and 583. They have a picture for the
    // pressed state only, so an unticked one has no picture of its own.
    for (int32_t k = 0; k < 4; ++k) {
        Button& b = media_checks[k];
        b.init(at(X + 391 + 64 * k), at(Y + 127), &report_management_res, nullptr, "check", nullptr, nullptr,
               0, 1, 0, 1, 1, 0, 0, 0);
        b.help_kind = 0;
    }

    // The uniform page: per staff kind a preview, its two arrows and its two sex buttons.
    for (int32_t k = 0; k < 4; ++k) {
        // Each staff kind has a column 95 pixels wide, and the columns are 125 apart: for k = 2, L
        // is X + 352 and R is X + 447.
        const int32_t L = X + 102 + 125 * k, R = L + 95;
        // The tab owns the previews. The old one is deleted first, so a repeated init does not
        // leak it; this needs each slot to hold null or a live preview.
        delete previews[k];
        // The nothrow form returns null instead of throwing, which is why the next line can test
        // for it.
        previews[k] = new (std::nothrow) UniformPreview(L, Y + 122, R, Y + 317, UNIFORM_KINDS[k]);
        if (!previews[k]) error_report.out_of_memory();
        make_button(uniform_next[k], R - 10, Y + 340, "r_arrU", "r_arrD", "r_arrO", nullptr, 1, nullptr);
        make_button(uniform_prev[k], L - 8, Y + 340, "l_arrU", "l_arrD", "l_arrO", nullptr, 1, nullptr);
        // The two sex buttons of kind k sit at 2k and 2k + 1, so kind 2 uses 4 and 5. The first of
        // each pair starts pressed.
        make_button(sex_buttons[2 * k], L, Y + 106, "radioU", "radioD", "radioO", nullptr, 0, nullptr);
        make_button(sex_buttons[2 * k + 1], (L + R) / 2, Y + 106, "radioU", "radioD", "radioO", nullptr, 0, nullptr);
        sex_buttons[2 * k].pressed = 1;
        sex_buttons[2 * k + 1].pressed = 0;
    }

    // The research page's list bar.
    research_bar.init(at(X + 595), at(Y + 112), at(X + 604), at(Y + 336), 2, &RepoMana::draw_vscroll_skin, 0,
                      1, 1);
    research_bar.set_range(0, 1, 0);

    // The loan page.
    make_button(borrow_plus, X + 288, Y + 269, "plusU", "plusD", "plusO", nullptr, 1, "BorrowP");
    make_button(borrow_minus, X + 288, Y + 286, "minorU", "minorD", "minorO", nullptr, 1, "BorowM");
    make_button(borrow_ok, X + 304, Y + 272, "okU", "okD", "okO", nullptr, 1, nullptr);
    make_button(repay_plus, X + 288, Y + 309, "plusU", "plusD", "plusO", nullptr, 1, "RepayP");
    make_button(repay_minus, X + 288, Y + 326, "minorU", "minorD", "minorO", nullptr, 1, "RepayM");
    make_button(repay_ok, X + 304, Y + 312, "okU", "okD", "okO", nullptr, 1, nullptr);
    buttons.clear();
    return 1;
}

int32_t RepoMana::deinit() {
    // The previews are cleared while the objects still exist, before the loop below deletes them.
    clear_previews();
    // The loop variable is a reference to the slot, so setting it to null changes the array
    // itself. A later init or deinit then deletes null, which does nothing.
    for (UniformPreview*& p : previews) {
        delete p;
        p = nullptr;
    }
    research_rows.clear();
    franchise_rows.clear();
    firm_rows.clear();
    franchise_rows_built = firm_rows_built = 0;
    research_row_count = 0;
    texture.release_all();
    texture.close_time = 0;
    for (Button& b : page_buttons)
        b.deinit();
    for (Button* b : {&rename_button, &open_plus, &open_minus, &close_plus, &close_minus, &last_plus,
                      &last_minus, &share_yes, &share_no, &borrow_plus, &borrow_minus, &borrow_ok,
                      &repay_plus, &repay_minus, &repay_ok})
        b->deinit();
    for (Button& b : media_checks)
        b.deinit();
    for (Button& b : uniform_next)
        b.deinit();
    for (Button& b : uniform_prev)
        b.deinit();
    for (Button& b : sex_buttons)
        b.deinit();
    // focused_text_box is shared beyond this tab, so the box gives up the focus before it is taken
    // down.
    if (focused_text_box == &rename_box) rename_box.unfocus();
    rename_box.deinit();
    training_bar.deinit();
    advert_bar.deinit();
    research_bar.deinit();
    buttons.clear();
    bitmap_set = nullptr;
    return 1;
}

// Media are numbered from 1, so medium 1 is media_checks[0]. Other numbers, and calls before the
// tab is created, give false.
bool RepoMana::is_advert_medium_on(int32_t i) const {
    return created && i >= 1 && i <= 4 && media_checks[i - 1].pressed != 0;
}

void RepoMana::load_textures() {
    player_group = player_group_now();
    texture.take(0, "REPOMANA");
    shown_mode = -1;
}

// Shows the tab on the page it was last on, unless that page is no longer offered.
void RepoMana::open() {
    visible = 1;
    drawn = 0;
    const bool research = cur_game.is_campaign2_after_scenario2();
    page_buttons[PAGE_RESEARCH].head.visible = research ? 1 : 0;
    // The research page is open only once the second campaign is past its second scenario. If it
    // was the current page but is not offered now, the loan page takes its place.
    if (!research && page == PAGE_RESEARCH) page = PAGE_LOAN;
    // false leaves the chooser's drop box as it is, since no page button was clicked.
    enter_page(false);
    // With preview_firm at 0, the next update on the uniform page sees a selected restaurant as
    // new and refreshes the previews again.
    preview_firm = 0;
    refresh_previews();
}

void RepoMana::close() {
    // The closing time is passed on only if the tab was showing, so a second close does not report
    // a later one. The page number is kept for the next open.
    if (visible) texture.closed(sys.frame_time_ms);
    clear_previews();
    visible = 0;
    drawn = 0;
}

// What showing a page does besides: the chooser's offer of all restaurants, the lists the
// page shows built again, and, for a page picked with its button, the chooser's drop box shut
// on the pages that do not use the selection.
void RepoMana::enter_page(bool from_button) {
    // Only the policy and uniform pages set the chooser's offer; the others leave it as the
    // previous page had it. The loan page has nothing to do here.
    switch (page) {
    case PAGE_POLICY:
        report_panel.set_allow_all(1);
        break;
    case PAGE_UNIFORM:
        report_panel.set_allow_all(0);
        break;
    case PAGE_TRAINING:
    case PAGE_ADVERT:
        rebuild_spending_list();
        break;
    case PAGE_RESEARCH:
        build_research_rows();
        break;
    }
    if (from_button && page != PAGE_POLICY && page != PAGE_UNIFORM) report_panel.drop_open = 0;
}

void RepoMana::update() {
    player_group = player_group_now();
    texture.update(visible != 0, sys.frame_time_ms, TEXTURE_DELAY, ScreenTextureHold::AFTER);
    // The pressed flags are set again from page on each update, so the row works as a radio group
    // even though a press toggles a single button.
    for (int32_t k = 0; k < PAGE_COUNT; ++k)
        page_buttons[k].pressed = k == page ? 1 : 0;
    // Both bars exist at all times and lie over the same part of the tab, so only the one of the
    // current page may be enabled.
    training_bar.head.enabled = page == PAGE_TRAINING ? 1 : 0;
    advert_bar.head.enabled = page == PAGE_ADVERT ? 1 : 0;
    if (page != PAGE_ADVERT)
        for (Button& b : media_checks)
            b.head.enabled = 0;
    // A changed restaurant count makes the spending list out of date, whichever page is shown.
    if (created && player_group && player_group->firm_count() != built_firm_count) rebuild_spending_list();
    if (visible && page == PAGE_POLICY) {
        const Firm* selected = player_group ? player_group->get_firm(report_panel.select_firm) : nullptr;
        // Renaming is blocked only when a scenario is running and the selected restaurant has a
        // nonzero name_id. With no restaurant selected the button stays enabled.
        rename_button.head.enabled = cur_game.scenario_id != 0 && selected && selected->name_id != 0 ? 0 : 1;
    }
    if (visible && page == PAGE_UNIFORM) {
        // preview_firm remembers whose uniforms are shown. Choosing restaurant 5 while it is 0
        // refreshes once and stores 5, and later updates do nothing until the choice changes.
        if (report_panel.select_mode == ReportIn::SELECT_FIRM && report_panel.select_firm != preview_firm) {
            refresh_previews();
            preview_firm = report_panel.select_firm;
        } else if (report_panel.select_mode != ReportIn::SELECT_FIRM && preview_firm != 0) {
            // Once no single restaurant is selected the previews are cleared, and the 0 stored
            // next keeps this from repeating on each update.
            clear_previews();
            preview_firm = 0;
        }
    }
}

void RepoMana::place_page_buttons(uint8_t layer) {
    const int32_t X = x0(), Y = y0();
    buttons.clear();
    // k counts only the buttons shown, so a hidden one leaves no gap: without research, the loan
    // button moves from X + 384 to X + 344.
    int32_t k = 0;
    for (int32_t n = 0; n < PAGE_COUNT; ++n) {
        Button& b = page_buttons[n];
        if (!b.created || !b.head.visible) continue;
        b.move(at(X + 184 + 40 * k), at(Y + 24), -1, -1, 0);
        b.disp(layer);
        buttons.set(PAGE_LOOKS[n].help, b.x1, b.y1, b.x2, b.y2);
        ++k;
    }
}

int32_t RepoMana::disp(uint8_t layer) {
    if (!visible || tutorial_gate_closed()) return 0;
    const int32_t X = x0(), Y = y0();
    // One branch at most runs per call, with bit 2 tested first, then 1, then 4. A layer value
    // with several bits set draws only the first match.
    if (layer & 2) {
        if (page == PAGE_LOAN) view_2d.draw_line(X + 336, Y + 104, X + 336, Y + 364, WHITE, WHITE);
    } else if (layer & 1) {
        switch (page) {
        case PAGE_POLICY:
            disp_policy_page();
            break;
        case PAGE_TRAINING:
            disp_training_page();
            break;
        case PAGE_UNIFORM:
            disp_uniform_page();
            break;
        case PAGE_ADVERT:
            disp_advert_page();
            break;
        case PAGE_RESEARCH:
            disp_research_page();
            break;
        case PAGE_LOAN:
            disp_loan_page();
            break;
        }
    } else if (layer & 4) {
        // The texts come in a layer of their own, separate from the page's pictures and controls
        // drawn under bit 1.
        switch (page) {
        case PAGE_POLICY:
            disp_policy_texts();
            break;
        case PAGE_TRAINING:
            disp_training_texts();
            break;
        case PAGE_UNIFORM:
            disp_uniform_texts();
            break;
        case PAGE_ADVERT:
            disp_advert_texts();
            break;
        case PAGE_RESEARCH:
            disp_research_texts();
            break;
        case PAGE_LOAN:
            disp_loan_texts();
            break;
        }
    }
    // The page buttons are drawn on every layer, and their rectangles are recorded anew each time.
    place_page_buttons(layer);
    return 1;
}

// The page buttons are asked first. A hidden tab or a closed tutorial gate takes no input, just as
// disp draws nothing then.
int32_t RepoMana::detect(uint8_t) {
    if (!visible || tutorial_gate_closed()) return 0;
    for (int32_t k = 0; k < PAGE_COUNT; ++k)
        if (page_buttons[k].detect()) {
            // A click on the page shown is taken and changes nothing; the next update pushes
            // its button again.
            if (k != page) {
                // page is set before enter_page, which switches on it.
                page = int16_t(k);
                enter_page(true);
            }
            return 1;
        }
    // The handlers are asked in this order whichever page is shown, and the first to return
    // nonzero ends the chain, so the later ones are not called.
    if (detect_policy_page() || detect_training_page() || detect_uniform_page() || detect_advert_page() ||
        detect_research_page() || detect_loan_page() || detect_franchise_rows() || detect_firm_rows())
        return 1;
    return 0;
}
